/*
 * Tests how a mark is read from SVG text and how it is drawn as a badge. The parsing tests feed
 * short SVG strings to parseMarkPath and look at the resulting path, where an empty path is the
 * sign of failure. The drawing tests go through badge(), which paints on flat grey, and then find
 * the mark by its colour with inkBounds.
 */
#include "framework/ui/MakerMark.h"
#include "tests/framework/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace qmfx::ui;

// As wide as it is high, so a badge mark 30 high must also come out 30 wide.
const char* const square = "M0 0 L10 0 L10 10 L0 10 Z";

TEST (MakerMark, EmbeddedMarkIsAnEvenOddMonogramWithHoles)
{
    const auto& mark = markPath();
    ASSERT_FALSE (mark.isEmpty());
    EXPECT_FALSE (mark.isUsingNonZeroWinding());
    // Both calls must return the same object, so callers can keep the reference instead of copying
    // the path.
    EXPECT_EQ (&markPath(), &mark);

    // In the artwork's own coordinates (ring around (50, 50), radii 46 and 34, M in the counter):
    // the ring and the M are filled, the counter around the M is a hole.
    EXPECT_TRUE (mark.contains (50.0f, 10.0f));  // ring
    // 28 from the centre, so inside the inner radius of 34. Under the even-odd rule this point is
    // a hole.
    EXPECT_FALSE (mark.contains (50.0f, 22.0f)); // counter above the M
    EXPECT_TRUE (mark.contains (34.5f, 50.0f));  // left stem of the M
    EXPECT_FALSE (mark.contains (50.0f, 40.0f)); // notch of the M
    // About 61 from the centre, well outside the ring's outer radius of 46, so only the tail can
    // fill it.
    EXPECT_TRUE (mark.contains (93.0f, 93.0f));  // tail of the Q
}

TEST (MakerMark, FirstPathChildOfTheRootIsTaken)
{
    struct Case
    {
        const char* svg;
        juce::Rectangle<float> bounds;
    };
    // The cases show that shapes nested in a group are passed over, that the tag matches in
    // capitals too, and that a transform attribute is ignored: the last path keeps its width of 20
    // despite scale(9).
    const Case cases[] = {
        { "<svg><path d='M0 0 L10 0 L10 10 L0 10 Z'/></svg>", { 0, 0, 10, 10 } },
        { "<svg><g><rect width='5' height='5'/></g><path d='M2 3 L12 3 L12 8 Z'/></svg>", { 2, 3, 10, 5 } },
        { "<svg><desc>mark</desc><PATH d='M1 1 L4 1 L4 4 Z'/><path d='M0 0 L50 0 L50 50 Z'/></svg>", { 1, 1, 3, 3 } },
        { "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 99 99'><title/><path fill='red' "
          "transform='scale(9)' d='M5 5 h20 v10 h-20 z'/></svg>",
          { 5, 5, 20, 10 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.svg);
        const auto path = parseMarkPath (c.svg);
        EXPECT_EQ (path.getBounds(), c.bounds);
        EXPECT_FALSE (path.isUsingNonZeroWinding());
    }
}

TEST (MakerMark, UnreadableOrForeignResourceGivesAnEmptyMark)
{
    // A path inside a group does not count, since only direct children of the root are looked at.
    for (const char* svg : { "", "not xml at all \x01\x02", "<svg><g><path d='M0 0 L9 9 L0 9 Z'/></g></svg>",
                             "<svg><path/></svg>", "<svg><path d='garbage'/></svg>", "<svg", "<html><body/></html>" })
    {
        SCOPED_TRACE (svg);
        EXPECT_TRUE (parseMarkPath (svg).isEmpty());
    }
}

TEST (MakerMark, ShadowDropsOneDevicePixelOrMore)
{
    struct Case
    {
        float scale, drop;
    };
    // Drop times scale is a whole number of device pixels: 1.5 gives 2, 2.5 gives 3, and 0.8 still
    // gives 1.
    for (const auto& c : { Case { 1.0f, 1.0f }, Case { 1.5f, 2.0f / 1.5f }, Case { 0.8f, 1.0f / 0.8f },
                           Case { 2.0f, 1.0f }, Case { 2.5f, 3.0f / 2.5f } })
        EXPECT_FLOAT_EQ (markShadowDrop (c.scale), c.drop) << c.scale;
}

juce::Image badge (const juce::Path& mark, juce::Colour colour, float scale)
{
    juce::Image image (juce::Image::ARGB, (int) (100 * scale), (int) (100 * scale), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xffc0c0c0));
    g.addTransform (juce::AffineTransform::scale (scale));
    drawMarkBadge (g, 50.0f, 50.0f, 64.0f, 30.0f, colour, scale, mark);
    return image;
}

TEST (MakerMark, BadgeCentresTheMarkAtItsHeight)
{
    const juce::Colour markColour (0xffff2020);
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto image = badge (parseMarkPath (juce::String ("<svg><path d='") + square + "'/></svg>"), markColour, scale);
        // Dividing by the scale returns to the badge's own units, so the same limits hold for both
        // scales.
        const auto ink = uitest::inkBounds (image, markColour, 40).toFloat() / scale;
        EXPECT_NEAR (ink.getHeight(), 30.0f, 1.0f);
        EXPECT_NEAR (ink.getWidth(), 30.0f, 1.0f);
        EXPECT_NEAR (ink.getCentreX(), 50.0f, 1.0f);
        EXPECT_NEAR (ink.getCentreY(), 50.0f, 1.0f);

        // The shadow shows one device pixel below the mark's bottom edge.
        const auto below = image.getPixelAt ((int) (50 * scale), (int) (65 * scale));
        EXPECT_LT (below.getBrightness(), 0.3f);
    }
}

TEST (MakerMark, BadgeWithoutAMarkStillDraws)
{
    const juce::Colour markColour (0xffff2020);
    const auto image = badge (parseMarkPath ("garbage"), markColour, 1.0f);

    EXPECT_TRUE (uitest::inkBounds (image, markColour, 40).isEmpty());
    // The body darkens the plate inside the disc and leaves it untouched outside.
    EXPECT_LT (image.getPixelAt (50, 30).getBrightness(), 0.65f);
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0xffc0c0c0));

    // The same search finds ink once there is a mark, so the empty result above is not a blind
    // spot of the search.
    const auto withMark = badge (markPath(), markColour, 1.0f);
    EXPECT_FALSE (uitest::inkBounds (withMark, markColour, 40).isEmpty());
}
} // namespace
