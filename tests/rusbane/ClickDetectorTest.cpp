// Detection: which spans the detector hands to the repair, for signals whose clicks are known.
#include "ClickSignals.h"
#include "effects/rusbane/dsp/ClickDetector.h"
#include "effects/rusbane/dsp/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
using rusbane::dsp::ClickDetector;
using Span = std::pair<int64_t, int64_t>;

struct Run
{
    std::vector<Span> repairs;
    std::vector<int> lateKinds; // kind of each span when it was first queued on the late path
    std::vector<float> out, removed;
};

Run runDetector (ClickDetector& d, const std::vector<float>& x, double factor, int gap)
{
    Run r;
    d.init();
    d.enabled = true;
    d.detectionFactor = factor;
    d.mergeGap = gap;
    d.onRepairContext = &r;
    d.onRepair = [] (void* context, int64_t start, int64_t end)
    { static_cast<Run*> (context)->repairs.emplace_back (start, end); };
    bool wasPending = false;
    for (size_t i = 0; i < x.size() + ClickDetector::latencySamples; ++i)
    {
        const auto o = d.processSample (i < x.size() ? x[i] : 0.0f);
        r.out.push_back (o.output);
        r.removed.push_back (o.removed);
        const auto& t = d.tracker (ClickDetector::Path::late);
        if (t.pending && ! wasPending)
            r.lateKinds.push_back (t.pendingKind);
        wasPending = t.pending;
    }
    return r;
}

std::vector<float> quiet (int n) { return rusbane::test::uniformNoise (n, -90.0); }

struct RusbaneDetector : ::testing::Test
{
    std::unique_ptr<ClickDetector> detector = std::make_unique<ClickDetector>();
};

TEST_F (RusbaneDetector, OneSampleImpulseInNearSilenceIsTheImpulseAndOneNeighbourEachSide)
{
    for (const int k : { 3000, 5001, 7777 })
    {
        auto x = quiet (12000);
        x[(size_t) k] += 0.5f;
        const auto r = runDetector (*detector, x, 20.5, 7);
        ASSERT_EQ (r.repairs.size(), 1u) << k;
        EXPECT_EQ (r.repairs[0], Span (k - 1, k + 1)) << k;
        ASSERT_FALSE (r.lateKinds.empty());
        EXPECT_EQ (r.lateKinds[0], 2);
    }
}

TEST_F (RusbaneDetector, DisabledDetectionIsAPlainDelay)
{
    auto x = rusbane::test::programme (9000, 48000.0);
    x[4000] = 0.9f;
    detector->init();
    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto o = detector->processSample (x[i]);
        const float expected = i >= 2048 ? x[i - 2048] : 0.0f;
        ASSERT_EQ (o.output, expected) << i;
        ASSERT_EQ (o.removed, 0.0f);
        ASSERT_EQ (detector->lateStatistic ((int64_t) i - ClickDetector::lateDelay), 0.0);
    }
}

TEST_F (RusbaneDetector, DenseExceedancesAreNoClickOnlyTheirEdgesAreTouchedUp)
{
    // Impulses every 5 samples over 120 samples: one run of exceedances far longer than 65.
    auto x = quiet (12000);
    for (int k = 5000; k < 5120; k += 5)
        x[(size_t) k] += 0.4f;
    const auto r = runDetector (*detector, x, 4.1, 7);
    ASSERT_EQ (r.repairs.size(), 2u);
    for (const auto& s : r.repairs)
        EXPECT_EQ (s.first, s.second) << "only single samples";
    EXPECT_NEAR ((double) r.repairs[0].first, 5000.0, 2.0);
    EXPECT_NEAR ((double) r.repairs[1].first, 5116.0, 3.0);
    for (int kind : r.lateKinds)
        EXPECT_EQ (kind, 0);
}

TEST_F (RusbaneDetector, SpansNineApartMergeUpToNinetySix)
{
    struct Case
    {
        int spacing;
        int count;
        std::vector<Span> expected; // relative to the first impulse
    };
    const Case cases[] = {
        { 11, 2, { { -1, 12 } } },             // [k-1, k+1] and [k+10, k+12]: 9 apart, one span
        { 12, 2, { { -1, 1 }, { 11, 13 } } },  // 10 apart: two
        { 11, 10, { { -1, 89 }, { 98, 100 } } } // the ninth would pass 96: it starts the next span
    };
    for (const auto& c : cases)
    {
        auto x = quiet (12000);
        const int k0 = 5000;
        for (int i = 0; i < c.count; ++i)
            x[(size_t) (k0 + i * c.spacing)] += 0.4f;
        // Factor 9.9: its widening limit (3.47) lies above anything the uniform floor reaches (2.83).
        const auto r = runDetector (*detector, x, 9.9, 7);
        ASSERT_EQ (r.repairs.size(), c.expected.size()) << c.spacing << " x " << c.count;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            // A neighbouring click inside the 192-sample fitting windows upsets the model, so the
            // repair may lengthen a kind-2 span, by 8 at most.
            EXPECT_EQ (r.repairs[i].first - k0, c.expected[i].first);
            EXPECT_GE (r.repairs[i].second - k0, c.expected[i].second);
            EXPECT_LE (r.repairs[i].second - k0, c.expected[i].second + ClickDetector::maxExtension);
        }
    }
}

TEST_F (RusbaneDetector, EarlyMarksKeepALoudClickOutOfTheLateWindow)
{
    // A loud click would raise the late path's noise estimate so far that a quiet click 500
    // samples later went unseen; the early path's marks keep it out.
    auto x = rusbane::test::toneOverNoise (14000, 48000.0, 1000.0, -20.0, -70.0);
    x[5000] += 1.0f;
    x[5500] += 0.02f;
    detector->init();
    detector->enabled = true;
    detector->detectionFactor = 7.6;
    std::vector<Span> repairs;
    detector->onRepairContext = &repairs;
    detector->onRepair = [] (void* context, int64_t s, int64_t e)
    { static_cast<std::vector<Span>*> (context)->emplace_back (s, e); };
    for (size_t i = 0; i < x.size(); ++i)
    {
        detector->processSample (x[i]);
        if (i == 5000 + 400)
        {
            for (int64_t p = 5000 - 3; p <= 5000 + 5; ++p)
                EXPECT_FALSE (detector->countsAsNoise (p)) << p;
            EXPECT_TRUE (detector->countsAsNoise (5000 - 4));
            EXPECT_TRUE (detector->countsAsNoise (5000 + 6));
        }
        if (i == 5000 + 1000)
        {
            EXPECT_EQ (detector->lateNoiseCount(), 2101.0 - 9.0);
        }
    }
    ASSERT_EQ (repairs.size(), 2u);
    EXPECT_LE (repairs[0].first, 5000);
    EXPECT_GE (repairs[0].second, 5000);
    EXPECT_LE (repairs[1].first, 5500);
    EXPECT_GE (repairs[1].second, 5500);
}

TEST (RusbaneDetectorSettings, ThresholdAndShapeMapToFactorAndGap)
{
    using rusbane::dsp::Engine;
    const std::pair<double, double> factors[] = { { -5.0, 20.5 }, { 0.0, 20.5 }, { 15.0, 20.5 }, { 25.0, 15.45 },
                                                  { 50.0, 7.6 },  { 85.0, 4.5 }, { 100.0, 4.1 }, { 140.0, 4.1 } };
    for (const auto& [threshold, factor] : factors)
        EXPECT_NEAR (Engine::detectionFactorFor (threshold), factor, 1e-12) << threshold;
    const std::pair<double, int> gaps[] = { { 0.0, 3 },   { 10.0, 3 }, { 10.5, 4 }, { 50.0, 7 },
                                            { 50.2, 8 }, { 90.0, 11 }, { 90.1, 12 }, { 100.0, 12 } };
    for (const auto& [shape, gap] : gaps)
        EXPECT_EQ (Engine::mergeGapFor (shape), gap) << shape;
}
} // namespace
