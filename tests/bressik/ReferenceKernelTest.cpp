// The colour stage's stereo pair against a plain per-channel cascade of the curve's sections, on
// every analog curve and a switch between curves (the crossfade), with noise, a sweep and a burst.
#include "effects/bressik/dsp/ColourStage.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using bressik::dsp::ColourStage;

/** One channel through a curve's sections, sample by sample, as first written. */
std::vector<double> plainCurve (const bressik::dsp::RateRecord& record, int analog, const std::vector<double>& x)
{
    const int level = analog - 1;
    double state[bressik::dsp::RateRecord::maxSections][2] {};
    std::vector<double> out;
    for (double v : x)
    {
        for (int s = 0; s < record.sectionCount[level]; ++s)
        {
            const auto& q = record.sections[level][s];
            const double y = q.b0 * v + state[s][0];
            state[s][0] = q.b1 * v - q.a1 * y + state[s][1];
            state[s][1] = q.b2 * v - q.a2 * y;
            v = y;
        }
        out.push_back (v);
    }
    return out;
}

TEST (BressikKernels, StereoCurvesMatchThePlainCascade)
{
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (int analog = 1; analog <= 4; ++analog)
            for (const auto& signal : qmtest::comparisonSignals (8000, rate))
            {
                SCOPED_TRACE (testing::Message() << rate << " Hz, curve " << analog << ", " << signal.name);
                ColourStage stage;
                stage.prepare (rate);
                std::vector<double> left (signal.samples.begin(), signal.samples.end()), right;
                for (double v : left)
                    right.push_back (-0.6 * v);
                const auto wantLeft = plainCurve (stage.rateRecord(), analog, left);
                const auto wantRight = plainCurve (stage.rateRecord(), analog, right);
                std::vector<double> gotLeft, gotRight;
                for (size_t i = 0; i < left.size(); ++i)
                {
                    double l = left[i], r = right[i];
                    stage.process (false, analog, false, l, r, 2); // no hiss: its seed is the stage's own
                    gotLeft.push_back (l);
                    gotRight.push_back (r);
                }
                EXPECT_LT (qmtest::differenceDb (gotLeft, wantLeft), -100.0);
                EXPECT_LT (qmtest::differenceDb (gotRight, wantRight), -100.0);
            }
}

TEST (BressikKernels, CurveChangeCrossfadesLikeOneChannelStages)
{
    // The pair through a change of curve equals two one-channel stages taking the same change.
    const auto x = qmtest::noise (4000, 5, -12.0);
    ColourStage both, left, right;
    for (auto* s : { &both, &left, &right })
        s->prepare (48000.0);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const int analog = i < 1000 ? 2 : (i < 1200 ? 4 : 1);
        double l = x[i], r = 0.5 * x[(i + 7) % x.size()], ml = l, mr = r, unused = 0.0;
        both.process (false, analog, false, l, r, 2);
        left.process (false, analog, false, ml, unused, 1);
        right.process (false, analog, false, mr, unused, 1);
        ASSERT_EQ (l, ml) << i;
        ASSERT_EQ (r, mr) << i;
    }
}
} // namespace
