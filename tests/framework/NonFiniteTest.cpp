/*
 * Feeds silenceNonFinite a buffer with NaNs and infinities among ordinary floats and holds it to
 * clearing just those.
 */
#include "framework/dsp/NonFinite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
TEST (SilenceNonFinite, BadSamplesBecomeSilenceAndEveryOtherStaysBitForBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<float> in { 0.5f, nan, -0.0f, inf, 1.0e-40f, -inf, std::numeric_limits<float>::max(), -nan, 3.0e38f };
    auto x = in;
    EXPECT_TRUE (qmfx::dsp::silenceNonFinite (x.data(), (int) x.size()));
    for (size_t i = 0; i < in.size(); ++i)
    {
        // Compared as bytes, since -0.0f equals 0.0f as a number and a lost sign would pass
        // EXPECT_EQ.
        if (std::isfinite (in[i]))
            EXPECT_EQ (std::memcmp (&x[i], &in[i], sizeof (float)), 0) << i;
        else
            EXPECT_EQ (x[i], 0.0f) << i;
    }
    EXPECT_FALSE (qmfx::dsp::silenceNonFinite (x.data(), (int) x.size()));
    EXPECT_FALSE (qmfx::dsp::silenceNonFinite (x.data(), 0));
}
} // namespace
