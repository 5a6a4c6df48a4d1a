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

TEST (PeakReading, HoldsThroughFramesBetweenLongHostBlocksThenReadsSilence)
{
    qmfx::PeakHandOver h;
    qmfx::PeakReading r (-100.0f);
    EXPECT_EQ (r.next (h, 0.033f), -100.0f);
    h.raise (0.5f);
    EXPECT_EQ (r.next (h, 0.033f), 0.5f);
    EXPECT_TRUE (r.isFresh());
    // Blocks two frames apart: the frame between them holds the reading.
    EXPECT_EQ (r.next (h, 0.033f), 0.5f);
    EXPECT_FALSE (r.isFresh());
    h.raise (0.25f);
    EXPECT_EQ (r.next (h, 0.033f), 0.25f);
    // The host stopped: held for twice the frames that went empty before (0.066 s), then silence.
    EXPECT_EQ (r.next (h, 0.033f), 0.25f);
    EXPECT_EQ (r.next (h, 0.033f), 0.25f);
    EXPECT_EQ (r.next (h, 0.05f), -100.0f);
    // A value taken elsewhere, nothing meaning no block.
    EXPECT_EQ (r.next (std::optional<float> (0.125f), 0.033f), 0.125f);
    EXPECT_EQ (r.next (std::nullopt, 0.3f), -100.0f);
    // A value after a pause longer than any block is not held.
    EXPECT_EQ (r.next (std::optional<float> (0.125f), 0.033f), 0.125f);
    EXPECT_EQ (r.next (std::nullopt, 0.033f), -100.0f);

    // Blocks in every frame: no hold at all.
    qmfx::PeakReading steady (-100.0f);
    h.raise (0.5f);
    steady.next (h, 0.033f);
    EXPECT_EQ (steady.next (h, 0.033f), -100.0f);
}
} // namespace
