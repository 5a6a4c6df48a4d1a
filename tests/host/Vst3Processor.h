#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

namespace qmtest
{
/** The hosted module's VST3 audio processor interface (released by the caller), or null: what the
    host asks of the module itself, past JUCE's wrapper (its latency, processing on and off). */
inline Steinberg::Vst::IAudioProcessor* audioProcessorOf (juce::AudioPluginInstance& plugin)
{
    using namespace Steinberg;
    struct ComponentOf final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    Vst::IAudioProcessor* processor = nullptr;
    if (visitor.component == nullptr
        || visitor.component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor) != kResultOk)
        return nullptr;
    return processor;
}
} // namespace qmtest
