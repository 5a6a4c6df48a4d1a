// The noise reducer's drawn controls and indicators on a small parameter tree: knob drag, wheel
// and reset spans, the selector's click, drag and wheel steps and its angles, the levers, the lit
// buttons' hit area and faces, the band keys, the lamp and the LED column.
#include "effects/dremmet/ui/BandButton.h"
#include "effects/dremmet/ui/ChromeLever.h"
#include "effects/dremmet/ui/ControlDrawing.h"
#include "effects/dremmet/ui/Faceplate.h"
#include "effects/dremmet/ui/LabKnob.h"
#include "effects/dremmet/ui/Lamp.h"
#include "effects/dremmet/ui/LedColumn.h"
#include "effects/dremmet/ui/LitButton.h"
#include "effects/dremmet/ui/StepSelector.h"
#include "framework/ui/ValueBubble.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/BareProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace dremmet::ui;
using Mods = juce::ModifierKeys;

juce::MouseWheelDetails wheel (float dx, float dy, bool reversed = false)
{
    juce::MouseWheelDetails w {};
    w.deltaX = dx;
    w.deltaY = dy;
    w.isReversed = reversed;
    return w;
}

juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "level", 1 }, "Level", juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f));
    l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "type", 1 }, "Type", juce::StringArray { "Low", "Notch", "Bell", "High" }, 2));
    l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode", juce::StringArray { "Punch", "Norm", "Smooth" }, 1));
    l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "monitor", 1 }, "Monitor", false));
    l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "power", 1 }, "Power", true));
    return l;
}

struct Panel : qmtest::ParameterTreeProcessor
{
    Panel() : ParameterTreeProcessor ("controls", layout()) {}
    qmfx::ui::ValueBubble bubble { juce::Colours::white };
};

juce::Colour pixel (juce::Component& c, int x, int y)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f).getPixelAt (x, y);
}

TEST (DremmetControls, KnobDragWheelAndResetSpans)
{
    Panel panel;
    LabKnob knob (panel.parameter ("level"), panel.bubble, {}, 50.0f);
    knob.setBounds (0, 0, 90, 90);

    struct Case
    {
        Mods mods;
        float pixelsUp, expected;
    };
    // 300 px up cross the range; with shift the same distance moves 0.15 of it.
    for (const auto& c : { Case { Mods::leftButtonModifier, 300.0f, 1.0f }, Case { Mods (Mods::leftButtonModifier | Mods::shiftModifier), 300.0f, 0.15f } })
    {
        panel.parameter ("level").setValueNotifyingHost (0.0f);
        knob.mouseDown (uitest::eventAt (knob, { 45, 400 }, c.mods));
        for (float y = 400.0f; y >= 400.0f - c.pixelsUp; y -= 10.0f)
            knob.mouseDrag (uitest::eventAt (knob, { 45, y }, c.mods));
        knob.mouseUp (uitest::eventAt (knob, { 45, 400.0f - c.pixelsUp }, c.mods));
        EXPECT_NEAR (panel.plain ("level"), c.expected, 1e-4);
    }

    // 160 wheel steps cross the range, 800 with shift; a sideways wheel counts, a reversed one
    // turns round, no movement does nothing.
    const auto stepsToTop = [&] (Mods mods)
    {
        panel.parameter ("level").setValueNotifyingHost (0.0f);
        int steps = 0;
        while (panel.plain ("level") < 1.0f - 1e-5f && steps < 2000)
        {
            knob.mouseWheelMove (uitest::eventAt (knob, { 45, 45 }, mods), wheel (0.0f, 0.1f));
            ++steps;
        }
        return steps;
    };
    EXPECT_EQ (stepsToTop (Mods()), 160);
    EXPECT_EQ (stepsToTop (Mods::shiftModifier), 800);
    panel.parameter ("level").setValueNotifyingHost (0.5f);
    knob.mouseWheelMove (uitest::eventAt (knob, { 45, 45 }), wheel (0.3f, 0.0f));
    EXPECT_NEAR (panel.plain ("level"), 0.5f + 1.0f / 160.0f, 1e-5);
    knob.mouseWheelMove (uitest::eventAt (knob, { 45, 45 }), wheel (0.0f, 0.3f, true));
    EXPECT_NEAR (panel.plain ("level"), 0.5f, 1e-5);
    knob.mouseWheelMove (uitest::eventAt (knob, { 45, 45 }), wheel (0.0f, 0.0f));
    EXPECT_NEAR (panel.plain ("level"), 0.5f, 1e-5);

    // A ctrl-click resets, and the drag after it moves nothing.
    panel.parameter ("level").setValueNotifyingHost (0.8f);
    knob.mouseDown (uitest::eventAt (knob, { 45, 45 }, Mods (Mods::leftButtonModifier | Mods::ctrlModifier)));
    EXPECT_NEAR (panel.plain ("level"), 0.25f, 1e-5);
    knob.mouseDrag (uitest::eventAt (knob, { 45, -200 }, Mods (Mods::leftButtonModifier | Mods::ctrlModifier)));
    knob.mouseUp (uitest::eventAt (knob, { 45, -200 }));
    EXPECT_NEAR (panel.plain ("level"), 0.25f, 1e-5);

    // A double-click opens the entry; with ctrl it does not.
    int entries = 0;
    knob.onOpenEntry = [&entries] { ++entries; };
    knob.mouseDoubleClick (uitest::eventAt (knob, { 45, 45 }));
    knob.mouseDoubleClick (uitest::eventAt (knob, { 45, 45 }, Mods (Mods::leftButtonModifier | Mods::ctrlModifier)));
    EXPECT_EQ (entries, 1);

    // Hit circle d/2 + 2; pointer over 300 degrees.
    EXPECT_TRUE (knob.hitTest (45 + 27, 45));
    EXPECT_FALSE (knob.hitTest (45 + 28, 45));
    panel.parameter ("level").setValueNotifyingHost (1.0f);
    EXPECT_NEAR (knob.currentPointerAngle(), juce::degreesToRadians (150.0f), 1e-5);

    // The knob's picture follows the pixel scale only beyond 0.01, and never below 0.25.
    const auto render = [&knob] (float scale)
    {
        juce::Image image (juce::Image::ARGB, (int) std::ceil (90 * scale), (int) std::ceil (90 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        knob.paint (g);
        return knob.getKnobImage().getImageScale();
    };
    EXPECT_FLOAT_EQ (render (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (render (1.005f), 1.0f);
    EXPECT_FLOAT_EQ (render (1.02f), 1.02f);
    EXPECT_FLOAT_EQ (render (0.2f), 0.25f);
}

TEST (DremmetControls, SelectorClicksDragsAndWheel)
{
    Panel panel;
    StepSelector selector (panel.parameter ("type"), panel.bubble, {}, 4, 40.0f);
    selector.setBounds (0, 0, 76, 76);
    const juce::Point<float> centre (38, 38);

    // A click at the last position wraps to the first; a wheel step up at the last stays.
    panel.parameter ("type").setValueNotifyingHost (1.0f);
    selector.mouseDown (uitest::eventAt (selector, centre));
    selector.mouseUp (uitest::eventAt (selector, centre));
    EXPECT_EQ (panel.plain ("type"), 0.0f);
    panel.parameter ("type").setValueNotifyingHost (1.0f);
    selector.mouseWheelMove (uitest::eventAt (selector, centre), wheel (0.0f, 0.2f));
    EXPECT_EQ (panel.plain ("type"), 3.0f);
    selector.mouseWheelMove (uitest::eventAt (selector, centre), wheel (0.2f, 0.0f, true));
    EXPECT_EQ (panel.plain ("type"), 2.0f) << "sideways, reversed: one back";
    selector.mouseWheelMove (uitest::eventAt (selector, centre), wheel (0.0f, 0.0f));
    EXPECT_EQ (panel.plain ("type"), 2.0f);

    // Dragging up from Low: 8 px nothing (so the release steps as a click), 9 px one position,
    // 27 px two, and then no step on the release.
    struct Case
    {
        float up, afterDrag, afterRelease;
    };
    for (const auto& c : { Case { 8.0f, 0.0f, 1.0f }, Case { 9.0f, 1.0f, 1.0f }, Case { 27.0f, 2.0f, 2.0f } })
    {
        panel.parameter ("type").setValueNotifyingHost (0.0f);
        selector.mouseDown (uitest::eventAt (selector, centre));
        selector.mouseDrag (uitest::eventAt (selector, centre.translated (0, -c.up)));
        EXPECT_EQ (panel.plain ("type"), c.afterDrag) << c.up << " px";
        selector.mouseUp (uitest::eventAt (selector, centre.translated (0, -c.up)));
        EXPECT_EQ (panel.plain ("type"), c.afterRelease) << c.up << " px";
    }

    // ctrl resets to the default; hit circle size/2 + 4.
    selector.mouseDown (uitest::eventAt (selector, centre, Mods (Mods::leftButtonModifier | Mods::ctrlModifier)));
    selector.mouseUp (uitest::eventAt (selector, centre, Mods (Mods::leftButtonModifier | Mods::ctrlModifier)));
    EXPECT_EQ (panel.plain ("type"), 2.0f);
    EXPECT_TRUE (selector.hitTest (38 + 24, 38));
    EXPECT_FALSE (selector.hitTest (38 + 25, 38));

    // The positions' angles: ±60 degrees up to three positions, ±72 degrees above.
    StepSelector three (panel.parameter ("mode"), panel.bubble, {}, 3, 40.0f);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (three.angleForIndex (i), juce::degreesToRadians (-60.0f + 60.0f * (float) i), 1e-5);
    }
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (selector.angleForIndex (i), juce::degreesToRadians (-72.0f + 48.0f * (float) i), 1e-5);
        EXPECT_FLOAT_EQ (selectorAngle (i, 4), selector.angleForIndex (i));
    }
}

TEST (DremmetControls, LeversAndLitButtons)
{
    Panel panel;
    ChromeLever monitor (panel.parameter ("monitor"), panel.bubble, {}, 0.0f);
    ChromeLever power (panel.parameter ("power"), panel.bubble, {}, 1.0f);
    EXPECT_TRUE (monitor.isUp()) << "audio (0) stands up";
    EXPECT_TRUE (power.isUp());
    monitor.mouseDown (uitest::eventAt (monitor, { 28, 32 }));
    EXPECT_EQ (panel.plain ("monitor"), 1.0f);
    EXPECT_FALSE (monitor.isUp());
    EXPECT_TRUE (monitor.isHovered()) << "a press shows the bubble";

    LitButton button (panel.parameter ("monitor"), panel.bubble, {}, 50.0f, 28.0f);
    button.setBounds (0, 0, 114, 92);
    // The body is 50 wide centred at 57: its left edge at 32; 2 px left hits, 3 px misses.
    EXPECT_TRUE (button.hitTest (30, 46));
    EXPECT_FALSE (button.hitTest (29, 46));
    button.mouseDown (uitest::eventAt (button, { 57, 46 }));
    EXPECT_EQ (panel.plain ("monitor"), 0.0f);

    // Off: the dark face whatever the level; on at 0.15: a dim face, far from the lit one.
    const auto face = [&button] (float level)
    {
        button.level = level;
        return pixel (button, 57, 50);
    };
    const auto offAtFull = face (1.0f);
    const auto offAtNone = face (0.0f);
    EXPECT_EQ (offAtFull, offAtNone);
    EXPECT_LT (offAtFull.getBrightness(), 0.35f);
    button.mouseDown (uitest::eventAt (button, { 57, 46 }));
    const auto dim = face (0.15f), lit = face (1.0f);
    EXPECT_GT (dim.getBrightness(), offAtNone.getBrightness());
    EXPECT_GT (lit.getBrightness(), dim.getBrightness() + 0.2f);
    EXPECT_FLOAT_EQ (button.litLevel(), 1.0f);
}

TEST (DremmetControls, IndicatorsDrawTheirState)
{
    // A lamp at level 0: no glow beyond the rim, the lens in its off colour (the gradient runs to
    // the off colour darkened).
    Lamp lamp (14.0f, juce::Colour (0xffffe2a0), juce::Colour (0xffffb22e), juce::Colour (0xff4a2a08));
    lamp.setBounds (0, 0, 40, 36);
    bool takesClicks = true, childrenTakeClicks = true;
    lamp.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks) << "clicks pass to what lies below";
    EXPECT_EQ (pixel (lamp, 20 - 10, 18 - 10).getAlpha(), 0) << "no glow at level 0";
    const auto lens = pixel (lamp, 22, 20);
    EXPECT_GE (lens.getRed(), 0x4a * 6 / 10);
    EXPECT_LE (lens.getRed(), 0x4a);
    EXPECT_GE (lens.getGreen(), 0x2a * 6 / 10);
    EXPECT_LE (lens.getGreen(), 0x2a);
    EXPECT_FALSE (lamp.setLevel (0.0005f)) << "no repaint below 0.001";
    EXPECT_TRUE (lamp.setLevel (1.0f));
    EXPECT_GT (pixel (lamp, 20 - 10, 18 - 10).getAlpha(), 0) << "glow when lit";

    // A selected unlit key: amber frame, grey number on a dark key.
    BandButton key (3);
    key.setBounds (0, 0, 42, 38);
    int clicks = 0;
    key.onClick = [&clicks] { ++clicks; };
    key.mouseDown (uitest::eventAt (key, { 21, 19 }));
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (key.setState (false, true));
    EXPECT_FALSE (key.setState (false, true));
    const auto frame = pixel (key, 21, 3);
    EXPECT_GT (frame.getRed(), 150);
    EXPECT_GT (frame.getRed(), frame.getBlue() + 80);
    const auto keyFace = pixel (key, 10, 28);
    EXPECT_LT (keyFace.getBrightness(), 0.2f);
}

TEST (DremmetControls, LedColumnCountsPeakAndRepaints)
{
    struct Case
    {
        float db;
        int lit;
    };
    for (const auto& c : { Case { -60.0f, 0 }, Case { -59.9f, 1 }, Case { -4.0f, 14 }, Case { -3.9f, 15 }, Case { 6.0f, 15 }, Case { -200.0f, 0 } })
    {
        EXPECT_EQ (LedColumn::litCountFor (c.db), c.lit) << c.db;
    }
    EXPECT_EQ (LedColumn::litCountFor (std::nanf ("")), 0);

    LedColumn column;
    column.setBounds (0, 0, 18, 212);
    EXPECT_TRUE (column.setLevels (-50.0f, -3.0f, true));
    EXPECT_EQ (column.litCount, 3);
    EXPECT_EQ (column.peakIndex, 14) << "a -3 dB peak marks the top segment";
    EXPECT_FALSE (column.setLevels (-50.0f, -3.0f, true)) << "the same levels twice: no repaint";
    column.setLevels (-50.0f, -10.0f, true);
    EXPECT_EQ (column.peakIndex, 12);
    column.setLevels (-50.0f, -60.0f, true);
    EXPECT_EQ (column.peakIndex, -1);
    EXPECT_TRUE (column.setLevels (0.0f, 0.0f, false));
    EXPECT_EQ (column.litCount, 0);
    EXPECT_EQ (column.peakIndex, -1);

    // Lit segments glow amber, dark ones stay brown: the bottom segment against the top one.
    column.setLevels (-55.0f, -60.0f, true);
    const auto bottom = pixel (column, 9, 212 - 8), top = pixel (column, 9, 8);
    EXPECT_GT (bottom.getBrightness(), top.getBrightness() + 0.4f);
    int clicks = 0;
    column.onClick = [&clicks] { ++clicks; };
    column.mouseDown (uitest::eventAt (column, { 9, 100 }));
    EXPECT_EQ (clicks, 1);
}
TEST (DremmetFaceplate, ScalesAndTheCachedPicture)
{
    // The LED scale: "0" clamped to y 82, "-60" at 286, the others on their segments.
    EXPECT_FLOAT_EQ (Faceplate::ledScaleY (0), 82.0f);
    EXPECT_FLOAT_EQ (Faceplate::ledScaleY (-60), 286.0f);
    EXPECT_NEAR (Faceplate::ledScaleY (-24), 287.0f - 9.0f * 206.0f / 15.0f, 1e-4);

    // The knob scales: "OFF" at the transients' zero; "22k" exactly at the end of the arc; the
    // logarithmic ones through logProportion.
    const auto& scales = Faceplate::knobScales();
    ASSERT_EQ (scales.size(), 9u);
    const auto& transients = scales[4];
    EXPECT_STREQ (transients.title, "TRANSIENTS");
    EXPECT_STREQ (transients.labels.front().second, "OFF");
    EXPECT_NEAR (Faceplate::scaleAngle (Faceplate::scalePosition (transients, 0.0)), juce::degreesToRadians (-150.0f), 1e-6);
    const auto& frequency = scales[6];
    EXPECT_STREQ (frequency.labels.back().second, "22k");
    EXPECT_NEAR (Faceplate::scaleAngle (Faceplate::scalePosition (frequency, frequency.labels.back().first)), juce::degreesToRadians (150.0f), 1e-6);
    EXPECT_NEAR (Faceplate::scalePosition (frequency, 1000.0), logProportion (30.0, 22016.0, 1000.0), 1e-12);
    EXPECT_NEAR (logProportion (0.01, 1000.0, 1.0), 0.4, 1e-12);
    EXPECT_NEAR (Faceplate::scalePosition (scales[0], 0.0), 0.5, 1e-12);
    EXPECT_NEAR (Faceplate::scalePosition (scales[0], 90.0), 1.0, 1e-12) << "clamped";

    // The picture is made at the pixel scale (never below 0.25) and kept while it moves by 0.01
    // or less; the faceplate takes no clicks.
    Faceplate faceplate (2);
    faceplate.setBounds (0, 0, 1200, 606);
    bool takesClicks = true, childrenTakeClicks = true;
    faceplate.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);
    EXPECT_FALSE (takesClicks);
    const auto render = [&faceplate] (float scale)
    {
        juce::Image image (juce::Image::ARGB, (int) std::ceil (1200 * scale), (int) std::ceil (606 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        faceplate.paint (g);
        return faceplate.getCache().getImageScale();
    };
    EXPECT_FLOAT_EQ (render (0.2f), 0.25f);
    EXPECT_FLOAT_EQ (render (1.0f), 1.0f);
    const auto* kept = faceplate.getCache().getImage().getPixelData();
    EXPECT_FLOAT_EQ (render (1.005f), 1.0f);
    EXPECT_EQ (faceplate.getCache().getImage().getPixelData(), kept) << "reused";
    EXPECT_FLOAT_EQ (render (1.02f), 1.02f);
}
} // namespace
