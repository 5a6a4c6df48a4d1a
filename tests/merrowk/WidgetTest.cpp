/*
 * Drives the knobs, keys, switches and meter without a window: mouse events are built by hand and
 * passed straight to the widgets' handlers, and the result is read from the parameters of a bare
 * processor. The fixture owns that processor and the value bubble, and each test attaches its own
 * widgets to them. A gesture counter checks that a user action reaches the host as one complete
 * gesture, or as none when nothing changes. The meter tests need no fixture; they call the scale
 * functions directly and advance the needle by explicit time steps.
 */
#include "effects/merrowk/ParameterText.h"
#include "effects/merrowk/ui/CreamKnob.h"
#include "effects/merrowk/ui/LampButton.h"
#include "effects/merrowk/ui/PowerRocker.h"
#include "effects/merrowk/ui/RadioKey.h"
#include "effects/merrowk/ui/SlideSwitch.h"
#include "effects/merrowk/ui/VuBallistics.h"
#include "tests/support/BareProcessor.h"
#include "tests/framework/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace merrowk::ui;

namespace
{
// Supplies a small set of parameters covering the kinds that the widgets handle: float, choice and
// switch. Input uses the real two-segment level range, so the drag tests see its change of slope
// at 0.25; attack is linear in steps of 0.01.
juce::AudioProcessorValueTreeState::ParameterLayout widgetLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "input", 1 }, "Input", merrowk::levelRange(), -30.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "attack", 1 }, "Attack",
                                                             juce::NormalisableRange<float> (1.0f, 7.0f, 0.01f), 4.0f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "ratio", 1 }, "Ratio",
                                                              juce::StringArray { "4:1", "8:1", "12:1", "20:1", "All" }, 0));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "hum", 1 }, "Hum",
                                                              juce::StringArray { "Off", "50 Hz", "60 Hz" }, 0));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "compression", 1 }, "Compression", true));
    return layout;
}

using Gestures = uitest::GestureCounter;

// As a modifier, plain means that no key is held. It is unrelated to processor.plain(), which
// reads a parameter in its own units.
const juce::ModifierKeys plain, shift (juce::ModifierKeys::shiftModifier), ctrl (juce::ModifierKeys::ctrlModifier),
    alt (juce::ModifierKeys::altModifier);

using uitest::eventAt;

// Hosts work in proportions from 0 to 1, so the plain value is converted first. No gesture is
// opened around the change, and the tests create their counters afterwards, so only what the
// widget does is counted.
void setPlain (juce::RangedAudioParameter& p, float v) { p.setValueNotifyingHost (p.convertTo0to1 (v)); }

class Widgets : public testing::Test
{
protected:
    // The widgets refer to these two members without owning them. As fixture members they outlive
    // the widgets, which are local to each test body.
    qmtest::ParameterTreeProcessor processor { "widgets", widgetLayout() };
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe3a0) };

    // Presses at the centre, moves in two steps and releases. Two moves are needed to show that a
    // drag stays one gesture however many events it has. Screen coordinates grow downwards, so a
    // negative dy drags up and raises the value.
    void drag (CreamKnob& knob, float dy, juce::ModifierKeys mods)
    {
        const auto c = knob.getLocalBounds().toFloat().getCentre();
        knob.mouseDown (eventAt (knob, c, mods));
        knob.mouseDrag (eventAt (knob, c.translated (0.0f, dy / 2.0f), mods));
        knob.mouseDrag (eventAt (knob, c.translated (0.0f, dy), mods));
        knob.mouseUp (eventAt (knob, c.translated (0.0f, dy), mods));
    }

    void wheel (CreamKnob& knob, float dx, float dy, bool reversed, juce::ModifierKeys mods = plain)
    {
        // Value initialisation clears the fields that aren't set below, so no event carries stray
        // flags.
        juce::MouseWheelDetails w {};
        w.deltaX = dx;
        w.deltaY = dy;
        w.isReversed = reversed;
        knob.mouseWheelMove (eventAt (knob, knob.getLocalBounds().toFloat().getCentre(), mods), w);
    }
};
} // namespace

// Knob drags: 250 px cover the travel (2000 px with shift), up raises; one gesture per drag.
TEST_F (Widgets, KnobDrags)
{
    auto& input = processor.parameter ("input");
    CreamKnob knob (input, bubble, { 0, 0 }, 130.0f, 0.5f);
    knob.setBounds (0, 0, 200, 200);
    struct Case
    {
        float start, dy;
        juce::ModifierKeys mods;
        float expected;
    };
    // Travel is counted in proportions, not decibels. From -24 dB (0.5), 62.5 px up adds 62.5 /
    // 250 = 0.25 and gives 0.75, which is -12 dB. From -36 dB (0.25), 250 px with shift adds 250 /
    // 2000 = 0.125 and gives -30 dB. Drags past either end stop there.
    const Case cases[] { { -60.0f, -250.0f, plain, 0.0f },   { -30.0f, -400.0f, plain, 0.0f },  { -24.0f, 125.0f, plain, -60.0f + 96.0f * 0.0f },
                         { -36.0f, -250.0f, shift, -30.0f }, { -24.0f, -62.5f, plain, -12.0f }, { 0.0f, 500.0f, plain, -60.0f } };
    for (const auto& c : cases)
    {
        setPlain (input, c.start);
        Gestures g (input);
        drag (knob, c.dy, c.mods);
        // Levels snap to 0.1 dB, so the result may be up to half a step away from the exact one.
        EXPECT_NEAR (processor.plain ("input"), c.expected, 0.051f) << c.start << " by " << c.dy;
        EXPECT_EQ (g.begins, 1);
        EXPECT_EQ (g.ends, 1);
    }
}

// A ctrl or alt press on a float knob resets it as one complete gesture; the drag and release
// after it send nothing. On a choice knob the same press is an ordinary drag.
TEST_F (Widgets, KnobResetClick)
{
    auto& input = processor.parameter ("input");
    CreamKnob knob (input, bubble, { 0, 0 }, 130.0f, 0.5f);
    knob.setBounds (0, 0, 200, 200);
    for (const auto mods : { ctrl, alt })
    {
        setPlain (input, -12.0f);
        Gestures g (input);
        drag (knob, -100.0f, mods);
        EXPECT_FLOAT_EQ (processor.plain ("input"), -30.0f);
        EXPECT_EQ (g.begins, 1);
        // A single value change means that the reset to -30 dB was sent and the 100 px of movement
        // after it was ignored.
        EXPECT_EQ (g.values, 1);
    }

    auto& ratio = processor.parameter ("ratio");
    CreamKnob choice (ratio, bubble, { 0, 0 }, 70.0f, 1.0f);
    choice.setBounds (0, 0, 112, 112);
    setPlain (ratio, 0.0f);
    // The full travel of 250 px takes the choice from index 0 to 4. A reset would have left it at
    // 0, its default.
    drag (choice, -250.0f, ctrl);
    EXPECT_EQ (processor.plain ("ratio"), 4.0f) << "a drag, not a reset";
}

// Double click: without an entry it resets; with one it opens the entry, 64 x 20 at least, on the anchor.
TEST_F (Widgets, KnobDoubleClick)
{
    auto& attack = processor.parameter ("attack");
    CreamKnob knob (attack, bubble, { 285.0f, 168.2f }, 70.0f, 0.25f);
    knob.setBounds (0, 0, 112, 112);
    setPlain (attack, 6.5f);
    knob.mouseDoubleClick (eventAt (knob, { 56, 56 }, plain, 2));
    EXPECT_FLOAT_EQ (processor.plain ("attack"), 4.0f);

    juce::Component parent;
    parent.setBounds (0, 0, 960, 400);
    qmfx::ui::ValueEntry entry;
    // addChildComponent adds the entry without showing it, so the visibility check below proves
    // that the knob opened it.
    parent.addChildComponent (entry);
    knob.entry = &entry;
    setPlain (attack, 6.5f);
    knob.mouseDoubleClick (eventAt (knob, { 56, 56 }, plain, 2));
    // The double click must no longer reset: 6.5 stays until something is typed.
    EXPECT_FLOAT_EQ (processor.plain ("attack"), 6.5f);
    EXPECT_TRUE (entry.isVisible());
    EXPECT_GE (entry.getWidth(), 64);
    EXPECT_GE (entry.getHeight(), 20);
    // A 20 px box centred on 168.2 spans 158.2 to 178.2; rounded outwards to whole pixels it runs
    // from 158 to 179, which is 21.
    EXPECT_LE (entry.getHeight(), 21) << "20 px on a fractional centre, widened to whole pixels";
    EXPECT_NEAR (entry.getBounds().toFloat().getCentreX(), 285.0f, 1.0f);
    EXPECT_NEAR (entry.getBounds().toFloat().getCentreY(), 168.2f, 1.0f);
    EXPECT_EQ (bubble.getText(), juce::String());
}

// The wheel: one step per event by sign, a tenth with shift, reversed wheels the other way, the
// horizontal delta when there is no vertical one, nothing for no movement, stops at the ends.
TEST_F (Widgets, KnobWheel)
{
    auto& attack = processor.parameter ("attack");
    CreamKnob knob (attack, bubble, { 0, 0 }, 70.0f, 0.25f);
    knob.setBounds (0, 0, 112, 112);
    struct Case
    {
        float start, dx, dy;
        bool reversed;
        juce::ModifierKeys mods;
        float expected;
        int gestures;
    };
    // The size of the delta is ignored: -0.01 moves a full step of 0.25. With shift the step is
    // 0.025, and 4.025 snaps to the 0.01 grid as 4.03. 6.9 + 0.25 would pass the end and stops at
    // 7.
    const Case cases[] { { 4.0f, 0.0f, 0.3f, false, plain, 4.25f, 1 },  { 4.0f, 0.0f, -0.01f, false, plain, 3.75f, 1 },
                         { 4.0f, 0.0f, 0.3f, true, plain, 3.75f, 1 },   { 4.0f, 0.0f, 0.3f, false, shift, 4.03f, 1 },
                         { 4.0f, 0.2f, 0.0f, false, plain, 4.25f, 1 },  { 4.0f, 0.0f, 0.0f, false, plain, 4.0f, 0 },
                         { 6.9f, 0.0f, 1.0f, false, plain, 7.0f, 1 },   { 1.0f, 0.0f, -1.0f, false, plain, 1.0f, 0 } };
    for (const auto& c : cases)
    {
        setPlain (attack, c.start);
        Gestures g (attack);
        wheel (knob, c.dx, c.dy, c.reversed, c.mods);
        EXPECT_NEAR (processor.plain ("attack"), c.expected, 1e-4) << c.start << " " << c.dy;
        // A wheel event that changes nothing, with no delta or already at the end, must not open a
        // gesture, or the host would see an edit without a change.
        EXPECT_EQ (g.begins, c.gestures);
    }
}

TEST_F (Widgets, KnobHitsItsCircleOnly)
{
    CreamKnob knob (processor.parameter ("input"), bubble, { 0, 0 }, 130.0f, 0.5f);
    knob.setBounds (0, 0, 200, 200);
    EXPECT_TRUE (knob.hitTest (100, 100));
    EXPECT_TRUE (knob.hitTest (100, 34));  // 66 from the centre: within 65 + 2
    EXPECT_FALSE (knob.hitTest (100, 30)); // 70 from the centre
    EXPECT_FALSE (knob.hitTest (5, 5));
}

// Keys select their index, switches the position under the pointer (the ends outside), the lamp
// button and the rocker toggle; each as one complete gesture.
TEST_F (Widgets, KeysSwitchesAndToggles)
{
    auto& ratio = processor.parameter ("ratio");
    // The key stands for index 4 and the parameter starts at 0, so the press has to change it.
    RadioKey all (ratio, bubble, { 0, 0 }, 4, "ALL", true, 12.0f);
    all.setBounds (0, 0, 46, 40);
    Gestures keyGestures (ratio);
    all.mouseDown (eventAt (all, { 10, 10 }, plain));
    EXPECT_EQ (processor.plain ("ratio"), 4.0f);
    EXPECT_TRUE (all.isSelected());
    EXPECT_EQ (keyGestures.begins, 1);

    auto& hum = processor.parameter ("hum");
    SlideSwitch humSwitch (hum, bubble, { 0, 0 }, 3);
    humSwitch.setBounds (0, 0, 56, 22);
    struct Case
    {
        float x;
        int position;
    };
    // Three positions share 56 px, about 18.7 px each, so 5, 28 and 50 fall into the first, second
    // and third. Points beyond the edges, -20 and 90, take the nearest end.
    for (const auto& c : { Case { -20.0f, 0 }, { 5.0f, 0 }, { 28.0f, 1 }, { 50.0f, 2 }, { 90.0f, 2 } })
    {
        humSwitch.mouseDown (eventAt (humSwitch, { c.x, 11.0f }, plain));
        EXPECT_EQ (processor.plain ("hum"), (float) c.position) << c.x;
    }

    auto& compression = processor.parameter ("compression");
    LampButton lamp (compression, bubble, { 0, 0 });
    // Both widgets are attached to the same parameter, which starts on: the lamp button turns it
    // off and the rocker turns it on again. The order of the two presses therefore decides the
    // expected values.
    PowerRocker rocker (compression, bubble, { 0, 0 });
    lamp.mouseDown (eventAt (lamp, { 1, 1 }, plain));
    EXPECT_EQ (processor.plain ("compression"), 0.0f);
    rocker.mouseDown (eventAt (rocker, { 1, 1 }, plain));
    EXPECT_EQ (processor.plain ("compression"), 1.0f);
}

// The knob's cached layers are rendered again only when the device scale moves by more than 0.01.
TEST_F (Widgets, KnobRendersItsLayersOnlyOnAScaleChange)
{
    CreamKnob knob (processor.parameter ("input"), bubble, { 0, 0 }, 130.0f, 0.5f);
    knob.setBounds (0, 0, 200, 200);
    // The knob keeps its 200 px bounds throughout; the transform on the graphics context is what
    // tells paint the device scale. The image starts out transparent, so any alpha found later was
    // drawn by the knob.
    const auto paintAt = [&knob] (float scale)
    {
        juce::Image image (juce::Image::ARGB, (int) std::ceil (200 * scale), (int) std::ceil (200 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        knob.paint (g);
        return image;
    };
    paintAt (1.0f);
    EXPECT_FLOAT_EQ (knob.getImageScale(), 1.0f);
    // 0.005 away from the cached scale is within the tolerance, so the layers are kept and the
    // reported scale stays at 1.
    paintAt (1.005f);
    EXPECT_FLOAT_EQ (knob.getImageScale(), 1.0f);
    paintAt (1.5f);
    EXPECT_FLOAT_EQ (knob.getImageScale(), 1.5f);
    // Going back to scale 1 makes image pixels match component coordinates, so (100, 100) is the
    // knob's centre.
    const auto image = paintAt (1.0f);
    EXPECT_GT (image.getPixelAt (100, 100).getAlpha(), 200) << "the face is drawn";
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0) << "outside the knob stays clear";
}

TEST (VuScale, FractionsAndAngles)
{
    EXPECT_NEAR (vuFraction (3.0f), 1.0f, 1e-6);
    // The scale is linear in amplitude with full scale at +3 VU, so 0 VU is 10^(-3/20) = 0.7079.
    // The same formula would give about 0.0006 for -61, but low levels are set to exactly 0, and
    // high ones stop at 1.06.
    EXPECT_NEAR (vuFraction (0.0f), 0.7079f, 1e-4);
    EXPECT_EQ (vuFraction (-61.0f), 0.0f);
    EXPECT_EQ (vuFraction (-125.01f), 0.0f);
    EXPECT_NEAR (vuFraction (10.0f), 1.06f, 1e-6);
    EXPECT_NEAR (needleAngle (3.0f), 0.8203048f, 1e-6);
    EXPECT_NEAR (needleAngle (-100.0f), -0.8203048f, 1e-6);
    const auto tip = needleTip ({ 118.0f, 166.0f }, 100.0f, 3.0f);
    // The angle is measured from the vertical and is positive to the right, hence sine for x and
    // cosine for y. The cosine is subtracted because y grows downwards.
    EXPECT_NEAR (tip.x, 118.0f + 100.0f * std::sin (0.8203048f), 1e-3);
    EXPECT_NEAR (tip.y, 166.0f - 100.0f * std::cos (0.8203048f), 1e-3);
}

// The needle at 30 frames per second: a step from -20 to 0 VU overshoots by about 1 % of the step
// and stays within 2 % of the target from about 0.3 s on.
TEST (VuBallistics, StepResponse)
{
    VuBallistics vu;
    vu.jumpTo (-20.0f, 1.0f);
    vu.levelDb = 0.0f;
    // The needle moves in scale fractions, not decibels: from about 0.071 to 0.708. Overshoot and
    // error are divided by that distance of 0.637 to become shares of the step.
    const auto from = vuFraction (-20.0f), to = vuFraction (0.0f);
    float highest = 0.0f, worstAfter = 0.0f;
    for (int frame = 1; frame <= 60; ++frame)
    {
        vu.step (0.033f);
        highest = std::max (highest, vu.needle);
        // At 0.033 s per frame, frame 9 is at 0.297 s and still exempt; frame 10, at 0.33 s, is
        // the first to be judged.
        if (frame * 0.033f >= 0.3f)
            worstAfter = std::max (worstAfter, std::abs (vu.needle - to) / (to - from));
    }
    const auto overshoot = (highest - to) / (to - from);
    // The lower bound matters as much as the upper: a needle that merely crept up to its target
    // would never overshoot and would fail here.
    EXPECT_GT (overshoot, 0.002f);
    EXPECT_LT (overshoot, 0.02f);
    EXPECT_LT (worstAfter, 0.02f);
}

TEST (VuBallistics, StopsLampAndStillness)
{
    VuBallistics vu;
    vu.jumpTo (0.0f, 1.0f);
    EXPECT_FALSE (vu.step (0.0f)) << "dt 0 moves nothing";
    EXPECT_NEAR (vu.needle, 0.7079f, 1e-4);

    vu.levelDb = 10.0f;
    for (int i = 0; i < 100; ++i)
    {
        vu.step (0.033f);
        // The stop is checked after each step, because a needle that swung past it and came back
        // would pass a check made only at the end.
        ASSERT_LE (vu.needle, VuBallistics::highStop);
    }
    EXPECT_NEAR (vu.needle, 1.06f, 1e-3);

    // levelDb still holds 10, so the fall to the left stop has to come from the power being off,
    // not from the signal.
    vu.powered = false;
    vu.step (0.1f);
    EXPECT_GT (vu.lamp, 0.0f);
    vu.step (0.05f);
    EXPECT_LT (vu.lamp, 1e-6f) << "dark within 0.15 s";
    for (int i = 0; i < 60; ++i)
        vu.step (0.033f);
    EXPECT_NEAR (vu.needle, 0.0f, 0.021f) << "the needle falls to the left stop";
    EXPECT_GE (vu.needle, VuBallistics::lowStop);

    vu.powered = true;
    // The lamp comes on more slowly than it goes out: starting from dark, 0.2 s of the 0.25 s rise
    // gives 0.2 / 0.25 = 0.8.
    vu.step (0.2f);
    EXPECT_NEAR (vu.lamp, 0.8f, 1e-6) << "full in 0.25 s";
}
