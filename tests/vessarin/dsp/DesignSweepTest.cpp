/*
 * Walks a grid of reverb settings through makeDesign and checks that each resulting design can be
 * turned into parts that work. The first test checks names and fits tails inside its loops, but
 * only collects the early-reflection sets, heads and resonant sizes it meets; these are built
 * after the loops, since designs can share them. The second test pushes the damping settings to
 * their extremes and runs an impulse through each fitted network to see that its energy falls.
 */
#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/dsp/EarlyReflections.h"
#include "effects/vessarin/dsp/MetaAccess.h"
#include "effects/vessarin/dsp/ResonantTaps.h"
#include "effects/vessarin/dsp/TailNetwork.h"
#include "effects/vessarin/dsp/TailVoicingFit.h"
#include "tests/vessarin/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

using namespace vessarin::dsp;

namespace
{
constexpr double fs = 16000.0; // every part is built, at a rate that keeps the sweep quick

// Checks more than finiteness: a line delay of zero or less fails, and so does a negative tap
// delay, while a tap delay of 0 passes.
bool allFinite (const TailVoicing& v)
{
    const auto ok = [] (const FirstOrderSection& s) { return std::isfinite (s.b0) && std::isfinite (s.b1) && std::isfinite (s.a1); };
    if (! std::isfinite (v.tailLevel))
        return false;
    for (size_t j = 0; j < 6; ++j)
        if (! std::isfinite (v.lineGain[j]) || ! ok (v.lineLow[j]) || ! ok (v.lineHigh[j]) || ! ok (v.inputLow[j])
            || ! ok (v.inputHigh[j]) || v.lineDelay[j] <= 0)
            return false;
    for (size_t s = 0; s < 3; ++s)
        for (size_t j = 0; j < 6; ++j)
            if (! std::isfinite (v.diffusionGain[s][j]) || ! ok (v.diffusionLow[s][j]) || ! ok (v.diffusionHigh[s][j]))
                return false;
    for (const auto& t : v.outputTaps)
        if (! std::isfinite (t.gain) || t.delay < 0)
            return false;
    for (const auto& t : v.inputTaps)
        if (! std::isfinite (t.gain) || t.delay < 0)
            return false;
    return true;
}

bool allFinite (const std::vector<double>& x)
{
    for (const auto v : x)
        if (! std::isfinite (v))
            return false;
    return true;
}

/** Every double of the design is finite; only the hold may be endless (no extra decay). */
::testing::AssertionResult designIsFinite (const Design& d)
{
    // The list is written out by hand, so a double added to Design is checked only once it is
    // entered here. decayHold stays out because std::isfinite would reject the infinity it may
    // hold.
    const double values[] { d.size, d.time, d.diffusion, d.decay, d.earlyDb, d.tailDb, d.feedbackK, d.tailLevelCorrection,
                            d.erSeconds, d.tailNet.gainDb, d.tailNet.inputDelayMs, d.echoGainDb, d.headMs, d.crossfadeMs,
                            d.decayRate, d.decayJump, d.detectorWindowMs, d.detectorCloseMs, d.detectorOpenMs,
                            d.detectorThresholdDb };
    for (const auto v : values)
        if (! std::isfinite (v))
            return ::testing::AssertionFailure() << "non-finite value in " << designKey (d);
    if (std::isnan (d.decayHold))
        return ::testing::AssertionFailure() << "NaN hold in " << designKey (d);
    return ::testing::AssertionSuccess();
}
} // namespace

// The whole settings space: every design names only parts the pack has, and every part builds
// finite.
TEST (DesignSweep, EveryDesignBuildsEveryPart)
{
    const auto& pack = DataPack::instance();
    ASSERT_TRUE (pack.ok) << pack.error;
    const auto tails = metaMember (pack.meta, "tails");
    const auto curves = metaMember (pack.meta, "gT");

    // Keys of the parts met in the sweep. A std::set drops repeats, so a part shared by many
    // designs is built once. The early key carries the type name and the preset flag because both
    // are arguments of the builder too.
    std::set<std::tuple<std::string, std::string, bool>> earlySets;
    std::set<std::string> heads;
    std::set<std::tuple<double, double>> resonant;
    int designs = 0;

    for (int type = 0; type < 12; ++type)
        for (const auto size : { 1.0, 40.0, 55.0, 100.0 })
            for (const auto time : { 0.1, 0.9, 2.4, 20.0 })
                for (const auto decorrelation : { 0, 3, 6 })
                    for (const auto diffusion : { 0.0, 50.0, 100.0 })
                        for (const auto decay : { 0.04, 2.0, 3.5 })
                        {
                            const auto d = makeDesign (vessarintest::settingsWith ({ type, size, time, decorrelation, diffusion, decay }));
                            ++designs;
                            ASSERT_TRUE (designIsFinite (d));
                            const auto key = designKey (d);

                            if (d.erKind == 2)
                            {
                                // One entry stands for the set here; building the set after the
                                // loops shows whether the rest of it is usable.
                                ASSERT_NE (pack.find ("er/" + d.erSetName + "/tS_t"), nullptr) << key;
                                earlySets.insert ({ d.erSetName, d.typeName, d.erAtPreset });
                            }
                            if (d.erKind == 1)
                                resonant.insert ({ d.size, d.time });

                            // Kind 1 is the echo, which has no tail voicing to fit, so its period
                            // is checked instead. The early-reflection keys are collected above
                            // this point, so the continue does not lose them.
                            if (d.tailKind == 1)
                            {
                                ASSERT_GT (d.echoPeriod, 0) << key;
                                continue;
                            }
                            ASSERT_TRUE (tails.hasProperty (juce::Identifier (d.tailNet.irName))) << key;
                            // An empty curve name is allowed and is not looked up; a name that is
                            // given must exist under "gT".
                            if (! d.tailNet.curveName.empty())
                            {
                                ASSERT_TRUE (curves.hasProperty (juce::Identifier (d.tailNet.curveName))) << key;
                            }
                            TailVoicing v;
                            ASSERT_TRUE (fitTailVoicing (d.tailNet, d, fs, v)) << key;
                            ASSERT_TRUE (allFinite (v)) << key;
                            // The bound is strict because a gain of exactly 1 would pass a line's
                            // signal on without any loss.
                            for (size_t j = 0; j < 6; ++j)
                                ASSERT_LT (v.lineGain[j], 1.0) << key;

                            // Kind 2 needs a head set on top of the fitted tail. The named head
                            // and the entries of the head table share one set, so a head reachable
                            // only through the table is built as well.
                            if (d.tailKind == 2)
                            {
                                ASSERT_FALSE (d.headName.empty()) << key;
                                heads.insert (d.headName);
                                for (const auto& h : d.headTable)
                                    heads.insert (h.setName);
                            }
                        }
    // The factors are the lengths of the six lists above, 5184 in all. Lengthening or shortening a
    // list means changing its factor here.
    EXPECT_EQ (designs, 12 * 4 * 4 * 3 * 3 * 3);

    for (const auto& [set, law, atPreset] : earlySets)
    {
        std::vector<double> ll, lr, rl, rr;
        // The flag skips the high-frequency law, so a set met both at and away from its preset is
        // built both ways. Half a second at 16 kHz gives 8000 samples.
        ASSERT_TRUE (buildEarlyReflections (set, law, 2008.0, atPreset, fs, (int) (0.5 * fs), ll, lr, rl, rr)) << set;
        // Two responses stand for four: the early-reflection tests hold rr to the negated ll and
        // rl to lr.
        ASSERT_TRUE (allFinite (ll) && allFinite (lr)) << set;
    }
    for (const auto& head : heads)
    {
        std::vector<double> ll, lr, rl, rr;
        // With the law skipped, the treble frequency has no effect on the head's response.
        ASSERT_TRUE (buildEarlyReflections (head, "Reverse", 2008.0, true, fs, (int) (0.4 * fs), ll, lr, rl, rr)) << head;
        ASSERT_TRUE (allFinite (ll) && allFinite (lr)) << head;
    }
    for (const auto& [size, time] : resonant)
    {
        std::vector<double> ll, lr, rl, rr;
        buildResonantTaps (size, time, 2008.0, fs, (int) (0.6 * fs), ll, lr, rl, rr);
        ASSERT_TRUE (allFinite (ll) && allFinite (lr)) << size << " " << time;
    }
}

// The damping controls at their ends: every voiced network still loses energy on every path.
TEST (DesignSweep, ExtremeDampingStaysStable)
{
    // 12 x 2 x 2 x 3 x 2 = 288 cases. The decay pairs set one band short against the other long,
    // then both long. The frequency pairs take both corners low, then both high; 21000 Hz lies
    // above half the sample rate, 8000 Hz, so the fit also meets a corner that the rate cannot
    // carry.
    for (int type = 0; type < 12; ++type)
        for (const auto size : { 1.0, 100.0 })
            for (const auto time : { 0.1, 20.0 })
                for (const auto& [bassDecay, trebleDecay] : { std::pair { 0.1, 2.0 }, { 2.0, 0.1 }, { 2.0, 2.0 } })
                    for (const auto& [bassFreq, trebleFreq] : { std::pair { 16.0, 1000.0 }, { 1600.0, 21000.0 } })
                    {
                        ReverbSettings s;
                        s.type = type;
                        s.size = size;
                        s.time = time;
                        s.bassDecay = bassDecay;
                        s.trebleDecay = trebleDecay;
                        s.bassFreq = bassFreq;
                        s.trebleFreq = trebleFreq;
                        const auto d = makeDesign (s);
                        if (d.tailKind == 1)
                            continue;
                        TailVoicing v;
                        ASSERT_TRUE (fitTailVoicing (d.tailNet, d, fs, v));
                        ASSERT_TRUE (allFinite (v)) << designKey (d);
                        // The pole of a first-order section has the magnitude of a1 whichever sign
                        // convention the section uses, so the absolute value is enough. A
                        // magnitude of exactly 1 is accepted.
                        const auto poleInside = [] (const FirstOrderSection& f) { return std::abs (f.a1) <= 1.0; };
                        for (size_t j = 0; j < 6; ++j)
                        {
                            ASSERT_LT (v.lineGain[j], 1.0) << designKey (d);
                            ASSERT_TRUE (poleInside (v.lineLow[j]) && poleInside (v.lineHigh[j])) << designKey (d);
                        }

                        // A new network for each case keeps the ringing of the previous one out of
                        // the energy sums.
                        TailNetwork network;
                        network.prepare (v);
                        // One second: a growing network puts more energy into its last quarter than
                        // into the three before it.
                        const int n = (int) fs;
                        std::vector<double> in ((size_t) n, 0.0), outL ((size_t) n), outR ((size_t) n);
                        in[0] = 1.0;
                        network.process (in.data(), in.data(), outL.data(), outR.data(), n);
                        double early = 0.0, late = 0.0;
                        // With n = 16000 the split falls at 12000: samples 0 to 11999 count as
                        // early, the last 4000 as late.
                        for (size_t k = 0; k < (size_t) n; ++k)
                            ((int) k < 3 * n / 4 ? early : late) += outL[k] * outL[k] + outR[k] * outR[k];
                        // Needed beside the comparison below, which an infinite early sum with a
                        // finite late one would pass.
                        ASSERT_TRUE (std::isfinite (early) && std::isfinite (late)) << designKey (d);
                        // Being strict, this also fails a network that gives no output at all,
                        // since 0 < 0 is false.
                        ASSERT_LT (late, early) << designKey (d);
                    }
}
