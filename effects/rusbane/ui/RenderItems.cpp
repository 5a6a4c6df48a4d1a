// The click remover's editor as qm_render items: "rusbane-editor-stereo", "-mono", "-stereo-off",
// "-mono-off" and "-stereo-difference", each after eight seconds of a swelling tone with clicks
// of one to three samples through "Record - Medium" (the last through "Find The Clicks"), so the
// history, the needle, the bars and the lamps show what they do in use.

#include "effects/rusbane/Parameters.h"
#include "effects/rusbane/RusbaneAudioProcessor.h"
#include "effects/rusbane/ui/RusbaneEditor.h"
#include "framework/ui/render/EditorItem.h"
#include "framework/ui/render/FrameRun.h"
#include "framework/ui/render/RenderRegistry.h"

#include <cmath>
#include <random>

namespace
{
class EditorItem : public qmrender::EditorItem<RusbaneAudioProcessor, RusbaneEditor>
{
public:
    EditorItem (qmfx::ChannelLayout layout, bool powered, int program)
        : qmrender::EditorItem<RusbaneAudioProcessor, RusbaneEditor> (OpenLater {}, layout)
    {
        // The order matters: the program is chosen and the processor prepared before the editor
        // opens, and the editor must exist before run, whose frame callback dereferences it.
        processor.setCurrentProgram (program);
        processor.prepareToPlay (48000.0, 512);
        openEditor();
        run (8.0);
        if (! powered)
        {
            // Power goes off after the run, so the history is already filled. The extra update
            // lets the editor take over the new state; without it the meters and lamps would stay
            // as the last frame left them.
            processor.setPlainValue (rusbane::ids::power, 0.0f);
            editor->update (0.033f, false);
        }
    }

private:
    void run (double seconds)
    {
        // The fixed seed gives the same hiss, click sizes and gaps on each run with the same
        // standard library.
        std::mt19937 rng (5);
        std::normal_distribution<float> hiss (0.0f, 0.002f);
        std::uniform_real_distribution<float> size (0.05f, 0.5f);
        std::uniform_int_distribution<int> gap (1200, 9000);
        int nextClick = 6000, remaining = 0;
        float amplitude = 0.0f;
        qmrender::runFrames (
            processor, processor.getChannelMode(), seconds,
            [&] (int t, float* samples, int channels)
            {
                // The swell moves between 0.1 and 1.0 with a period of 150000 samples, 3.125 s at
                // 48 kHz. The two tones below lie near 441 and 1306 Hz.
                const float swell = 0.55f + 0.45f * std::sin (2.0f * 3.14159f * (float) t / 150000.0f);
                float x = swell * (0.2f * std::sin (0.0577f * (float) t) + 0.05f * std::sin (0.171f * (float) t)) + hiss (rng);
                if (t == nextClick)
                {
                    // Sign and length come from the position: t = 6000 is even and divisible by 3,
                    // so the first click is positive and one sample long. The next one starts at
                    // least 1200 samples later, so clicks cannot overlap.
                    amplitude = size (rng) * (t % 2 == 0 ? 1.0f : -1.0f);
                    remaining = 1 + t % 3; // one to three samples
                    nextClick = t + gap (rng);
                }
                if (remaining > 0)
                {
                    x += amplitude;
                    --remaining;
                }
                // The second channel is 0.8 of the first, about 1.9 dB lower, so the two output
                // bars differ.
                for (int c = 0; c < channels; ++c)
                    samples[c] = c == 0 ? x : 0.8f * x;
            },
            [this] { editor->update (0.033f, false); });
    }
};

using Layout = qmfx::ChannelLayout;
// These are indexes for setCurrentProgram and must follow any reordering of the programs.
constexpr int recordMedium = 6;
constexpr int findTheClicks = 15;

// The processor and its eight-second run are created inside the lambda, so they cost nothing until
// it is called.
const qmrender::Registration stereo { "rusbane-editor-stereo", [] { return std::make_unique<EditorItem> (Layout::stereo, true, recordMedium); } };
const qmrender::Registration mono { "rusbane-editor-mono", [] { return std::make_unique<EditorItem> (Layout::mono, true, recordMedium); } };
const qmrender::Registration stereoOff { "rusbane-editor-stereo-off",
                                         [] { return std::make_unique<EditorItem> (Layout::stereo, false, recordMedium); } };
const qmrender::Registration monoOff { "rusbane-editor-mono-off", [] { return std::make_unique<EditorItem> (Layout::mono, false, recordMedium); } };
const qmrender::Registration difference { "rusbane-editor-stereo-difference",
                                          [] { return std::make_unique<EditorItem> (Layout::stereo, true, findTheClicks); } };
} // namespace
