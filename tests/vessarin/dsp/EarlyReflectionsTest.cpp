#include "PackBuilder.h"

#include "effects/vessarin/dsp/BandShapeFilter.h"
#include "effects/vessarin/dsp/EarlyReflections.h"
#include "effects/vessarin/dsp/HighFrequencyLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace vessarin::dsp;
using vessarin::test::PackBuilder;

namespace
{
constexpr double fs = 48000.0;

/** A pack with one plain set "p" and one segmented set "s" (boundaries 80 and 150 ms, 10 ms
    crossfade). Flat 0 dB shapes make every filter a unit impulse, so the responses show the tap
    trains themselves; segment 1 of "s" is cut to -200 dB (floored at -160 dB) so its share of a
    tap is visible as a missing part. */
DataPack testPack (const std::vector<double>& sameTimes, const std::vector<float>& sameAmps,
                   const std::vector<double>& crossTimes, const std::vector<float>& crossAmps, bool withLaw = false)
{
    const std::vector<float> flat (26, 0.0f);
    std::vector<float> segments;
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 26; ++k)
            segments.push_back (j == 1 ? -200.0f : 0.0f);

    std::string meta = R"({"er_seg": {"s": {"inner_ms": [80, 150], "xf_ms": 10, "n": 3}}})";
    if (withLaw)
    {
        // A law that lifts every band by 6 dB at 1 kHz and 12 dB at 16 kHz.
        std::string rowA, rowB;
        for (int k = 0; k < 26; ++k)
        {
            rowA += (k ? "," : "") + std::string ("6");
            rowB += (k ? "," : "") + std::string ("12");
        }
        meta = R"({"er_seg": {}, "hf_law": {"Law": {"hf": [1000, 16000], "S": [[)" + rowA + "],[" + rowB + R"(]], "X": [[)"
             + rowA + "],[" + rowB + "]]}}}";
    }

    PackBuilder b;
    b.text ("meta", meta);
    for (const std::string set : { "p", "s" })
    {
        b.doubles ("er/" + set + "/tS_t", sameTimes).floats ("er/" + set + "/tS_a", sameAmps);
        b.doubles ("er/" + set + "/tX_t", crossTimes).floats ("er/" + set + "/tX_a", crossAmps);
        b.floats ("er/" + set + "/kS", flat).floats ("er/" + set + "/kX", flat);
    }
    b.floats ("er/s/segS", segments).floats ("er/s/segX", segments);
    const auto bytes = b.build();
    return DataPack (bytes.data(), bytes.size());
}

struct Responses
{
    std::vector<double> ll, lr, rl, rr;
};

bool build (const DataPack& pack, const std::string& set, int n, Responses& r, double treble = 2008.0,
            bool skipLaw = true, const std::string& law = "Law")
{
    return buildEarlyReflections (set, law, treble, skipLaw, fs, n, r.ll, r.lr, r.rl, r.rr, pack);
}
} // namespace

TEST (EarlyReflections, TapsLandOnTheirSamples)
{
    // 0.10417 ms is 5.00016 samples; 250 ms lies beyond n = 9600.
    const auto pack = testPack ({ 0.10417, 10.0, 250.0 }, { 0.5f, -0.25f, 1.0f }, { 1.0 }, { 0.75f });
    ASSERT_TRUE (pack.ok) << pack.error;
    Responses r;
    const int n = (int) (0.2 * fs);
    ASSERT_TRUE (build (pack, "p", n, r));
    ASSERT_EQ (r.ll.size(), (size_t) n);
    EXPECT_NEAR (r.ll[5], 0.5, 1e-6);
    EXPECT_NEAR (r.ll[480], -0.25, 1e-6);
    EXPECT_NEAR (r.lr[48], 0.75, 1e-6);
    double rest = 0.0;
    for (int k = 0; k < n; ++k)
        if (k != 5 && k != 480)
            rest += r.ll[(size_t) k] * r.ll[(size_t) k];
    EXPECT_LT (rest, 1e-9);

    for (size_t k = 0; k < (size_t) n; ++k)
    {
        ASSERT_EQ (r.rr[k], -r.ll[k]);
        ASSERT_EQ (r.rl[k], r.lr[k]);
    }
}

TEST (EarlyReflections, SegmentsCrossfadeAtTheirBoundaries)
{
    // 78 ms: 0.7 in segment 0 and 0.3 in the silenced segment 1; 200 ms: segment 2 alone;
    // 115 ms: segment 1 alone.
    const auto pack = testPack ({ 78.0, 115.0, 200.0 }, { 1.0f, 1.0f, 1.0f }, { 78.0 }, { 1.0f });
    Responses r;
    ASSERT_TRUE (build (pack, "s", (int) (0.3 * fs), r));
    EXPECT_NEAR (r.ll[(size_t) (0.078 * fs)], 0.7, 1e-6);
    EXPECT_NEAR (r.lr[(size_t) (0.078 * fs)], 0.7, 1e-6);
    EXPECT_NEAR (r.ll[(size_t) (0.115 * fs)], 0.0, 1e-6);
    EXPECT_NEAR (r.ll[(size_t) (0.200 * fs)], 1.0, 1e-6);
}

TEST (EarlyReflections, MissingEntriesFail)
{
    const auto pack = testPack ({ 1.0 }, { 1.0f }, { 1.0 }, { 1.0f });
    Responses r;
    EXPECT_FALSE (build (pack, "absent", 100, r));

    // A segmented set whose segment shapes are missing.
    PackBuilder b;
    b.text ("meta", R"({"er_seg": {"q": {"inner_ms": [80], "xf_ms": 10, "n": 2}}})");
    b.doubles ("er/q/tS_t", { 1.0 }).floats ("er/q/tS_a", { 1.0f }).doubles ("er/q/tX_t", { 1.0 }).floats ("er/q/tX_a", { 1.0f });
    b.floats ("er/q/kS", std::vector<float> (26, 0.0f)).floats ("er/q/kX", std::vector<float> (26, 0.0f));
    const auto bytes = b.build();
    const DataPack noSegments (bytes.data(), bytes.size());
    EXPECT_FALSE (build (noSegments, "q", 100, r));

    // Without its shape the same set fails too.
    PackBuilder c;
    c.text ("meta", "{}");
    c.doubles ("er/q/tS_t", { 1.0 }).floats ("er/q/tS_a", { 1.0f }).doubles ("er/q/tX_t", { 1.0 }).floats ("er/q/tX_a", { 1.0f });
    c.floats ("er/q/kS", std::vector<float> (26, 0.0f));
    const auto bytesC = c.build();
    const DataPack noShape (bytesC.data(), bytesC.size());
    EXPECT_FALSE (build (noShape, "q", 100, r));
}

TEST (EarlyReflections, HighFrequencyLawBendsTheShapes)
{
    const auto pack = testPack ({ 1.0 }, { 1.0f }, { 2.0 }, { 1.0f }, true);
    Responses plain, lifted, other;
    ASSERT_TRUE (build (pack, "p", 4800, plain, 1000.0, true));
    ASSERT_TRUE (build (pack, "p", 4800, lifted, 1000.0, false));
    ASSERT_TRUE (build (pack, "p", 4800, other, 16000.0, true));
    // Skipping the law: the treble frequency changes nothing.
    EXPECT_EQ (plain.ll, other.ll);
    // At 1 kHz the law adds 6 dB to every band.
    EXPECT_NEAR (lifted.ll[48], std::pow (10.0, 6.0 / 20.0) * plain.ll[48], 1e-3);
    // An absent law key leaves the shapes uncorrected.
    Responses noLaw;
    ASSERT_TRUE (build (pack, "p", 4800, noLaw, 1000.0, false, "Nope"));
    EXPECT_EQ (noLaw.ll, plain.ll);
}

TEST (EarlyReflections, ConvolutionFormsAgreeWithTheDefinition)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> u (-1.0, 1.0);
    for (const int taps : { 20, 800 }) // 20 x 4096 direct; 800 x 4096 past the FFT threshold
    {
        std::vector<double> sparse (9600, 0.0), filter (4096);
        for (int i = 0; i < taps; ++i)
            sparse[(size_t) (rng() % sparse.size())] = u (rng);
        for (auto& f : filter)
            f = u (rng) * 0.01;
        std::vector<double> fast (9600, 0.5), reference (9600, 0.5);
        convolveInto (sparse, filter, fast);
        for (size_t k = 0; k < sparse.size(); ++k)
            if (sparse[k] != 0.0)
                for (size_t m = 0; m < filter.size() && k + m < reference.size(); ++m)
                    reference[k + m] += sparse[k] * filter[m];
        for (size_t k = 0; k < reference.size(); ++k)
            ASSERT_NEAR (fast[k], reference[k], 1e-9) << taps << " taps, sample " << k;
    }
}

TEST (EarlyReflections, ThePacksSetsBuildFinite)
{
    const auto& pack = DataPack::instance();
    ASSERT_TRUE (pack.ok) << pack.error;
    // A plain grid set with the law, a segmented reference set without it, a head set.
    for (const auto& [set, skip] : { std::pair<const char*, bool> { "erg_Hall1_S40_Dc0_T2.4_D0", false },
                                     { "Hall1_er_S100_Dc0_D0_T2.4_p0", true },
                                     { "Church_er_S100_Dc0_D100_T4.99_p81", true },
                                     { "rvh_S40_T1_D0_h260", true } })
    {
        Responses r;
        ASSERT_TRUE (buildEarlyReflections (set, "Hall1", 3000.0, skip, fs, (int) (0.3 * fs), r.ll, r.lr, r.rl, r.rr)) << set;
        double energy = 0.0;
        for (const auto v : r.ll)
        {
            ASSERT_TRUE (std::isfinite (v)) << set;
            energy += v * v;
        }
        EXPECT_GT (energy, 0.0) << set;
    }
}
