// The hum remover's editor as qm_render items: both builds, powered and unpowered, at design size.

#include "effects/gorvath/GorvathAudioProcessor.h"
#include "effects/gorvath/ui/GorvathEditor.h"
#include "framework/ui/render/EditorItem.h"
#include "framework/ui/render/RenderRegistry.h"

#include <cmath>

namespace
{
/** Owns a processor on "Hum 50 Hz - Heavy" with the high-pass on and its editor, which has heard
    a few ticks of hum and a tone at about -6 dBFS, then a clipping peak on the left. */
class EditorItem : public qmrender::EditorItem<GorvathAudioProcessor, GorvathEditor>
{
public:
    EditorItem (qmfx::ChannelLayout layout, bool powered) : qmrender::EditorItem<GorvathAudioProcessor, GorvathEditor> (OpenLater {}, layout)
    {
        processor.setCurrentProgram (3);
        processor.setPlainValue ("hp", 1.0f);
        processor.setPlainValue ("hp_freq", 30.0f);
        processor.setPlainValue ("power", powered ? 1.0f : 0.0f);
        processor.setNonRealtime (true);
        processor.prepareToPlay (rate, block);
        openEditor();

        runTicks (
            12, 3, block,
            [] (int ch, int n)
            {
                const auto t = (double) n / rate;
                const auto v = 0.3 * std::sin (2.0 * 3.14159265358979 * 50.0 * t) + 0.25 * std::sin (2.0 * 3.14159265358979 * 1000.0 * t);
                return (float) (ch == 0 ? v : 0.5 * v);
            },
            [this] { editor->update (0.033f, false); });
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), block);
        juce::MidiBuffer midi;
        buffer.clear();
        buffer.setSample (0, 10, 1.5f);
        processor.processBlock (buffer, midi);
        editor->update (0.0f, false);
    }

private:
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;
};

const qmrender::Registration stereo { "gorvath-editor-stereo", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, true); } };
const qmrender::Registration mono { "gorvath-editor-mono", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::mono, true); } };
const qmrender::Registration stereoOff { "gorvath-editor-stereo-off", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, false); } };
const qmrender::Registration monoOff { "gorvath-editor-mono-off", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::mono, false); } };
} // namespace
