/*
 * Drives the knob, step selector and lever with scripted mouse input and checks the parameter
 * value and host gestures that result. Small builders make lists of steps, and play turns them
 * into JUCE mouse events and calls the component's handlers directly. In the table tests a case
 * sets its start value, attaches a GestureCounter, plays its steps and then compares gestures and
 * value. The remaining tests cover knob travel around a centre value, stepping in mid-drag,
 * selector angles, hit areas and the value bubble.
 */
#include "effects/vessarin/ui/BakeliteKnob.h"
#include "effects/vessarin/ui/ChromeLever.h"
#include "effects/vessarin/ui/KnobTravel.h"
#include "effects/vessarin/ui/StepSelector.h"
#include "tests/vessarin/ui/TestParameters.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vessarin::ui;
using vessarin_ui_test::GestureCounter;
using vessarin_ui_test::TestProcessor;

namespace
{
const juce::ModifierKeys plain;
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);

/** One mouse step; y is relative to the press point, for drags. */
struct Step
{
    enum Kind { down, drag, up, wheel, doubleClick } kind;
    // Pixels from the component's centre, negative upwards. A wheel step uses the same field as
    // its deltaY.
    float y = 0.0f;
    juce::ModifierKeys mods = plain;
    int clicks = 1;
};

std::vector<Step> click (juce::ModifierKeys m = plain)
{
    return { { Step::down, 0, m }, { Step::up, 0, m } };
}

// Moves in two parts, both measured from the press: -120 gives offsets of -60 and -120. A control
// that added up the offsets instead of measuring from the press would travel 180 px and fail.
std::vector<Step> dragBy (float dy, juce::ModifierKeys m = plain)
{
    return { { Step::down, 0, m }, { Step::drag, dy / 2.0f, m }, { Step::drag, dy, m }, { Step::up, dy, m } };
}

std::vector<Step> wheelBy (float delta, juce::ModifierKeys m = plain)
{
    return { { Step::wheel, delta, m } };
}

// What JUCE delivers for a double-click: two presses, the second carrying the double-click.
std::vector<Step> doubleClickWith (juce::ModifierKeys m = plain)
{
    // The second press and what follows carry a click count of 2, and the double-click arrives
    // before the second release. A control therefore sees two full presses as well as the
    // double-click call.
    return { { Step::down, 0, m }, { Step::up, 0, m }, { Step::down, 0, m, 2 }, { Step::doubleClick, 0, m, 2 },
             { Step::up, 0, m, 2 } };
}

// Calls the handlers synchronously, without a window or message loop, so hitTest is not consulted.
// A list may stop before the release; the component then stays pressed and a later call can go on
// with the same drag.
void play (juce::Component& c, const std::vector<Step>& steps)
{
    const auto centre = c.getLocalBounds().toFloat().getCentre();
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    for (const auto& s : steps)
    {
        const auto pos = centre.translated (0.0f, s.y);
        // Presses, drags and releases carry the left button on top of the modifiers; a wheel step
        // carries no button.
        const auto buttons = s.kind == Step::wheel ? s.mods : s.mods.withFlags (juce::ModifierKeys::leftButtonModifier);
        // The press position is the centre for every step, so drag distances come out as s.y. The
        // last argument is true for drag steps only: a release after a drag arrives with it false.
        const juce::MouseEvent e (source, pos, buttons, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &c, &c, now, centre, now, s.clicks, s.kind == Step::drag);
        switch (s.kind)
        {
            case Step::down: c.mouseDown (e); break;
            case Step::drag: c.mouseDrag (e); break;
            case Step::up: c.mouseUp (e.withNewPosition (pos)); break;
            case Step::doubleClick: c.mouseDoubleClick (e); break;
            case Step::wheel:
            {
                // Value-initialised so that deltaX and the flags are zero and only the vertical
                // movement counts.
                juce::MouseWheelDetails wheel {};
                wheel.deltaY = s.y;
                c.mouseWheelMove (e, wheel);
                break;
            }
        }
    }
}

struct Case
{
    const char* name;
    const char* parameterId;
    float startPlain;           // value before the action
    std::vector<Step> steps;
    int gesturePairs;           // begin/end pairs the action sends
    float expectedPlain;
    // Read by the knob test only; the selector and lever tables fill it with 0.
    float tolerance;
    int doubleClickCalls;       // knob only
};

// Changes the value outside any gesture, so the tests call it before attaching a GestureCounter or
// after its counts have been checked.
void setPlain (juce::RangedAudioParameter& p, float plainValue)
{
    p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
}

// Checks that begins and ends balance at the expected number, and that no value change came
// without an open gesture. With zero pairs, no gesture may have been opened at all.
void expectGestures (const GestureCounter& counter, int pairs)
{
    EXPECT_EQ (counter.begins, pairs);
    EXPECT_EQ (counter.ends, pairs);
    EXPECT_EQ (counter.maxOpen, pairs > 0 ? 1 : 0); // never nested
    EXPECT_EQ (counter.changesOutsideGesture, 0);
}

// The processor is new for each test but shared by the cases within one, so a case must set its
// own start value. Controls are locals of the tests and are destroyed before the bubble and
// processor they were given.
class ControlInteraction : public testing::Test
{
protected:
    TestProcessor processor;
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
};

TEST_F (ControlInteraction, KnobSendsOneGesturePerAction)
{
    // predelay: -160..160 ms, default 0; a plain sweep, so travel = normalised value.
    const Case cases[] = {
        { "drag 120 px up", "predelay", -80.0f, dragBy (-120.0f), 1, 80.0f, 0.01f, 0 },
        { "drag 300 px up stops at the end", "predelay", -80.0f, dragBy (-300.0f), 1, 160.0f, 0.01f, 0 },
        { "drag 60 px down", "predelay", 0.0f, dragBy (60.0f), 1, -80.0f, 0.01f, 0 },
        { "shift-drag 120 px up is five times finer", "predelay", -80.0f, dragBy (-120.0f, shift), 1, -48.0f, 0.01f, 0 },
        { "wheel up", "predelay", -80.0f, wheelBy (0.1f), 1, -73.6f, 0.01f, 0 },
        { "shift-wheel down", "predelay", -80.0f, wheelBy (-0.1f, shift), 1, -81.28f, 0.01f, 0 },
        { "wheel without vertical movement counts as down", "predelay", -80.0f, wheelBy (0.0f), 1, -86.4f, 0.01f, 0 },
        { "click", "predelay", -80.0f, click(), 1, -80.0f, 0.0f, 0 },
        { "ctrl-click resets and ignores the drag", "predelay", -80.0f, dragBy (-100.0f, ctrl), 1, 0.0f, 0.0f, 0 },
        { "alt-click resets", "predelay", 120.0f, click (alt), 1, 0.0f, 0.0f, 0 },
        { "double-click: one gesture per press, entry asked once", "predelay", -80.0f, doubleClickWith(), 2, -80.0f, 0.0f, 1 },
        { "ctrl-double-click resets only", "predelay", -80.0f, doubleClickWith (ctrl), 1, 0.0f, 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& p = processor.parameter (c.parameterId);
        // The centre of -1 selects the plain sweep; a knob with a detent gets a normalised value
        // here instead.
        BakeliteKnob knob (p, bubble, { 0.0f, 0.0f }, 44.0f, -1.0f);
        knob.setBounds (0, 0, 66, 66);
        int doubleClicks = 0;
        knob.onDoubleClick = [&] { ++doubleClicks; };
        setPlain (p, c.startPlain);

        GestureCounter counter (p);
        play (knob, c.steps);

        expectGestures (counter, c.gesturePairs);
        EXPECT_NEAR (p.convertFrom0to1 (p.getValue()), c.expectedPlain, c.tolerance);
        EXPECT_EQ (doubleClicks, c.doubleClickCalls);
        // A reset press must leave nothing behind either, or the next press would start in the
        // wrong state.
        EXPECT_FALSE (knob.isDragging());
        EXPECT_FALSE (knob.isResetPending());
    }
}

TEST_F (ControlInteraction, KnobWithCentreValueReachesItAtHalfTravel)
{
    // low_eq_gain -24..12 with its detent at 0 dB: a 120 px drag up from the bottom lands on 0.
    auto& p = processor.parameter ("low_eq_gain");
    // The knob takes its centre as a normalised value, so 0 dB is converted through the
    // parameter's own range.
    const float centre = p.convertTo0to1 (0.0f);
    BakeliteKnob knob (p, bubble, {}, 44.0f, centre);
    knob.setBounds (0, 0, 66, 66);
    setPlain (p, -24.0f);
    GestureCounter counter (p);
    // 120 px is half of the 240 px travel, which must land on the centre wherever 0 dB lies in the
    // range.
    play (knob, dragBy (-120.0f));
    expectGestures (counter, 1);
    EXPECT_NEAR (p.convertFrom0to1 (p.getValue()), 0.0f, 1e-3f);

    // Twelve shift notches move 12 x 0.004 of the travel; fifty plain notches cross the sweep.
    setPlain (p, -24.0f);
    // Separate wheel events, so each starts from the value the last one stored, and errors in
    // converting between value and travel would add up.
    for (int i = 0; i < 12; ++i)
        play (knob, wheelBy (1.0f, shift));
    // Measured as travel, because with a centre value equal steps of the knob are not equal steps
    // of the normalised value.
    EXPECT_NEAR (valueToTravel (centre, knob.currentNormalisedValue()), 0.048f, 1e-4f);
    setPlain (p, -24.0f);
    for (int i = 0; i < 50; ++i)
        play (knob, wheelBy (1.0f));
    EXPECT_NEAR (p.getValue(), 1.0f, 1e-4f);
}

// A drag moves one position per 14 px from the press. A 10 px drag reaches none, so its release
// still steps like a click, while a 14 px drag has already stepped and its release must not.
// Clicks wrap round at the ends (11 to 0), but the wheel stops there and sends no gesture. After a
// reset the rest of the press is ignored: 30 px with alt would otherwise be two positions.
TEST_F (ControlInteraction, SelectorSendsOneGesturePerAction)
{
    // type: 12 positions; the plain value is the index.
    const Case cases[] = {
        { "click steps forward", "type", 3, click(), 1, 4, 0, 0 },
        { "shift-click steps back", "type", 3, click (shift), 1, 2, 0, 0 },
        { "click at the last position wraps", "type", 11, click(), 1, 0, 0, 0 },
        { "shift-click at the first position wraps", "type", 0, click (shift), 1, 11, 0, 0 },
        { "drag 14 px up moves one; release does not step", "type", 3, dragBy (-14.0f), 1, 4, 0, 0 },
        { "drag under 14 px is a click", "type", 3, dragBy (-10.0f), 1, 4, 0, 0 },
        { "shift-drag 14 px down moves one back", "type", 3, dragBy (14.0f, shift), 1, 2, 0, 0 },
        { "wheel up", "type", 3, wheelBy (1.0f), 1, 4, 0, 0 },
        { "wheel down", "type", 3, wheelBy (-1.0f), 1, 2, 0, 0 },
        { "wheel stops at the end", "type", 11, wheelBy (1.0f), 0, 11, 0, 0 },
        { "ctrl-click resets, release does not step", "type", 7, click (ctrl), 1, 0, 0, 0 },
        { "alt-click resets; its drag steps nothing", "type", 7, dragBy (-30.0f, alt), 1, 0, 0, 0 },
        { "reset press released without ctrl does not step", "type", 7, { { Step::down, 0, ctrl }, { Step::up, 0 } }, 1, 0, 0, 0 },
        { "double-click is two clicks", "type", 3, doubleClickWith(), 2, 5, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& p = processor.parameter (c.parameterId);
        StepSelector selector (p, bubble, {}, 12, 80.0f, 2.618f);
        selector.setBounds (0, 0, 102, 102);
        setPlain (p, c.startPlain);

        GestureCounter counter (p);
        play (selector, c.steps);

        expectGestures (counter, c.gesturePairs);
        EXPECT_EQ (selector.currentIndex(), (int) c.expectedPlain);
        EXPECT_FALSE (selector.isDragging());
    }
}

TEST_F (ControlInteraction, SelectorDragStepsDuringTheDrag)
{
    auto& p = processor.parameter ("type");
    StepSelector selector (p, bubble, {}, 12, 80.0f, 2.618f);
    selector.setBounds (0, 0, 102, 102);
    setPlain (p, 3);
    GestureCounter counter (p);
    // No release yet: the step from 3 to 4 must happen during the drag itself.
    play (selector, { { Step::down, 0 }, { Step::drag, -14.0f } });
    EXPECT_EQ (selector.currentIndex(), 4);
    // 42 / 14 = 3 positions, counted from index 3 at the press and not from the current 4, so the
    // result is 6.
    play (selector, { { Step::drag, -42.0f } }); // three positions from the press
    EXPECT_EQ (selector.currentIndex(), 6);
    // 400 px would be 28 positions; the drag stops at the last index, 11, instead of wrapping.
    play (selector, { { Step::drag, -400.0f }, { Step::up, -400.0f } });
    EXPECT_EQ (selector.currentIndex(), 11);
    // The changes were 3 to 4, 4 to 6 and 6 to 11. A jump over several positions is one gesture,
    // and the release adds none.
    expectGestures (counter, 3); // one complete gesture per position reached
}

TEST_F (ControlInteraction, SelectorAnglesSpreadOverHalfSweep)
{
    auto& p = processor.parameter ("type");
    StepSelector three (p, bubble, {}, 3, 40.0f, 0.9f);
    EXPECT_FLOAT_EQ (three.angleForIndex (0), -0.9f);
    EXPECT_FLOAT_EQ (three.angleForIndex (1), 0.0f);
    EXPECT_FLOAT_EQ (three.angleForIndex (2), 0.9f);
    // With a single position there are no gaps to share the sweep between, and dividing by count -
    // 1 would be a division by zero; the angle must be 0.
    StepSelector one (p, bubble, {}, 1, 40.0f, 0.9f);
    EXPECT_FLOAT_EQ (one.angleForIndex (0), 0.0f);
}

// The lever flips on the press, whatever the modifiers, and ignores drag, release and wheel. A
// double-click flips twice, once per press, and ends where it began. On means strictly above 0.5,
// so a click on a value of exactly 0.5 turns it on.
TEST_F (ControlInteraction, LeverSendsOneGesturePerAction)
{
    const Case cases[] = {
        { "click turns off", "power", 1, click(), 1, 0, 0, 0 },
        { "click turns on", "power", 0, click(), 1, 1, 0, 0 },
        { "shift-click flips too", "power", 1, click (shift), 1, 0, 0, 0 },
        { "drag flips on the press only", "power", 1, dragBy (-40.0f), 1, 0, 0, 0 },
        { "ctrl-click flips (a lever has no reset)", "power", 0, click (ctrl), 1, 1, 0, 0 },
        { "alt-click flips", "power", 1, click (alt), 1, 0, 0, 0 },
        { "wheel does nothing", "power", 1, wheelBy (1.0f), 0, 1, 0, 0 },
        { "double-click flips twice", "power", 1, doubleClickWith(), 2, 1, 0, 0 },
        { "value 0.5 counts as off", "probe", 0.5f, click(), 1, 1, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& p = processor.parameter (c.parameterId);
        ChromeLever lever (p, bubble, {});
        lever.setBounds (0, 0, 40, 40);
        setPlain (p, c.startPlain);

        GestureCounter counter (p);
        play (lever, c.steps);

        expectGestures (counter, c.gesturePairs);
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getValue()), c.expectedPlain);
        EXPECT_EQ (lever.isUp(), c.expectedPlain > 0.5f);
    }
}

// The round controls accept points up to and including their radius plus a small margin, so the
// corners of their bounds do not respond.
TEST_F (ControlInteraction, HitAreasFollowTheDiameter)
{
    BakeliteKnob knob (processor.parameter ("size"), bubble, {}, 44.0f, -1.0f);
    knob.setBounds (0, 0, 66, 66);
    StepSelector selector (processor.parameter ("type"), bubble, {}, 12, 80.0f, 2.618f);
    selector.setBounds (0, 0, 102, 102);
    ChromeLever lever (processor.parameter ("power"), bubble, {});
    lever.setBounds (0, 0, 40, 40);

    // Knob: radius 22 + 2 around (33, 33).
    EXPECT_TRUE (knob.hitTest (33, 33));
    EXPECT_TRUE (knob.hitTest (33 + 24, 33));
    EXPECT_FALSE (knob.hitTest (33 + 25, 33));
    EXPECT_FALSE (knob.hitTest (1, 1));
    // Selector: radius 40 + 4 around (51, 51).
    EXPECT_TRUE (selector.hitTest (51, 51 - 44));
    EXPECT_FALSE (selector.hitTest (51, 51 - 45));
    EXPECT_FALSE (selector.hitTest (2, 2));
    // Lever: its whole rectangle.
    EXPECT_TRUE (lever.hitTest (0, 0));
    // 39 is the last pixel of a 40 px side.
    EXPECT_TRUE (lever.hitTest (39, 39));
}

// Plays press, drag and release separately to look at the bubble between them. The 24 px drag is a
// tenth of the travel, 32 ms, so the value goes from -20 to 12 ms and a bubble still showing the
// press value would fail.
TEST_F (ControlInteraction, DragShowsTheBubbleUntilRelease)
{
    auto& p = processor.parameter ("predelay");
    BakeliteKnob knob (p, bubble, { 100.0f, 50.0f }, 44.0f, -1.0f);
    knob.setBounds (0, 0, 66, 66);
    setPlain (p, -20.0f);
    play (knob, { { Step::down, 0 } });
    EXPECT_EQ (bubble.getOwner(), &knob);
    EXPECT_EQ (bubble.getText(), p.getCurrentValueAsText());
    play (knob, { { Step::drag, -24.0f } });
    // Compared as soon as play returns, so the bubble must be updated within the drag call and not
    // by a later message.
    EXPECT_EQ (bubble.getText(), p.getCurrentValueAsText());
    play (knob, { { Step::up, -24.0f } });
    EXPECT_TRUE (bubble.getText().isEmpty());
}
} // namespace
