#include "framework/dsp/LinearFade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The positions a fade takes over `samples` samples when the host hands them over in blocks of
// `block`, the target switched off at sample 0 and back on at sample `backOnAt`.
std::vector<double> positions (int block, int samples, int backOnAt)
{
    qmfx::dsp::LinearFade fade;
    fade.prepare (48000.0, 10.0);
    fade.setTarget (true);
    fade.snap();
    std::vector<double> out;
    for (int start = 0; start < samples; start += block)
    {
        // Switches land at block starts, as a host's parameter changes do.
        fade.setTarget (start >= backOnAt);
        for (int i = start; i < std::min (start + block, samples); ++i)
            out.push_back (fade.next());
    }
    return out;
}

TEST (LinearFade, StepsPerSampleWhateverTheBlockAndTurnsBackFromWhereItIs)
{
    const auto a = positions (1, 1200, 256);
    const auto b = positions (32, 1200, 256);
    const auto c = positions (128, 1200, 256);
    EXPECT_EQ (a, b);
    EXPECT_EQ (a, c);
    // 256 of the 480 steps down, then back up from there, never a jump.
    EXPECT_NEAR (a[256], 1.0 - 256.0 / 480.0, 1e-9);
    for (size_t i = 1; i < a.size(); ++i)
        EXPECT_LE (std::abs (a[i] - a[i - 1]), 1.0 / 480.0 + 1e-12) << i;
    EXPECT_EQ (a.back(), 1.0);
}

TEST (LinearFade, SnapLandsAtTheTarget)
{
    qmfx::dsp::LinearFade fade;
    fade.prepare (96000.0, 5.0);
    fade.setTarget (false);
    EXPECT_FALSE (fade.isSettled());
    fade.snap();
    EXPECT_TRUE (fade.isSilentlyOff());
    EXPECT_EQ (fade.next(), 0.0);
    fade.setTarget (true);
    EXPECT_EQ (fade.next(), 0.0);
    EXPECT_NEAR (fade.get(), 1.0 / 480.0, 1e-12);
}
} // namespace
