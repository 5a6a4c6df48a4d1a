/*
 * Drives the Fenwitch panel controls with hand-made mouse events and checks what they leave in the
 * parameters, without opening a window or running audio. Panel supplies a stereo processor and the
 * value bubble that the controls take, while event, wheel and drag build the input for direct
 * calls to the mouse handlers. Results are read back as plain parameter values, so a check covers
 * the control's arithmetic together with the parameter's own range and rounding. State carries
 * over from step to step within a test, so the order of the calls matters.
 */
#include "effects/fenwitch/FenwitchAudioProcessor.h"
#include "effects/fenwitch/ui/Controls.h"
#include "framework/ui/ValueBubble.h"

#include <gtest/gtest.h>

namespace
{
using namespace fenwitch::ui;

// The press position equals the current position and the drag flag is false, so JUCE's offset from
// the drag start is zero in these events. A control has to remember where its own mouseDown was
// for drag to move it.
juce::MouseEvent event (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0, 0, &c, &c,
                             juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}

juce::MouseWheelDetails wheel (float dy, bool reversed = false)
{
    juce::MouseWheelDetails w {};
    w.deltaY = dy;
    w.isReversed = reversed;
    return w;
}

// Declared before the controls in the tests, so it is destroyed after them; they are built from
// its parameters and its bubble.
struct Panel
{
    FenwitchAudioProcessor processor { qmfx::ChannelLayout::stereo };
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffe9dfc6) };
    juce::RangedAudioParameter& param (const char* id) { return *processor.getParameters().getParameter (id); }
    float plain (const char* id) { return processor.getParameters().getRawParameterValue (id)->load(); }
    // The host call takes a value from 0 to 1, so the plain value goes through the parameter's
    // range first.
    void set (const char* id, float v) { param (id).setValueNotifyingHost (param (id).convertTo0to1 (v)); }
};

// Positive dy moves up, since y grows downwards: dy 40 goes from y 100 through 90, 80 and 70 to
// 60, and the release comes at 60 as well.
void drag (juce::Component& c, float dy, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    c.mouseDown (event (c, { 40, 100 }, mods));
    // In several moves, as a mouse delivers them.
    for (int k = 1; k <= 4; ++k)
        c.mouseDrag (event (c, { 40, 100 - dy * (float) k / 4.0f }, mods));
    c.mouseUp (event (c, { 40, 100 - dy }, mods));
}

TEST (FenwitchControls, PointerKnobDragsStepsAndResets)
{
    struct Case
    {
        const char* id;
        int positions;
        float start, dy, expected;
    };
    // The expected positions fit 160 px for the whole range, rounded to the nearest position. With
    // 5 positions a step is 40 px, so 60 px is 1.5 steps and gives 2; with 3 positions it is 80
    // px, so 119 px gives 1 and 121 px gives 2. The 500 px drags stop at the end positions.
    const Case cases[] = {
        { "release", 5, 0, 40, 1 },  { "release", 5, 0, 60, 2 },  { "release", 5, 0, 500, 4 },
        { "release", 5, 3, -500, 0 }, { "ratio", 3, 0, 119, 1 },   { "ratio", 3, 0, 121, 2 },
        { "attack", 6, 2, -32, 1 },  { "sc_hpf", 5, 4, 19, 4 },
    };
    for (const auto& c : cases)
    {
        Panel p;
        p.set (c.id, c.start);
        PointerKnob knob (p.param (c.id), p.bubble, {}, c.positions);
        knob.setBounds (0, 0, 142, 142);
        drag (knob, c.dy);
        EXPECT_EQ (p.plain (c.id), c.expected) << c.id << " dy " << c.dy;
        EXPECT_FALSE (knob.isDragging());
    }
    Panel p;
    PointerKnob knob (p.param ("release"), p.bubble, {}, 5);
    knob.setBounds (0, 0, 142, 142);
    // Nothing set the release here, so the wheel starts from the default of 3, the value the
    // double click below returns to. A delta as small as 0.1 still moves one whole position.
    knob.mouseWheelMove (event (knob, { 71, 71 }), wheel (0.1f));
    EXPECT_EQ (p.plain ("release"), 4.0f);
    knob.mouseWheelMove (event (knob, { 71, 71 }), wheel (0.1f, true));
    EXPECT_EQ (p.plain ("release"), 3.0f);
    // A zero delta has no direction and must not count as a step.
    knob.mouseWheelMove (event (knob, { 71, 71 }), wheel (0.0f));
    EXPECT_EQ (p.plain ("release"), 3.0f);
    p.set ("release", 0);
    knob.mouseDoubleClick (event (knob, { 71, 71 }));
    EXPECT_EQ (p.plain ("release"), 3.0f);
    // The live area is smaller than the 142 px bounds: 33 px above the centre hits, while 24 px
    // across and 24 px down, 33.9 px from the centre, misses.
    EXPECT_TRUE (knob.hitTest (71, 71 - 33));
    EXPECT_FALSE (knob.hitTest (71 + 24, 71 + 24));
    EXPECT_FALSE (knob.hitTest (2, 2));
}

TEST (FenwitchControls, IvoryKnobDragWheelResetAndHitTest)
{
    Panel p;
    IvoryKnob threshold (p.param ("threshold"), p.bubble, {}, 78, 0.5f);
    threshold.setBounds (0, 0, 130, 130);
    p.set ("threshold", -15.0f);
    // 250 px covers the whole range, from -15 to 15.
    drag (threshold, 250);
    EXPECT_FLOAT_EQ (p.plain ("threshold"), 15.0f);
    p.set ("threshold", -15.0f);
    // Shift makes the drag eight times finer: 30 / 8 = 3.75, which leads to -11.25. The tolerance
    // of 0.051 leaves room for a value rounded to a tenth.
    drag (threshold, 250, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_NEAR (p.plain ("threshold"), -15.0f + 30.0f / 8.0f, 0.051f);
    p.set ("threshold", 14.8f);
    // A wheel move is worth 0.5 on this knob: 14.8 would become 15.3 and is held at 15.0, then the
    // move back gives 14.5.
    threshold.mouseWheelMove (event (threshold, { 65, 65 }), wheel (0.2f));
    EXPECT_FLOAT_EQ (p.plain ("threshold"), 15.0f);
    threshold.mouseWheelMove (event (threshold, { 65, 65 }), wheel (-0.2f));
    EXPECT_FLOAT_EQ (p.plain ("threshold"), 14.5f);

    // Ctrl- or alt-click resets without a drag; the release ends no gesture.
    for (auto modifier : { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        p.set ("threshold", -3.0f);
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier | modifier);
        threshold.mouseDown (event (threshold, { 65, 65 }, mods));
        EXPECT_FLOAT_EQ (p.plain ("threshold"), 9.0f);
        EXPECT_FALSE (threshold.isDragging());
        // The 60 px move after the reset must not count as a drag, or the value would leave 9
        // again.
        threshold.mouseDrag (event (threshold, { 65, 5 }, mods));
        EXPECT_FLOAT_EQ (p.plain ("threshold"), 9.0f);
        threshold.mouseUp (event (threshold, { 65, 5 }, mods));
        EXPECT_FALSE (threshold.isResetPress());
    }

    IvoryKnob rate (p.param ("fade_rate"), p.bubble, {}, 38, 1.0f);
    rate.setBounds (0, 0, 90, 90);
    p.set ("fade_rate", 10.0f);
    rate.mouseWheelMove (event (rate, { 45, 45 }), wheel (0.2f));
    EXPECT_EQ (p.plain ("fade_rate"), 11.0f);
    rate.mouseWheelMove (event (rate, { 45, 45 }, juce::ModifierKeys::shiftModifier), wheel (0.2f));
    EXPECT_EQ (p.plain ("fade_rate"), 11.0f) << "a tenth of a second snaps back to the whole second";
    EXPECT_TRUE (rate.hitTest (45 + 21, 45));
    EXPECT_FALSE (rate.hitTest (45 + 22, 45));
    rate.mouseDoubleClick (event (rate, { 45, 45 }));  // no entry attached: nothing
}

TEST (FenwitchControls, LeversSwitchAndFadeButton)
{
    Panel p;
    ChromeLever lever (p.param ("analog"), p.bubble, {}, 1.0f, 1.1f);
    lever.setBounds (0, 0, 64, 80);
    EXPECT_FALSE (lever.isUp());
    // The lever acts on the press, so two presses with no release between them switch it on and
    // off again.
    lever.mouseDown (event (lever, { 32, 40 }));
    EXPECT_EQ (p.plain ("analog"), 1.0f);
    EXPECT_TRUE (lever.isUp());
    lever.mouseDown (event (lever, { 32, 40 }));
    EXPECT_EQ (p.plain ("analog"), 0.0f);

    PowerSwitch power (p.param ("power"), p.bubble, {});
    power.mouseDown (event (power, { 10, 10 }));
    EXPECT_EQ (p.plain ("power"), 0.0f);
    power.mouseDown (event (power, { 10, 10 }));
    EXPECT_EQ (p.plain ("power"), 1.0f);

    FadeButton fade (p.param ("autofade"), p.bubble, {});
    int resets = 0;
    fade.onReset = [&resets] { ++resets; };
    fade.mouseDown (event (fade, { 10, 10 }));
    EXPECT_EQ (p.plain ("autofade"), 1.0f) << "idle and off: starts a fade";
    // The button goes by the parameter and by the state last given to setLamp. With the parameter
    // off, a set state makes the press a reset and a clear state makes it a new fade, so the state
    // is left alone across the next two presses to reach the reset.
    fade.setLamp (1.0f, true);
    fade.mouseDown (event (fade, { 10, 10 }));
    EXPECT_EQ (p.plain ("autofade"), 0.0f) << "on: turns it off";
    fade.mouseDown (event (fade, { 10, 10 }));
    EXPECT_EQ (p.plain ("autofade"), 0.0f) << "off while climbing back: a reset, not a new fade";
    EXPECT_EQ (resets, 1);
    fade.setLamp (0.0f, false);
    fade.mouseDown (event (fade, { 10, 10 }));
    EXPECT_EQ (p.plain ("autofade"), 1.0f);
    EXPECT_EQ (resets, 1);
}

TEST (FenwitchControls, PointerAnglesAndLampThreshold)
{
    // The end positions lie about 60 degrees from the centre for 3 positions and 125 degrees for 5
    // and 6. The tolerance is tighter than the gap of about 2.4e-6 between 1.0472 and pi / 3, so
    // the rounded constant itself is expected.
    EXPECT_NEAR (PointerKnob::angleOf (0, 3), -1.0472f, 1e-6);
    EXPECT_NEAR (PointerKnob::angleOf (2, 3), 1.0472f, 1e-6);
    EXPECT_NEAR (PointerKnob::angleOf (0, 5), -2.1817f, 1e-6);
    EXPECT_NEAR (PointerKnob::angleOf (5, 6), 2.1817f, 1e-6);
    Panel p;
    FadeButton fade (p.param ("autofade"), p.bubble, {});
    // A level of 0.005 leaves the lamp at exactly 0, while 0.02 is kept as given.
    fade.setLamp (0.005f, false);
    EXPECT_EQ (fade.lamp, 0.0f);
    fade.setLamp (0.02f, false);
    EXPECT_EQ (fade.lamp, 0.02f);
}
} // namespace
