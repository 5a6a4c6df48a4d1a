// A wheel step on ranges with intervals, skews and snapping rules of their own: it always reaches
// the next legal value in its direction, keeps a coarser step as it was, and stops at the ends.
#include "framework/ParameterText.h"
#include "framework/ui/WheelStep.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using qmfx::ui::wheelStepTarget;

struct RangeCase
{
    const char* name;
    std::function<juce::NormalisableRange<float>()> make;
};

// The flanger's FREQ (kHz), DELAY (ms) and RATE (Hz), its percentages, GAIN and STEREO, the noise
// reducer's Q, a skewed frequency, a plain interval range and a continuous one.
const std::vector<RangeCase>& ranges()
{
    static const std::vector<RangeCase> cases {
        { "freq", [] { return qmfx::logRange (0.1f, 20.0f, 0.1f); } },
        { "delay", [] { return qmfx::logRange (0.1f, 50.0f, 0.1f); } },
        { "rate", [] { return qmfx::logRange (0.005f, 20.0f, 0.005f); } },
        { "percent", [] { return juce::NormalisableRange<float> (0.0f, 100.0f, 1.0f); } },
        { "gain", [] { return juce::NormalisableRange<float> (-12.0f, 12.0f, 0.1f); } },
        { "stereo", [] { return juce::NormalisableRange<float> (0.0f, 180.0f, 1.0f); } },
        { "q", [] { return qmfx::logRange (0.26f, 6.5f, 0.01f); } },
        { "skewed", [] { return juce::NormalisableRange<float> (20.0f, 20000.0f, 1.0f, 0.3f); } },
        { "stepped", [] { return qmfx::steppedRange (0.0f, 10.0f, 0.5); } },
        { "continuous", [] { return juce::NormalisableRange<float> (0.0f, 1.0f); } },
    };
    return cases;
}

struct StepCase
{
    const char* range;
    float from, share, expected;
};

TEST (WheelStep, AFineStepReachesTheNextLegalValueAndACoarseOneIsKept)
{
    const StepCase cases[] {
        // The flanger's FREQ around its 1.0 kHz default, with the wheel's and shift's shares.
        { "freq", 1.0f, 0.00625f, 1.1f },
        { "freq", 1.0f, -0.00625f, 0.9f },
        { "freq", 1.0f, 0.00125f, 1.1f },
        { "freq", 0.1f, 0.00625f, 0.2f },
        { "freq", 0.1f, -0.00625f, 0.1f },
        { "freq", 10.0f, 0.00625f, 10.3f }, // coarse there: the step as it was
        { "delay", 0.5f, 0.00625f, 0.6f },
        { "delay", 1.2f, -0.00625f, 1.1f },
        { "rate", 0.02f, 0.00625f, 0.025f },
        { "rate", 0.005f, 0.00125f, 0.01f },
        { "percent", 50.0f, 0.00125f, 51.0f },
        { "percent", 50.0f, -0.00125f, 49.0f },
        { "percent", 50.0f, 0.25f, 75.0f },
        { "gain", 0.0f, 0.00125f, 0.1f },
        { "gain", 0.0f, -0.00125f, -0.1f },
        { "stereo", 0.0f, 0.00125f, 1.0f },
        { "skewed", 20.0f, 0.001f, 21.0f },
        { "stepped", 5.0f, 0.001f, 5.5f },
        { "stepped", 5.0f, -0.001f, 4.5f },
        { "continuous", 0.5f, 0.005f, 0.505f },
        { "continuous", 0.5f, 0.0f, 0.5f },
        // At the ends it stays.
        { "percent", 100.0f, 0.00125f, 100.0f },
        { "percent", 0.0f, -0.00125f, 0.0f },
        { "q", 6.5f, 0.00625f, 6.5f },
        { "freq", 20.0f, 0.00125f, 20.0f },
    };
    for (const auto& c : cases)
    {
        const auto& rangeCase = *std::find_if (ranges().begin(), ranges().end(), [&] (const RangeCase& r) { return juce::String (r.name) == c.range; });
        const auto range = rangeCase.make();
        EXPECT_NEAR (wheelStepTarget (range, c.from, c.share), c.expected, 1e-4f) << c.range << " from " << c.from << " by " << c.share;
    }
}

TEST (WheelStep, StepsCrossEveryRangeBothWaysAndStopAtItsEnds)
{
    for (const auto& rangeCase : ranges())
    {
        const auto range = rangeCase.make();
        for (const float share : { 0.00625f, 0.00125f, 0.005f, 0.001f })
        {
            for (const bool up : { true, false })
            {
                SCOPED_TRACE (juce::String (rangeCase.name) + " share " + juce::String (share) + (up ? " up" : " down"));
                const float end = range.snapToLegalValue (up ? range.end : range.start);
                float v = range.snapToLegalValue (up ? range.start : range.end);
                int steps = 0;
                // Every step moves the value on until it reaches the end; none is lost to snapping.
                while (v != end && steps < 200000)
                {
                    const float next = wheelStepTarget (range, v, up ? share : -share);
                    if (up ? next <= v : next >= v)
                    {
                        ADD_FAILURE() << "stuck at " << v;
                        break;
                    }
                    v = next;
                    ++steps;
                }
                EXPECT_EQ (v, end);
                EXPECT_EQ (wheelStepTarget (range, v, up ? share : -share), end);
            }
        }
    }
}
} // namespace
