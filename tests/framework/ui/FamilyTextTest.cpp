/*
 * Tests centred text by drawing it in red on a transparent canvas and measuring the bounds of the
 * ink. The text box has a fixed width and a height that follows the font, so short text must sit
 * centred inside it and long text must be cut at its sides.
 */
#include "framework/ui/FamilyFont.h"
#include "tests/framework/ui/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace qmfx::ui;

const juce::Colour red (0xffff0000);

// The canvas is 800 wide, so a box centred at 400 leaves 100 pixels on either side where overflow
// would show.
juce::Image drawn (const juce::String& text, float cx, float cy, float height, float kerning)
{
    juce::Image image (juce::Image::ARGB, 800, 200, true);
    juce::Graphics g (image);
    drawCentredText (g, text, cx, cy, height, red, kerning);
    return image;
}

TEST (DrawCentredText, BoxIsSixHundredWideAndTwiceTheHeightTall)
{
    // Left is 400 - 600 / 2 = 100 and top is 100 - 20 = 80.
    EXPECT_EQ (centredTextBox (400.0f, 100.0f, 20.0f), juce::Rectangle<float> (100.0f, 80.0f, 600.0f, 40.0f));
    EXPECT_EQ (centredTextBox (0.0f, 0.0f, 13.0f), juce::Rectangle<float> (-300.0f, -13.0f, 600.0f, 26.0f));
}

TEST (DrawCentredText, ShortTextIsCentredOnThePointInTheFamilyFont)
{
    struct Case
    {
        const char* text;
        float cx, cy, height, kerning;
    };
    const Case cases[] = {
        { "CENTRED", 400.0f, 100.0f, 20.0f, 0.0f },
        { "-12.5 dB", 250.0f, 60.0f, 12.5f, 0.04f },
        { "VESSARIN", 520.0f, 140.0f, 23.0f, 0.12f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto ink = uitest::inkBounds (drawn (c.text, c.cx, c.cy, c.height, c.kerning), red, 200);
        ASSERT_FALSE (ink.isEmpty());

        const float width = familyFont (c.height, c.kerning).getStringWidthFloat (c.text);
        // Ink is the advance width less the side bearings and the trailing kerning.
        EXPECT_NEAR ((float) ink.getWidth(), width, 0.12f * c.height + c.kerning * c.height * 2.0f);
        // Trailing kerning pushes the ink left of centre: at height 23 and kerning 0.12 by about
        // 2.76 / 2 = 1.38 pixels, within the 3.3 allowed.
        EXPECT_NEAR ((float) ink.getCentreX(), c.cx, 0.1f * c.height + 1.0f);
        EXPECT_NEAR ((float) ink.getCentreY(), c.cy, 0.25f * c.height);
        EXPECT_TRUE (centredTextBox (c.cx, c.cy, c.height).toNearestInt().contains (ink));
    }
}

TEST (DrawCentredText, TooWideTextIsCutAtTheBoxNotShortenedWithAnEllipsis)
{
    const juce::String text = juce::String::repeatedString ("H", 200);
    ASSERT_GT (familyFont (20.0f, 0.0f).getStringWidthFloat (text), 600.0f);

    const auto image = drawn (text, 400.0f, 100.0f, 20.0f, 0.0f);
    const auto ink = uitest::inkBounds (image, red, 200);
    EXPECT_GE (ink.getX(), 100);
    EXPECT_LE (ink.getRight(), 700);

    // The last glyph before the right edge is still a full-height "H", not a row of dots.
    const auto lastColumns = uitest::inkBounds (image.getClippedImage ({ 660, 0, 40, 200 }), red, 200);
    // The strips are 40 pixels wide, one at each end of the box. An ellipsis would leave low dots
    // in the right one, making its ink shorter than the left one's.
    const auto firstColumns = uitest::inkBounds (image.getClippedImage ({ 100, 0, 40, 200 }), red, 200);
    EXPECT_EQ (lastColumns.getHeight(), firstColumns.getHeight());
    // Two empty strips would also have equal heights, so a minimum is needed.
    EXPECT_GT (lastColumns.getHeight(), 10);
}
} // namespace
