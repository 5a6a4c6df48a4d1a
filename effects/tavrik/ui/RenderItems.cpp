// The multiband compressor's editor as qm_render items: stereo and mono, powered and off, at the
// design size (the render tool scales). The engine is fed a short burst of noise first, so meters
// and reductions show something.
#include "effects/tavrik/TavrikAudioProcessor.h"
#include "effects/tavrik/ui/TavrikEditor.h"
#include "framework/ui/render/RenderRegistry.h"

namespace
{
class TavrikEditorItem : public juce::Component
{
public:
    TavrikEditorItem (qmfx::ChannelLayout layout, bool powered) : processor (layout)
    {
        // Set before the editor is created, so that it can open at design size.
        processor.getEditorScale().scale.store (1.0f);
        processor.setCurrentProgram (5);
        // These follow the choice of program, because choosing one later could overwrite them.
        processor.setPlainValue ("band3_solo", 0.0f);
        if (! powered)
            processor.setPlainValue ("power", 0.0f);
        processor.setPlainValue ("band2_in", 0.0f);
        feedNoise();
        editor.reset (processor.createEditorIfNeeded());
        // The display eases towards its readings, so a single frame would catch it midway; eight
        // of 33 ms give it 0.264 s.
        if (auto* tavrikEditor = dynamic_cast<TavrikEditor*> (editor.get()))
            for (int i = 0; i < 8; ++i)
                tavrikEditor->update (0.033f, false);
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
    }

    ~TavrikEditorItem() override
    {
        // JUCE expects the processor to let go of its active editor before that editor is
        // destroyed.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

private:
    // Forty blocks of 512 samples at 48 kHz make about 0.43 s of sound.
    void feedNoise()
    {
        processor.prepareToPlay (48000.0, 512);
        // A fixed seed keeps the noise repeatable from run to run.
        juce::Random random (3);
        juce::AudioBuffer<float> buffer (processor.getChannelMode(), 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 40; ++block)
        {
            // Refilled for each block, since processBlock writes its output over the input;
            // samples lie between -0.25 and 0.25.
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, 0.5f * (random.nextFloat() - 0.5f));
            processor.processBlock (buffer, midi);
        }
    }

    TavrikAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// The lambda builds no processor or editor until it is called.
const qmrender::Registration stereoOn { "tavrik-editor-stereo", [] { return std::make_unique<TavrikEditorItem> (qmfx::ChannelLayout::stereo, true); } };
const qmrender::Registration stereoOff { "tavrik-editor-stereo-off",
                                         [] { return std::make_unique<TavrikEditorItem> (qmfx::ChannelLayout::stereo, false); } };
const qmrender::Registration monoOn { "tavrik-editor-mono", [] { return std::make_unique<TavrikEditorItem> (qmfx::ChannelLayout::mono, true); } };
const qmrender::Registration monoOff { "tavrik-editor-mono-off", [] { return std::make_unique<TavrikEditorItem> (qmfx::ChannelLayout::mono, false); } };
} // namespace
