/*
 * Paints the widgets and the whole panel into images and checks the results. The first test goes
 * through degenerate sizes and scales, where an image could shrink to nothing; the second renders
 * the full panel for both channel modes and checks its pixel size and that sampled edge pixels are
 * opaque. Pixel colours are not compared.
 */
#include "tests/vessarin_ui/PanelFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vessarin::ui;
using namespace vessarin_ui_test;

namespace
{
TEST (WidgetPaint, TinySizesPaintWithoutFailing)
{
    // The processor and the bubble are declared first, so they outlive the widgets built on them.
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
    Faceplate faceplate (processor.state, 2);
    juce::Component* widgets[] = { &knob, &selector, &lever, &meter, &counter, &lamp, &key, &faceplate };

    // At scale 0.1 even the 10 pixel widget covers just one pixel, and at size 0 the image must
    // still be one pixel wide.
    for (const int size : { 0, 10 })
        for (const float scale : { 1.0f, 2.0f, 0.1f })
            for (auto* w : widgets)
            {
                w->setBounds (0, 0, size, size);
                const auto image = paintAt (*w, scale);
                EXPECT_GE (image.getWidth(), 1);
            }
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
            // Scale 1.5 gives 1800 x 840 pixels.
            EXPECT_EQ (image.getWidth(), (int) std::ceil (1200.0f * scale));
            EXPECT_EQ (image.getHeight(), (int) std::ceil (560.0f * scale));
            // The panel covers the whole area.
            for (const auto& p : { juce::Point<int> (0, 0), juce::Point<int> (image.getWidth() / 2, image.getHeight() - 1),
                                   juce::Point<int> (image.getWidth() - 1, image.getHeight() / 2) })
                EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 255) << p.toString();
        }
}
} // namespace
