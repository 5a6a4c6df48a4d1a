/*
 * Connects the click remover's engine to the plug-in host and the preset framework. Parameters
 * reach the engine by one route: the raw values are gathered into a settings struct, stored in the
 * engine and applied, before each prepare, reset and processed block. Normal and bypassed blocks
 * share one `process` function and differ only in a flag, so the engine runs in both cases.
 */
#include "effects/rusbane/RusbaneAudioProcessor.h"

#include "effects/rusbane/CreateProcessor.h"
#include "effects/rusbane/PresetFiles.h"
#include "effects/rusbane/ui/RusbaneEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
// The entries are positional and must follow the order of `Product`. The store is passed as a
// function, not called here, so it is not built while statics are being initialised.
const RusbaneAudioProcessor::Product productInfo {
    "QM Rusbane Click Remover",
    "RusbaneState",
    { rusbane::ids::monitor, rusbane::ids::power },
    rusbane::presetStore,
    qmfx::createEditorFor<RusbaneAudioProcessor, RusbaneEditor>,
    RusbaneAudioProcessor::defaultEditorScale,
    rusbane::presetToXml,
    rusbane::presetFromXml,
    qmfx::factoryTablePresets<rusbane::factoryPresets, &rusbane::FactoryPreset::values, rusbane::makePresetElement> (
        rusbane::presetFields(), rusbane::presetFromXml)
};
} // namespace

RusbaneAudioProcessor::RusbaneAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo, layout, rusbane::createParameterLayout()),
      engine (std::make_unique<rusbane::dsp::Engine>())
{
    // Has to come before `makeEngineSettings`, which reads through this table.
    rawValues.attach (parameters, qmfx::tableIds (rusbane::parameterTable));
    startPresetHandling (true);
    engine->settings = makeEngineSettings();
    engine->applySettings();
    // A provisional rate that gives the engine a prepared state from the start; `prepareToPlay`
    // replaces it with the host's.
    engine->prepare (48000.0, getChannelMode());
    keepLatency();
}

RusbaneAudioProcessor::~RusbaneAudioProcessor()
{
    // Done here because the members are still alive; they are gone by the time the base destructor
    // runs.
    stopPresetHandling();
}

void RusbaneAudioProcessor::keepLatency()
{
    // The host is notified only when the figure really changes, so repeated calls from
    // `prepareToPlay` stay silent.
    if (getLatencySamples() != latencySamples)
    {
        setLatencySamples (latencySamples);
        updateHostDisplay (ChangeDetails().withLatencyChanged (true));
    }
}

rusbane::dsp::EngineSettings RusbaneAudioProcessor::makeEngineSettings() const noexcept
{
    using namespace rusbane;
    dsp::EngineSettings s;
    s.threshold = rawValues.get (thresholdIndex);
    s.shape = rawValues.get (shapeIndex);
    s.monitorDifference = rawValues.isOn (monitorIndex);
    // Either switch alone makes the engine inactive: power on with bypass on still gives false.
    s.active = rawValues.isOn (powerIndex) && ! bypassParameter->get();
    return s;
}

void RusbaneAudioProcessor::prepareToPlay (double sampleRate, int)
{
    keepLatency();
    engine->settings = makeEngineSettings();
    engine->applySettings();
    engine->prepare (sampleRate, getChannelMode());
}

void RusbaneAudioProcessor::reset()
{
    // A host stop or relocation: nothing of the audio before it may come out 2048 samples later.
    engine->settings = makeEngineSettings();
    // Current values go in first, so the engine restarts with them and not with those of the last
    // block.
    engine->applySettings();
    engine->reset();
}

void RusbaneAudioProcessor::process (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    const int c = juce::jmin (buffer.getNumChannels(), getChannelMode());
    // Channels beyond those the engine handles are silenced, or their input would pass straight to
    // the output. With one channel in use and a buffer of two, `c` is 1 and channel 1 is cleared.
    for (int ch = c; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
    if (buffer.getNumSamples() <= 0)
        return;
    // Read once per block, so a parameter change takes effect at the next block's start.
    engine->settings = makeEngineSettings();
    engine->applySettings();
    engine->process (buffer.getArrayOfWritePointers(), c, buffer.getNumSamples(), bypassed);
}

void RusbaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Flushes denormal numbers to zero for the length of the call, since decaying signals could
    // otherwise slow the arithmetic badly.
    juce::ScopedNoDenormals noDenormals;
    process (buffer, false);
}

void RusbaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    process (buffer, true);
}

void RusbaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    // Only a bare parameter tree is handled here. Any other block, including one that yields no
    // XML, goes to the base class with its original bytes.
    if (root != nullptr && root->hasTagName (qmfx::parameterTreeTag))
    {
        qmfx::restoreParameterTree (parameters, *root, {});
        return;
    }
    EffectProcessor::setStateInformation (data, sizeInBytes);
}

namespace rusbane
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    // Returned as a raw pointer, so the caller must take ownership.
    return new RusbaneAudioProcessor (layout);
}
} // namespace rusbane
