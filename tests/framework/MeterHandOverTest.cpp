#include "framework/MeterHandOver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST (PeakHandOver, TakesTheLargestSinceTheLastTakeAndTellsAnEmptyFrame)
{
    qmfx::PeakHandOver h;
    EXPECT_FALSE (h.takeIfRaised().has_value());
    EXPECT_EQ (h.take(), 0.0f);
    h.raise (0.25f);
    h.raise (0.5f);
    h.raise (0.125f);
    h.raise (std::nanf (""));
    EXPECT_EQ (h.peek(), 0.5f);
    EXPECT_EQ (h.takeIfRaised(), 0.5f);
    EXPECT_FALSE (h.takeIfRaised().has_value());
    // A raised silence is a reading, unlike no block at all.
    h.raise (0.0f);
    EXPECT_EQ (h.takeIfRaised(), 0.0f);
}

TEST (PeakReading, HoldsThroughFramesWithoutABlockThenReadsSilence)
{
    qmfx::PeakHandOver h;
    qmfx::PeakReading r (-100.0f);
    EXPECT_EQ (r.next (h, 0.033f), -100.0f);
    h.raise (0.5f);
    EXPECT_EQ (r.next (h, 0.033f), 0.5f);
    EXPECT_TRUE (r.isFresh());
    // A long host block: two frames see nothing new.
    EXPECT_EQ (r.next (h, 0.033f), 0.5f);
    EXPECT_FALSE (r.isFresh());
    EXPECT_EQ (r.next (h, 0.033f), 0.5f);
    h.raise (0.25f);
    EXPECT_EQ (r.next (h, 0.033f), 0.25f);
    // The host stopped: after the hold the reading is silence.
    float v = 0.0f;
    for (int frame = 0; frame < 10; ++frame)
        v = r.next (h, 0.033f);
    EXPECT_EQ (v, -100.0f);
}
} // namespace
