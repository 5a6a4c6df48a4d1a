/*
 * Builds the impulse response of reverse and gated designs offline and checks its shape by
 * comparing energy in time windows. Settings go through makeDesign, and typeResponse then mixes
 * the early reflections with the fitted tail network as the design's head and crossfade times ask.
 * The tests compare windows of the same response with each other, so no absolute level is assumed.
 */
#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/dsp/EarlyReflections.h"
#include "effects/vessarin/dsp/TailNetwork.h"
#include "effects/vessarin/dsp/TailVoicingFit.h"
#include "tests/vessarin/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vessarin::dsp;

namespace
{
constexpr double fs = 24000.0;

/** The left-to-left impulse response a reverse or gated design plays: the head (its tap set, or
    the gated sets mixed by decay) faded out over the crossfade, plus the tail network faded in. */
std::vector<double> typeResponse (const Design& d)
{
    const auto headSec = d.headMs / 1000.0;
    const auto fadeSec = d.crossfadeMs / 1000.0;
    // The length is the end of the crossfade or a limit drawn from the reverb time, whichever is
    // shorter, plus 0.2 s. For a time of 0.31 the limit is 2.2 * 0.31 + 1 = 1.682 s; above about
    // 5.9 it stays at 14 s.
    const auto n = (int) std::min ((headSec + fadeSec) * fs + 1.0, std::min (14.0, 2.2 * d.time + 1.0) * fs) + (int) (0.2 * fs);

    const auto headOf = [&] (const std::string& set)
    {
        std::vector<double> ll, lr, rl, rr;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE (buildEarlyReflections (set, d.typeName, d.trebleFreq, true, fs, n, ll, lr, rl, rr)) << set;
        return ll;
    };
    std::vector<double> head;
    if (d.headTable.empty())
    {
        head = headOf (d.headName);
    }
    else
    {
        const auto& table = d.headTable;
        const auto t = std::clamp (d.decay, table.front().decayKey, table.back().decayKey);
        size_t i = 0;
        // Finds the pair of sets around the clamped decay. Stopping at size - 2 keeps i + 1 valid
        // even at the highest key, where g becomes 1; the table needs at least two entries with
        // rising keys.
        while (i + 2 < table.size() && table[i + 1].decayKey <= t)
            ++i;
        // With neighbouring keys 1 and 3, a decay of 1.5 gives g = 0.25: 75% of the lower set and
        // 25% of the upper.
        const auto g = (t - table[i].decayKey) / (table[i + 1].decayKey - table[i].decayKey);
        head = headOf (table[i].setName);
        const auto upper = headOf (table[i + 1].setName);
        for (size_t k = 0; k < head.size(); ++k)
            head[k] = (1.0 - g) * head[k] + g * upper[k];
    }

    TailVoicing v;
    EXPECT_TRUE (fitTailVoicing (d.tailNet, d, fs, v));
    TailNetwork tail;
    tail.prepare (v);
    std::vector<double> impulse ((size_t) n, 0.0), out ((size_t) n, 0.0);
    impulse[0] = 1.0;
    tail.process (impulse.data(), nullptr, out.data(), nullptr, n);

    for (size_t k = 0; k < (size_t) n; ++k)
    {
        // The head's weight is 1 until half a fade before headSec, 0.5 at headSec and 0 half a
        // fade after it. The two weights add up to 1 at every sample.
        const auto w = 1.0 - std::clamp (((double) k / fs - (headSec - fadeSec / 2.0)) / fadeSec, 0.0, 1.0);
        out[k] = w * head[k] + (1.0 - w) * out[k];
    }
    return out;
}

/** Energy in dB between two times (ms). */
double energyDb (const std::vector<double>& x, double fromMs, double toMs)
{
    double e = 0.0;
    // The end is exclusive: 10 to 70 ms covers samples 240 to 1679, so adjoining windows share no
    // sample.
    for (auto k = (size_t) (fromMs * fs / 1000.0); k < (size_t) (toMs * fs / 1000.0) && k < x.size(); ++k)
        e += x[k] * x[k];
    // The tiny offset turns silence into -3000 dB instead of minus infinity, so differences stay
    // finite.
    return 10.0 * std::log10 (e + 1e-300);
}

ReverbSettings typed (int type, double size, double time, double diffusion, double decay)
{
    return vessarintest::settingsWith ({ type, size, time, 0, diffusion, decay });
}
} // namespace

TEST (HeadResponse, ReverseRisesOverItsHead)
{
    struct Case
    {
        double size, time, diffusion;
    };
    const Case cases[] { { 10, 0.3, 0 }, { 40, 1.0, 0 }, { 70, 3.0, 100 }, { 100, 3.0, 100 }, { 91.8, 0.61, 0 } };
    for (const auto& c : cases)
    {
        auto s = typed (7, c.size, c.time, c.diffusion, 3.5);
        // The exact comparison holds because the case stores this same literal.
        if (c.size == 91.8) // the reference preset "six35"
        {
            s.bassFreq = 197;
            s.trebleFreq = 3703;
            s.trebleDecay = 0.7;
        }
        const auto d = makeDesign (s);
        ASSERT_EQ (d.tailKind, 2);
        const auto r = typeResponse (d);
        const auto early = energyDb (r, 10, 70);
        const auto late = energyDb (r, 190, 250);
        EXPECT_GT (late, early + 2.0) << d.headName;
        // Both halves last 120 ms, so this compares mean power as well as energy.
        EXPECT_GT (energyDb (r, 130, 250), energyDb (r, 10, 130) + 2.0) << d.headName;
    }
}

TEST (HeadResponse, GatedFallsSharplyAfterItsHold)
{
    for (const auto time : { 0.31, 1.0, 2.4 })
    {
        // Decay 0.04: the shortest stored hold (47 ms); a gate that stays open plays much longer.
        const auto shortGate = typeResponse (makeDesign (typed (8, 98.2, time, 0, 0.04)));
        const auto open = energyDb (shortGate, 5, 45);
        // The window opens 33 ms after the 47 ms hold ends. It is also longer than the open one
        // (70 against 40 ms), which makes the limit stricter.
        EXPECT_LT (energyDb (shortGate, 80, 150), open - 30.0) << time;
        if (time == 0.31) // the short gate's tail network is stored at -120 dB
        {
            EXPECT_LT (energyDb (shortGate, 350, 500), open - 60.0);
        }

        const auto longGate = typeResponse (makeDesign (typed (8, 98.2, time, 0, 2.0)));
        EXPECT_GT (energyDb (longGate, 80, 150), energyDb (longGate, 5, 45) - 15.0) << time;
    }
}
