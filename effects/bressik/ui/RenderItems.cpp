// The delay's editor as qm_render items: stereo and mono, powered and off, at scale 1 and 2.
#include "effects/bressik/BressikAudioProcessor.h"
#include "tools/render/RenderRegistry.h"

namespace
{
/** A processor with a few echoes through it and its editor at a fixed scale. */
class DelayEditorItem : public juce::Component
{
public:
    DelayEditorItem (qmfx::ChannelLayout layout, bool powered, float scale) : processor (layout)
    {
        processor.getEditorScale().scale.store (scale);
        processor.setPlainValue ("sync", 1.0f);
        processor.setPlainValue ("power", powered ? 1.0f : 0.0f);
        // Half a second of programme through the processor: the first echo reaches the meter.
        processor.prepareToPlay (48000.0, 24000);
        juce::AudioBuffer<float> block (layout == qmfx::ChannelLayout::mono ? 1 : 2, 24000);
        juce::MidiBuffer midi;
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (c, i, 0.12f * std::sin (0.05f * (float) i));
        processor.processBlock (block, midi);
        editor.reset (processor.createEditorIfNeeded());
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
    }

    ~DelayEditorItem() override
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

private:
    BressikAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

using Layout = qmfx::ChannelLayout;
const qmrender::Registration stereo { "bressik-editor-stereo", [] { return std::make_unique<DelayEditorItem> (Layout::stereo, true, 1.0f); } };
const qmrender::Registration mono { "bressik-editor-mono", [] { return std::make_unique<DelayEditorItem> (Layout::mono, true, 1.0f); } };
const qmrender::Registration stereoOff { "bressik-editor-stereo-off",
                                         [] { return std::make_unique<DelayEditorItem> (Layout::stereo, false, 1.0f); } };
const qmrender::Registration monoOff { "bressik-editor-mono-off", [] { return std::make_unique<DelayEditorItem> (Layout::mono, false, 1.0f); } };
const qmrender::Registration stereoLarge { "bressik-editor-stereo-x2",
                                           [] { return std::make_unique<DelayEditorItem> (Layout::stereo, true, 2.0f); } };
const qmrender::Registration monoLarge { "bressik-editor-mono-x2", [] { return std::make_unique<DelayEditorItem> (Layout::mono, true, 2.0f); } };
} // namespace
