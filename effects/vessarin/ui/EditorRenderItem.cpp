// The reverb's editor as qm_render items: both builds, powered and unpowered, at the design size.

#include "effects/vessarin/VessarinAudioProcessor.h"
#include "effects/vessarin/ui/VessarinEditor.h"
#include "tools/render/RenderRegistry.h"

#include <cmath>

namespace
{
/** Owns a processor and its editor for one render. The powered editor has heard a few ticks of a
    loud tone, so the meters, peak counters and clip lamps show; the display's measurement is
    awaited (at most 20 s) so the damping curve is the measured one. */
class EditorItem : public juce::Component
{
public:
    EditorItem (qmfx::ChannelLayout layout, bool powered)
        : processor (layout)
    {
        // The processor's own scale comes before Editor.xml, so the user's file is not consulted.
        processor.getEditorScale().scale.store (1.0f);
        processor.setPlainValue ("power", powered ? 1.0f : 0.0f);
        processor.setPlainValue ("predelay", -12.0f);
        processor.setNonRealtime (true);
        processor.prepareToPlay (rate, block);

        editor.reset (dynamic_cast<VessarinEditor*> (processor.createEditorIfNeeded()));
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());

        // A tone with its reverb near 0 VU on the left, 6 dB lower on the right.
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), block);
        juce::MidiBuffer midi;
        int phase = 0;
        for (int tick = 0; tick < 12; ++tick)
        {
            for (int b = 0; b < 3; ++b, phase += block)
            {
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (ch, i, (ch == 0 ? 0.07f : 0.035f)
                                                     * (float) std::sin (2.0 * 3.14159265358979 * 220.0 * (phase + i) / rate));
                processor.processBlock (buffer, midi);
            }
            editor->update (0.033f);
        }
        // A full-scale peak on the left latches its clip lamp.
        VessarinAudioProcessor::MeterReading clip;
        clip.peak = { 1.0f, 0.0f };
        editor->update (0.0f, clip);

        auto& display = editor->getDisplay();
        for (int i = 0; i < 2000 && display.getAnalysedKey() != display.getDesignKey(); ++i)
            juce::Thread::sleep (10);
    }

    ~EditorItem() override
    {
        editor.reset();
    }

private:
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;
    VessarinAudioProcessor processor;
    std::unique_ptr<VessarinEditor> editor;
};

const qmrender::Registration stereo { "vessarin-editor-stereo", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, true); } };
const qmrender::Registration mono { "vessarin-editor-mono", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::mono, true); } };
const qmrender::Registration stereoOff { "vessarin-editor-stereo-off", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, false); } };
const qmrender::Registration monoOff { "vessarin-editor-mono-off", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::mono, false); } };
} // namespace
