// The reverb's editor as qm_render items: both builds, powered and unpowered, at the design size.

#include "effects/vessarin/VessarinAudioProcessor.h"
#include "effects/vessarin/ui/VessarinEditor.h"
#include "framework/ui/render/EditorItem.h"
#include "framework/ui/render/RenderRegistry.h"

#include <cmath>

namespace
{
/** Owns a processor and its editor for one render. The powered editor has heard a few ticks of a
    loud tone, so the meters, peak counters and clip lamps show; the display's measurement is
    awaited (at most 20 s) so the damping curve is the measured one. */
class EditorItem : public qmrender::EditorItem<VessarinAudioProcessor, VessarinEditor>
{
public:
    EditorItem (qmfx::ChannelLayout layout, bool powered) : qmrender::EditorItem<VessarinAudioProcessor, VessarinEditor> (OpenLater {}, layout)
    {
        processor.setPlainValue ("power", powered ? 1.0f : 0.0f);
        processor.setPlainValue ("predelay", -12.0f);
        processor.setNonRealtime (true);
        processor.prepareToPlay (rate, block);
        openEditor();

        // A tone with its reverb near 0 VU on the left, 6 dB lower on the right.
        runTicks (
            12, 3, block,
            [] (int ch, int n) { return (ch == 0 ? 0.07f : 0.035f) * (float) std::sin (2.0 * 3.14159265358979 * 220.0 * n / rate); },
            [this] { editor->update (0.033f, false); });
        // A full-scale peak on the left latches its clip lamp.
        VessarinAudioProcessor::MeterReading clip;
        clip.peak = { 1.0f, 0.0f };
        editor->update (0.0f, clip);

        auto& display = editor->getDisplay();
        for (int i = 0; i < 2000 && display.getAnalysedKey() != display.getDesignKey(); ++i)
            juce::Thread::sleep (10);
    }

private:
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;
};

const qmrender::Registration stereo { "vessarin-editor-stereo", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, true); } };
const qmrender::Registration mono { "vessarin-editor-mono", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::mono, true); } };
const qmrender::Registration stereoOff { "vessarin-editor-stereo-off", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, false); } };
const qmrender::Registration monoOff { "vessarin-editor-mono-off", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::mono, false); } };
} // namespace
