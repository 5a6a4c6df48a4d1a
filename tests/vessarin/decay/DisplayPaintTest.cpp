#include "effects/vessarin/ui/Display.h"
#include "tests/support/TestEnvironment.h"
#include "tests/vessarin/decay/ReverbTree.h"

#include <gtest/gtest.h>

using vessarin::ui::Display;

namespace
{
juce::Image paintAt (juce::Component& c, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                       juce::roundToInt ((float) c.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, false);
    return image;
}

struct PaintFixture : public ::testing::Test
{
    PaintFixture() { display.setSize (954, 208); }

    juce::Colour pixel (const juce::Image& image, float scale, float x, float y)
    {
        return image.getPixelAt (juce::roundToInt (x * scale), juce::roundToInt (y * scale));
    }

    decaytest::ReverbTree tree;
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
    Display display { tree.parameters, bubble };
};
} // namespace

TEST_F (PaintFixture, PowerOffIsADarkScreen)
{
    display.setPoweredOn (false);
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = paintAt (display, scale);
        // Beyond the glass sheen's reach, and inside where a panel would be: the plain dark screen.
        EXPECT_EQ (pixel (image, scale, 477.0f, 104.0f).getARGB(), 0xff0a1a22u) << scale;
        EXPECT_EQ (pixel (image, scale, 780.0f, 150.0f).getARGB(), 0xff0a1a22u) << scale;
        // The rounded corner outside the screen stays clear.
        EXPECT_EQ (pixel (image, scale, 0.5f, 0.5f).getAlpha(), 0) << scale;
    }
}

// The damping view: red trace below the curve, the glowing cyan screen above it.
TEST_F (PaintFixture, DampingCurveIsFilledBelowAndGlowsAbove)
{
    display.setView (0);
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = paintAt (display, scale);
        const auto r = display.panelBounds (0);
        const float x = display.valueToX (0, 500.0);
        const float curveY = display.valueToY (0, display.dampingAt (500.0));
        const auto below = pixel (image, scale, x, 0.5f * (curveY + r.getBottom()));
        const auto above = pixel (image, scale, x, 0.5f * (curveY + r.getY()));
        EXPECT_GT (below.getRed(), below.getBlue() + 60) << scale;
        EXPECT_GT (above.getBlue(), above.getRed() + 60) << scale;
    }
}

// The reverb view: the tail slope starts at the predelay and ends on the floor at predelay + time.
TEST_F (PaintFixture, TailSlopeSpansTheDecayTime)
{
    display.setView (1);
    tree.setPlain ("predelay", 120.0f);
    tree.setPlain ("early", -40.0f);
    display.tick();
    const auto image = paintAt (display, 1.0f);
    const double p = 0.12, t = tree.plain ("time");
    const float yMid = display.valueToY (1, -30.0);
    // Halfway down the slope (-30 dB, half the time) the trace is filled just left of it, not right.
    const float xEdge = display.valueToX (1, p + 0.5 * t);
    EXPECT_GT (pixel (image, 1.0f, xEdge - 6.0f, yMid).getRed(), pixel (image, 1.0f, xEdge - 6.0f, yMid).getBlue());
    EXPECT_LT (pixel (image, 1.0f, xEdge + 6.0f, yMid).getRed(), pixel (image, 1.0f, xEdge + 6.0f, yMid).getBlue());
    // Left of the predelay line there is no tail.
    const float xBefore = display.valueToX (1, 0.5 * p);
    EXPECT_LT (pixel (image, 1.0f, xBefore, yMid).getRed(), pixel (image, 1.0f, xBefore, yMid).getBlue());
}
