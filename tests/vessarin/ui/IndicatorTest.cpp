/*
 * Checks the indicator widgets by two routes: state queries such as the stored level, needle angle
 * and colours, and pixels read from images made with paintAt. Each test sets the state first,
 * through setLevel or public fields, and then queries or paints, so no widget has to be put on the
 * desktop. The needle drawing test takes its sample points from meterGeometry, pointOnArc and
 * vuAngle, which ties the picture to the same scale functions. Mouse presses go straight to
 * mouseDown.
 */
#include "effects/vessarin/ui/Lamp.h"
#include "effects/vessarin/ui/PeakCounter.h"
#include "effects/vessarin/ui/ViewKey.h"
#include "effects/vessarin/ui/VuMeter.h"
#include "effects/vessarin/ui/VuScale.h"
#include "tests/vessarin/ui/PanelFixture.h"

#include <gtest/gtest.h>

using namespace vessarin::ui;
using vessarin_ui_test::paintAt;

namespace
{
TEST (VuMeter, StoresOnlyMovesBeyondTheThreshold)
{
    // The rows run in order on one meter. A new level is compared with the stored one, not with
    // the last one sent: once 0.00 is stored, 0.01 and 0.02 are dropped, yet 0.03 is kept because
    // it is 0.03 from the stored value, though only 0.01 from the previous call. Slow drift
    // therefore still gets through.
    struct Row { float dB; bool lit; bool stored; };
    const Row rows[] = {
        { 0.0f, true, true },     // from the initial -40 dB
        { 0.01f, true, false },   // 0.01 dB: nothing
        { 0.02f, true, false },   // exactly the threshold: nothing (strictly greater)
        { 0.03f, true, true },    // 0.03 dB
        { 0.03f, false, true },   // the lit state alone
        { 0.04f, false, false },
        { -0.5f, false, true },
    };
    VuMeter meter ("L");
    for (const auto& r : rows)
    {
        const float before = meter.getLevelDb();
        meter.setLevel (r.dB, r.lit);
        if (r.stored)
        {
            EXPECT_FLOAT_EQ (meter.getLevelDb(), r.dB);
            EXPECT_EQ (meter.isLit(), r.lit);
        }
        else
        {
            // The lit flag needs no check here, because each row marked as not stored repeats the
            // flag of the row before it.
            EXPECT_FLOAT_EQ (meter.getLevelDb(), before) << r.dB;
        }
    }
}

TEST (VuMeter, NeedleRestsOnMinusTwentyWhenDark)
{
    VuMeter meter ("R");
    // -40 dB is below the scale, so the needle stands at the lower stop: -0.03 * 1.6 - 0.8 =
    // -0.848.
    EXPECT_NEAR (meter.needleAngle(), -0.848f, 1e-4f); // initial -40 dB, lit
    meter.setLevel (0.0f, true);
    EXPECT_NEAR (meter.needleAngle(), 0.2971f, 1e-4f);
    meter.setLevel (0.0f, false);
    // When unlit, the needle ignores the level: 0 dB and 6 dB both give -0.8, the angle of the -20
    // dB mark and not that of the lower stop.
    EXPECT_FLOAT_EQ (meter.needleAngle(), -0.8f);
    meter.setLevel (6.0f, false);
    EXPECT_FLOAT_EQ (meter.needleAngle(), -0.8f);
}

TEST (VuMeter, NeedleIsDrawnAtItsAngle)
{
    // Sample the face just inside the arc along the needle: dark needle ink where it points,
    // warm face elsewhere.
    VuMeter meter ("L");
    meter.setBounds (0, 0, 122, 64);
    const auto m = meterGeometry ({ 0.0f, 0.0f, 122.0f, 64.0f });
    for (const float dB : { -10.0f, 0.0f, 2.0f })
    {
        meter.setLevel (dB, true);
        const auto image = paintAt (meter, 2.0f);
        // pointOnArc gives logical pixels, hence the factor 2 to match the paint scale. The second
        // sample is 0.12 rad further round at radius 53.04 - 14 = 39.04, about 4.7 logical pixels
        // away, enough to clear the needle.
        const auto on = pointOnArc (m, m.radius - 14.0f, vuAngle (dB)) * 2.0f;
        const auto off = pointOnArc (m, m.radius - 14.0f, vuAngle (dB) + 0.12f) * 2.0f;
        const auto needle = image.getPixelAt ((int) on.x, (int) on.y);
        const auto face = image.getPixelAt ((int) off.x, (int) off.y);
        EXPECT_LT (needle.getBrightness(), 0.35f) << dB;
        EXPECT_GT (face.getBrightness(), 0.6f) << dB;
    }
}

TEST (Indicators, PressesCallOnClick)
{
    VuMeter meter ("L");
    PeakCounter counter;
    Lamp lamp (8.0f, juce::Colours::red, juce::Colours::red, juce::Colours::black);
    ViewKey key ("ALL");
    int clicks = 0;
    juce::Component* all[] = { &meter, &counter, &lamp, &key };
    // Each widget holds its own copy of the callback, but the copies share clicks by reference, so
    // four presses add up to 4.
    meter.onClick = counter.onClick = lamp.onClick = key.onClick = [&] { ++clicks; };

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    for (auto* c : all)
    {
        // A right-button press with shift held: a widget that filtered by button or modifier would
        // leave the count below 4.
        const juce::MouseEvent e (source, {}, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier),
                                  1.0f, 0, 0, 0, 0, c, c, {}, {}, {}, 1, false);
        c->mouseDown (e);
    }
    EXPECT_EQ (clicks, 4);

    // Empty callbacks are allowed.
    VuMeter quiet ("");
    const juce::MouseEvent e (source, {}, {}, 1.0f, 0, 0, 0, 0, &quiet, &quiet, {}, {}, {}, 1, false);
    // Calling an empty std::function throws std::bad_function_call, so the widget has to test
    // onClick first.
    quiet.mouseDown (e);

    bool self = false, children = true;
    lamp.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_FALSE (children);
}

TEST (Lamp, LensAndHaloFollowBrightness)
{
    const juce::Colour glow (0xffffe2a0), lit (0xffffb22e), unlit (0xff4a2a08);
    Lamp lamp (12.0f, glow, lit, unlit);
    struct Row { float brightness; bool halo; juce::uint32 centre, edge; };
    // At zero brightness the edge is the unlit colour divided by 1.4 and cut to whole numbers: red
    // 0x4a is 74, 74 / 1.4 = 52.9, giving 0x34. Brightness then blends the centre towards glow and
    // the edge towards lit. The halo is still off at 0.01 and on at 0.02.
    const Row rows[] = {
        { 0.0f, false, 0xff4a2a08, 0xff341e05 },
        { 0.01f, false, unlit.interpolatedWith (glow, 0.01f).getARGB(), juce::Colour (0xff341e05).interpolatedWith (lit, 0.01f).getARGB() },
        { 0.02f, true, unlit.interpolatedWith (glow, 0.02f).getARGB(), juce::Colour (0xff341e05).interpolatedWith (lit, 0.02f).getARGB() },
        { 1.0f, true, 0xffffe2a0, 0xffffb22e },
        { 3.0f, true, 0xffffe2a0, 0xffffb22e }, // clamped
    };
    for (const auto& r : rows)
    {
        lamp.brightness = r.brightness;
        EXPECT_EQ (lamp.hasHalo(), r.halo) << r.brightness;
        EXPECT_EQ (lamp.lensCentreColour().getARGB(), r.centre) << r.brightness;
        EXPECT_EQ (lamp.lensEdgeColour().getARGB(), r.edge) << r.brightness;
    }
    // 0.45 * 255 = 114.75, which rounds to 115, or 0x73.
    EXPECT_EQ (glow.withAlpha (0.45f).getAlpha(), 0x73);

    // The halo shows around a lit lamp and not around a dark one.
    lamp.setBounds (0, 0, 40, 40);
    lamp.brightness = 0.0f;
    // paintAt starts from a transparent image, so alpha alone tells whether anything was drawn at
    // the sampled pixel.
    const auto dark = paintAt (lamp, 1.0f);
    lamp.brightness = 1.0f;
    const auto bright = paintAt (lamp, 1.0f);
    // (20, 9) lies outside the bezel (radius 8.5) and inside the halo (radius 14.4).
    EXPECT_EQ (dark.getPixelAt (20, 9).getAlpha(), 0);
    EXPECT_GT (bright.getPixelAt (20, 9).getAlpha(), 0);
}

TEST (ViewKey, GrainCaptionAndRing)
{
    // Rows start at 3 and step by 1.3 while they stay below height - 2. For 34 the last is 3 + 22
    // * 1.3 = 31.6, which makes 23 rows; for 3 the limit is 1, so there are none.
    const auto rows = ViewKey::grainRows (34.0f);
    ASSERT_FALSE (rows.empty());
    EXPECT_FLOAT_EQ (rows[0], 3.0f);
    EXPECT_NEAR (rows[1], 4.3f, 1e-5f);
    EXPECT_NEAR (rows[2], 5.6f, 1e-5f);
    EXPECT_LT (rows.back(), 32.0f);
    EXPECT_GE (rows.back() + 1.3f, 32.0f);
    EXPECT_EQ (rows.size(), 23u);
    EXPECT_TRUE (ViewKey::grainRows (3.0f).empty());

    ViewKey key ("EQ");
    struct Row { bool selected, powered; juce::uint32 caption; };
    // All four combinations: the caption takes the glowing colour only when the key is both
    // selected and powered.
    const Row captions[] = {
        { true, true, 0xffffe2a0 }, { true, false, 0xebf1e9d6 }, { false, true, 0xebf1e9d6 }, { false, false, 0xebf1e9d6 },
    };
    for (const auto& r : captions)
    {
        key.selected = r.selected;
        key.powered = r.powered;
        EXPECT_EQ (key.captionColour().getARGB(), r.caption);
    }

    // The ring: orange on a powered effect, brown on an unpowered one; none when not selected.
    key.setBounds (0, 0, 90, 34);
    const auto ringAt = [&] (bool selected, bool powered)
    {
        key.selected = selected;
        key.powered = powered;
        return paintAt (key, 1.0f).getPixelAt (3, 17); // on the ring's left side
    };
    const auto orange = ringAt (true, true);
    const auto brown = ringAt (true, false);
    const auto plain = ringAt (false, true);
    EXPECT_GT (orange.getRed(), 200);
    EXPECT_GT (orange.getRed(), orange.getBlue() + 100);
    EXPECT_LT (brown.getRed(), 140);
    EXPECT_GT (brown.getRed(), brown.getBlue());
    EXPECT_GT (plain.getBlue(), plain.getRed()); // the blue body shows
}

TEST (PeakCounter, TextStaysDarkOnTheDimWindow)
{
    PeakCounter counter;
    counter.setBounds (0, 0, 42, 18);
    // The peak is the same in both paints, so any difference between the images comes from lit
    // alone.
    counter.peakDb = -3.0f;
    counter.lit = true;
    const auto bright = paintAt (counter, 1.0f);
    counter.lit = false;
    const auto dim = paintAt (counter, 1.0f);
    // The backlight at the window's middle row, away from the digits.
    EXPECT_GT (bright.getPixelAt (4, 9).getBrightness(), dim.getPixelAt (4, 9).getBrightness() + 0.2f);
    EXPECT_EQ (dim.getPixelAt (0, 0).getAlpha(), bright.getPixelAt (0, 0).getAlpha());
}
} // namespace
