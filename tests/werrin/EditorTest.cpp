// The compressor's editor: size, limits and scale; the clock runs only while visible and the
// preset bar follows every sixth tick; the meter reading of each choice; the backlight and jewel
// with power; the needle's step response; the controls' gestures and hit areas.
#include "effects/werrin/ui/WerrinEditor.h"
#include "tests/support/EditorCases.h"
#include "tests/support/MeterFrames.h"
#include "tests/support/Signals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Layout = qmfx::ChannelLayout;

// The plain value is normalised but not snapped to the parameter's step here. The id must exist,
// since the looked-up pointer is used unchecked.
void setPlain (WerrinAudioProcessor& p, const char* id, float v)
{
    auto* parameter = p.getParameters().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
}

float plain (WerrinAudioProcessor& p, const char* id) { return p.getParameters().getRawParameterValue (id)->load(); }

// The press position passed to JUCE equals the current position, even for a drag event. A control
// under test therefore has to compare the event's position with the one it saw in mouseDown;
// JUCE's own distance from the drag start would read zero.
juce::MouseEvent event (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0, 0, &c, &c, juce::Time::getCurrentTime(), at,
                             juce::Time::getCurrentTime(), 1, false);
}

juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails w {};
    w.deltaY = deltaY;
    return w;
}

using Opened = qmtest::OpenedEditor<WerrinAudioProcessor, WerrinEditor>;

TEST (WerrinEditor, SizeLimitsAndScale)
{
    // The four width and height pairs share one aspect ratio, 96 to 43.
    const qmtest::EditorSizeLimits sizes { 768, 344, 480, 215, 1920, 860, 1440, 645 };
    qmtest::expectEditorSizeLimitsAndScaleInEachLayout<WerrinAudioProcessor, WerrinEditor> ({ Layout::stereo, Layout::mono }, sizes);
}

TEST (WerrinEditor, ClockRunsWhileVisibleAndTheBarFollowsEverySixthTick)
{
    qmtest::clearConfigHome();
    Opened o;
    auto& e = *o.editor;
    e.setVisible (true);
    EXPECT_TRUE (e.isFrameClockRunning());
    e.setVisible (false);
    EXPECT_FALSE (e.isFrameClockRunning());
    e.setVisible (true);
    EXPECT_TRUE (e.isFrameClockRunning());

    const int start = e.getTickCount();
    o.p.setCurrentProgram (7);
    auto& name = e.getPresetBar().getNameBox().name;
    int refreshedAt = -1;
    // Twelve ticks cover two refresh periods, so a refresh must fall inside wherever the count
    // starts: from 3 it comes at 6, from 6 it comes at 12. If the name never changes, refreshedAt
    // stays -1 and the assertion below fails.
    for (int i = 1; i <= 12 && refreshedAt < 0; ++i)
    {
        e.update (0.016f, false);
        if (name == "Bass - Pinned")
            refreshedAt = e.getTickCount();
    }
    ASSERT_GT (refreshedAt, start);
    EXPECT_EQ (refreshedAt % 6, 0);
    EXPECT_LE (refreshedAt - start, 6);
    qmtest::clearConfigHome();
}

TEST (WerrinEditor, MeterReadingOfEachChoice)
{
    Opened o;
    auto& e = *o.editor;
    struct Row
    {
        float choice;
        float expected;
    };
    // Input and output levels are shown relative to -18 dBFS, so -21 reads -3 and -15 reads +3.
    // Reduction is raised as a positive amount and shown negated, 7.5 as -7.5.
    for (const auto& row : { Row { 0.0f, -21.0f + 18.0f }, Row { 1.0f, -7.5f }, Row { 2.0f, -15.0f + 18.0f } })
    {
        setPlain (o.p, "meter", row.choice);
        o.p.meters.raise (-21.0f, -15.0f, 7.5f);
        EXPECT_FLOAT_EQ (e.meterReading(), row.expected) << row.choice;
    }
    // GR without reduction reads 0 VU.
    setPlain (o.p, "meter", 1.0f);
    o.p.meters.raise (-30.0f, -30.0f, 0.0f);
    EXPECT_FLOAT_EQ (e.meterReading(), 0.0f);
}

// Each choice takes the largest block value since its last frame: on a steady 50 Hz tone (whose
// smoothed square ripples at 100 Hz) every choice reads the same from 32- to 4096-sample blocks.
TEST (WerrinEditor, MeterReadsTheSameAtEveryBlockSize)
{
    const auto tone = qmtest::sine (96000, -12.0, 50.0);
    qmtest::expectSameReadingAtEveryBlockSize (
        [&] (int mode, int blockSize) {
            // A new editor and processor for each run keep the meter state of one block size out
            // of the next.
            Opened o;
            setPlain (o.p, "meter", (float) mode);
            return qmtest::meanFrameReading (
                o.p, tone, blockSize, [&] (float dt) { o.editor->update (dt, false); }, [&] { return o.editor->getMeter().levelDb; });
        },
        { 0, 1, 2 });
}

// The host's bypass and power off show no reduction once faded, however hard the input drives.
TEST (WerrinEditor, ABypassedProcessorShowsNoReduction)
{
    for (const bool viaPower : { false, true })
    {
        Opened o;
        setPlain (o.p, "meter", 1.0f);
        if (viaPower)
            setPlain (o.p, "power", 0.0f);
        else
            o.p.getBypass().setValueNotifyingHost (1.0f);
        float deepest = 0.0f;
        qmtest::playWithFrames (o.p, qmtest::sine (48000, 0.0, 1000.0), 512, [&] (float dt, double played) {
            // levelDb is the value the needle moves towards, so reading it leaves the needle's own
            // lag out of the result.
            o.editor->update (dt, false);
            // The first 50 ms are left out because reduction may still show while the fade runs.
            if (played > 0.05)
                deepest = std::min (deepest, o.editor->getMeter().levelDb);
        });
        EXPECT_EQ (deepest, 0.0f) << (viaPower ? "power" : "bypass");
    }
}

// Power off: needle to the left stop, backlight and jewel out within 0.18 s; on: lit within 0.4 s.
TEST (WerrinEditor, BacklightAndJewelFollowPower)
{
    Opened o;
    auto& e = *o.editor;
    EXPECT_EQ (e.getMeter().lamp, 1.0f);
    EXPECT_EQ (e.getJewel().getLevel(), 1.0f);
    setPlain (o.p, "power", 0.0f);
    int ticks = 0;
    // The limit of 100 ends the loop if the lamp never goes dark; the tick count below then fails.
    while (e.getMeter().lamp > 0.0f && ticks < 100)
        e.update (0.016f, false), ++ticks;
    // The fade advances by a sixtieth of a second per tick, not by the 0.016 passed in: 0.18 x 60
    // is 10.8, so 11 ticks, while steps of 0.016 would need 12. The small subtraction keeps a
    // rounding error in the product from adding a tick, which matters for 0.4 x 60 = 24 below.
    EXPECT_EQ (ticks, (int) std::ceil (0.18f * 60.0f - 1e-3f));
    EXPECT_EQ (e.getJewel().getLevel(), 0.0f);
    // Another 120 ticks give the needle time to fall and settle, as it moves more slowly than the
    // lamp.
    for (int i = 0; i < 120; ++i)
        e.update (0.016f, false);
    EXPECT_NEAR (e.getMeter().needle, -0.0f, 0.021f);

    setPlain (o.p, "power", 1.0f);
    ticks = 0;
    while (e.getMeter().lamp < 1.0f && ticks < 100)
        e.update (0.016f, false), ++ticks;
    EXPECT_EQ (ticks, (int) std::ceil (0.4f * 60.0f - 1e-3f));
    EXPECT_EQ (e.getJewel().getLevel(), 1.0f);

    // An editor opened while unpowered starts dark at the left stop.
    setPlain (o.p, "power", 0.0f);
    auto dark = qmtest::createEditorOf<WerrinEditor> (o.p);
    EXPECT_EQ (dark->getMeter().lamp, 0.0f);
    EXPECT_EQ (dark->getMeter().needle, 0.0f);
    EXPECT_EQ (dark->getJewel().getLevel(), 0.0f);
    // JUCE expects the processor to be told about an editor's end before the editor is destroyed,
    // and dark is still alive here.
    o.p.editorBeingDeleted (dark.get());
}

TEST (WerrinEditor, NeedleStepReachesNinetyNinePercentInAThirdOfASecond)
{
    werrin::ui::VuMeter meter;
    meter.setLevel (-80.0f, 1.0f);
    // Setting levelDb directly only moves the target, so the needle has to travel from rest at the
    // left to 1.0, its position for +3.
    meter.levelDb = 3.0f;
    int reached = -1;
    float highest = 0.0f;
    for (int i = 1; i <= 120; ++i)
    {
        meter.advance (1.0f / 60.0f);
        highest = std::max (highest, meter.needle);
        if (reached < 0 && meter.needle >= 0.99f)
            reached = i;
    }
    EXPECT_NEAR (reached / 60.0f, 0.32f, 0.02f);
    // The needle must overshoot slightly, by 0.7 to 1.5 percent, before it settles on 1.0. A
    // movement without overshoot fails here.
    EXPECT_NEAR (highest - 1.0f, 0.011f, 0.004f);
    EXPECT_NEAR (meter.needle, 1.0f, 1e-3f);
}

TEST (WerrinEditor, KnobGestures)
{
    Opened o;
    auto& e = *o.editor;
    auto& peak = e.getPeakKnob();
    const juce::Point<float> centre (peak.getWidth() / 2.0f, peak.getHeight() / 2.0f);

    struct Drag
    {
        float startValue, dy;
        bool shift;
        float expected;
    };
    // Upward movement is negative y and 200 pixels cover the whole range, so 100 pixels give 50.
    // Shift makes the drag ten times finer. In the last row, 400 pixels down from 100 would reach
    // -100 and is held at 0.
    for (const auto& d : { Drag { 0.0f, -200.0f, false, 100.0f }, Drag { 0.0f, -100.0f, false, 50.0f }, Drag { 0.0f, -200.0f, true, 10.0f },
                           Drag { 100.0f, 400.0f, false, 0.0f } })
    {
        setPlain (o.p, "peak", d.startValue);
        const auto mods = d.shift ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier)
                                  : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        peak.mouseDown (event (peak, centre, mods));
        peak.mouseDrag (event (peak, centre + juce::Point<float> (0.0f, d.dy), mods));
        peak.mouseUp (event (peak, centre + juce::Point<float> (0.0f, d.dy), mods));
        EXPECT_NEAR (plain (o.p, "peak"), d.expected, 0.051f) << d.dy << (d.shift ? " shift" : "");
    }

    // Ctrl-click resets to the default and the drag after it does nothing.
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    setPlain (o.p, "peak", 60.0f);
    peak.mouseDown (event (peak, centre, ctrl));
    // If this drag counted, 80 pixels up would leave the value at 40 instead of 0.
    peak.mouseDrag (event (peak, centre + juce::Point<float> (0.0f, -80.0f), ctrl));
    peak.mouseUp (event (peak, centre, ctrl));
    EXPECT_EQ (plain (o.p, "peak"), 0.0f);

    // Gain wheel: 0.5 dB a notch, stopping at the top; shift steps 0.05 dB, snapped to 0.1.
    auto& gain = e.getGainKnob();
    setPlain (o.p, "gain", 23.6f);
    // 23.6 + 0.5 would be 24.1 and is held at 24.0. The next notch down starts from the held value
    // and so gives 23.5, not 23.6.
    gain.mouseWheelMove (event (gain, centre), wheel (1.0f));
    EXPECT_NEAR (plain (o.p, "gain"), 24.0f, 1e-4f);
    gain.mouseWheelMove (event (gain, centre), wheel (-1.0f));
    EXPECT_NEAR (plain (o.p, "gain"), 23.5f, 1e-4f);

    // The body counts, the corners of the component do not.
    EXPECT_TRUE (peak.hitTest ((int) centre.x + 70, (int) centre.y));
    EXPECT_FALSE (peak.hitTest (1, 1));
}

TEST (WerrinEditor, LeverAndSelectorGestures)
{
    Opened o;
    auto& e = *o.editor;
    auto& hum = e.getHumLever();
    const juce::Point<float> above (32.0f, 10.0f), below (32.0f, 80.0f);
    struct Click
    {
        float from;
        juce::Point<float> at;
        float expected;
    };
    // From top to bottom the lever's positions are 1, 0 and 2, and a click moves it one place
    // towards the clicked half. From 1 a click below therefore stops at 0, and a click beyond
    // either end changes nothing.
    for (const auto& c : { Click { 0.0f, above, 1.0f }, Click { 0.0f, below, 2.0f }, Click { 1.0f, above, 1.0f }, Click { 1.0f, below, 0.0f },
                           Click { 2.0f, below, 2.0f } })
    {
        setPlain (o.p, "hum", c.from);
        hum.mouseDown (event (hum, c.at));
        EXPECT_EQ (plain (o.p, "hum"), c.expected) << c.from << " clicked at " << c.at.y;
    }
    for (auto* lever : { &e.getModeLever(), &e.getPowerLever() })
    {
        const float before = plain (o.p, lever == &e.getModeLever() ? "mode" : "power");
        lever->mouseDown (event (*lever, above));
        lever->mouseDown (event (*lever, below));
        lever->mouseDown (event (*lever, below));
        // Only a change from the starting value is required; which of the two values the lever
        // ends on is not checked.
        EXPECT_NE (plain (o.p, lever == &e.getModeLever() ? "mode" : "power"), before);
    }

    auto& selector = e.getMeterSelector();
    const juce::Point<float> centre (32.0f, 32.0f);
    setPlain (o.p, "meter", 0.0f);
    // Each click advances one position, and the third wraps from 2 back to 0.
    for (const float expected : { 1.0f, 2.0f, 0.0f })
    {
        selector.mouseDown (event (selector, centre));
        selector.mouseUp (event (selector, centre));
        EXPECT_EQ (plain (o.p, "meter"), expected);
    }
    // A drag of 30 px up moves one position clockwise, and the release does not advance again.
    selector.mouseDown (event (selector, centre));
    // The clicks above left the selector at 0, so one step gives 1; a release that also counted as
    // a click would give 2.
    selector.mouseDrag (event (selector, centre + juce::Point<float> (0.0f, -31.0f)));
    selector.mouseUp (event (selector, centre + juce::Point<float> (0.0f, -31.0f)));
    EXPECT_EQ (plain (o.p, "meter"), 1.0f);
    EXPECT_FALSE (selector.hitTest (0, 0));
    EXPECT_TRUE (selector.hitTest (32, 60));
}

TEST (WerrinEditor, JewelRepaintsOnlyForVisibleChanges)
{
    werrin::ui::JewelLamp jewel;
    jewel.setLevel (0.5f);
    // A change of 0.003 is dropped entirely: the stored level stays at 0.5, and the next value is
    // compared with that.
    jewel.setLevel (0.503f);
    EXPECT_EQ (jewel.getLevel(), 0.5f);
    jewel.setLevel (0.51f);
    EXPECT_EQ (jewel.getLevel(), 0.51f);
    // Levels above 1 are clamped.
    jewel.setLevel (3.0f);
    EXPECT_EQ (jewel.getLevel(), 1.0f);
}
} // namespace
