// The filter bank's stereo pair and skewed sections against a plain copy of the per-sample,
// per-channel loop, on every factory program with noise, a sweep and a burst, stereo and mono.
#include "effects/gorvath/PresetSettings.h"
#include "effects/gorvath/dsp/HumFilterBank.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using gorvath::dsp::HumFilterBank;
using gorvath::dsp::HumSettings;
using gorvath::dsp::SvfCoefficients;

// Memory of one section for one channel. plainStep replaces both values on each sample, so
// sections or channels may not share one.
struct PlainState
{
    double ic1 = 0.0, ic2 = 0.0;
};

/** One section step as first written: band and low outputs. */
std::pair<double, double> plainStep (const SvfCoefficients& c, PlainState& s, double x)
{
    // Both outputs are formed from the old state; updating ic1 or ic2 earlier would feed the new
    // value into this sample.
    const auto d = x - s.ic2;
    const auto band = c.a1 * s.ic1 + c.a2 * d;
    const auto low = s.ic2 + c.a2 * s.ic1 + c.a3 * d;
    s.ic1 = 2.0 * band - s.ic1;
    s.ic2 = 2.0 * low - s.ic2;
    return { band, low };
}

/** Settled settings, one channel, sample by sample. */
std::vector<double> plainChannel (const HumFilterBank& bank, const HumSettings& s, double rate, const std::vector<float>& x)
{
    // The coefficients come from the bank, which must already be prepared, so this checks the
    // processing loop and not the design. Sections 0 to 7 are the harmonics, 8 the gentle
    // high-pass, 9 and 10 the steep one in series.
    const auto c = bank.designSections();
    const double gain = std::pow (10.0, HumFilterBank::outputGainDb (s) / 20.0);
    double m[8];
    for (int h = 0; h < 8; ++h)
    {
        const double cut = std::abs (s.cutDb[h]);
        // Gain at the harmonic minus 1, as the band is added to the signal: a 60 dB cut gives
        // 0.001 - 1 = -0.999, an inverse one of 40 dB gives 3.98 - 1 = 2.98. Above 0.45 of the
        // rate it is 0 and the section changes nothing.
        const double depth = (h + 1) * s.humFreq > 0.45 * rate ? 0.0 : std::pow (10.0, (s.inverse ? 0.3 * cut : -cut) / 20.0) - 1.0;
        // The band output peaks at 1 / k, so the factor k cancels that and leaves the depth.
        m[h] = c[(size_t) h].k * depth;
    }
    PlainState st[11];
    std::vector<double> out;
    for (float v : x)
    {
        const double in = v * gain;
        const auto [aBand, aLow] = plainStep (c[8], st[8], in);
        const auto hA = in - c[8].k * aBand - aLow;
        const auto [bBand, bLow] = plainStep (c[9], st[9], in);
        const auto t = in - c[9].k * bBand - bLow;
        const auto [cBand, cLow] = plainStep (c[10], st[10], t);
        const auto hB = t - c[10].k * cBand - cLow;
        double y = ! s.highPassOn ? in : (s.highPassSteep ? hB : hA);
        for (int h = 0; h < 8; ++h)
            y += m[h] * plainStep (c[(size_t) h], st[h], y).first;
        out.push_back (y);
    }
    return out;
}

TEST (GorvathKernels, FilterBankMatchesThePlainLoopOnEveryProgram)
{
    constexpr double rate = 48000.0;
    for (const auto& program : gorvath::factoryPresets())
        for (const auto& signal : qmtest::comparisonSignals (12000, rate))
            for (int channels : { 2, 1 })
            {
                SCOPED_TRACE (testing::Message() << program.name << ", " << signal.name << ", " << channels << " ch");
                HumFilterBank bank;
                auto& s = bank.settings;
                s.highPassOn = program.settings.highPass;
                s.highPassSteep = program.settings.highPassSlope == 1;
                s.highPassFreq = program.settings.highPassFreq;
                s.humFreq = program.settings.humFreq;
                s.q = program.settings.q;
                for (size_t i = 0; i < 8; ++i)
                    s.cutDb[i] = -program.settings.cuts[i];
                s.inverse = program.settings.monitor == 1;
                bank.prepare (rate, channels);

                auto left = signal.samples, right = signal.samples;
                for (auto& v : right)
                    v *= -0.7f;
                // Computed first, because process overwrites left and right in place.
                const auto wantLeft = plainChannel (bank, s, rate, left), wantRight = plainChannel (bank, s, rate, right);
                for (size_t start = 0, k = 0; start < left.size(); ++k)
                {
                    // Block lengths run 1, 72, 143, 214, 285, 356, 27 and so on, within 1 to 400,
                    // so the state must carry over uneven block edges.
                    const int count = (int) std::min<size_t> (left.size() - start, 1 + (k * 71) % 400);
                    float* io[2] { left.data() + start, right.data() + start };
                    bank.process (io, channels, count);
                    start += (size_t) count;
                }
                EXPECT_LT (qmtest::differenceDb (std::vector<double> (left.begin(), left.end()), wantLeft), -100.0);
                // With one channel the right buffer is not processed, so just the left is
                // compared.
                if (channels == 2)
                {
                    EXPECT_LT (qmtest::differenceDb (std::vector<double> (right.begin(), right.end()), wantRight), -100.0);
                }
            }
}
} // namespace
