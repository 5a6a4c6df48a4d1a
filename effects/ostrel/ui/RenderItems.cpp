// The crackle remover's editor as qm_render items: "ostrel-editor-stereo", "-mono", "-stereo-off"
// and "-mono-off", each after six seconds of tones with clicks through "Record - Medium", so the
// display, the lamps and the bars show what they do in use.

#include "effects/ostrel/OstrelAudioProcessor.h"
#include "effects/ostrel/Parameters.h"
#include "effects/ostrel/ui/OstrelEditor.h"
#include "framework/ui/render/EditorItem.h"
#include "framework/ui/render/FrameRun.h"
#include "framework/ui/render/RenderRegistry.h"

#include <cmath>
#include <random>

namespace
{
// One editor picture with its processor. The constructor does the whole job in order: program and
// sample rate first, then the editor, then the audio run, so the editor is open while the signal
// passes.
class EditorItem : public qmrender::EditorItem<OstrelAudioProcessor, OstrelEditor>
{
public:
    EditorItem (qmfx::ChannelLayout layout, bool powered) : qmrender::EditorItem<OstrelAudioProcessor, OstrelEditor> (OpenLater {}, layout)
    {
        processor.setCurrentProgram (2);
        processor.prepareToPlay (48000.0, 512);
        openEditor();
        run (6.0);
        if (! powered)
        {
            processor.setPlainValue (ostrel::ids::power, 0.0f);
            // Lamps and bars follow the power state in the editor's tick, so one more update is
            // needed after the parameter change.
            editor->update (0.033f, false);
        }
    }

private:
    void run (double seconds)
    {
        // The fixed seed repeats the same signal from run to run, which keeps the pictures
        // comparable.
        std::mt19937 rng (3);
        std::normal_distribution<float> noise (0.0f, 0.003f);
        std::uniform_real_distribution<float> click (-0.4f, 0.4f);
        qmrender::runFrames (
            processor, processor.getChannelMode(), seconds,
            [&] (int t, float* samples, int channels)
            {
                // The swell takes 96000 samples, two seconds at 48 kHz, and moves between 0.2 and
                // 1.
                const float swell = 0.6f + 0.4f * std::sin (2.0f * 3.14159f * (float) t / 96000.0f);
                const float x = swell * (0.18f * std::sin (0.0288f * (float) t) + 0.06f * std::sin (0.39f * (float) t)) + noise (rng);
                // Bursts of three samples come every 2400 samples, or 50 ms, once the first half
                // second is over.
                const bool crackle = (t % 2400) < 3 && t > 24000;
                for (int c = 0; c < channels; ++c)
                    samples[c] = x + (crackle && c == 0 ? click (rng) : 0.0f);
            },
            [this] { editor->update (0.033f, false); });
    }
};

// Registering stores only a factory; the processor and editor are built when it is called.
const qmrender::Registration stereo { "ostrel-editor-stereo", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, true); } };
const qmrender::Registration mono { "ostrel-editor-mono", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::mono, true); } };
const qmrender::Registration stereoOff { "ostrel-editor-stereo-off", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::stereo, false); } };
const qmrender::Registration monoOff { "ostrel-editor-mono-off", [] { return std::make_unique<EditorItem> (qmfx::ChannelLayout::mono, false); } };
} // namespace
