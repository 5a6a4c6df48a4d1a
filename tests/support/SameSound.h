#pragma once

// Comparing a reworked engine with the engine it replaces: the signals both are played (noise at
// -12 dBFS, a sine sweep, drum-like bursts) and the size of their difference.

#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <string>

namespace qmtest
{
/** A stereo test signal with a name for failure messages. */
struct StereoSignal
{
    std::string name;
    std::vector<float> left, right;
};

/** Drum-like hits every `periodSeconds`: a falling-pitch thump with a noise burst on top, each
    decaying in tens of milliseconds, alternating loud and soft, between stretches of quiet. */
inline std::vector<float> drumBursts (size_t n, double rate, unsigned seed, double periodSeconds = 0.25)
{
    std::vector<float> x (n, 0.0f);
    std::mt19937 rng (seed);
    std::normal_distribution<double> g (0.0, 1.0);
    const auto period = (size_t) (periodSeconds * rate);
    for (size_t start = 0, hit = 0; start < n; start += period, ++hit)
    {
        const double level = hit % 2 == 0 ? 0.9 : 0.3;
        double phase = 0.0;
        for (size_t i = start; i < std::min (n, start + period * 3 / 4); ++i)
        {
            const double t = (double) (i - start) / rate;
            phase += 2.0 * M_PI * (55.0 + 120.0 * std::exp (-t / 0.02)) / rate;
            const double thump = std::exp (-t / 0.08) * std::sin (phase);
            const double snap = 0.5 * std::exp (-t / 0.015) * g (rng);
            x[i] = (float) std::clamp (level * (thump + snap), -1.0, 1.0);
        }
    }
    return x;
}

/** The three signals, `seconds` long at `rate`: noise at -12 dBFS RMS (the channels apart), a
    sweep at -6 dBFS peak (the right 0.8 of the left, a little later), and drum bursts. */
inline std::vector<StereoSignal> sameSoundSignals (double rate, double seconds = 3.0)
{
    const auto n = (size_t) (seconds * rate);
    std::vector<StereoSignal> signals;
    signals.push_back ({ "noise", noise (n, 31, -12.0), noise (n, 32, -12.0) });
    const auto swept = sweep (n, -6.0, 20.0, 20000.0, rate);
    std::vector<float> later (n, 0.0f);
    for (size_t i = 11; i < n; ++i)
        later[i] = 0.8f * swept[i - 11];
    signals.push_back ({ "sweep", swept, later });
    signals.push_back ({ "drums", drumBursts (n, rate, 33), drumBursts (n, rate, 34, 0.19) });
    return signals;
}

/** Both channels of `signal` through `process (channels, n)` in blocks of `block`. */
template <typename Process>
StereoSignal renderInBlocks (const StereoSignal& signal, int block, Process&& process)
{
    auto out = signal;
    for (size_t start = 0; start < out.left.size(); start += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, out.left.size() - start);
        float* channels[2] { out.left.data() + start, out.right.data() + start };
        process (channels, n);
    }
    return out;
}

/** The larger of the two channels' differences (differenceDb) of `now` from `before`. */
inline double stereoDifferenceDb (const StereoSignal& now, const StereoSignal& before)
{
    return std::max (differenceDb (now.left, before.left), differenceDb (now.right, before.right));
}

/** The output level (dB RMS) of a steady stretch: the last quarter of the left channel. */
inline double settledLevelDb (const StereoSignal& out)
{
    return gainToDb (rms (out.left, out.left.size() * 3 / 4, out.left.size()));
}

/** Steady sine levels for comparing static curves: -60 to 0 dBFS in 3 dB steps. */
inline std::vector<double> staticCurveLevels()
{
    std::vector<double> levels;
    for (double db = -60.0; db <= 0.0; db += 3.0)
        levels.push_back (db);
    return levels;
}

/** `now (signal, block)` and `before (signal, block)` render a signal in blocks through the new
    and the old engine: on every same-sound signal, in 512- and 97-sample blocks, the difference
    stays at least 100 dB under the output. */
template <typename Now, typename Before>
void expectSameSound (Now&& now, Before&& before, const std::string& label, double rate)
{
    for (const auto& signal : sameSoundSignals (rate))
        for (int block : { 512, 97 })
            EXPECT_LT (stereoDifferenceDb (now (signal, block), before (signal, block)), -100.0)
                << label << ", " << signal.name << ", blocks of " << block;
}

/** The static curves agree within 0.01 dB: steady 1 kHz sines from -60 to 0 dBFS, the level of
    the last quarter second of each. */
template <typename Now, typename Before>
void expectSameStaticCurve (Now&& now, Before&& before, const std::string& label, double rate)
{
    for (double level : staticCurveLevels())
    {
        const auto tone = sine ((size_t) rate, level, 1000.0, rate);
        const StereoSignal signal { "sine", tone, tone };
        EXPECT_NEAR (settledLevelDb (now (signal, 512)), settledLevelDb (before (signal, 512)), 0.01)
            << label << " at " << level << " dBFS";
    }
}

/** No latency: an impulse comes out on its own sample, nothing before it. */
template <typename Now>
void expectNoLatency (Now&& now, const std::string& label)
{
    StereoSignal impulse { "impulse", std::vector<float> (4800, 0.0f), std::vector<float> (4800, 0.0f) };
    impulse.left[1000] = impulse.right[1000] = 0.5f;
    const auto out = now (impulse, 512);
    EXPECT_NE (out.left[1000], 0.0f) << label;
    EXPECT_EQ (out.left[999], 0.0f) << label;
}
} // namespace qmtest
