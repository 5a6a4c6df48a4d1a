/*
 * Paints the real widgets on test parameters and inspects the pixels. One test drives very small
 * sizes and scales, one checks that the full panel covers its image in mono and stereo, and one
 * sets parameter values and looks for the pointer, index line or lever ball where the value puts
 * it. The last relies on pixelAtPolar, which turns an angle and a radius in logical pixels into a
 * pixel of the scaled image.
 */
#include "tests/vessarin/ui/PanelFixture.h"

#include <gtest/gtest.h>

#include "effects/vessarin/ui/KnobTravel.h"

#include <cmath>
#include <functional>

using namespace vessarin::ui;
using namespace vessarin_ui_test;

namespace
{
TEST (WidgetPaint, TinySizesPaintWithoutFailing)
{
    // The processor and the bubble are declared ahead of the widgets that receive them, so they
    // are destroyed after them.
    TestProcessor processor;
    qmfx::ui::ValueBubble bubble (juce::Colours::white);
    BakeliteKnob knob (processor.parameter ("time"), bubble, {}, 72.0f, -1.0f);
    StepSelector selector (processor.parameter ("type"), bubble, {}, 12, 80.0f, 2.618f);
    ChromeLever lever (processor.parameter ("power"), bubble, {});
    VuMeter meter ("L");
    PeakCounter counter;
    Lamp lamp (12.0f, juce::Colours::yellow, juce::Colours::orange, juce::Colours::brown);
    lamp.brightness = 1.0f;
    ViewKey key ("DAMPING");
    key.selected = true;
    Faceplate faceplate (processor.parameters, 2);
    juce::Component* widgets[] = { &knob, &selector, &lever, &meter, &counter, &lamp, &key, &faceplate };

    // Size 0 leaves nothing once insets are taken off, and 10 is narrower than the insets of parts
    // such as the meter window. Together with scale 0.1 this exercises zero and negative
    // dimensions in the drawing code.
    for (const int size : { 0, 10 })
        for (const float scale : { 1.0f, 2.0f, 0.1f })
            for (auto* w : widgets)
            {
                w->setBounds (0, 0, size, size);
                const auto image = paintAt (*w, scale);
                EXPECT_GE (image.getWidth(), 1);
            }
    // The loop leaves the meter at 10 x 10, so it has to be emptied and painted again before its
    // face image is checked.
    meter.setBounds (0, 0, 0, 0);
    paintAt (meter, 0.1f);
    EXPECT_EQ (meter.getFaceImage().getWidth(), 1); // 0 x 0 at 0.25 still makes a 1 x 1 image
    EXPECT_EQ (meter.getFaceImage().getHeight(), 1);
}

TEST (WidgetPaint, PanelRendersAtOneAndOneAndAHalf)
{
    // qm_render draws the same panels ("vessarin-panel-stereo", "vessarin-panel-mono") for a look.
    for (const int mode : { 2, 1 })
        for (const float scale : { 1.0f, 1.5f })
        {
            PanelFixture panel (mode);
            const auto image = paintAt (panel, scale);
            EXPECT_EQ (image.getWidth(), (int) std::ceil (1200.0f * scale));
            EXPECT_EQ (image.getHeight(), (int) std::ceil (560.0f * scale));
            // The panel covers the whole area.
            for (const auto& p : { juce::Point<int> (0, 0), juce::Point<int> (image.getWidth() / 2, image.getHeight() - 1),
                                   juce::Point<int> (image.getWidth() - 1, image.getHeight() / 2) })
                EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 255) << p.toString();
        }
}
// Angle 0 points up and positive angles turn clockwise, matching travelToAngle. Scaling comes
// before rounding down: centre (33, 33), radius 13, angle 0 and scale 3 give pixel (99, 60).
juce::Colour pixelAtPolar (const juce::Image& image, float scale, juce::Point<float> centre, float radius, float angle)
{
    return image.getPixelAt ((int) std::floor ((centre.x + radius * std::sin (angle)) * scale),
                             (int) std::floor ((centre.y - radius * std::cos (angle)) * scale));
}

TEST (WidgetPaint, PointersPointAtTheirValues)
{
    TestProcessor processor;
    qmfx::ui::ValueBubble bubble (juce::Colours::white);
    auto& size = processor.parameter ("size");
    BakeliteKnob knob (size, bubble, {}, 44.0f, -1.0f);
    // 66 is the 44 px body plus 11 px on each side, which puts the centre at 33; the selector
    // below follows the same sum, 80 + 22 = 102.
    knob.setBounds (0, 0, 66, 66);
    const juce::Point<float> centre (33.0f, 33.0f);

    // Knob: the dark pointer line runs from 0.34 to 0.93 of the top radius along its angle.
    for (const float v : { 0.0f, 0.3f, 0.5f, 1.0f })
    {
        size.setValueNotifyingHost (v);
        const auto image = paintAt (knob, 3.0f);
        const float a = travelToAngle (v);
        const auto on = pixelAtPolar (image, 3.0f, centre, 13.0f, a);
        // 0.6 rad at radius 13 is about 7.8 logical pixels to the side, well off the pointer line.
        // The check is relative to the line because the body's own shading varies with the angle.
        const auto off = pixelAtPolar (image, 3.0f, centre, 13.0f, a + 0.6f);
        EXPECT_LT (on.getBrightness(), 0.2f) << v;
        EXPECT_GT (off.getBrightness(), on.getBrightness() + 0.15f) << v;
    }

    // Selector: the bar's index line along the position's angle.
    auto& type = processor.parameter ("type");
    StepSelector selector (type, bubble, {}, 12, 80.0f, 2.618f);
    selector.setBounds (0, 0, 102, 102);
    const juce::Point<float> middle (51.0f, 51.0f);
    for (const int index : { 0, 5, 11 })
    {
        // The host value is normalised, so the position index is converted first; passing 5
        // directly would be out of range.
        type.setValueNotifyingHost (type.convertTo0to1 ((float) index));
        const auto image = paintAt (selector, 2.0f);
        const float a = selector.angleForIndex (index);
        EXPECT_LT (pixelAtPolar (image, 2.0f, middle, 26.0f, a).getBrightness(), 0.2f) << index;
        // The bar's far end reaches past the body's rim.
        EXPECT_GT (pixelAtPolar (image, 2.0f, middle, 38.0f, a).getAlpha(), 200) << index;
        EXPECT_LT (pixelAtPolar (image, 2.0f, middle, 38.0f, a + 1.0f).getAlpha(), 100) << index; // shadow only
    }

    // Lever: the chrome ball stands up when on and down when off.
    auto& power = processor.parameter ("power");
    ChromeLever lever (power, bubble, {});
    lever.setBounds (0, 0, 40, 40);
    for (const bool on : { true, false })
    {
        power.setValueNotifyingHost (on ? 1.0f : 0.0f);
        const auto image = paintAt (lever, 2.0f);
        // The lever's middle is (20, 20) and the ball sits 16 px above or below it. At scale 2
        // that is x = 40 with y = 8 when on and y = 72 when off; the opposite spot is sampled to
        // show that the ball has left it.
        const auto ball = image.getPixelAt (40, on ? 2 * (20 - 16) : 2 * (20 + 16));
        const auto empty = image.getPixelAt (40, on ? 2 * (20 + 16) : 2 * (20 - 16));
        EXPECT_GT (ball.getAlpha(), 200) << on;
        EXPECT_GT (ball.getBrightness(), 0.6f) << on;
        EXPECT_LT (empty.getAlpha(), 120) << on; // at most the lever's soft shadow
    }
}
} // namespace
