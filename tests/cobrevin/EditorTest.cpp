/*
 * Exercises the imager's editor by calling its components directly: synthetic mouse events go in,
 * and the processor's parameters, the meter state and the paint caches are read back. Audio
 * reaches the meters in two steps, since a processed block leaves its peaks with the processor and
 * a later update call, given the elapsed seconds by hand, picks them up and moves the levels. The
 * tests therefore depend on the order of block and update, and no real clock affects the
 * ballistics. Meter rows and display geometry are also checked on their own, without an editor.
 */
#include "effects/cobrevin/ui/CobrevinEditor.h"
#include "tests/support/EditorCases.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/TestEnvironment.h"
#include "framework/ui/SegmentCount.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using cobrevin::ui::Display;
using cobrevin::ui::MeterRow;

// Holds one processor and at most one editor per test. The processor is declared first, so it is
// destroyed last and outlives the editor that refers to it.
class ImagerEditor : public testing::Test
{
protected:
    // Runs after the processor member is constructed but before open() builds the editor, so the
    // editor starts without configuration left by an earlier test.
    void SetUp() override { qmtest::clearConfigHome(); }
    ~ImagerEditor() override
    {
        // The destructor body runs before the members are destroyed, so the processor hears of the
        // deletion while the editor still exists. The pointer is null in a test that never called
        // open().
        if (editor != nullptr)
            p.editorBeingDeleted (editor.get());
    }
    CobrevinEditor& open()
    {
        editor = qmtest::createEditorOf<CobrevinEditor> (p);
        return *editor;
    }
    /** One block with the given peak on each output channel (left, right). */
    void block (float left, float right)
    {
        juce::AudioBuffer<float> b (2, 64);
        b.clear();
        // One nonzero sample in a cleared buffer makes the channel's peak exactly the given value.
        // Both channels use the same index, so mid and side see the pair at one instant: 0.5 and
        // 0.25 give a mid of 0.375 and a side of 0.125.
        b.setSample (0, 7, left);
        b.setSample (1, 7, right);
        juce::MidiBuffer midi;
        p.processBlock (b, midi);
    }
    // The event names its own position as the mouse-down position too, so it carries no drag
    // distance. A component must remember where the press was to follow a drag made of these
    // events.
    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {}) const
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                 juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false };
    }

    CobrevinAudioProcessor p;
    std::unique_ptr<CobrevinEditor> editor;
};
} // namespace

// 1040 x 630 at scale 0.81 on a fresh config home; limits half and twice the design; the scale kept.
TEST_F (ImagerEditor, SizeLimitsAndScale)
{
    // The opening size is the design times 0.81 with the fraction dropped: 842.4 x 510.3 becomes
    // 842 x 510. The last pair, 1560 x 945, is 1.5 times the design.
    qmtest::expectEditorSizeLimitsAndScale<CobrevinEditor> (p, { 842, 510, 520, 315, 2080, 1260, 1560, 945 },
                                                            [] (CobrevinEditor& e) -> juce::Component& { return e.getContent(); });
}

TEST (ImagerMeterRow, SegmentsAndReadouts)
{
    MeterRow row;
    // The row spans 36 dB in 24 segments of 1.5 dB, and a partly filled segment counts as lit. So
    // -35.99 dB already lights one, -1.5 dB fills 34.5 / 1.5 = 23, -1.4 dB starts the 24th, and
    // levels above 0 dB stay at 24.
    const struct
    {
        float level;
        int segments;
    } levels[] { { -160.0f, 0 }, { -36.0f, 0 }, { -35.99f, 1 }, { -34.5f, 1 }, { -1.5f, 23 }, { -1.4f, 24 }, { 0.0f, 24 }, { 3.0f, 24 } };
    for (const auto& l : levels)
    {
        row.setLevels (l.level, -150.0f, true);
        EXPECT_EQ (row.getLitSegments(), l.segments) << l.level;
    }
    row.setLevels (0.0f, -3.0f, false);
    EXPECT_EQ (row.getLitSegments(), 0) << "unpowered";

    const juce::Colour amber (0xffffc234), red (0xffff8c72);
    // Holds are blank at -99.5 dB but printed at -99 dB. A value that rounds to zero from below
    // must not show a minus sign, and a positive one gets a plus sign and the red colour. Without
    // power both the text and the colour ignore the hold.
    const struct
    {
        float hold;
        bool powered;
        const char* text;
        juce::Colour colour;
    } readouts[] { { -150.0f, true, "--", amber }, { -99.5f, true, "--", amber }, { -99.0f, true, "-99.0", amber },
                   { -12.34f, true, "-12.3", amber }, { -0.04f, true, "0.0", amber }, { 0.06f, true, "+0.1", red },
                   { 0.4f, true, "+0.4", red }, { -3.0f, false, "--", juce::Colour (0xff675c42) } };
    for (const auto& r : readouts)
    {
        EXPECT_EQ (MeterRow::readoutText (r.hold, r.powered), r.text) << r.hold;
        EXPECT_EQ (MeterRow::readoutColour (r.hold, r.powered).getARGB(), r.colour.getARGB()) << r.hold;
    }
}

// Silence shows nothing; a peak jumps up and falls 24 dB/s (4.8 dB at most per stalled tick); the
// hold stays; clips latch until a row or lamp click; the mid/side flip relabels and clears.
TEST_F (ImagerEditor, MeterBallisticsHoldsAndLatches)
{
    auto& e = open();
    p.prepareToPlay (48000.0, 64);
    e.update (0.033f, false);
    // Channels 0 and 1 are left and right, 2 and 3 mid and side. They start at -150 dB and fall by
    // 24 x 0.033 = 0.792 dB towards the silent reading.
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_NEAR (e.getMeterLevel (ch), -150.0f - 24.0f * 0.033f, 1e-4) << "silence: -160 dB, the level falls";
    EXPECT_EQ (e.getMeterRow (0).getLitSegments(), 0);
    EXPECT_EQ (MeterRow::readoutText (e.getMeterRow (0).getPeakDb(), true), "--");

    block (0.5f, 0.25f);
    e.update (0.033f, false);
    EXPECT_NEAR (e.getMeterLevel (0), -6.0206f, 1e-3);
    EXPECT_NEAR (e.getMeterLevel (1), -12.0412f, 1e-3);
    EXPECT_NEAR (e.getMeterLevel (2), 20.0f * std::log10 (0.375f), 1e-3);
    EXPECT_NEAR (e.getMeterLevel (3), 20.0f * std::log10 (0.125f), 1e-3);
    EXPECT_EQ (e.getMeterRow (0).getLitSegments(), qmfx::ui::litSegments (-6.0206f, -36.0f, 24));

    // No block ran since the last tick, which already took the peak, so only the fall acts: 24 x
    // 0.1 = 2.4 dB.
    e.update (0.1f, false);
    EXPECT_NEAR (e.getMeterLevel (0), -6.0206f - 2.4f, 1e-3);
    // A message thread that stalled for a second counts as 0.2 s: 4.8 dB of fall at most.
    const float before = e.getMeterLevel (0);
    // The two times are in milliseconds, one second apart. The cap sits in secondsBetween, so the
    // editor is handed 0.2 s and falls 24 x 0.2 = 4.8 dB.
    e.update (qmfx::ui::FrameTick::secondsBetween (2000.0, 1000.0), false);
    EXPECT_NEAR (e.getMeterLevel (0), before - 4.8f, 1e-4);
    EXPECT_NEAR (e.getMeterHold (0), -6.0206f, 1e-3) << "the hold stays";

    block (1.0001f, 1.0f);
    e.update (0.033f, false);
    EXPECT_TRUE (e.isClipLatched (0));
    EXPECT_FALSE (e.isClipLatched (1)) << "exactly full scale is not a clip";
    EXPECT_FLOAT_EQ (e.getClipLamp (0).getLit(), 1.0f);
    // A tick without new audio must not release the latch.
    e.update (0.033f, false);
    EXPECT_TRUE (e.isClipLatched (0)) << "latched";
    // The click lands on row 1 while channel 0 is the clipped one: a row clears the latches and
    // holds of the other channel too, not just its own.
    e.getMeterRow (1).mouseDown (mouseAt (e.getMeterRow (1), { 5, 5 }));
    EXPECT_FALSE (e.isClipLatched (0));
    EXPECT_EQ (e.getMeterHold (0), -150.0f);

    block (0.0f, 0.0f);
    // The clip comes in the second of two blocks before a single tick, so the update has to see
    // past the first block.
    block (1.5f, 0.0f);
    e.update (0.033f, false);
    EXPECT_TRUE (e.isClipLatched (0));
    e.getClipLamp (0).mouseDown (mouseAt (e.getClipLamp (0), { 5, 5 }));
    EXPECT_FALSE (e.isClipLatched (0));

    // The meter lever: mid/side labels, its channels, holds and latches cleared, the view kept in the processor.
    block (0.5f, 0.5f);
    e.update (0.033f, false);
    auto& lever = e.getMeterModeLever();
    lever.mouseDown (mouseAt (lever, { 28, 32 }));
    EXPECT_TRUE (p.metersMidSide.load());
    EXPECT_EQ (e.getMeterRow (0).getLabel(), "M");
    EXPECT_EQ (e.getMeterRow (1).getLabel(), "S");
    // Channel 2 feeds row 0 in this view and held about -6 dB from the block before the flip, so
    // -150 dB proves the hold was cleared.
    EXPECT_EQ (e.getMeterHold (2), -150.0f);
    block (0.5f, 0.5f);
    // With zero elapsed time the tick takes the new peaks without any fall. Equal channels give a
    // side of 0.5 x (0.5 - 0.5) = 0, which leaves that hold at its cleared value.
    e.update (0.0f, false);
    EXPECT_GT (e.getMeterRow (0).getLitSegments(), 0) << "a mono signal fills M";
    EXPECT_EQ (MeterRow::readoutText (e.getMeterRow (1).getPeakDb(), true), "--") << "and leaves S empty";
}

// Power off: display dimmed, rows blank, buttons unlit, lamps dark; holds kept for its return.
TEST_F (ImagerEditor, PowerOff)
{
    auto& e = open();
    p.prepareToPlay (48000.0, 64);
    // Button 0 shows this parameter; it is switched on so that there is a light to lose when the
    // power goes.
    qmtest::setPlain (p, "swap", 1.0f);
    block (0.5f, 0.5f);
    e.update (0.033f, false);
    EXPECT_TRUE (e.getButton (0).isLit());
    EXPECT_FLOAT_EQ (e.getPowerLamp().getLit(), 1.0f);

    qmtest::setPlain (p, "power", 0.0f);
    e.update (0.033f, false);
    EXPECT_FALSE (e.getDisplay().isPowered());
    EXPECT_FALSE (e.getButton (0).isLit());
    EXPECT_FLOAT_EQ (e.getPowerLamp().getLit(), 0.0f);
    EXPECT_EQ (e.getMeterRow (0).getLitSegments(), 0);
    EXPECT_FALSE (e.getMeterRow (0).isPowered());
    EXPECT_NEAR (e.getMeterHold (0), -6.0206f, 1e-3);
    // The press must change the parameter even though the button is drawn unlit, so swap goes from
    // 1 back to 0.
    e.getButton (0).mouseDown (mouseAt (e.getButton (0), { 61, 47 }));
    EXPECT_EQ (qmtest::plain (p, "swap"), 0.0f) << "still toggles";

    qmtest::setPlain (p, "power", 1.0f);
    e.update (0.0f, false);
    EXPECT_NEAR (e.getMeterRow (0).getPeakDb(), -6.0206f, 1e-3) << "the hold reappears";
}

// The display repaints when a setting changes, not on every tick.
TEST_F (ImagerEditor, DisplayRepaintsOnlyOnChange)
{
    auto& e = open();
    const int before = e.getDisplayRepaints();
    e.update (0.033f, false);
    e.update (0.033f, false);
    EXPECT_EQ (e.getDisplayRepaints(), before);
    // Every entry changes one setting: the first tick must repaint once and the second, with
    // nothing new, not at all.
    for (const auto& [id, value] : { std::pair { "width", 1.5f }, { "invert_right", 1.0f }, { "power", 0.0f }, { "gain", -3.0f } })
    {
        qmtest::setPlain (p, id, value);
        e.update (0.033f, false);
        EXPECT_EQ (e.getDisplayRepaints(), before + 1) << id;
        e.update (0.033f, false);
        EXPECT_EQ (e.getDisplayRepaints(), before + 1) << id;
        // Puts the setting back to its default so that entries don't build on each other: width
        // returns to 1, gain to 0, and the switches flip, as in power going from 0 to 1. The
        // return is a change as well and costs one more repaint.
        qmtest::setPlain (p, id, value == 1.5f ? 1.0f : value == -3.0f ? 0.0f : 1.0f - value);
        e.update (0.033f, false);
        EXPECT_EQ (e.getDisplayRepaints(), before + 2) << id;
        e.update (0.0f, false);
        const_cast<int&> (before) = e.getDisplayRepaints();
    }
}

// The point lies around (250, 250), its angle set by the balance of the channels and its distance
// by their combined level. At 0 dB the distance is 208.33, so left only, 45 degrees off vertical,
// lands at 250 - 208.33 x 0.7071 = 102.69 on both axes. A pair of 1 and -1 is 3 dB louder and lies
// flat on the base, 229.24 to the left.
TEST (ImagerDisplay, FieldPoints)
{
    const auto at = [] (double l, double r) { return Display::fieldPoint (l, r, 250.0f, 250.0f); };
    const struct
    {
        const char* what;
        Display::FieldPoint point;
        float x, y;
    } rows[] {
        { "left only", at (1.0, 0.0), 102.69f, 102.69f },
        { "centre", at (0.70710678, 0.70710678), 250.0f, 41.67f },
        { "right only", at (0.0, 1.0), 397.31f, 102.69f },
        { "both inverted shows as its twin", at (-1.0, 0.0), 102.69f, 102.69f },
        { "silence at the base", at (0.0, 0.0), 250.0f, 250.0f },
        { "+6 dB on the rim", at (1.4142136, 1.4142136), 250.0f, 0.0f },
        { "opposite signs beyond the diagonal", at (1.0, -1.0), 20.76f, 250.0f },
    };
    for (const auto& r : rows)
    {
        EXPECT_NEAR (r.point.x, r.x, 0.01f) << r.what;
        EXPECT_NEAR (r.point.y, r.y, 0.01f) << r.what;
    }
    // Silence has no finite level in dB, so a floor of -200 stands in for it.
    EXPECT_EQ (at (0.0, 0.0).level, -200.0);
}

// Drags: rotation 400 units across, gain 240 up; alt for asymmetry and width (300 up); shift a
// fifth; a press outside the half disc is not the display's.
TEST_F (ImagerEditor, DisplayDrags)
{
    auto& e = open();
    auto& d = e.getDisplay();
    // The half disc has its centre at (250, 250) and a radius of 250. The corner is about 346
    // away, and y = 251 is just below the base.
    EXPECT_FALSE (d.hitTest (5, 5));
    EXPECT_TRUE (d.hitTest (250, 200));
    EXPECT_FALSE (d.hitTest (250, 251));

    // Each drag starts from the values the previous one left, so the expectations below add up in
    // order and the drags can't be rearranged.
    const auto drag = [&] (juce::ModifierKeys mods, float dx, float dy)
    {
        const juce::Point<float> start (250.0f, 200.0f);
        d.mouseDown (mouseAt (d, start, mods));
        d.mouseDrag (mouseAt (d, start + juce::Point<float> (dx, dy), mods));
        d.mouseUp (mouseAt (d, start + juce::Point<float> (dx, dy), mods));
    };
    const auto normalised = [&] (const char* id) { return p.parameterById (id).getValue(); };

    drag ({}, 200.0f, 0.0f);
    EXPECT_NEAR (qmtest::plain (p, "rotation"), 45.0f, 1e-3);
    // Left by 100 of 400 takes rotation from 1 to 0.75. Down by 120 of 240 takes half of the 24 dB
    // gain range, from 0 to -12 dB.
    drag ({}, -100.0f, 120.0f);
    EXPECT_NEAR (normalised ("rotation"), 0.75f, 1e-5);
    EXPECT_NEAR (qmtest::plain (p, "gain"), -12.0f, 1e-3);
    // Alt moves the other pair: asymmetry goes from 0.5 by -100 / 400 to 0.25, and width from 0.5
    // by 75 / 300 to 0.75.
    drag (juce::ModifierKeys::altModifier, -100.0f, -75.0f);
    EXPECT_NEAR (normalised ("asymmetry"), 0.25f, 1e-5);
    EXPECT_NEAR (normalised ("width"), 0.75f, 1e-5);
    // 400 units would cover the whole range; with shift they add 0.2 to the 0.25 left by the
    // previous drag.
    drag (juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier), 400.0f, 0.0f);
    EXPECT_NEAR (normalised ("asymmetry"), 0.45f, 1e-5) << "a fifth of the range";
}

// Knob, lever and button gestures through the controls.
TEST_F (ImagerEditor, ControlGestures)
{
    auto& e = open();
    auto& width = e.getKnob (0);
    const auto centre = width.getLocalBounds().toFloat().getCentre();
    width.mouseDown (mouseAt (width, centre));
    width.mouseDrag (mouseAt (width, centre + juce::Point<float> (0.0f, -150.0f)));
    width.mouseUp (mouseAt (width, centre + juce::Point<float> (0.0f, -150.0f)));
    EXPECT_NEAR (p.parameterById ("width").getValue(), 1.0f, 1e-5) << "300 units for the whole range";
    // Ctrl is held through the whole gesture. The reset returns width to plain 1, normalised 0.5,
    // and the wheel step below starts from there.
    width.mouseDown (mouseAt (width, centre, juce::ModifierKeys::ctrlModifier));
    width.mouseDrag (mouseAt (width, centre + juce::Point<float> (0.0f, -50.0f), juce::ModifierKeys::ctrlModifier));
    width.mouseUp (mouseAt (width, centre, juce::ModifierKeys::ctrlModifier));
    EXPECT_FLOAT_EQ (qmtest::plain (p, "width"), 1.0f) << "ctrl-click resets, the drag after it does nothing";
    width.mouseWheelMove (mouseAt (width, centre), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    EXPECT_NEAR (p.parameterById ("width").getValue(), 0.52f, 1e-5);
    // The steps accumulate from 0.52. A wheel notch is 0.02, a tenth of that with shift; a shift
    // drag of 200 units adds 0.1, so the whole range would take 2000 units instead of 300.
    const struct
    {
        juce::ModifierKeys mods;
        float dragUp, wheel, expected;
    } gestures[] { { {}, 0.0f, 1.0f, 0.54f },
                   { juce::ModifierKeys::shiftModifier, 0.0f, 1.0f, 0.542f },
                   { juce::ModifierKeys::shiftModifier, 200.0f, 0.0f, 0.642f },
                   { {}, 0.0f, -1.0f, 0.622f } };
    for (const auto& step : gestures)
    {
        if (step.wheel != 0.0f)
            width.mouseWheelMove (mouseAt (width, centre, step.mods), juce::MouseWheelDetails { 0.0f, step.wheel, false, false, false });
        else
        {
            width.mouseDown (mouseAt (width, centre, step.mods));
            width.mouseDrag (mouseAt (width, centre - juce::Point<float> (0.0f, step.dragUp), step.mods));
            width.mouseUp (mouseAt (width, centre - juce::Point<float> (0.0f, step.dragUp), step.mods));
        }
        EXPECT_NEAR (p.parameterById ("width").getValue(), step.expected, 1e-5);
    }
    width.mouseDoubleClick (mouseAt (width, centre));
    EXPECT_TRUE (e.getValueEntry().isVisible()) << "double-click types a value";
    // The knob's hit area is round and ends between 52 and 54.5 units from the centre, so the
    // corners of its bounds don't take the mouse.
    EXPECT_FALSE (width.hitTest ((int) (centre.x + 52.0f + 2.5f), (int) centre.y + 1));
    EXPECT_TRUE (width.hitTest ((int) (centre.x + 52.0f), (int) centre.y));

    auto& inputMode = e.getInputModeLever();
    inputMode.mouseDown (mouseAt (inputMode, { 28, 32 }));
    EXPECT_EQ (qmtest::plain (p, "input_mode"), 1.0f);
    EXPECT_FALSE (inputMode.isUp());
    inputMode.mouseDown (mouseAt (inputMode, { 28, 32 }));
    EXPECT_EQ (qmtest::plain (p, "input_mode"), 0.0f);

    e.getButton (2).mouseDown (mouseAt (e.getButton (2), { 55, 46 }));
    EXPECT_EQ (qmtest::plain (p, "invert_right"), 1.0f);
    EXPECT_FALSE (e.getButton (2).hitTest (3, 3));

    auto& lamp = e.getClipLamp (0);
    // The halo needs more than a trace of light: a level of 0.005 still counts as dark.
    for (const auto& [level, halo] : { std::pair { 0.0f, false }, { 0.005f, false }, { 1.0f, true } })
    {
        lamp.setLit (level);
        EXPECT_EQ (lamp.hasHalo(), halo) << level;
    }

    bool clicked = false;
    e.getPowerLamp().onClick = [&clicked] { clicked = true; };
    e.getPowerLamp().onClick = nullptr;
    e.getPowerLamp().mouseDown (mouseAt (e.getPowerLamp(), { 20, 18 }));
    EXPECT_FALSE (clicked) << "the power lamp does nothing";
    EXPECT_EQ (qmtest::plain (p, "power"), 1.0f);
}

// Faceplate artwork: at least 0.25; kept for a 1.005 move, redrawn at 1.25; dropped on resize.
TEST_F (ImagerEditor, FaceplateCache)
{
    auto& e = open();
    auto& plate = e.getFaceplate();
    const auto paintAt = [&] (float scale)
    {
        // A small target is enough, because the cached artwork's scale follows the transform of
        // the graphics context and not the size of the image painted into.
        juce::Image target (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        plate.paintEntireComponent (g, false);
    };
    paintAt (0.1f);
    EXPECT_FLOAT_EQ (plate.getImageScale(), 0.25f);
    paintAt (1.0f);
    // Comparing JUCE images compares their shared pixel data, not the pixels. Keeping this copy
    // holds the first data alive, so equality later means the artwork was not redrawn.
    const auto first = plate.getImage();
    paintAt (1.005f);
    EXPECT_EQ (plate.getImage(), first) << "kept";
    paintAt (1.25f);
    EXPECT_FLOAT_EQ (plate.getImageScale(), 1.25f);
    // The height must differ from the present one, since JUCE reports a resize only when the size
    // changes. The image then stays invalid until the next paint.
    plate.setSize (1040, 601);
    EXPECT_FALSE (plate.getImage().isValid()) << "dropped on resize";
}
