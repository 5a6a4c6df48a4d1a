#include "effects/vessarin/ui/Faceplate.h"
#include "tests/vessarin/ui/PanelFixture.h"

#include <gtest/gtest.h>

using namespace vessarin::ui;
using namespace vessarin_ui_test;

namespace
{
juce::Image renderFaceplate (int channelMode, float scale)
{
    TestProcessor processor (channelMode);
    Faceplate faceplate (processor.parameters, channelMode);
    faceplate.setBounds (0, 0, 1200, 560);
    return paintAt (faceplate, scale);
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

TEST (Faceplate, IgnoresTheMouse)
{
    TestProcessor processor;
    Faceplate faceplate (processor.parameters, 2);
    bool self = true, children = true;
    faceplate.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (Faceplate, PartsSitWhereTheyBelongInTheirColours)
{
    const auto image = renderFaceplate (2, 1.0f);
    struct Spot { const char* what; int x, y; juce::uint32 colour; int tolerance; };
    const Spot spots[] = {
        { "left cheek near its edge", 2, 300, 0xff29251f, 3 },
        { "right cheek near its far edge", 1198, 300, 0xff151311, 3 },
        { "mounting slot", 22, 40, 0xff050505, 2 },
        { "lower mounting slot, right", 1178, 520, 0xff050505, 2 },
        { "panel seam", 44, 300, 0xff8f8a7d, 3 },
        { "bezel top, inside", 600, 60, 0xff21313b, 4 },
        { "bezel bottom, inside", 600, 262, 0xff13212b, 4 },
        { "panel between the frames", 274, 420, 0xffddd5c2, 16 },
        { "panel below the frames", 600, 552, 0xffd4cbb5, 14 },
    };
    for (const auto& s : spots)
        EXPECT_LE (channelDistance (image.getPixelAt (s.x, s.y), juce::Colour (s.colour)), s.tolerance)
            << s.what << ": " << image.getPixelAt (s.x, s.y).toDisplayString (true);

    // Screws are lighter than their shadowed surroundings at their upper left; the badge is a
    // dark disc on the cream panel.
    for (const auto& screw : { juce::Point<int> (58, 14), juce::Point<int> (1142, 14), juce::Point<int> (58, 548),
                               juce::Point<int> (1142, 548) })
    {
        const auto head = image.getPixelAt (screw.x - 2, screw.y - 3);
        EXPECT_GT (head.getBrightness(), 0.7f) << screw.toString();
        EXPECT_LT (std::abs (head.getRed() - head.getBlue()), 20) << "chrome is neutral";
    }
    const auto badge = image.getPixelAt (600 - 14, 20);
    const auto panel = image.getPixelAt (600 - 40, 20);
    EXPECT_LT (badge.getBrightness(), panel.getBrightness() - 0.1f);

    // At scale 2 the one-pixel lines cover whole device pixels.
    const auto fine = renderFaceplate (2, 2.0f);

    // Section frames: engraved ink on the left frame lines, plain panel just inside.
    for (const int x : { 60, 278, 532, 690, 848, 1006 })
    {
        const auto line = fine.getPixelAt (2 * x, 840);
        const auto inside = fine.getPixelAt (2 * x + 8, 840);
        EXPECT_LT (line.getBrightness(), inside.getBrightness() - 0.25f) << x;
    }

    // Knob scales: the major tick above each 44 px knob (radius 25.5 to 31) is ink.
    for (const int x : { 420, 572, 730, 888 })
        EXPECT_LT (fine.getPixelAt (2 * x, 2 * (352 - 28)).getBrightness(), 0.45f) << x;

    // Nameplate: chrome.
    const auto plate = image.getPixelAt (100, 505);
    EXPECT_GT (plate.getBrightness(), 0.85f);
    // Detent marks are red.
    bool redFound = false;
    for (int y = 306; y < 322 && ! redFound; ++y) // "1x" above BASS, centred at (642, 314)
        for (int x = 636; x < 650 && ! redFound; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            redFound = c.getRed() > c.getGreen() + 50;
        }
    EXPECT_TRUE (redFound);
}

TEST (Faceplate, MonoAndStereoDifferOnlyInTheOutputSection)
{
    const auto stereo = renderFaceplate (2, 1.0f);
    const auto mono = renderFaceplate (1, 1.0f);
    const juce::Rectangle<int> outputSection (1006, 288, 134, 272);
    const juce::Rectangle<int> legends (1006, 460, 134, 100); // decorrelation numbers and legend

    int outside = 0, inside = 0;
    for (int y = 0; y < 560; ++y)
        for (int x = 0; x < 1200; ++x)
            if (stereo.getPixelAt (x, y) != mono.getPixelAt (x, y))
                ++(legends.contains (x, y) ? inside : outside);
    EXPECT_EQ (outside, 0);
    EXPECT_GT (inside, 100);
    EXPECT_TRUE (outputSection.contains (legends));
}

TEST (Faceplate, TimeScaleFollowsTheParameterRange)
{
    // 1 s on the logarithmic 0.1..20 s range lies at 43.4 % of the sweep, left of twelve o'clock;
    // its label's tick is the long full-ink one at radius 39.5..46.
    const auto image = renderFaceplate (2, 2.0f);
    const float p = std::log (10.0f) / std::log (200.0f);
    const float a = p * 5.236f - 2.618f;
    const float q = 42.0f;
    const int x = (int) std::lround ((342.0f + q * std::sin (a)) * 2.0f);
    const int y = (int) std::lround ((404.0f - q * std::cos (a)) * 2.0f);
    EXPECT_LT (image.getPixelAt (x, y).getBrightness(), 0.4f);
}
} // namespace
