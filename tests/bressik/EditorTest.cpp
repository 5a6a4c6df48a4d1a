// The delay's editor and widgets: the pure functions of the display and meter, the readouts,
// the frame maths, mouse interaction with gestures counted, tap tempo, the filter link and the
// right time field. Runs under Xvfb.
#include "effects/bressik/BressikAudioProcessor.h"
#include "effects/bressik/ui/BressikEditor.h"
#include "effects/bressik/ui/ReadoutText.h"
#include "framework/PlainValues.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/MeterFrames.h"
#include "tests/support/OnScreen.h"
#include "tests/support/Signals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using Layout = qmfx::ChannelLayout;
using namespace bressik::ui;
using Gestures = uitest::GestureCounter;

// Modifier sets for the simulated events; a default-constructed ModifierKeys has no flag set, so
// plain means no key and no button.
const juce::ModifierKeys plain, shift (juce::ModifierKeys::shiftModifier), ctrl (juce::ModifierKeys::ctrlModifier),
    alt (juce::ModifierKeys::altModifier);

using uitest::eventAt;

juce::MouseWheelDetails wheelOf (float dy)
{
    // The empty braces zero the remaining fields, so the event has no horizontal delta and is not
    // reversed.
    juce::MouseWheelDetails w {};
    w.deltaY = dy;
    return w;
}

// Presses at the control's centre, moves vertically by dy in ten equal steps and releases at the
// end point. Negative dy is upwards, which raises a value. The steps matter: a control that
// accumulates movement or counts notches sees several small moves, as from a real mouse, and the
// whole run must still count as one gesture.
template <typename Control>
void drag (Control& c, float dy, juce::ModifierKeys mods = plain)
{
    const auto centre = c.getLocalBounds().toFloat().getCentre();
    c.mouseDown (eventAt (c, centre, mods));
    for (int i = 1; i <= 10; ++i)
        c.mouseDrag (eventAt (c, centre.translated (0.0f, dy * (float) i / 10.0f), mods));
    c.mouseUp (eventAt (c, centre.translated (0.0f, dy), mods));
}

// Gives each test its own stereo processor and, once open() is called, an editor on it. Tests that
// need audio in the first frame prepare and run the processor before they call open().
class DelayEditor : public testing::Test
{
protected:
    // The processor member is already constructed when this runs; the editor comes later, from
    // open() in the test body.
    void SetUp() override { qmtest::clearConfigHome(); }
    void TearDown() override
    {
        // The processor has to hear of the deletion while the editor still exists, so the call
        // comes before the reset. Tests that never open an editor skip it.
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // Meant to be called once per test: a second call would replace the first editor without
    // telling the processor.
    BressikEditor& open()
    {
        editor.reset (dynamic_cast<BressikEditor*> (processor.createEditor()));
        return *editor;
    }

    // The id must name an existing parameter, as the lookup result is dereferenced unchecked.
    juce::RangedAudioParameter& param (const char* id) { return *processor.getParameters().getParameter (id); }
    float valueOf (const char* id) { return qmfx::plainValue (processor.getParameters(), id); }
    void set (const char* id, float v) { processor.setPlainValue (id, v); }

    BressikAudioProcessor processor { Layout::stereo };
    // Declared after the processor so that it is destroyed first; the editor refers to the
    // processor for its whole life.
    std::unique_ptr<BressikEditor> editor;
};

TEST (DelayDisplay, SegmentMasksCellsAndTexts)
{
    struct Mask
    {
        juce::juce_wchar c;
        int mask;
    };
    // Letters that look like digits share their masks (o with 0, s with 5), and a character
    // without a mask of its own, such as the question mark, gives 0 like the space.
    for (const auto& m : { Mask { '0', 63 }, Mask { 'o', 63 }, Mask { '1', 6 }, Mask { '/', 3072 }, Mask { 'b', 4751 }, Mask { 'M', 1334 },
                           Mask { 'T', 4609 }, Mask { ' ', 0 }, Mask { '?', 0 }, Mask { '5', 237 }, Mask { 's', 237 } })
        EXPECT_EQ (segmentMask (m.c), m.mask) << (char) m.c;

    struct Row
    {
        const char* text;
        const char* cells;
        // Index of the cell that carries the decimal point; -1 matches no cell, so the loop then
        // demands that all five points are off.
        int pointAt;
    };
    // Texts are set flush right in five cells. A point takes no cell but joins the character
    // before it: 1/16. fills cells 0 to 4 as a blank and 1/16, with the point on cell 4. A text
    // that is too long loses its front (123456 shows 23456), and a leading point has no character
    // to join and is dropped.
    for (const auto& r : { Row { "0375", " 0375", -1 }, Row { "1/16.", " 1/16", 4 }, Row { "2 BAR", "2 BAR", -1 }, Row { "1/64T", "1/64T", -1 },
                           Row { "123456", "23456", -1 }, Row { ".5", "  5", -1 } })
    {
        const auto cells = digitCells (r.text);
        juce::String shown;
        for (int k = 0; k < 5; ++k)
        {
            shown << juce::String::charToString (cells[(size_t) k].character);
            EXPECT_EQ (cells[(size_t) k].point, k == r.pointAt) << r.text << " cell " << k;
        }
        // Padding the expected text to five cells makes the shorter rows comparable; trailing
        // blanks are trimmed on both sides.
        EXPECT_EQ (shown.trimEnd(), juce::String (r.cells).paddedLeft (' ', 5).trimEnd()) << r.text;
    }

    // Milliseconds are rounded, held to 0 to 9999 and padded to four digits: 3499.6 gives 3500 and
    // -3 gives 0000.
    EXPECT_EQ (formatMilliseconds (375.0f), "0375");
    EXPECT_EQ (formatMilliseconds (12345.0f), "9999");
    EXPECT_EQ (formatMilliseconds (-3.0f), "0000");
    EXPECT_EQ (formatMilliseconds (3499.6f), "3500");
    EXPECT_EQ (noteDisplayName (11), "1/8.");
    EXPECT_EQ (noteDisplayName (19), "2 BAR");
    EXPECT_EQ (noteDisplayName (18), "1 BAR");
    EXPECT_EQ (noteDisplayName (0), "1/64T");
    // An index past the end of the list falls back to the last note, 2 BAR.
    EXPECT_EQ (noteDisplayName (99), "2 BAR");
    EXPECT_EQ (formatWholeNumber (119.6f), "120");
}

// Pins the layout in pixels for a display of 272 × 104. The glass is the bounds less 16 px on each
// side, and the three lamps stand evenly about its middle: 52 - 18.56 = 33.44 and 52 + 18.56 =
// 70.56.
TEST (DelayDisplay, GeometryOnTheEditorsDisplay)
{
    LedDisplay display;
    display.setSize (272, 104);
    const auto l = display.layout();
    EXPECT_EQ (l.glass, juce::Rectangle<float> (16, 16, 240, 72));
    EXPECT_EQ (l.singleRow, juce::Rectangle<float> (24, 29, 174, 46));
    EXPECT_EQ (l.firstRow, juce::Rectangle<float> (48, 23, 150, 25));
    EXPECT_EQ (l.secondRow, juce::Rectangle<float> (48, 56, 150, 25));
    EXPECT_FLOAT_EQ (l.lampX, 210.0f);
    EXPECT_NEAR (l.lampY[0], 33.44f, 1e-3);
    EXPECT_NEAR (l.lampY[1], 52.0f, 1e-3);
    EXPECT_NEAR (l.lampY[2], 70.56f, 1e-3);
    EXPECT_NEAR (digitRowGeometry (l.firstRow).firstX - 14.0f, 74.0f, 0.01f) << "labels centred at x 74";
    // The free function and the component's own layout must agree on the glass, or whatever is
    // drawn from one would not line up with the other.
    EXPECT_EQ (ledGlassArea ({ 0, 0, 272, 104 }), l.glass);
}

TEST (DelayMeter, ScaleAndBallistics)
{
    struct Case
    {
        float db, position;
    };
    // The scale runs from 0 at -20 dB to 1 at +3 dB and is not clamped here: -40 dB gives a little
    // below 0 and +10 dB gives 1.1313. Limiting is left to the needle.
    for (const auto& c : { Case { -20, 0.0f }, Case { 0, 0.6857f }, Case { 3, 1.0f }, Case { -40, -0.0281f }, Case { 10, 1.1313f } })
        EXPECT_NEAR (vuScale (c.db), c.position, 1e-4) << c.db;

    VuMeter meter;
    meter.setSize (170, 98);
    // The pivot is centred (170 / 2 = 85) and lies below the component: 144 - 98 = 46 px under the
    // lower edge.
    EXPECT_EQ (meter.pivot(), juce::Point<float> (85, 144));
    meter.snapTo (-20.0f, 1.0f);
    EXPECT_EQ (meter.needlePosition, 0.0f);
    meter.targetDb = 0.0f;
    float highest = 0.0f;
    // 60 frames of 33 ms are about two seconds, enough for the needle to swing past the mark and
    // settle. The peak is tracked per frame because the final position alone would not show the
    // overshoot.
    for (int frame = 0; frame < 60; ++frame)
    {
        meter.advance (0.033f);
        highest = std::max (highest, meter.needlePosition);
    }
    const float zero = vuScale (0.0f);
    // The overshoot has to be visible yet small: with the mark at 0.6857, the highest position
    // must lie between 0.6877 and 0.7357.
    EXPECT_GT (highest, zero + 0.002f) << "a little overshoot";
    EXPECT_LT (highest, zero + 0.05f);
    EXPECT_NEAR (meter.needlePosition, zero, 1e-3) << "settled";
    meter.targetDb = 10.0f;
    for (int frame = 0; frame < 60; ++frame)
        meter.advance (0.033f);
    // The target of +10 dB would be 1.1313 on the scale, but the needle rests against its upper
    // stop at 1.04.
    EXPECT_NEAR (meter.needlePosition, 1.04f, 1e-3);

    meter.powered = false;
    meter.advance (0.033f);
    // With the power off the backlight fades instead of going out at once; one frame takes 0.033 ×
    // 6 = 0.198 off the full glow.
    EXPECT_NEAR (meter.glow, 1.0f - 0.198f, 1e-4);
    meter.clipLatched = true;
    // A press on the meter clears the clip lamp, whether the meter is powered or not; here it is
    // off.
    meter.mouseDown (eventAt (meter, { 5, 5 }, plain));
    EXPECT_FALSE (meter.clipLatched);
}

// Checks the opening size, the resize limits and which controls exist for each channel layout. The
// opening size is 0.46 of the largest: 2320 × 0.46 = 1067.2 and 860 × 0.46 = 395.6, which round to
// 1067 and 396.
TEST_F (DelayEditor, OpensAtTheDefaultScaleWithTheBuildsControls)
{
    auto& e = open();
    EXPECT_EQ (e.getWidth(), 1067);
    EXPECT_EQ (e.getHeight(), 396);
    const auto& limits = e.getSizer().getConstrainer();
    EXPECT_EQ (limits.getMinimumWidth(), 580);
    EXPECT_EQ (limits.getMaximumWidth(), 2320);
    EXPECT_EQ (limits.getMaximumHeight(), 860);
    EXPECT_NE (e.getRightTimeKnob(), nullptr);
    EXPECT_NE (e.getKey ("dual"), nullptr);
    EXPECT_NE (e.getLeftRightKeys(), nullptr);

    BressikAudioProcessor mono (Layout::mono);
    // The mono build leaves out the controls that need a second channel, and their getters return
    // null, so callers must check before use. The left phase key stays.
    std::unique_ptr<BressikEditor> m (dynamic_cast<BressikEditor*> (mono.createEditor()));
    EXPECT_EQ (m->getRightTimeKnob(), nullptr);
    EXPECT_EQ (m->getKey ("ping_pong"), nullptr);
    EXPECT_EQ (m->getKey ("phase_right"), nullptr);
    EXPECT_EQ (m->getKey ("dual"), nullptr);
    EXPECT_EQ (m->getLeftRightKeys(), nullptr);
    EXPECT_NE (m->getKey ("phase_left"), nullptr);
    mono.editorBeingDeleted (m.get());
}

TEST_F (DelayEditor, ReadoutCases)
{
    auto& e = open();
    auto& d = e.getDisplay();
    struct Case
    {
        int sync;
        bool dual, pingPong;
        const char *main, *second, *mainLabel, *secondLabel;
        bool ms, note, bpm;
    };
    // Sync 2 shows milliseconds, 1 a note with the tempo beside it, 0 a note alone. Dual puts the
    // right channel's value in the second text with L and R labels, displacing the tempo though
    // the BPM lamp stays lit. Ping-pong overrides dual: with both on, the second text is the tempo
    // again.
    const Case cases[] {
        { 2, false, false, "0375", "", "", "", true, false, false },
        { 2, true, false, "0375", "0200", "L", "R", true, false, false },
        { 1, false, false, "1/8.", "120", "", "BPM", false, true, true },
        { 1, true, false, "1/8.", "1/16", "L", "R", false, true, true },
        { 1, true, true, "1/8.", "120", "", "BPM", false, true, true },
        { 0, true, false, "1/8.", "1/16", "L", "R", false, true, false },
        { 0, false, false, "1/8.", "", "", "", false, true, false },
    };
    // Right-hand values that differ from the left ones, so a readout taken from the wrong channel
    // would show: 200 ms gives 0200 and note 7 gives 1/16.
    processor.setSetting ("timeRight", 200.0f);
    processor.setSetting ("noteRight", 7.0f);
    for (const auto& c : cases)
    {
        // Each case sets all three switches, since the editor and processor carry over from the
        // case before.
        set ("sync", (float) c.sync);
        set ("ping_pong", c.pingPong ? 1.0f : 0.0f);
        processor.setSetting ("dual", c.dual ? 1.0f : 0.0f);
        e.update (0.033f, false);
        SCOPED_TRACE (juce::String (c.sync) + (c.dual ? " dual" : "") + (c.pingPong ? " ping-pong" : ""));
        EXPECT_EQ (d.mainText, c.main);
        EXPECT_EQ (d.secondText, c.second);
        EXPECT_EQ (d.mainLabel, c.mainLabel);
        EXPECT_EQ (d.secondLabel, c.secondLabel);
        EXPECT_EQ (d.msLamp, c.ms);
        EXPECT_EQ (d.noteLamp, c.note);
        EXPECT_EQ (d.bpmLamp, c.bpm);
    }
}

// Follows a block's peak through the editor's frame: peak, envelope, decibels, needle target and
// clip latch, then times the tempo lamp. With mix at 0 the output is the dry input, so the peaks
// are known exactly.
TEST_F (DelayEditor, FrameMathsMeterClipAndLamp)
{
    set ("mix", 0.0f);
    processor.prepareToPlay (48000.0, 512);
    auto& e = open();
    juce::MidiBuffer midi;
    const auto play = [&] (float level)
    {
        juce::AudioBuffer<float> b (2, 512);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                b.setSample (c, i, level);
        processor.processBlock (b, midi);
    };
    // With the power off the level is -40 dB whatever the envelope. With it on, 14.99 dB is added
    // to the envelope in decibels, and silence is floored at -140 dB: -140 + 14.99 = -125.01.
    EXPECT_EQ (BressikEditor::meterLevel (0.5f, false), -40.0f);
    EXPECT_NEAR (BressikEditor::meterLevel (1.0f, true), 14.99f, 1e-4);
    EXPECT_NEAR (BressikEditor::meterLevel (0.0f, true), -125.01f, 1e-4);

    play (0.5f);
    e.update (0.033f, false);
    EXPECT_NEAR (e.getMeterEnvelope(), 0.5f, 1e-6);
    // 0.5 is -6.02 dB, so the target is about 8.97 dB.
    EXPECT_NEAR (e.getVuMeter().targetDb, 20.0f * std::log10 (0.5f) + 14.99f, 1e-3);
    // No block has run since the last frame, so there is no new peak and the envelope decays by
    // the frame's own length: 0.5 × exp(-1/3), about 0.358.
    e.update (0.1f, false);
    EXPECT_NEAR (e.getMeterEnvelope(), 0.5f * std::exp (-0.1f / 0.3f), 1e-6) << "300 ms decay";
    EXPECT_FALSE (e.getVuMeter().clipLatched);

    set ("power", 0.0f);
    play (1.0f);
    e.update (0.033f, false);
    EXPECT_FALSE (e.getVuMeter().clipLatched) << "no latching while off";
    EXPECT_EQ (e.getVuMeter().targetDb, -40.0f);
    set ("power", 1.0f);
    // Just under full scale already counts as a clip, while the 0.5 block earlier did not latch.
    play (0.9995f);
    e.update (0.033f, false);
    EXPECT_TRUE (e.getVuMeter().clipLatched);
    e.getVuMeter().mouseDown (eventAt (e.getVuMeter(), { 3, 3 }, plain));
    EXPECT_FALSE (e.getVuMeter().clipLatched);

    // The lamp flashes 70 ms per current delay (the engine's left delay, published per block).
    const double period = e.currentDelaySeconds();
    EXPECT_NEAR (period, processor.getEngine().publishedCurrentDelay() / 48000.0, 1e-6);
    int litFrames = 0, frames = 0;
    // Steps of 1 ms over twenty periods make the share of lit frames a fine measure of the flash
    // length. A delay of 375 ms, for example, would give 0.07 / 0.375, about 0.187.
    for (double t = 0.0; t < 20.0 * period; t += 0.001)
    {
        e.update (0.001f, false);
        litFrames += e.getTapPad().lampLit ? 1 : 0;
        ++frames;
    }
    EXPECT_NEAR ((double) litFrames / frames, 0.07 / period, 0.01);
}

// The peak is published before the editor exists, and no update follows open(): the needle must
// already stand at its target with no velocity, instead of swinging up from rest when the window
// appears.
TEST_F (DelayEditor, FirstFrameSnapsTheNeedle)
{
    set ("mix", 0.0f);
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> b (2, 512);
    b.clear();
    // A single sample on one channel is enough, as the meter works on the peak: 0.25 is -12.04 dB,
    // so the target is about 2.95 dB.
    b.setSample (0, 10, 0.25f);
    juce::MidiBuffer midi;
    processor.processBlock (b, midi);
    auto& e = open();
    EXPECT_NEAR (e.getVuMeter().needlePosition, juce::jlimit (-0.03f, 1.04f, vuScale (BressikEditor::meterLevel (0.25f, true))), 1e-5);
    EXPECT_EQ (e.getVuMeter().needleVelocity, 0.0f);
}

TEST_F (DelayEditor, CopperKnobDragsResetsWheelAndGestures)
{
    auto& e = open();
    auto& knob = *e.getKnob ("feedback");
    auto& p = param ("feedback");
    Gestures g (p);
    set ("feedback", 0.0f);
    // 250 px upwards raise the value by 200, or 0.8 per pixel. With shift the same distance moves
    // it by 25, or 0.1 per pixel, hence 200 down to 175 below.
    drag (knob, -250.0f);
    EXPECT_NEAR (valueOf ("feedback"), 200.0f, 1e-3);
    EXPECT_EQ (g.begins, 1);
    EXPECT_EQ (g.ends, 1);
    drag (knob, 250.0f, shift);
    EXPECT_NEAR (valueOf ("feedback"), 175.0f, 0.01f);

    // ctrl and alt reset as one gesture; the following drag does nothing.
    for (const auto mods : { ctrl, alt })
    {
        set ("feedback", 150.0f);
        const int begins = g.begins;
        drag (knob, -100.0f, mods);
        // 60 is the default. Had the 100 px drag after the reset still counted, the value would
        // have ended above it.
        EXPECT_NEAR (valueOf ("feedback"), 60.0f, 1e-3);
        EXPECT_EQ (g.begins, begins + 1);
        EXPECT_EQ (g.ends, g.begins);
    }
    // A notch moves the value by 2, and with shift by a fifth of that: 60 to 62, then back by 0.4
    // to 61.6. Each notch must also close the gesture it opens.
    knob.mouseWheelMove (eventAt (knob, { 20, 20 }, plain), wheelOf (1.0f));
    EXPECT_NEAR (valueOf ("feedback"), 62.0f, 1e-3);
    knob.mouseWheelMove (eventAt (knob, { 20, 20 }, shift), wheelOf (-1.0f));
    EXPECT_NEAR (valueOf ("feedback"), 61.6f, 1e-3);
    EXPECT_EQ (g.ends, g.begins);
}

TEST_F (DelayEditor, TimeKnobNotesStepPerTwelvePixelsAndStopAtTheEnds)
{
    auto& e = open();
    auto& knob = e.getTimeKnob();
    Gestures g (param ("note"));
    set ("sync", 0.0f);
    set ("note", 11.0f);
    // 36 px at 12 px per note are three steps, 11 to 14, all inside one gesture.
    drag (knob, -36.0f);
    EXPECT_EQ (valueOf ("note"), 14.0f);
    EXPECT_EQ (g.begins, 1);
    EXPECT_EQ (g.ends, 1);
    // 500 px would be some 41 steps; the surplus is discarded at the last note, as it is at note 0
    // for the drag back.
    drag (knob, -500.0f);
    EXPECT_EQ (valueOf ("note"), 19.0f) << "stops at 2 Bars";
    drag (knob, 1000.0f);
    EXPECT_EQ (valueOf ("note"), 0.0f) << "stops at 1/64T";
    knob.mouseDoubleClick (eventAt (knob, { 65, 65 }, plain, 2));
    EXPECT_EQ (valueOf ("note"), 11.0f) << "double-click resets the note";
    knob.mouseWheelMove (eventAt (knob, { 65, 65 }, plain), wheelOf (1.0f));
    EXPECT_EQ (valueOf ("note"), 12.0f);

    set ("sync", 2.0f);
    set ("time", 1.0f);
    // In milliseconds the same knob moves continuously, here by 500 ms over 125 px, which is 4 ms
    // per pixel.
    drag (knob, -125.0f);
    EXPECT_NEAR (valueOf ("time"), 501.0f, 0.5f);
    knob.mouseDoubleClick (eventAt (knob, { 65, 65 }, plain, 2));
    EXPECT_TRUE (e.getValueEntry().isVisible()) << "ms mode: the entry opens";
}

// Goes through the remaining controls by their hit areas and thresholds. Keys, lever and tap pad
// act on the press, so most checks follow mouseDown without a release.
TEST_F (DelayEditor, SelectorsKeysBounceKeysTapPadAndLever)
{
    auto& e = open();
    auto& sync = e.getSyncSelector();
    Gestures g (param ("sync"));
    sync.mouseDown (eventAt (sync, sync.labelCentre (1).translated (12.0f, 0.0f), plain));
    sync.mouseUp (eventAt (sync, sync.labelCentre (1), plain));
    EXPECT_EQ (valueOf ("sync"), 1.0f) << "within 13 px of BPM";
    // Sync is still 1 from the step before, so a hit on this label would show as 2.
    sync.mouseDown (eventAt (sync, sync.labelCentre (2).translated (13.0f, 0.0f), plain));
    sync.mouseUp (eventAt (sync, sync.labelCentre (2), plain));
    EXPECT_EQ (valueOf ("sync"), 1.0f) << "13 px away is not on the label";
    const auto c = sync.knobCentre();
    sync.mouseDown (eventAt (sync, c, plain));
    // Dragging the selector's knob takes 18 px to move one position: 17 px leave it at 1, one
    // pixel more gives 2.
    sync.mouseDrag (eventAt (sync, c.translated (0.0f, -17.0f), plain));
    EXPECT_EQ (valueOf ("sync"), 1.0f);
    sync.mouseDrag (eventAt (sync, c.translated (0.0f, -18.0f), plain));
    EXPECT_EQ (valueOf ("sync"), 2.0f);
    sync.mouseUp (eventAt (sync, c, plain));
    EXPECT_EQ (g.begins, g.ends);
    sync.mouseDoubleClick (eventAt (sync, c, plain, 2));
    EXPECT_EQ (valueOf ("sync"), 0.0f);

    auto& lofi = *e.getKey ("lofi");
    lofi.mouseDown (eventAt (lofi, { 30, 20 }, plain));
    EXPECT_EQ (valueOf ("lofi"), 1.0f);
    lofi.mouseDown (eventAt (lofi, { 30, 20 }, ctrl));
    EXPECT_EQ (valueOf ("lofi"), 0.0f) << "ctrl toggles like a plain click";
    auto& link = *e.getKey ("filterLink");
    link.mouseDown (eventAt (link, { 30, 20 }, plain));
    EXPECT_TRUE (processor.getFilterLink());
    auto& bounce = *e.getLeftRightKeys();
    bounce.mouseDown (eventAt (bounce, { 33.0f, 20.0f }, plain));
    EXPECT_TRUE (processor.getBounceFrom()) << "the half-width point selects R";
    bounce.mouseDown (eventAt (bounce, { 32.9f, 20.0f }, plain));
    EXPECT_FALSE (processor.getBounceFrom());

    auto& lever = e.getPowerLever();
    Gestures power (param ("power"));
    lever.mouseDown (eventAt (lever, { 30, 30 }, plain));
    EXPECT_EQ (valueOf ("power"), 0.0f);
    EXPECT_EQ (power.begins, 1);
    EXPECT_EQ (power.ends, 1);
    // The lever changes the parameter at once, but the display and keys learn of it in the next
    // frame.
    e.update (0.033f, false);
    EXPECT_FALSE (e.getDisplay().powered);
    EXPECT_FALSE (e.getKey ("lofi")->powered);

    // The tap counts at the press.
    set ("sync", 2.0f);
    auto& pad = e.getTapPad();
    set ("time", 375.0f);
    pad.mouseDown (eventAt (pad, { 50, 50 }, plain));
    EXPECT_TRUE (pad.pressed);
    pad.mouseUp (eventAt (pad, { 50, 50 }, plain));
    // Read after the press, so it is slightly later than the tap the pad recorded. The interval
    // below is therefore a little over 500 ms, which the 2 ms tolerance allows for.
    const double pressedAt = BressikEditor::tapNow();
    EXPECT_FALSE (pad.pressed);
    // The press was the first tap: a second one 500 ms after it sets the time.
    e.handleTap (pressedAt + 500.0);
    EXPECT_NEAR (valueOf ("time"), 500.0f, 2.0f);
}

// Two taps set whatever the sync mode makes adjustable: the time in milliseconds, the tempo for
// the chosen note, or the note nearest the interval.
TEST_F (DelayEditor, TapTempoTable)
{
    auto& e = open();
    struct Case
    {
        int sync, note;
        double first, second;
        const char* id;
        float expected;
    };
    // In tempo mode the interval is one chosen note: 500 ms is 120 BPM for a quarter (13), but 60
    // / 0.5 × 0.75 = 90 BPM for a dotted eighth (11). In note mode the expected notes fit 120 BPM,
    // not the tempo parameter set to 200 below: 375 ms is a dotted eighth, 250 ms an eighth. The
    // last two cases reach the tempo limits: 100 ms would be 600 BPM and is held to 300, while
    // 3000 ms as 1/64T is held to 30.
    const Case cases[] {
        { 2, 11, 1000, 1500, "time", 500.0f },     { 1, 13, 1000, 1500, "tempo", 120.0f }, { 1, 11, 1000, 1500, "tempo", 90.0f },
        { 0, 11, 1000, 1500, "note", 13.0f },      { 0, 13, 1000, 1375, "note", 11.0f },   { 0, 13, 1000, 1250, "note", 10.0f },
        { 2, 11, 1000, 4500, "time", 3500.0f },    { 1, 13, 1000, 1100, "tempo", 300.0f }, { 1, 0, 1000, 4000, "tempo", 30.0f },
    };
    double clock = 100000.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.second - c.first));
        set ("sync", (float) c.sync);
        set ("note", (float) c.note);
        // Starting values that differ from the expected results, so taps that did nothing could
        // not pass.
        set ("time", 375.0f);
        set ("tempo", 200.0f);
        clock += 10000.0; // far from the previous tap: starts anew
        e.handleTap (clock + c.first);
        e.handleTap (clock + c.second);
        EXPECT_NEAR (valueOf (c.id), c.expected, 0.01f);
    }
    // 3600 ms starts anew; the next tap within 3500 ms counts.
    set ("sync", 2.0f);
    set ("time", 375.0f);
    clock += 10000.0;
    e.handleTap (clock);
    e.handleTap (clock + 3600.0);
    EXPECT_EQ (valueOf ("time"), 375.0f);
    e.handleTap (clock + 3600.0 + 800.0);
    EXPECT_NEAR (valueOf ("time"), 800.0f, 0.01f);
}

// With the link on, dragging one cut moves the other by the same ratio. The pair starts at 100 and
// 5000 Hz, a ratio of 50, and that ratio must hold until one of them meets its limit.
TEST_F (DelayEditor, FilterLinkMovesTheCutsUnderACommonRatio)
{
    auto& e = open();
    processor.setSetting ("filterLink", 1.0f);
    set ("low_cut", 100.0f);
    set ("high_cut", 5000.0f);
    Gestures lowG (param ("low_cut")), highG (param ("high_cut"));
    auto& low = *e.getKnob ("low_cut");
    const auto centre = low.getLocalBounds().toFloat().getCentre();
    // Drag until the low cut reaches 200 Hz.
    low.mouseDown (eventAt (low, centre, plain));
    float y = centre.y;
    // Steps of a twentieth of a pixel stop the drag close to 200 Hz. The loop ends only through
    // the value, so a knob that did not respond would hang the test.
    while (valueOf ("low_cut") < 200.0f)
        low.mouseDrag (eventAt (low, { centre.x, y -= 0.05f }, plain));
    EXPECT_NEAR (valueOf ("high_cut") / valueOf ("low_cut"), 50.0f, 0.5f);
    // The same drag goes on for another 400 px. The high cut stops at 20000 Hz, and the low cut
    // must stop with it at 20000 / 50 = 400 Hz instead of running on and breaking the ratio.
    for (int i = 0; i < 400; ++i)
        low.mouseDrag (eventAt (low, { centre.x, y -= 1.0f }, plain));
    low.mouseUp (eventAt (low, { centre.x, y }, plain));
    EXPECT_NEAR (valueOf ("high_cut"), 20000.0f, 1.0f);
    EXPECT_NEAR (valueOf ("low_cut"), 400.0f, 1.0f);
    // One drag is one gesture on each of the two parameters, however many moves it has and even
    // while both are held at the limit.
    EXPECT_EQ (lowG.begins, 1);
    EXPECT_EQ (lowG.ends, 1);
    EXPECT_EQ (highG.begins, 1);
    EXPECT_EQ (highG.ends, 1);

    // With the high cut at its top end the low cut moves alone; wheel and reset move one cut.
    set ("high_cut", 20100.0f);
    drag (low, -20.0f);
    EXPECT_EQ (valueOf ("high_cut"), 20100.0f);
    set ("high_cut", 5000.0f);
    low.mouseWheelMove (eventAt (low, centre, plain), wheelOf (1.0f));
    EXPECT_NEAR (valueOf ("high_cut"), 5000.0f, 0.01f);
    drag (low, 0.0f, ctrl);
    EXPECT_NEAR (valueOf ("high_cut"), 5000.0f, 0.01f);
    // The ctrl reset puts the low cut at its default of 19 Hz while the high cut stays put.
    EXPECT_EQ (valueOf ("low_cut"), 19.0f);
}

TEST_F (DelayEditor, RightTimeField)
{
    auto& e = open();
    // A text field can take the keyboard focus only when it is showing in a window on the desktop.
    qmtest::showOnDesktop (e);
    set ("sync", 2.0f);
    processor.setSetting ("timeRight", 375.0f);
    auto& knob = *e.getRightTimeKnob();
    auto& field = knob.getTypingField();
    const auto press = [&] (int key)
    {
        field.keyPressed (juce::KeyPress (key));
        // The field tells its listeners from the message loop.
        qmtest::pumpUntil ([&] { return ! field.isVisible(); }, 2000);
    };
    struct Case
    {
        const char* typed;
        float expected;
    };
    // Each entry builds on the last. Text without a number leaves the 375 ms alone, 5000 is held
    // to the 3500 ms maximum, and a value in seconds is converted, so 0.5 s gives 500.
    for (const auto& c : { Case { "abc", 375.0f }, Case { "5000", 3500.0f }, Case { "0.5 s", 500.0f } })
    {
        knob.mouseDoubleClick (eventAt (knob, { 37, 37 }, plain, 2));
        ASSERT_TRUE (field.isVisible());
        field.setText (c.typed);
        press (juce::KeyPress::returnKey);
        EXPECT_FALSE (field.isVisible());
        EXPECT_EQ (processor.getTimeRight(), c.expected) << c.typed;
    }
    knob.mouseDoubleClick (eventAt (knob, { 37, 37 }, plain, 2));
    field.setText ("900");
    press (juce::KeyPress::escapeKey);
    EXPECT_FALSE (field.isVisible());
    // Escape discards the typed 900; 500 is what the last entry of the table left behind.
    EXPECT_EQ (processor.getTimeRight(), 500.0f);

    // A click on the stage away from the field closes it unchanged.
    knob.mouseDoubleClick (eventAt (knob, { 37, 37 }, plain, 2));
    ASSERT_TRUE (field.isVisible());
    field.setText ("900");
    uitest::clickAt (e, { 150.0f, 330.0f });
    qmtest::pumpUntil ([&] { return ! field.isVisible(); }, 2000);
    EXPECT_FALSE (field.isVisible());
    EXPECT_EQ (processor.getTimeRight(), 500.0f);
}
} // namespace

namespace
{
// Frames on the message thread against the audio loop on its own thread: the editor reads only
// atomics the audio thread publishes (run under ThreadSanitizer to see it).
TEST_F (DelayEditor, FramesAgainstTheAudioLoop)
{
    // Preparation and the opening of the editor are done before the thread starts, so the two
    // threads overlap only in processBlock and update.
    processor.prepareToPlay (48000.0, 256);
    auto& e = open();
    std::atomic<bool> done { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> b (2, 256);
        juce::MidiBuffer midi;
        // 2000 blocks of 256 samples are about 10.7 s of sound, processed as fast as the thread
        // can go. The sine's phase runs on across blocks.
        for (int block = 0; block < 2000; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    b.setSample (c, i, 0.3f * std::sin (0.01f * (float) (i + block * 256)));
            processor.processBlock (b, midi);
        }
        done = true;
    });
    int frames = 0;
    while (! done)
    {
        e.update (0.033f, false);
        ++frames;
    }
    // Joined before the locals the thread captured by reference go out of scope.
    audio.join();
    EXPECT_GT (frames, 0);
    EXPECT_GT (e.currentDelaySeconds(), 0.0f);
}
} // namespace

// The VU meter takes the largest peak since its last frame: on a steady 100 Hz tone at -18 dBFS
// (the delay dry only) it reads the same from 32- to 4096-sample blocks.
TEST (BressikMeter, ReadsTheSameAtEveryBlockSize)
{
    qmtest::clearConfigHome();
    const auto tone = qmtest::sine (96000, -18.0, 100.0);
    qmtest::expectSameReadingAtEveryBlockSize (
        [&] (int, int blockSize)
        {
            // A fresh processor and editor for each block size, so no envelope or delay content
            // carries over from one reading to the next.
            BressikAudioProcessor p (qmfx::ChannelLayout::stereo);
            p.setPlainValue ("mix", 0.0f);
            std::unique_ptr<BressikEditor> editor (dynamic_cast<BressikEditor*> (p.createEditor()));
            // Reads the needle's target rather than its position, which keeps the needle's swing
            // out of the mean.
            const auto mean = qmtest::meanFrameReading (
                p, tone, blockSize, [&] (float dt) { editor->update (dt, false); }, [&] { return editor->getVuMeter().targetDb; });
            p.editorBeingDeleted (editor.get());
            return mean;
        },
        { 0 });
}
