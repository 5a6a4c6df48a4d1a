/*
 * Tests the blurred path shadow and the drawn screw, mostly by reading back pixels. The shadow
 * tests go from the small sums for radius, margin and alpha, through the mask picture and its
 * blur, to the finished drawing under scaled transforms. Mask sizes and blur radii are in device
 * pixels, while paths, offsets and margins are in the caller's units, which is why several tests
 * repeat at more than one scale.
 */
#include "framework/ui/DrawingHelpers.h"
#include "tests/framework/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace qmfx::ui;

TEST (PathShadow, BoxRadiusMarginAndAlpha)
{
    struct RadiusCase
    {
        float blur, scale;
        int expected;
    };
    // Blur times scale sets the radius in device pixels: 3.5 gives 2 at scale 1 and 4 at scale 2.
    // A tiny blur still gets a radius of 1.
    for (const auto& c : { RadiusCase { 3.5f, 1.0f, 2 }, RadiusCase { 0.5f, 1.0f, 1 }, RadiusCase { 0.1f, 0.25f, 1 },
                           RadiusCase { 3.5f, 2.0f, 4 }, RadiusCase { 8.0f, 1.0f, 5 }, RadiusCase { 6.0f, 1.0f, 4 } })
        EXPECT_EQ (shadow::boxRadius (c.blur, c.scale), c.expected) << c.blur << " at " << c.scale;

    EXPECT_FLOAT_EQ (shadow::margin (1.0f), 4.0f);
    EXPECT_FLOAT_EQ (shadow::margin (3.5f), 9.0f);

    struct AlphaCase
    {
        float opacity;
        int expected;
    };
    // Opacity is clamped to 0..1 and then rounded, not cut off: 0.45 x 255 = 114.75 becomes 115.
    for (const auto& c : { AlphaCase { 1.2f, 255 }, AlphaCase { 1.0f, 255 }, AlphaCase { 0.0f, 0 }, AlphaCase { -0.5f, 0 },
                           AlphaCase { 0.5f, 128 }, AlphaCase { 0.45f, 115 }, AlphaCase { 0.65f, 166 } })
        EXPECT_EQ ((int) shadow::alpha (c.opacity), c.expected) << c.opacity;
}

TEST (PathShadow, PictureCoversBoundsPlusMarginAtDeviceResolution)
{
    juce::Path square;
    square.addRectangle (5.0f, 5.0f, 10.0f, 10.0f);

    struct Case
    {
        float blur, scale;
        int size;
    };
    // The margin is added on both sides before scaling: for blur 3.5 that is (10 + 2 x 9) x 1.5 =
    // 42 pixels.
    for (const auto& c : { Case { 1.0f, 2.0f, 36 }, Case { 1.0f, 1.0f, 18 }, Case { 3.5f, 1.5f, 42 } })
    {
        const auto mask = shadow::renderMask (square, c.blur, c.scale);
        EXPECT_EQ (mask.getFormat(), juce::Image::SingleChannel);
        EXPECT_EQ (mask.getWidth(), c.size);
        EXPECT_EQ (mask.getHeight(), c.size);
    }

    // Even an empty path must yield a picture of at least one pixel each way.
    const auto empty = shadow::renderMask (juce::Path(), 1.0f, 1.0f);
    EXPECT_GE (empty.getWidth(), 1);
    EXPECT_GE (empty.getHeight(), 1);
}

TEST (PathShadow, BlurSpreadsTheEdgeAndKeepsTheMass)
{
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 20.0f, 20.0f);
    const float blur = 3.5f;
    const auto mask = shadow::renderMask (square, blur, 1.0f);
    // The square's corner sits at (m, m) in the mask, here (9, 9), so m + 10 is its centre.
    const int m = (int) shadow::margin (blur);

    // Centre stays solid, the far margin stays clear.
    EXPECT_EQ (mask.getPixelAt (m + 10, m + 10).getAlpha(), 255);
    EXPECT_EQ (mask.getPixelAt (0, 0).getAlpha(), 0);

    // Across the left edge the alpha rises monotonically through intermediate values.
    int previous = -1, intermediate = 0;
    // The scan runs from the clear border to just short of the centre. Blur 3.5 has radius 2, so
    // at least four pixels must be partly covered; a hard edge would give none.
    for (int x = 0; x < m + 10; ++x)
    {
        const int a = mask.getPixelAt (x, m + 10).getAlpha();
        EXPECT_GE (a, previous);
        previous = a;
        intermediate += (a > 10 && a < 245) ? 1 : 0;
    }
    EXPECT_GE (intermediate, 2 * shadow::boxRadius (blur, 1.0f));

    // Box passes redistribute, they neither add nor lose coverage (up to integer truncation).
    double mass = 0.0;
    for (int y = 0; y < mask.getHeight(); ++y)
        for (int x = 0; x < mask.getWidth(); ++x)
            mass += mask.getPixelAt (x, y).getAlpha();
    // The square covers 20 x 20 = 400 pixels, and 4 % lets the sum drift by 16 of them.
    EXPECT_NEAR (mass / 255.0, 400.0, 400.0 * 0.04);
}

TEST (PathShadow, PictureBlurEqualsThePlainLineBlur)
{
    // The whole-picture blur against the plain form: blurLine over every row, then every column.
    struct Case
    {
        int w, h, r;
    };
    // Some radii exceed the picture, up to 2100 on 50 x 50, so the blur window reaches past both
    // ends of a line.
    for (const auto& c : { Case { 1, 1, 1 }, Case { 3, 2, 4 }, Case { 37, 23, 1 }, Case { 64, 40, 3 },
                           Case { 120, 17, 9 }, Case { 9, 150, 12 }, Case { 50, 50, 2100 } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + " r " + juce::String (c.r));
        juce::Image picture (juce::Image::SingleChannel, c.w, c.h, true);
        // The seed depends on the case alone, so a failing picture comes out the same on the next
        // run.
        juce::Random random (c.w * 1000 + c.r);
        {
            juce::Image::BitmapData data (picture, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) // solid blocks and noise: edges and every value
                    data.getPixelPointer (x, y)[0] = (juce::uint8) ((x / 7 + y / 5) % 3 == 0 ? 255 : random.nextInt (256));
        }
        auto reference = picture.createCopy();
        {
            juce::Image::BitmapData data (reference, juce::Image::BitmapData::readWrite);
            std::vector<int> a, b;
            for (int y = 0; y < c.h; ++y)
                shadow::blurLine (data.getLinePointer (y), c.w, data.pixelStride, c.r, a, b);
            // Columns use the same routine as rows, with lineStride as the distance from one pixel
            // to the next.
            for (int x = 0; x < c.w; ++x)
                shadow::blurLine (data.getPixelPointer (x, 0), c.h, data.lineStride, c.r, a, b);
        }

        shadow::blurPicture (picture, c.r);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ (picture.getPixelAt (x, y).getAlpha(), reference.getPixelAt (x, y).getAlpha()) << x << ", " << y;
    }
}

TEST (PathShadow, DrawsOffsetBlackAtTheOpacityAndNothingElse)
{
    juce::Path square;
    square.addRectangle (30.0f, 30.0f, 20.0f, 20.0f);

    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        juce::Image image (juce::Image::ARGB, (int) (100 * scale), (int) (100 * scale), true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            EXPECT_FLOAT_EQ (devicePixelScale (g), scale);
            drawPathShadow (g, square, 6.0f, 8.0f, 2.0f, 0.5f);
        }

        // Centre of the shadow is black at alpha 128, moved by (dx, dy).
        const auto centre = image.getPixelAt ((int) (46 * scale), (int) (48 * scale));
        EXPECT_EQ (centre.getAlpha(), 128);
        EXPECT_EQ (centre.getRed(), 0);
        // The path's own place outside the offset copy stays clear.
        EXPECT_EQ (image.getPixelAt ((int) (31 * scale), (int) (31 * scale)).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt ((int) (10 * scale), (int) (90 * scale)).getAlpha(), 0);
    }

    juce::Image untouched (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (untouched);
        // Nothing may be drawn at zero opacity, nor for an empty path at full opacity.
        drawPathShadow (g, square, 0.0f, 0.0f, 2.0f, 0.0f);
        drawPathShadow (g, juce::Path(), 0.0f, 0.0f, 2.0f, 1.0f);
    }
    EXPECT_TRUE (uitest::inkBounds (untouched, juce::Colours::black, 256).isEmpty());
}

TEST (PathShadow, PictureLandsOnTheNearestDevicePixel)
{
    // The blurred picture is placed by a plain blit: an origin between device pixels draws exactly
    // as the nearest whole-pixel origin does, at every scale.
    juce::Path square;
    square.addRectangle (30.0f, 30.0f, 20.0f, 20.0f);
    struct Case
    {
        float scale, dx, dy, nearestDx, nearestDy;
    };
    // At scale 2 a shift of 6.3 is 12.6 pixels; the nearest whole pixel is 13, or 6.5 in path
    // units. At scale 1.5, 1.1 becomes 1.65, then 2, which is 4/3.
    for (const auto& c : { Case { 1.0f, 6.3f, 8.7f, 6.0f, 9.0f }, Case { 2.0f, 6.3f, 8.1f, 6.5f, 8.0f },
                           Case { 1.5f, 1.1f, 0.2f, 4.0f / 3.0f, 0.0f } })
    {
        SCOPED_TRACE (c.scale);
        const auto draw = [&c, &square] (float dx, float dy)
        {
            juce::Image image (juce::Image::ARGB, (int) (100 * c.scale), (int) (100 * c.scale), true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            drawPathShadow (g, square, dx, dy, 2.0f, 0.5f);
            return image;
        };
        const auto between = draw (c.dx, c.dy), nearest = draw (c.nearestDx, c.nearestDy);
        int differing = 0;
        for (int y = 0; y < between.getHeight(); ++y)
            for (int x = 0; x < between.getWidth(); ++x)
                differing += between.getPixelAt (x, y) != nearest.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0);
        // Two blank images would also be equal, so the shadow must have left ink.
        EXPECT_GT (uitest::inkBounds (between, juce::Colours::black, 256).getWidth(), 0);
    }
}

TEST (Screw, ShowsShadowRimHeadAndCrossSlot)
{
    const float cx = 50.0f, cy = 50.0f, r = 20.0f;
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff808080));
        drawScrew (g, cx, cy, r, 0.0f);
    }
    const auto at = [&image] (float x, float y) { return image.getPixelAt ((int) x, (int) y); };

    // Slot: both bars in the slot colour, one horizontal and one vertical for angle 0.
    for (const auto p : { juce::Point<float> (cx, cy), juce::Point<float> (cx + 0.45f * r, cy),
                          juce::Point<float> (cx, cy - 0.45f * r) })
        EXPECT_LT (at (p.x, p.y).getBrightness(), 0.25f);

    // Head between the bars is lit; the rim is darker than the head just inside it.
    const float d = 0.45f * r;
    // With r = 20 the sample lies 9 units left of and above the centre, between the arms of the
    // cross.
    const auto head = at (cx - d, cy - d);
    EXPECT_GT (head.getBrightness(), 0.6f);
    // 0.707 is the cosine of 45 degrees, so both samples lie on the upper-left diagonal, half a
    // unit and three units inside the edge.
    const auto rim = at (cx - 0.707f * (r - 0.5f), cy - 0.707f * (r - 0.5f));
    const auto inside = at (cx - 0.707f * (r - 3.0f), cy - 0.707f * (r - 3.0f));
    EXPECT_LT (rim.getBrightness(), inside.getBrightness());

    // The shadow falls to the lower right and fades, darkening the background there.
    EXPECT_LT (at (cx + 0.8f * r, cy + 1.1f * r).getBrightness(), 0.48f);
    // Grey 0x80 has a brightness of about 0.50; on the side away from the shadow it must stay as
    // it was.
    EXPECT_NEAR (at (cx - 1.3f * r, cy - 1.3f * r).getBrightness(), 0.5f, 0.01f);
}

TEST (Screw, TinyScrewStillDrawsItsSlot)
{
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (4.0f));
        // At scale 4 the centre falls on pixel 10. The angle 0.785 is about 45 degrees, so the
        // slots run diagonally and pixel (10, 5), 1.25 units above the centre, shows the head
        // between them.
        drawScrew (g, 2.5f, 2.5f, 2.0f, 0.785f);
    }
    // Radius 2 uses the minimum slot width 0.6: the centre is dark, the head around it light.
    EXPECT_LT (image.getPixelAt (10, 10).getBrightness(), 0.4f);
    EXPECT_GT (image.getPixelAt (10, 5).getBrightness(), 0.5f);
}
} // namespace
