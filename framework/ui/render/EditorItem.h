#pragma once

#include "framework/ChannelLayout.h"
#include "framework/ui/render/RenderRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>

namespace qmrender
{
/** A render item that owns a product's processor (one of the framework's effect processors) and
    its editor, at scale 1 whatever Editor.xml says (the processor's own scale comes before the
    user's file). The plain form opens the editor of a build at once, optionally with the power
    parameter off; a product's own item derives with `OpenLater`, sets the processor up and calls
    openEditor. */
template <typename Processor, typename Editor = juce::AudioProcessorEditor>
class EditorItem : public juce::Component
{
public:
    EditorItem (qmfx::ChannelLayout layout, bool powered) : EditorItem (OpenLater {}, layout)
    {
        if (! powered)
            if (auto* power = processor.getParameters().getParameter ("power"))
                power->setValueNotifyingHost (0.0f);
        openEditor();
    }

    ~EditorItem() override
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    Processor& getProcessor() noexcept { return processor; }

    /** The registrations "<prefix>-stereo", "<prefix>-mono" and "<prefix>-stereo-off". */
    struct Registrations
    {
        explicit Registrations (const juce::String& prefix)
            : stereo ((prefix + "-stereo").toRawUTF8(), [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, true); }),
              mono ((prefix + "-mono").toRawUTF8(), [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::mono, true); }),
              stereoOff ((prefix + "-stereo-off").toRawUTF8(),
                         [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, false); })
        {
        }
        Registration stereo, mono, stereoOff;
    };

protected:
    struct OpenLater
    {
    };

    /** The processor made from `args`, at scale 1; no editor yet. */
    template <typename... Args>
    explicit EditorItem (OpenLater, Args&&... args) : processor (std::forward<Args> (args)...)
    {
        processor.getEditorScale().scale.store (1.0f);
    }

    /** Creates the editor, shows it and takes its size. */
    void openEditor()
    {
        editor.reset (dynamic_cast<Editor*> (processor.createEditorIfNeeded()));
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
    }

    /** Runs `ticks` editor ticks of `blocksPerTick` blocks of `blockSize` samples through the
        processor on all its output channels: `sample (channel, n)` is sample n counted from the
        start; `tick()` follows each tick's blocks. */
    template <typename Sample, typename Tick>
    void runTicks (int ticks, int blocksPerTick, int blockSize, Sample&& sample, Tick&& tick)
    {
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), blockSize);
        juce::MidiBuffer midi;
        int start = 0;
        for (int t = 0; t < ticks; ++t)
        {
            for (int b = 0; b < blocksPerTick; ++b, start += blockSize)
            {
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, sample (ch, start + i));
                processor.processBlock (buffer, midi);
            }
            tick();
        }
    }

    Processor processor;
    std::unique_ptr<Editor> editor;
};
} // namespace qmrender
