#include "PackBuilder.h"

#include "effects/vessarin/dsp/MetaAccess.h"
#include "effects/vessarin/dsp/ResonantTaps.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vessarin::dsp;
using vessarin::test::PackBuilder;

namespace
{
struct Responses
{
    std::vector<double> ll, lr, rl, rr;
};

Responses build (double size, double time, double treble, double fs, int n, const DataPack& pack = DataPack::instance())
{
    Responses r;
    buildResonantTaps (size, time, treble, fs, n, r.ll, r.lr, r.rl, r.rr, pack);
    return r;
}

/** A model with one tap and no colour, so single samples can be followed: matrix A a pure
    rotation by 90 degrees damped by 0.5, spacing 17 ms at every size. */
DataPack oneTapPack (const char* gains, const char* kinds)
{
    const std::string meta = std::string (R"({"reso": {"structure": {"ref": 2, "A": [[0, -0.5], [0.5, 0]], "u0": [0.25, 0],
        "dA": [1, 0], "wA": [0, 1], "g": )") + gains + R"(, "kind": )" + kinds + R"(},
        "tails": {"tap0": {"LL_LR": [0.8, 0.2]}, "Fa": [0, 0.5], "Fb": [0, 0.5]},
        "RESO_FAFB": {"hf": [1000, 16000], "Fa": [[0, 0.5], [0, 0.5]], "Fb": [[0, 0.5], [0, 0.5]]},
        "P_TAB": [[10, 100], [17, 17]], "LATE_D48": 1022}})";
    PackBuilder b;
    b.text ("meta", meta);
    const auto bytes = b.build();
    return DataPack (bytes.data(), bytes.size());
}
} // namespace

TEST (ResonantTaps, FollowsTheModelSampleBySample)
{
    const auto pack = oneTapPack ("[0.5]", "[0]");
    ASSERT_TRUE (pack.ok) << pack.error;
    const auto r = build (100, 2.4, 2008, 48000, 28800, pack);
    ASSERT_EQ (r.ll.size(), 28800u);

    // At 2.4 s the matrix is A itself and r = 1: the initial tap, then its echoes every 72 samples,
    // each turned by a quarter and halved.
    EXPECT_NEAR (r.ll[0], 0.8, 1e-12);
    EXPECT_NEAR (r.lr[0], 0.2, 1e-12);
    EXPECT_NEAR (r.ll[72], 0.5, 1e-12); // u0 x ref
    EXPECT_NEAR (r.lr[144], 0.25, 1e-12);
    EXPECT_NEAR (r.ll[216], -0.125, 1e-12);

    // Tap 1 at floor(17 x 48) + 1 = 817: dA x g x ref, then its echo wA x g x ref.
    EXPECT_NEAR (r.ll[817], 1.0, 1e-12);
    EXPECT_NEAR (r.lr[817 + 72], 1.0, 1e-12);
    EXPECT_NEAR (r.ll[817 + 144], -0.5, 1e-12);

    for (size_t k = 0; k < r.ll.size(); ++k)
    {
        ASSERT_EQ (r.rr[k], -r.ll[k]);
        ASSERT_EQ (r.rl[k], r.lr[k]);
    }

    // A quarter-turned tap kind turns its directions.
    const auto turned = build (100, 2.4, 2008, 48000, 28800, oneTapPack ("[0.5]", "[1]"));
    EXPECT_NEAR (turned.lr[817], 1.0, 1e-12);
    EXPECT_NEAR (turned.ll[817 + 72], -1.0, 1e-12);
}

TEST (ResonantTaps, LateTapsAndTheirCopies)
{
    // Eleven taps: tap 11 sits one sample early at floor(11 x 17 x 48) - 1 = 8975 and is copied,
    // turned by M^i, every 1022 samples with a factor of -2.
    const auto pack = oneTapPack ("[0,0,0,0,0,0,0,0,0,0,0.5]", "[0,0,0,0,0,0,0,0,0,0,0]");
    const auto r = build (100, 2.4, 2008, 48000, 28800, pack);
    // Stage 3 is coloured by Fa and Fb with c = 0: the identity.
    EXPECT_NEAR (r.ll[8975], 1.0, 1e-12);
    // First late copy: -2 x M x (1, 0) = -2 x (0, 0.5).
    EXPECT_NEAR (r.lr[8975 + 1022], -1.0, 1e-12);
    // A tap beyond the length contributes nothing.
    const auto shortRun = build (100, 2.4, 2008, 48000, 8975, pack);
    double energy = 0.0;
    for (size_t k = 1; k < shortRun.ll.size(); ++k)
        energy += shortRun.ll[k] * shortRun.ll[k] + shortRun.lr[k] * shortRun.lr[k];
    const auto echoes = build (100, 2.4, 2008, 48000, 8975, oneTapPack ("[]", "[]"));
    double initialOnly = 0.0;
    for (size_t k = 1; k < echoes.ll.size(); ++k)
        initialOnly += echoes.ll[k] * echoes.ll[k] + echoes.lr[k] * echoes.lr[k];
    EXPECT_NEAR (energy, initialOnly, 1e-15);
}

TEST (ResonantTaps, ColourFilterKeepsItsDcGain)
{
    ResonantStage stage;
    stage.x.assign (20000, 1.0);
    stage.y.assign (20000, 0.0);
    stage.y[0] = 1.0;
    const double c = 0.25, p = 0.7;
    for (const auto rate : { 48000.0, 96000.0 })
    {
        auto s = stage;
        resonanceFilter (rate, s, c, p, 1.0);
        EXPECT_NEAR (s.x.back(), 1.0 + c / (1.0 - p), 1e-9) << rate;
        EXPECT_EQ (s.y[0], 1.0);
        if (rate == 48000.0)
        {
            EXPECT_NEAR (s.y[2], c * p, 1e-12);
        }
    }
}

TEST (ResonantTaps, ThePacksModelAtEveryRateAndSetting)
{
    for (const auto fs : { 44100.0, 96000.0 })
        for (const auto size : { 0.0, 55.0, 100.0 })
            for (const auto time : { 0.2, 10.0 })
                for (const auto treble : { 500.0, 20000.0 })
                {
                    const auto r = build (size, time, treble, fs, (int) (0.6 * fs));
                    double energy = 0.0;
                    for (const auto v : r.ll)
                    {
                        ASSERT_TRUE (std::isfinite (v));
                        energy += v * v;
                    }
                    ASSERT_GT (energy, 0.0);
                }

    // At 2.4 s the response is the fitted one; shorter times decay faster.
    const auto energyAfter = [] (const Responses& r, size_t from)
    {
        double e = 0.0;
        for (size_t k = from; k < r.ll.size(); ++k)
            e += r.ll[k] * r.ll[k] + r.lr[k] * r.lr[k];
        return e;
    };
    const auto fast = build (50, 0.3, 2008, 48000, 28800);
    const auto slow = build (50, 2.4, 2008, 48000, 28800);
    EXPECT_LT (energyAfter (fast, 4800) / energyAfter (fast, 0), energyAfter (slow, 4800) / energyAfter (slow, 0));
}
