/*
 * Checks how a ParamControl ties a parameter to mouse input and to a value bubble shared between
 * controls. ResetKnob adds just enough behaviour to make the base class usable, and ControlFixture
 * supplies the processor and the bubble. Changes go both ways: tests set the parameter and wait
 * with pumpUntil for the control to follow, or act on the control and count with GestureCounter
 * what reaches the parameter. Some tests call the mouse handlers directly; the click test needs a
 * window on the desktop.
 */
#include "framework/ui/FamilyFont.h"
#include "framework/ui/ParamControl.h"
#include "tests/support/TestEnvironment.h"
#include "tests/framework/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace qmfx::ui;

/** The smallest real control: a ctrl/alt click resets, nothing else sends values. */
class ResetKnob : public ParamControl
{
public:
    using ParamControl::ParamControl;

    void mouseDown (const juce::MouseEvent& e) override
    {
        // Other clicks are dropped here, so a plain or shift click must leave the parameter alone.
        if (isResetClick (e.mods))
            resetToDefault();
    }

    void valueChanged() override
    {
        ++deliveries;
        // The base version still has to run, so that counting does not change how the control
        // behaves.
        ParamControl::valueChanged();
    }

    // Set to 0 only after the base constructor has finished, so it counts deliveries to the
    // complete knob alone.
    int deliveries = 0;
};

TEST (ValueBubble, BoundsAreTheTextWidthPlusSixteenCentredOnTheAnchor)
{
    // Has to match the bubble's own font in size and kerning, or the measured widths would differ
    // from the box.
    const auto font = familyFont (12.5f, 0.04f);
    for (const char* text : { "-12.0 dB", "250 ms", "HALL", "" })
    {
        SCOPED_TRACE (text);
        const float w = font.getStringWidthFloat (text);
        // The box is 18 high around the anchor, here from 41 to 59. Even an empty text gets a box,
        // 16 wide from 92 to 108.
        const auto box = ValueBubble::bubbleBounds (text, { 100.0f, 50.0f });
        EXPECT_FLOAT_EQ (box.getWidth(), w + 16.0f);
        EXPECT_FLOAT_EQ (box.getX(), 100.0f - 0.5f * (w + 16.0f));
        EXPECT_FLOAT_EQ (box.getRight(), 100.0f + 0.5f * (w + 16.0f));
        EXPECT_FLOAT_EQ (box.getY(), 41.0f);
        EXPECT_FLOAT_EQ (box.getBottom(), 59.0f);
    }
}

TEST (ValueBubble, PaintsOnlyAShownTextInsideItsBoxAndIgnoresTheMouse)
{
    ValueBubble bubble (juce::Colour (0xffffe2a0));
    bubble.setSize (200, 100);
    // Both start as true, so the checks pass only if the call really writes false.
    bool clicks = true, childClicks = true;
    bubble.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    // Paints into a clear image without any window, so each call shows the bubble's present state
    // alone.
    const auto render = [&bubble]
    {
        juce::Image image (juce::Image::ARGB, 200, 100, true);
        juce::Graphics g (image);
        bubble.paintEntireComponent (g, true);
        return image;
    };
    // With a tolerance of 256, more than two channel values can ever differ, inkBounds accepts any
    // pixel that is not fully transparent. The colour itself does not matter.
    const auto anything = juce::Colour (0x80808080);

    bubble.show ("", { 100.0f, 50.0f });
    EXPECT_TRUE (uitest::inkBounds (render(), anything, 256).isEmpty());

    bubble.show ("-12.0 dB", { 100.0f, 50.0f });
    const auto ink = uitest::inkBounds (render(), anything, 256);
    const auto box = ValueBubble::bubbleBounds ("-12.0 dB", { 100.0f, 50.0f }).getSmallestIntegerContainer();
    EXPECT_TRUE (box.contains (ink));
    // The box was widened to whole pixels, so its outermost column may be covered too thinly to
    // count. One pixel less is accepted.
    EXPECT_GE (ink.getWidth(), box.getWidth() - 1);
    EXPECT_GE (ink.getHeight(), box.getHeight() - 1);
    // Text colour shows inside the dark box.
    EXPECT_FALSE (uitest::inkBounds (render(), juce::Colour (0xffffe2a0), 30).isEmpty());
}

struct ControlFixture : ::testing::Test
{
    // Processor and bubble belong to the fixture, so they outlive the knobs that each test makes
    // on its stack and that refer to them.
    uitest::TestProcessor processor;
    ValueBubble bubble { juce::Colour (0xffffe2a0) };
};

TEST_F (ControlFixture, ConstructionDeliversTheCurrentValueAndNamesTheControl)
{
    // Set before the knob exists, so the knob must fetch the value itself; no later change notice
    // brings it.
    processor.time->setValueNotifyingHost (processor.time->convertTo0to1 (120.0f));
    ResetKnob knob (*processor.time, bubble, { 10.0f, 20.0f });

    EXPECT_FLOAT_EQ (knob.getValue(), 120.0f);
    EXPECT_EQ (knob.deliveries, 0); // the construction delivery ran the base's default
    // NumberParameter uses its id as its name too, so the title is the same word as the id.
    EXPECT_EQ (knob.getTitle(), "time");
    EXPECT_FALSE (knob.isHovered());
    EXPECT_FALSE (knob.isDragging());
}

TEST_F (ControlFixture, BubbleOwnerHandOver)
{
    ResetKnob a (*processor.gain, bubble, { 40.0f, 10.0f });
    ResetKnob b (*processor.time, bubble, { 140.0f, 10.0f });

    a.mouseEnter (uitest::eventOn (a));
    EXPECT_EQ (bubble.getOwner(), &a);
    EXPECT_EQ (bubble.getText(), processor.gain->getCurrentValueAsText());
    EXPECT_EQ (bubble.getAnchor(), juce::Point<float> (40.0f, 10.0f));

    // B takes the bubble while A still counts as hovered, as when the enter of one control arrives
    // before the exit of the other.
    b.mouseEnter (uitest::eventOn (b));
    EXPECT_EQ (bubble.getOwner(), &b);

    // A no longer owns the bubble and cannot hide B's text.
    a.mouseExit (uitest::eventOn (a));
    EXPECT_EQ (bubble.getText(), processor.time->getCurrentValueAsText());
    EXPECT_EQ (bubble.getOwner(), &b);

    b.mouseExit (uitest::eventOn (b));
    EXPECT_TRUE (bubble.getText().isEmpty());
    EXPECT_EQ (bubble.getOwner(), nullptr);
}

TEST_F (ControlFixture, BubbleFollowsAutomationOnlyWhileHovered)
{
    ResetKnob knob (*processor.gain, bubble, { 40.0f, 10.0f });

    // Nothing hovers over the knob yet, so its value must follow while the bubble stays empty.
    processor.gain->setValueNotifyingHost (processor.gain->convertTo0to1 (3.0f));
    qmtest::pumpUntil ([&] { return std::abs (knob.getValue() - 3.0f) < 1.0e-3f; });
    EXPECT_FLOAT_EQ (knob.getValue(), 3.0f);
    EXPECT_TRUE (bubble.getText().isEmpty());

    knob.mouseEnter (uitest::eventOn (knob));
    // Now the knob owns the bubble, so the same kind of change must also renew the text, with one
    // decimal and the unit.
    processor.gain->setValueNotifyingHost (processor.gain->convertTo0to1 (-7.5f));
    qmtest::pumpUntil ([&] { return std::abs (knob.getValue() + 7.5f) < 1.0e-3f; });
    EXPECT_FLOAT_EQ (knob.getValue(), -7.5f);
    EXPECT_EQ (bubble.getText(), "-7.5 dB");
    EXPECT_GE (knob.deliveries, 2);
}

TEST_F (ControlFixture, CompleteGestureOnlyForARealChange)
{
    ResetKnob knob (*processor.gain, bubble, {});
    uitest::GestureCounter counter (*processor.gain);

    knob.setValueAsCompleteGesture (6.0f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (counter.values, 1);
    EXPECT_FLOAT_EQ (processor.gain->get(), 6.0f);

    // Setting 6 again is no change. The first reset goes from 6 to 0 and makes the second gesture;
    // the next one finds the default already there and sends nothing.
    knob.setValueAsCompleteGesture (6.0f);
    knob.resetToDefault();
    knob.resetToDefault();
    EXPECT_EQ (counter.begins, 2);
    EXPECT_EQ (counter.ends, 2);
    EXPECT_EQ (counter.values, 2);
    EXPECT_FLOAT_EQ (processor.gain->get(), 0.0f);
}

TEST_F (ControlFixture, CtrlOrAltClickResetsToTheDefaultAsOneGesture)
{
    uitest::DesktopWindow window (200, 100);
    ResetKnob knob (*processor.time, bubble, {});
    // The knob covers 20 to 80 both ways, so the clicks at (50, 50) land in its middle.
    knob.setBounds (20, 20, 60, 60);
    window.addAndMakeVisible (knob);
    uitest::GestureCounter counter (*processor.time);

    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        bool resets;
    };
    const Case cases[] = {
        { "ctrl", juce::ModifierKeys (juce::ModifierKeys::ctrlModifier), true },
        { "alt", juce::ModifierKeys (juce::ModifierKeys::altModifier), true },
        { "ctrl+shift", juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier), true },
        { "plain", juce::ModifierKeys(), false },
        { "shift", juce::ModifierKeys (juce::ModifierKeys::shiftModifier), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // 40 is away from the default of 250, so a reset is visible in the value as well as in the
        // counts.
        processor.time->setValueNotifyingHost (processor.time->convertTo0to1 (40.0f));
        qmtest::pumpUntil ([&] { return std::abs (knob.getValue() - 40.0f) < 1.0e-3f; });
        // Cleared only now, because setting the start value above has itself been counted.
        counter.begins = counter.ends = counter.values = 0;

        uitest::clickAt (window, { 50.0f, 50.0f }, c.mods);
        qmtest::drainMessages();

        EXPECT_EQ (counter.begins, c.resets ? 1 : 0);
        EXPECT_EQ (counter.ends, c.resets ? 1 : 0);
        EXPECT_EQ (counter.values, c.resets ? 1 : 0);
        EXPECT_FLOAT_EQ (processor.time->get(), c.resets ? 250.0f : 40.0f);
        EXPECT_FLOAT_EQ (knob.getValue(), c.resets ? 250.0f : 40.0f);
    }

    // At the default already, a reset click sends nothing.
    processor.time->setValueNotifyingHost (static_cast<juce::RangedAudioParameter*> (processor.time)->getDefaultValue());
    qmtest::pumpUntil ([&] { return std::abs (knob.getValue() - 250.0f) < 1.0e-3f; });
    counter.begins = counter.ends = counter.values = 0;
    uitest::clickAt (window, { 50.0f, 50.0f }, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    uitest::clickAt (window, { 50.0f, 50.0f }, juce::ModifierKeys (juce::ModifierKeys::altModifier));
    EXPECT_EQ (counter.begins + counter.ends + counter.values, 0);
}

TEST_F (ControlFixture, ResetGoesToTheLegalDefaultOfAChoice)
{
    // Moved to the last choice before the counter is attached, so the counts below come from the
    // reset alone.
    processor.mode->setValueNotifyingHost (processor.mode->convertTo0to1 (2.0f));
    ResetKnob knob (*processor.mode, bubble, {});
    uitest::GestureCounter counter (*processor.mode);

    knob.mouseDown (uitest::eventOn (knob, juce::ModifierKeys (juce::ModifierKeys::altModifier)));
    EXPECT_EQ (processor.mode->getIndex(), 0);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.values, 1);
}

juce::MouseWheelDetails wheelNotch (float deltaY)
{
    // The braces zero the other fields, so the notch has no sideways movement and no flags set.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    return wheel;
}

// A step finer than the parameter's 0.1 dB interval (shift's) still reaches the next 0.1 dB, each
// way; a coarser one moves as far as it says; at the range's end it stays.
TEST_F (ControlFixture, AWheelStepReachesTheNextLegalValueAndStopsAtTheEnd)
{
    ResetKnob knob (*processor.gain, bubble, {});
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    struct Case
    {
        float from, deltaY;
        bool fine;
        float expected;
    };
    // The step sizes passed below are shares of the 48 dB range. 0.1 of it is 4.8 dB, while 0.001
    // is 0.048 dB, which would round back to the old value; hence the expected move by a full 0.1.
    const Case cases[] = {
        { 0.0f, 0.1f, true, 0.1f },
        { 0.0f, -0.1f, true, -0.1f },
        { 0.0f, 0.1f, false, 4.8f },
        { 24.0f, 0.1f, true, 24.0f },
        { -24.0f, -0.1f, true, -24.0f },
    };
    for (const auto& c : cases)
    {
        knob.setValueAsCompleteGesture (c.from);
        knob.stepWheel (uitest::eventOn (knob, c.fine ? shift : juce::ModifierKeys()), wheelNotch (c.deltaY), 0.1f, 0.001f);
        // Values pass through the 0 to 1 range as floats, so a tenth of a decibel is not met
        // exactly.
        EXPECT_NEAR (processor.gain->get(), c.expected, 1e-4f) << c.from << " " << c.deltaY << (c.fine ? " fine" : "");
    }
}
} // namespace
