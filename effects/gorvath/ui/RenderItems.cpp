// The hum remover's editor as qm_render items: both builds, powered and unpowered, at design size.

#include "effects/gorvath/GorvathAudioProcessor.h"
#include "effects/gorvath/ui/GorvathEditor.h"
#include "tools/render/RenderRegistry.h"

#include <cmath>

namespace
{
/** Owns a processor on "Hum 50 Hz - Heavy" with the high-pass on and its editor, which has heard
    a few ticks of hum and a tone at about -6 dBFS, then a clipping peak on the left. */
class EditorItem : public juce::Component
{
public:
    EditorItem (qmfx::ChannelLayout layout, bool powered) : processor (layout)
    {
        processor.getEditorScale().scale.store (1.0f);
        processor.setCurrentProgram (3);
        processor.setPlainValue ("hp", 1.0f);
        processor.setPlainValue ("hp_freq", 30.0f);
        processor.setPlainValue ("power", powered ? 1.0f : 0.0f);
        processor.setNonRealtime (true);
        processor.prepareToPlay (rate, block);

        editor.reset (dynamic_cast<GorvathEditor*> (processor.createEditorIfNeeded()));
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());

        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), block);
        juce::MidiBuffer midi;
        int phase = 0;
        for (int tick = 0; tick < 12; ++tick)
        {
            for (int b = 0; b < 3; ++b, phase += block)
            {
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < block; ++i)
                    {
                        const auto t = (double) (phase + i) / rate;
                        const auto v = 0.3 * std::sin (2.0 * 3.14159265358979 * 50.0 * t)
                                       + 0.25 * std::sin (2.0 * 3.14159265358979 * 1000.0 * t);
                        buffer.setSample (ch, i, (float) (ch == 0 ? v : 0.5 * v));
                    }
                processor.processBlock (buffer, midi);
            }
            editor->update (0.033f);
        }
        buffer.clear();
        buffer.setSample (0, 10, 1.5f);
        processor.processBlock (buffer, midi);
        editor->update (0.0f);
    }

    ~EditorItem() override { editor.reset(); }

private:
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;
    GorvathAudioProcessor processor;
    std::unique_ptr<GorvathEditor> editor;
};

const qmrender::Registration stereo { "gorvath-editor-stereo", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, true); } };
const qmrender::Registration mono { "gorvath-editor-mono", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::mono, true); } };
const qmrender::Registration stereoOff { "gorvath-editor-stereo-off", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, false); } };
const qmrender::Registration monoOff { "gorvath-editor-mono-off", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::mono, false); } };
} // namespace
