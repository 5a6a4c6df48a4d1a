// The detection and repair kernels of every rate class against their band edges (the top one
// following the class's rate), DC gains, the 257-tap set's centre taps and the identities the
// stage relies on.
#include "effects/ostrel/dsp/CrackleKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using ostrel::dsp::KernelSet;

// Checks the kernels of three rate classes by computing their frequency response straight from the
// taps. response gives the signed gain at one frequency, crossing bisects on it to find where an
// edge passes a level, and the parameterised tests hold the results against the edge table, moved
// to suit the class's rate. The other checks compare taps with each other and with fixed numbers.
// The tests share only the kernel sets, fetched by class number and never written.
double response (const std::vector<float>& h, double hz, double fs)
{
    const int c = (int) (h.size() - 1) / 2;
    double s = h[(size_t) c];
    // Each pair of mirrored taps folds into one cosine term, so the lower half is never read and
    // the result holds only for symmetric kernels of odd length.
    for (int k = 1; k <= c; ++k)
        s += 2.0 * h[(size_t) (c + k)] * std::cos (2.0 * M_PI * hz * k / fs);
    return s;
}

/** Frequency between lo and hi where the response crosses level (one crossing assumed). */
double crossing (const std::vector<float>& h, double fs, double level, double lo, double hi)
{
    // Noting the side lo starts on lets one loop serve rising and falling edges. With no crossing
    // in the range, lo moves every time and the result ends up at hi.
    const bool fallingUp = response (h, lo, fs) > level;
    for (int i = 0; i < 60; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        if ((response (h, mid, fs) > level) == fallingUp)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

struct Edge
{
    const char* kernel;
    double half, from, to; // half-gain point and the 10 % / 90 % points (in either order)
    bool top = false;      // the top edge: at 48 kHz as given, m times as high in the faster classes
};

const std::vector<float>& kernelByName (const KernelSet& s, const std::string& name)
{
    if (name == "primary")
        return s.primary;
    // The last character is the index, so "repair2" gives 2; names other than "primary" must end
    // in 0 to 3.
    const int i = name.back() - '0';
    return name.rfind ("band", 0) == 0 ? s.bands[i] : s.repair[i];
}

const Edge kEdges[] = {
    { "primary", 2220, 1990, 2450 },  { "primary", 20960, 20730, 21190, true }, { "band0", 2220, 1990, 2450 },
    { "band1", 2220, 1990, 2450 },    { "band1", 4810, 4580, 5030 },            { "band2", 4800, 4580, 5030 },
    { "band2", 9600, 9380, 9830 },    { "band3", 9600, 9380, 9830 },            { "band3", 20960, 20730, 21190, true },
    { "repair0", 2230, 1500, 2960 },  { "repair0", 20960, 18580, 23400, true }, { "repair1", 2230, 1500, 2960 },
    { "repair1", 4800, 4570, 5030 },  { "repair2", 4810, 4580, 5040 },          { "repair2", 9610, 9380, 9830 },
    { "repair3", 9600, 9380, 9830 },  { "repair3", 20960, 18580, 23400, true },
};

class KernelClass : public ::testing::TestWithParam<int>
{
};

TEST_P (KernelClass, BandEdgesMeetTheirHalfGainAndTransitionPoints)
{
    const auto& set = ostrel::dsp::kernelSetForClass (GetParam());
    const double fs = set.designRate;
    const double m = fs / 48000.0;
    for (auto e : kEdges)
    {
        if (e.top)
        {
            // Moves the edge without widening it: with m = 2, 20960 becomes 41920 and 20730 to
            // 21190 becomes 41690 to 42150. The loop works on a copy, so the table keeps its 48
            // kHz values.
            const double shift = e.half * (m - 1.0);
            e.half += shift;
            e.from += shift;
            e.to += shift;
        }
        SCOPED_TRACE (std::string (e.kernel) + " edge " + std::to_string (e.half));
        const auto& h = kernelByName (set, e.kernel);
        // The 600 Hz margin keeps a kernel's other edge out of the search, as crossing needs.
        const double lo = e.from - 600.0, hi = std::min (e.to + 600.0, fs / 2.0);
        EXPECT_NEAR (crossing (h, fs, 0.5, lo, hi), e.half, 20.0);
        const double p10 = crossing (h, fs, 0.1, lo, hi);
        const double p90 = crossing (h, fs, 0.9, lo, hi);
        // A rising edge meets 10 % first and a falling one 90 %, so the two are sorted before
        // comparing.
        EXPECT_NEAR (std::min (p10, p90), e.from, 100.0);
        EXPECT_NEAR (std::max (p10, p90), e.to, 100.0);
    }
}

TEST_P (KernelClass, DcGainsAndIdentities)
{
    const auto& set = ostrel::dsp::kernelSetForClass (GetParam());
    const double fs = set.designRate;
    EXPECT_NEAR (response (set.primary, 0, fs), 0.0, 1e-5);
    EXPECT_NEAR (response (set.bands[0], 0, fs), 1.0, 1e-5);
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR (response (set.bands[i], 0, fs), 0.0, 1e-5);
    // 0.956 and 0.044 add up to 1, as the impulse identity below demands at DC.
    EXPECT_NEAR (response (set.repair[0], 0, fs), 0.956, 1e-3);
    EXPECT_NEAR (response (set.repair[1], 0, fs), 0.044, 1e-3);
    EXPECT_NEAR (response (set.repair[2], 0, fs), 0.0, 1e-5);
    EXPECT_NEAR (response (set.repair[3], 0, fs), 0.0, 1e-5);

    const int c = (set.length - 1) / 2;
    for (int t = 0; t < set.length; ++t)
    {
        const auto i = (size_t) t;
        EXPECT_NEAR (set.primary[i], set.bands[1][i] + set.bands[2][i] + set.bands[3][i], 1e-5);
        const double sum = set.repair[0][i] + set.repair[1][i] + set.repair[2][i] + set.repair[3][i];
        // The four repair kernels add up to a unit impulse, so applying them all gives back the
        // input.
        EXPECT_NEAR (sum, t == c ? 1.0 : 0.0, 1e-5);
        EXPECT_EQ (set.primary[i], set.primary[(size_t) (set.length - 1 - t)]) << "linear phase";
    }
}

INSTANTIATE_TEST_SUITE_P (RateClasses, KernelClass, ::testing::Values (0, 1, 2));

TEST (KernelDesign, CentreTapsOfThe257Set)
{
    const auto& set = ostrel::dsp::kernelSetForClass (0);
    // Index 128 is the centre only at this length: (257 - 1) / 2.
    ASSERT_EQ (set.length, 257);
    const size_t c = 128;
    const struct
    {
        const char* name;
        double tap;
    } rows[] = { { "primary", 0.781002 }, { "band0", 0.092200 },   { "band1", 0.107802 },
                 { "band2", 0.200000 },   { "band3", 0.473203 },   { "repair0", 0.217852 },
                 { "repair1", 0.108400 }, { "repair2", 0.199992 }, { "repair3", 0.473756 } };
    for (const auto& r : rows)
        EXPECT_NEAR (kernelByName (set, r.name)[c], r.tap, 1e-3) << r.name;
    EXPECT_EQ (ostrel::dsp::kernelSetForClass (1).length, 511);
    EXPECT_EQ (ostrel::dsp::kernelSetForClass (2).length, 1021);
}
} // namespace
