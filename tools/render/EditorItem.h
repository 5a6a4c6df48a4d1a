#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>

namespace qmrender
{
/** A render item that owns a product's processor and its editor. The processor is made from the
    constructor's arguments and put at scale 1 (its own scale comes before Editor.xml, so the
    user's file is not consulted); the product's item sets it up and calls openEditor. */
template <typename Processor, typename Editor = juce::AudioProcessorEditor>
class EditorItem : public juce::Component
{
public:
    template <typename... Args>
    explicit EditorItem (Args&&... args) : processor (std::forward<Args> (args)...)
    {
        processor.getEditorScale().scale.store (1.0f);
    }

    ~EditorItem() override
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

protected:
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
