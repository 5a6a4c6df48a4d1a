// The limiter's editor as qm_render items: both builds, powered and unpowered, at design size.

#include "effects/parrindel/ParrindelAudioProcessor.h"
#include "effects/parrindel/ui/ParrindelEditor.h"
#include "framework/ui/render/RenderRegistry.h"

#include <cmath>

namespace
{
/** Owns a processor on "Master - Hot" and its editor, which has heard a few ticks of a tone
    swelling to about -2 dBFS (left louder than right), so the needles, the attenuation's held
    marker and the counters show. */
class EditorItem : public juce::Component
{
public:
    EditorItem (qmfx::ChannelLayout layout, bool powered) : processor (layout)
    {
        processor.getEditorScale().scale.store (1.0f);
        processor.setCurrentProgram (4);
        processor.setPlainValue ("power", powered ? 1.0f : 0.0f);
        processor.setNonRealtime (true);
        processor.prepareToPlay (rate, block);

        editor.reset (dynamic_cast<ParrindelEditor*> (processor.createEditorIfNeeded()));
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());

        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), block);
        juce::MidiBuffer midi;
        int phase = 0;
        for (int tick = 0; tick < 12; ++tick)
        {
            const double swell = 0.25 + 0.55 * (double) tick / 11.0;
            for (int b = 0; b < 3; ++b, phase += block)
            {
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < block; ++i)
                    {
                        const auto v = swell * std::sin (2.0 * 3.14159265358979 * 220.0 * (phase + i) / rate);
                        buffer.setSample (ch, i, (float) (ch == 0 ? v : 0.6 * v));
                    }
                processor.processBlock (buffer, midi);
            }
            editor->update (0.033f, false);
        }
    }

    ~EditorItem() override
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

private:
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;
    ParrindelAudioProcessor processor;
    std::unique_ptr<ParrindelEditor> editor;
};

using Layout = qmfx::ChannelLayout;
const qmrender::Registration stereo { "parrindel-editor-stereo", [] { return std::make_unique<EditorItem> (Layout::stereo, true); } };
const qmrender::Registration mono { "parrindel-editor-mono", [] { return std::make_unique<EditorItem> (Layout::mono, true); } };
const qmrender::Registration stereoOff { "parrindel-editor-stereo-off",
                                         [] { return std::make_unique<EditorItem> (Layout::stereo, false); } };
const qmrender::Registration monoOff { "parrindel-editor-mono-off", [] { return std::make_unique<EditorItem> (Layout::mono, false); } };
} // namespace
