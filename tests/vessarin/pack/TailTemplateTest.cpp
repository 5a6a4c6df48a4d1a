/*
 * Runs every tail template of the pack through the real TailNetwork and compares the measured
 * decay with the requested one. plainVoicing() turns a template into delays and matching losses,
 * the network renders an impulse, and measuredT60() reads the time from the output.
 */
#include "PackFixture.h"

#include "effects/vessarin/dsp/TailNetwork.h"

#include <gtest/gtest.h>

#include <cmath>

using packtest::at;
using packtest::embedded;

namespace
{
/** The broadband part of a voicing: every delay loses 60 dB in T seconds, no shelves. */
vessarin::dsp::TailVoicing plainVoicing (const juce::var& t, double fs, double T)
{
    vessarin::dsp::TailVoicing v;
    auto samples = [fs] (double ms) { return (int32_t) std::nearbyint (fs * ms / 1000.0); };
    // A gain of 10^-3 is -60 dB, shared out by delay length. At 24 kHz and T = 0.8, 480 samples
    // lose 1.5 dB, and 40 such passes fill 0.8 s.
    auto loss = [fs, T] (int32_t d) { return std::pow (10.0, -3.0 * d / (T * fs)); };
    for (int j = 0; j < 6; ++j)
    {
        v.lineDelay[(size_t) j] = samples (t["lines_ms"][j]);
        v.lineGain[(size_t) j] = loss (v.lineDelay[(size_t) j]);
    }
    v.onsetDelay = samples (t["onset_ms"]);
    double cK = 1;
    for (int s = 0; s < 3; ++s)
    {
        v.diffusionCoef[(size_t) s] = t["a"][s];
        cK *= (double) t["a"][s];
        for (int j = 0; j < 6; ++j)
        {
            // Keeps very short delays at one sample or more; the loss below uses the raised
            // length.
            v.diffusionDelay[(size_t) s][(size_t) j] = std::max (1, samples (t["D_ms"][s][j]));
            v.diffusionGain[(size_t) s][(size_t) j] = loss (v.diffusionDelay[(size_t) s][(size_t) j]);
            for (int k = 0; k < 6; ++k)
                v.mixMatrix[(size_t) s][(size_t) j][(size_t) k] = t["Q"][s][j][k];
        }
    }
    for (int line : { 0, 3, 4 })
        v.outputTaps.push_back ({ line, 0, 0, 0.3 / cK, 0 });
    return v;
}

/** Broadband reverberation time from the energy decay curve (-5 to -25 dB, tripled). */
double measuredT60 (const std::vector<double>& y, double fs)
{
    std::vector<double> edc (y.size());
    double sum = 0;
    for (size_t i = y.size(); i-- > 0;)
        edc[i] = (sum += y[i] * y[i]);
    size_t i5 = 0, i25 = 0;
    for (size_t i = 0; i < edc.size(); ++i)
    {
        const double db = 10.0 * std::log10 (edc[i] / edc[0] + 1e-300);
        if (i5 == 0 && db <= -5)
            i5 = i;
        if (db <= -25)
        {
            i25 = i;
            break;
        }
    }
    // The 20 dB span is a third of 60 dB, so 6400 samples at 24 kHz give 0.8 s. Silence or a decay
    // that never reaches -25 dB returns 0, which fails the caller's tolerance.
    return i25 > i5 && i5 > 0 ? 3.0 * (double) (i25 - i5) / fs : 0.0;
}
} // namespace

// Each measured network decays at the rate its losses promise: the mixing matrices are
// orthogonal and the delays consistent, so the templates neither ring on nor collapse.
TEST (PackTailTemplates, NetworksDecayAtTheirReverberationTime)
{
    const auto tails = at (embedded().meta, { "tails" });
    auto* object = tails.getDynamicObject();
    ASSERT_NE (object, nullptr);
    constexpr double fs = 24000.0;
    for (double T : { 0.8, 2.4 })
        for (const auto& member : object->getProperties())
        {
            vessarin::dsp::TailNetwork network;
            network.prepare (plainVoicing (member.value, fs, T));
            // Renders past T, about 30240 samples for 0.8 s, so cutting off the end hardly bends
            // the decay curve above -25 dB.
            const int n = (int) (fs * (T * 1.2 + 0.3));
            std::vector<double> in ((size_t) n, 0.0), outL ((size_t) n, 0.0);
            in[0] = 1.0;
            network.process (in.data(), nullptr, outL.data(), nullptr, n);
            for (double v : outL)
                ASSERT_TRUE (std::isfinite (v));
            EXPECT_NEAR (measuredT60 (outL, fs), T, 0.1 * T) << member.name.toString() << " at T " << T;
        }
}
