// The vocal compressor's editor: size, meter maths on injected engine meters, linked faders, the
// value entry, the widgets' mouse rules and the faceplate texture.
#include "effects/tirravel/ui/FaceplateTexture.h"
#include "effects/tirravel/ui/MeterMaths.h"
#include "effects/tirravel/ui/TirravelEditor.h"
#include "tests/support/MeterFrames.h"
#include "tests/support/Signals.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tirravel/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace tirravel::test
{
namespace
{
// Drives the editor and its widgets directly, mostly without playing audio. Tests put values into
// the processor's meters, call update with a time step, send made-up mouse events to the widgets,
// and read back positions, texts and plain parameter values. An editor takes waiting meter values
// when it opens, so it matters whether they are injected before or after that. Each editor belongs
// to the test and is announced to the processor as going away before it is destroyed. The last
// test plays real signals through the processor, with editor frames in between, to check the
// meters from end to end.
const juce::ModifierKeys none, shift (juce::ModifierKeys::shiftModifier), ctrl (juce::ModifierKeys::ctrlModifier),
    alt (juce::ModifierKeys::altModifier);

// The left button is added to whatever modifiers are passed, so callers name just shift, ctrl or
// alt. The press position is set to the current position, which makes JUCE's own drag distance
// zero in each event. A widget tested with these events has to remember for itself where a drag
// began.
juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             pos,
             mods.withFlags (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, clicks, false };
}

class Editor : public ::testing::Test
{
protected:
    // An editor scale saved by an earlier test would change the size at which the next editor
    // opens, so each test starts without saved settings.
    void SetUp() override { qmtest::clearConfigHome(); }

    // Calls createEditor itself, so the processor doesn't record the result as its active editor.
    // The test owns it, and two can exist at once, as the readout test needs. The result is null
    // if the processor returns another type of editor.
    std::unique_ptr<TirravelEditor> open (TirravelAudioProcessor& p)
    {
        return std::unique_ptr<TirravelEditor> (dynamic_cast<TirravelEditor*> (p.createEditor()));
    }

    void close (TirravelAudioProcessor& p, std::unique_ptr<TirravelEditor>& e)
    {
        // The processor has to be told while the pointer is still valid, so this comes before the
        // reset.
        p.editorBeingDeleted (e.get());
        e.reset();
    }

    // Injects one block's meters, as the audio thread would hand them over.
    static void meters (TirravelAudioProcessor& p, float inputPeak, float grDb, float heldGrDb, float out0, float held0)
    {
        // Peaks and gain reduction are raised into the hand-over the editor empties, while the
        // held values are stored in the engine, where they stay until overwritten. Peaks are
        // linear and gain reduction is in dB. Both output channels get the same values.
        auto& e = p.getEngine();
        p.meters.inputPeak.raise (inputPeak);
        p.meters.gainReductionDb.raise (grDb);
        e.heldGainReductionDb.store (heldGrDb);
        p.meters.outputPeak[0].raise (out0);
        p.meters.outputPeak[1].raise (out0);
        e.heldOutputPeak[0].store (held0);
        e.heldOutputPeak[1].store (held0);
    }
};
} // namespace

TEST_F (Editor, OpensAt96PercentWithinItsLimits)
{
    TirravelAudioProcessor p (Layout::stereo);
    auto editor = open (p);
    ASSERT_NE (editor, nullptr);
    // The design is 700 x 460, a 30-high preset bar above a 430-high body. At 0.96 that is 672 x
    // 441.6, rounded to 442. The limits below are the same design at scales 0.5 and 2.
    EXPECT_EQ (editor->getWidth(), 672);
    EXPECT_EQ (editor->getHeight(), 442);
    const auto& limits = editor->getSizer().getConstrainer();
    EXPECT_EQ (limits.getMinimumWidth(), 350);
    EXPECT_EQ (limits.getMinimumHeight(), 230);
    EXPECT_EQ (limits.getMaximumWidth(), 1400);
    EXPECT_EQ (limits.getMaximumHeight(), 920);
    editor->setSize (1050, 690);
    // Resizing changes the scale on the root component and not the layout: 1050 / 700 = 1.5. The
    // children therefore keep their bounds in design units, as the next two checks show.
    EXPECT_NEAR (editor->getRoot().getTransform().mat00, 1.5f, 1e-4);
    EXPECT_EQ (editor->getPresetBar().getBounds(), juce::Rectangle<int> (0, 0, 700, 30));
    EXPECT_EQ (editor->getBody().getBounds(), juce::Rectangle<int> (0, 30, 700, 430));
    close (p, editor);
}

TEST_F (Editor, LayoutOfTheStereoAndMonoBuilds)
{
    for (const auto layout : { Layout::stereo, Layout::mono })
    {
        const bool mono = layout == Layout::mono;
        TirravelAudioProcessor p (layout);
        auto editor = open (p);
        EXPECT_EQ (editor->getFader (0).getBounds(), juce::Rectangle<int> (117, 106, 82, 217));
        EXPECT_EQ (editor->getFader (1).getBounds(), juce::Rectangle<int> (292, 106, 143, 217));
        EXPECT_EQ (editor->getFader (2).getBounds(), mono ? juce::Rectangle<int> (512, 106, 83, 217) : juce::Rectangle<int> (507, 106, 88, 217));
        EXPECT_EQ (editor->getOutputBeam (0).getBounds(), mono ? juce::Rectangle<int> (515, 114, 22, 202) : juce::Rectangle<int> (510, 114, 14, 202));
        // The mono build still has a second output beam and window, reachable through their
        // getters, but they have no parent and so are never shown. The first beam and window are
        // wider in its place.
        EXPECT_EQ (editor->getOutputBeam (1).getParentComponent() != nullptr, ! mono);
        EXPECT_EQ (editor->getOutputWindow (0).getBounds(), mono ? juce::Rectangle<int> (554, 326, 56, 18) : juce::Rectangle<int> (531, 326, 44, 18));
        EXPECT_EQ (editor->getOutputWindow (1).getParentComponent() != nullptr, ! mono);
        EXPECT_EQ (editor->getFaceplate().getChannelCount(), mono ? 1 : 2);
        EXPECT_EQ (editor->getPresetBar().getBounds().getWidth(), 700);
        close (p, editor);
    }
}

TEST_F (Editor, LevelsFallAt20DbPerSecondAndTheFirstFrameJumps)
{
    TirravelAudioProcessor p (Layout::stereo);
    // Injected before the editor opens, so the checks right after opening see the first frame take
    // these levels at once, without an update call.
    meters (p, 0.5f, 6.0f, 6.0f, 0.5f, 0.5f);
    auto editor = open (p);
    EXPECT_NEAR (editor->getEnergyDb(), toDecibels (0.5f), 1e-4);
    EXPECT_NEAR (editor->getGrDb(), 6.0f, 1e-4);

    meters (p, 0.0f, 0.0f, 6.0f, 0.0f, 0.5f);
    // At 20 dB per second, 0.1 s takes off 2 dB: the gain reduction goes from 6 to 4. The clamped
    // 0.2 s further down takes off another 4 dB, which brings it to 0.
    editor->update (0.1f, false);
    EXPECT_NEAR (editor->getEnergyDb(), toDecibels (0.5f) - 2.0f, 1e-4);
    EXPECT_NEAR (editor->getGrDb(), 4.0f, 1e-4);
    EXPECT_NEAR (editor->getOutputDb (1), toDecibels (0.5f) - 2.0f, 1e-4);
    // A stall is handed over as at most 0.2 s (the frame clock clamps): 4 dB.
    EXPECT_NEAR (qmfx::ui::FrameTick::secondsBetween (10000.0, 0.0), 0.2f, 1e-6);
    editor->update (qmfx::ui::FrameTick::secondsBetween (10000.0, 0.0), false);
    EXPECT_NEAR (editor->getEnergyDb(), toDecibels (0.5f) - 6.0f, 1e-4);
    EXPECT_NEAR (editor->getGrDb(), 0.0f, 1e-4);
    close (p, editor);
}

TEST_F (Editor, ReadoutsAndColumnsAtTheirThresholds)
{
    TirravelAudioProcessor p (Layout::stereo);
    meters (p, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    auto editor = open (p);
    // Silence: "--.-", no gate column, no marker, no GR column, peak GR "0.0", outputs "--.-".
    EXPECT_EQ (editor->getEnergyWindow().getText(), "--.-");
    // These numbers mean "nothing to draw". The gate and gain reduction columns rest at 336 and
    // 94, outside the 120..310 stretch of their scales, and a marker at -1000 is far off the
    // panel.
    EXPECT_EQ (editor->getGateBeam().getLevelY(), 336.0f);
    EXPECT_EQ (editor->getGateBeam().getMarkerY(), -1000.0f);
    EXPECT_EQ (editor->getGrBeam().getLevelY(), 94.0f);
    EXPECT_EQ (editor->getGrBeam().getMarkerY(), -1000.0f);
    EXPECT_EQ (editor->getPeakGrWindow().getText(), "0.0");
    EXPECT_EQ (editor->getOutputWindow (0).getText(), "--.-");

    const struct
    {
        float inputDb;
        const char* energyText;
        bool column;
        // The three limits differ, and each is tested on both sides: text appears above -99 dB,
        // the column above -83 dB and the marker above -80 dB. The values -83.0 and -80.0
        // themselves still show nothing new.
        bool marker;
    } levels[] { { -99.5f, "--.-", false, false }, { -98.9f, "-98.9", false, false }, { -83.0f, "-83.0", false, false },
                 { -82.9f, "-82.9", true, false },  { -80.0f, "-80.0", true, false },  { -79.9f, "-79.9", true, true },
                 { -12.0f, "-12.0", true, true } };
    for (const auto& l : levels)
    {
        // Opening an editor takes whatever is waiting in the meters, so this spare one clears them
        // before the new level goes in. The old editor is closed without another update, which
        // leaves the injected level for the editor opened next.
        auto fresh = open (p);
        meters (p, std::pow (10.0f, l.inputDb / 20.0f), 0.04f, 0.04f, 0.0f, 0.0f);
        close (p, editor);
        editor = open (p);
        EXPECT_EQ (editor->getEnergyWindow().getText(), l.energyText) << l.inputDb;
        EXPECT_EQ (editor->getGateBeam().getLevelY() != 336.0f, l.column) << l.inputDb;
        EXPECT_EQ (editor->getGateBeam().getMarkerY() != -1000.0f, l.marker) << l.inputDb;
        EXPECT_EQ (editor->getGrBeam().getLevelY(), 94.0f) << "GR below 0.05 dB shows no column";
        EXPECT_EQ (editor->getPeakGrWindow().getText(), "0.0");
        close (p, fresh);
    }

    meters (p, 0.5f, 12.0f, 18.0f, 0.25f, 0.5f);
    editor->update (0.0f, true);
    // The gain reduction scale starts at 120 and runs down 190 px for 36 dB, so 12 dB lies at
    // 183.3 and the held 18 dB at 215. The column follows the current value, while the marker and
    // the window's text follow the held one.
    EXPECT_NEAR (editor->getGrBeam().getLevelY(), 120.0f + 12.0f / 36.0f * 190.0f, 1e-3);
    EXPECT_NEAR (editor->getGrBeam().getMarkerY(), 120.0f + 18.0f / 36.0f * 190.0f, 1e-3);
    EXPECT_EQ (editor->getPeakGrWindow().getText(), "18.0");
    EXPECT_EQ (editor->getOutputWindow (0).getText(), formatReadout (toDecibels (0.5f)));
    EXPECT_NEAR (editor->getOutputBeam (0).getLevelY(), ui::outputScaleY (toDecibels (0.25f)), 1e-3);
    EXPECT_NEAR (editor->getOutputBeam (0).getMarkerY(), ui::outputScaleY (toDecibels (0.5f)), 1e-3);

    // Clicks: energy restarts its own hold; the others ask the engine.
    editor->getEnergyWindow().onClick();
    // The energy hold belongs to the editor and drops to -100 at once. The other two clicks just
    // raise a request count in the engine, so no held value changes in this test, where no audio
    // runs.
    EXPECT_EQ (editor->getHeldEnergyDb(), -100.0f);
    editor->getPeakGrWindow().onClick();
    editor->getOutputWindow (1).onClick();
    EXPECT_EQ (p.getEngine().resetHeldGainReduction.load(), 1);
    EXPECT_EQ (p.getEngine().resetHeldOutputPeaks.load(), 1);

    // Power off: every window dim, every beam dark.
    setPlain (p, "power", 0.0f);
    // The lights follow the power parameter at the next frame, so the checks need this update
    // first.
    editor->update (0.03f, false);
    EXPECT_FALSE (editor->getGateBeam().isLit());
    EXPECT_FALSE (editor->getOutputBeam (1).isLit());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (editor->getParameterWindow (i).lit);
    EXPECT_FALSE (editor->getPeakGrWindow().lit);
    close (p, editor);
}

TEST (EditorMaths, ConversionsAndTexts)
{
    EXPECT_FLOAT_EQ (toDecibels (1.0f), 0.0f);
    EXPECT_FLOAT_EQ (toDecibels (1e-6f), -120.0f);
    EXPECT_EQ (formatReadout (-99.0f), "--.-");
    // The limit is applied before rounding: -98.96 is above -99 and is printed, although it rounds
    // to "-99.0". The next two lines pin the cap at 99.9 and that a small negative value doesn't
    // print as "-0.0".
    EXPECT_EQ (formatReadout (-98.96f), "-99.0");
    EXPECT_EQ (formatReadout (150.0f), "99.9");
    EXPECT_EQ (formatReadout (-0.02f), "0.0");
    EXPECT_FLOAT_EQ (ui::gateScaleY (0.0f), 120.0f);
    EXPECT_FLOAT_EQ (ui::gateScaleY (-80.0f), 310.0f);
    // Below the printed scale the gate column may run on to -84 dB and the output column to -40
    // dB, and then it stops. So -100 lands at 319.5, and -50 on the output scale at 331.1.
    EXPECT_FLOAT_EQ (ui::gateScaleY (-100.0f), 120.0f + 84.0f / 80.0f * 190.0f);
    EXPECT_FLOAT_EQ (ui::outputScaleY (-36.0f), 310.0f);
    EXPECT_FLOAT_EQ (ui::outputScaleY (-50.0f), 120.0f + 40.0f / 36.0f * 190.0f);
}

// Link on, comp -10, gain 0: the faders move together by one common step and stop together.
TEST_F (Editor, LinkedFaders)
{
    TirravelAudioProcessor p (Layout::stereo);
    setPlain (p, "comp", -10.0f);
    setPlain (p, "gain", 0.0f);
    auto editor = open (p);
    editor->toggleLink();
    EXPECT_TRUE (p.link.load());
    EXPECT_TRUE (editor->getLinkButton().linked);
    auto& comp = editor->getFader (1);
    auto& gain = editor->getFader (2);

    // While linked, the step is limited to what both faders can take. Up 5 dB would push the gain
    // past 0, so the common step is 0 and neither moves.
    comp.requestValue (-5.0f); // up: gain is already at 0
    EXPECT_NEAR (plain (p, "comp"), -10.0f, 1e-4);
    EXPECT_NEAR (plain (p, "gain"), 0.0f, 1e-4);

    // The wheel gives 0.1 dB per event by direction alone: -0.5 here and -3.0 below both move the
    // pair by one step.
    comp.mouseWheelMove (eventAt (comp, { 120.0f, 50.0f }, none), juce::MouseWheelDetails { 0.0f, -0.5f, false, false, false });
    EXPECT_NEAR (plain (p, "comp"), -10.1f, 1e-4);
    EXPECT_NEAR (plain (p, "gain"), -0.1f, 1e-4);
    gain.mouseWheelMove (eventAt (gain, { 65.0f, 50.0f }, none), juce::MouseWheelDetails { 0.0f, -3.0f, false, false, false });
    EXPECT_NEAR (plain (p, "comp"), -10.2f, 1e-4);
    EXPECT_NEAR (plain (p, "gain"), -0.2f, 1e-4);

    setPlain (p, "comp", -10.0f);
    setPlain (p, "gain", 0.0f);
    // The request stops at the range's end of -36, which makes the step -26, and the gain follows
    // from 0 to -26. The 10 dB between the faders is kept.
    comp.requestValue (-40.0f);
    EXPECT_NEAR (plain (p, "comp"), -36.0f, 1e-4);
    EXPECT_NEAR (plain (p, "gain"), -26.0f, 1e-4);
    // At the stop the common step is 0. If the gain still moved here, the distance between the
    // faders would shrink each time one was pushed against its end.
    comp.requestValue (-36.1f);
    EXPECT_NEAR (plain (p, "comp"), -36.0f, 1e-4);
    EXPECT_NEAR (plain (p, "gain"), -26.0f, 1e-4);
    comp.mouseWheelMove (eventAt (comp, { 120.0f, 50.0f }, none), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    EXPECT_NEAR (plain (p, "comp"), -35.9f, 1e-4);
    EXPECT_NEAR (plain (p, "gain"), -25.9f, 1e-4);

    // Typing moves one fader, also while linked.
    editor->openEntry (1);
    EXPECT_TRUE (editor->getValueEntry().isVisible());
    EXPECT_EQ (editor->getValueEntry().getBounds(), juce::Rectangle<int> (310, 85, 80, 22));
    // A number typed without a sign is read as negative here: "20" gives -20 dB.
    editor->getValueEntry().setText ("20", false);
    EXPECT_TRUE (editor->getValueEntry().commit());
    EXPECT_NEAR (plain (p, "comp"), -20.0f, 1e-4);
    EXPECT_NEAR (plain (p, "gain"), -25.9f, 1e-4);

    // Link off: alone.
    editor->toggleLink();
    EXPECT_FALSE (p.link.load());
    gain.requestValue (-3.0f);
    EXPECT_NEAR (plain (p, "gain"), -3.0f, 1e-4);
    EXPECT_NEAR (plain (p, "comp"), -20.0f, 1e-4);
    close (p, editor);
}

// Counts the begin and end calls a host would receive for one parameter. A host needs them in
// pairs, since a gesture left open can keep automation in its touched state.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    int begun = 0, ended = 0;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }
};

// A drag on a linked fader brackets both parameters; flipping the link mid-drag still ends both.
TEST_F (Editor, LinkedGesturesStayBalanced)
{
    TirravelAudioProcessor p (Layout::stereo);
    auto editor = open (p);
    GestureCount comp, gain;
    param (p, "comp").addListener (&comp);
    param (p, "gain").addListener (&gain);
    editor->toggleLink();
    auto& f = editor->getFader (1);
    // Events use the fader's own coordinates: the cap is at 412 in the design and the fader starts
    // at 292, so the cap is at 120.
    const float capX = 412.0f - 292.0f;
    f.mouseDown (eventAt (f, { capX, f.valueToY (0.0f) }, none));
    // The link is now off, yet the mouse-up must end the gestures that the mouse-down began.
    // Deciding by the link's state at release would leave the gain's gesture open.
    editor->toggleLink();
    f.mouseUp (eventAt (f, { capX, f.valueToY (0.0f) }, none));
    EXPECT_EQ (comp.begun, 1);
    EXPECT_EQ (comp.ended, 1);
    EXPECT_EQ (gain.begun, 1);
    EXPECT_EQ (gain.ended, 1);
    // Unlinked: only its own.
    f.mouseDown (eventAt (f, { capX, f.valueToY (0.0f) }, none));
    f.mouseUp (eventAt (f, { capX, f.valueToY (0.0f) }, none));
    EXPECT_EQ (comp.begun, 2);
    EXPECT_EQ (gain.begun, 1);
    // The counters are destroyed before the processor when the test ends, so they have to be
    // removed or its parameters would keep dangling pointers.
    param (p, "comp").removeListener (&comp);
    param (p, "gain").removeListener (&gain);
    close (p, editor);
}

// "off" typed into the gate's entry gives the gate's default, the same as the "#?" probe, so the
// entry's rule takes it for unreadable text and refuses it; so does "-inf" (no digit after the
// sign); "0ff" starts like a number and works. The parameter itself reads all three as -80.
TEST_F (Editor, GateEntryWords)
{
    TirravelAudioProcessor p (Layout::stereo);
    setPlain (p, "gate", -30.0f);
    auto editor = open (p);
    const struct
    {
        const char* typed;
        bool accepted;
    } cases[] { { "off", false }, { "0ff", true }, { "-inf", false } };
    for (const auto& c : cases)
    {
        // The gate goes back to -30 before each word, so a refused entry shows as an unchanged -30
        // and an accepted one as -80, with nothing carried over from the row before.
        setPlain (p, "gate", -30.0f);
        editor->openEntry (0);
        editor->getValueEntry().setText (c.typed, false);
        EXPECT_EQ (editor->getValueEntry().commit(), c.accepted) << c.typed;
        EXPECT_NEAR (plain (p, "gate"), c.accepted ? -80.0f : -30.0f, 1e-4) << c.typed;
    }
    editor->openEntry (2);
    editor->getValueEntry().setText ("abc", false);
    EXPECT_FALSE (editor->getValueEntry().commit());
    close (p, editor);
}

TEST_F (Editor, FaderMouse)
{
    TirravelAudioProcessor p (Layout::stereo);
    setPlain (p, "comp", -18.0f);
    auto editor = open (p);
    auto& f = editor->getFader (1); // comp: trackX 295, capX 412, x 292
    const float capX = 412.0f - 292.0f;
    const float capY = f.valueToY (-18.0f);
    // -18 dB is halfway down the 36 dB scale: 120 + 95 = 215 in the design, less the fader's top
    // of 106, gives 109.
    EXPECT_NEAR (capY, 120.0f + 95.0f - 106.0f, 1e-4);
    EXPECT_TRUE (f.hitTest ((int) capX + 20, 50));
    // 99 lies within the fader's 143 px width but more than 20 px left of the cap's centre, so the
    // press is not the fader's.
    EXPECT_FALSE (f.hitTest ((int) capX - 21, 50));

    // The cap grabbed within 10.5 px: no jump; a drag follows 190 px per 36 dB.
    f.mouseDown (eventAt (f, { capX, capY + 10.0f }, none));
    EXPECT_NEAR (plain (p, "comp"), -18.0f, 1e-4);
    // The press was 10 px below the cap's centre and that distance is kept through the drag.
    // Moving up 19 px gives 19 / 190 * 36 = 3.6 dB, from -18 to -14.4.
    f.mouseDrag (eventAt (f, { capX, capY + 10.0f - 19.0f }, none));
    EXPECT_NEAR (plain (p, "comp"), -14.4f, 1e-4);
    // Shift mid-drag re-anchors: no jump, then ten times finer.
    f.mouseDrag (eventAt (f, { capX, capY - 9.0f }, shift));
    EXPECT_NEAR (plain (p, "comp"), -14.4f, 1e-4);
    // The same 19 px with shift is worth 0.36 dB, which gives -14.04, and rounding to 0.1 dB makes
    // it -14.0.
    f.mouseDrag (eventAt (f, { capX, capY - 9.0f - 19.0f }, shift));
    EXPECT_NEAR (plain (p, "comp"), -14.0f, 1e-4);
    f.mouseUp (eventAt (f, { capX, capY }, none));

    // Off the cap: a jump; with shift: none.
    const float y6 = f.valueToY (-6.0f);
    f.mouseDown (eventAt (f, { capX, y6 }, shift));
    EXPECT_NEAR (plain (p, "comp"), -14.0f, 1e-4);
    f.mouseUp (eventAt (f, { capX, y6 }, shift));
    f.mouseDown (eventAt (f, { capX, y6 }, none));
    EXPECT_NEAR (plain (p, "comp"), -6.0f, 1e-4);
    f.mouseDrag (eventAt (f, { capX, 500.0f }, none));
    EXPECT_NEAR (plain (p, "comp"), -36.0f, 1e-4);
    f.mouseDrag (eventAt (f, { capX, -500.0f }, none));
    EXPECT_NEAR (plain (p, "comp"), 0.0f, 1e-4);
    f.mouseUp (eventAt (f, { capX, 0.0f }, none));

    // Ctrl or alt resets in one gesture; the following drag does nothing.
    for (const auto mods : { ctrl, alt })
    {
        setPlain (p, "comp", -20.0f);
        f.mouseDown (eventAt (f, { capX, y6 }, mods));
        EXPECT_NEAR (plain (p, "comp"), 0.0f, 1e-4);
        // The drag arrives without the modifier, so the fader has to remember from the mouse-down
        // that this press was a reset.
        f.mouseDrag (eventAt (f, { capX, 200.0f }, none));
        EXPECT_NEAR (plain (p, "comp"), 0.0f, 1e-4);
        f.mouseUp (eventAt (f, { capX, 200.0f }, none));
    }

    // Values land on 0.1 dB.
    f.mouseDown (eventAt (f, { capX, f.valueToY (-7.0f) + 13.0f }, none));
    const float v = plain (p, "comp");
    EXPECT_NEAR (v * 10.0f, std::round (v * 10.0f), 1e-3);
    f.mouseUp (eventAt (f, { capX, 0.0f }, none));

    // The gate fader without a double-click callback resets to its default.
    editor->getFader (0).onDoubleClick = nullptr;
    setPlain (p, "gate", -20.0f);
    editor->getFader (0).mouseDoubleClick (eventAt (editor->getFader (0), { 59.0f, 50.0f }, none, 2));
    EXPECT_NEAR (plain (p, "gate"), -80.0f, 1e-4);
    close (p, editor);
}

TEST_F (Editor, RockerWindowAndLinkKeyClicks)
{
    TirravelAudioProcessor p (Layout::stereo);
    auto editor = open (p);
    auto& rocker = editor->getPowerRocker();
    // No mouse-down is sent, so the position of the release alone decides whether the switch
    // flips.
    rocker.mouseUp (eventAt (rocker, { 70.0f, 10.0f }, none)); // released outside
    EXPECT_FLOAT_EQ (plain (p, "power"), 1.0f);
    rocker.mouseUp (eventAt (rocker, { 30.0f, 10.0f }, none));
    EXPECT_FLOAT_EQ (plain (p, "power"), 0.0f);

    auto& window = editor->getEnergyWindow();
    int clicks = 0, doubles = 0;
    window.onClick = [&clicks] { ++clicks; };
    window.onDoubleClick = [&doubles] { ++doubles; };
    window.mouseUp (eventAt (window, { 5.0f, 5.0f }, none, 1));
    window.mouseDoubleClick (eventAt (window, { 5.0f, 5.0f }, none, 2));
    // The second release of a double click carries a click count of 2 and must not count as
    // another single click, or a double click would also trigger the window's click action.
    window.mouseUp (eventAt (window, { 5.0f, 5.0f }, none, 2));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (doubles, 1);

    auto& key = editor->getLinkButton();
    key.mouseUp (eventAt (key, { 20.0f, 5.0f }, none));
    EXPECT_FALSE (p.link.load());
    key.mouseUp (eventAt (key, { 5.0f, 5.0f }, none));
    EXPECT_TRUE (p.link.load());
    close (p, editor);
}

TEST_F (Editor, BeamRepaintsOnlyOnChange)
{
    ui::LightBeam beam (false);
    beam.setLevels (200.0f, 150.0f, true);
    EXPECT_EQ (beam.getLevelY(), 200.0f);
    // Moves of 0.04 px are dropped and the old position is kept, while 0.06 px is taken over.
    // Because the comparison is with the last position accepted, slow drift adds up and gets
    // through in the end.
    beam.setLevels (200.04f, 150.04f, true);
    EXPECT_EQ (beam.getLevelY(), 200.0f);
    beam.setLevels (200.06f, 150.0f, true);
    EXPECT_FLOAT_EQ (beam.getLevelY(), 200.06f);
    // A change of the lit state counts even when neither position has moved.
    beam.setLevels (200.06f, 150.0f, false);
    EXPECT_FALSE (beam.isLit());
}

struct TextureCase
{
    int width, height;
    float scale;
};

TEST (FaceplateTexture, DeterministicAtEveryScale)
{
    // The faceplate's 700 x 430 body at scales 1, 2 and 0.25; a quarter of 430 is 107.5, rounded
    // up to 108.
    for (const auto c : { TextureCase { 700, 430, 1.0f }, TextureCase { 1400, 860, 2.0f }, TextureCase { 175, 108, 0.25f } })
    {
        const auto a = ui::makeTexture (c.width, c.height, c.scale);
        const auto b = ui::makeTexture (c.width, c.height, c.scale);
        ASSERT_EQ (a.getWidth(), c.width);
        ASSERT_EQ (a.getHeight(), c.height);
        double sum = 0.0, blueExcess = 0.0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                const auto pa = a.getPixelAt (x, y);
                ASSERT_EQ (pa, b.getPixelAt (x, y)) << x << "," << y;
                sum += pa.getRed();
                // Summed over the whole picture, so single pixels may lean towards red as long as
                // the total doesn't.
                blueExcess += (double) pa.getBlue() - pa.getRed();
            }
        const double mean = sum / (c.width * c.height);
        // A dark grey, a touch blue.
        EXPECT_GT (mean, 20.0);
        EXPECT_LT (mean, 80.0);
        EXPECT_GE (blueExcess, 0.0);
    }
    // The brighter band a quarter of the way down.
    const auto t = ui::makeTexture (700, 430, 1.0f);
    auto rowMean = [&t] (int y)
    {
        double s = 0.0;
        for (int x = 0; x < 700; ++x)
            s += t.getPixelAt (x, y).getRed();
        return s / 700.0;
    };
    // Compares row 120 with row 425, near the bottom edge. The factor of 2 leaves room for the
    // noise on top of the brightness curve.
    EXPECT_GT (rowMean ((int) (0.28 * 430)), 2.0 * rowMean (425));
}

TEST (FaceplateTexture, NoiseHelpers)
{
    EXPECT_FLOAT_EQ (ui::textureLevel (0.0f), 18.0f);
    EXPECT_FLOAT_EQ (ui::textureLevel (0.28f), 88.0f);
    EXPECT_FLOAT_EQ (ui::textureLevel (2.0f), 15.0f);
    EXPECT_FLOAT_EQ (ui::smootherStep (0.5f), 0.5f);
    // The range starts below zero on purpose: a lattice cell found by cutting off the fraction
    // instead of rounding down would give wrong weights there and could leave 0..1.
    for (float x = -3.0f; x < 3.0f; x += 0.37f)
    {
        const float v = ui::valueNoise (x, 1.3f * x, 23320);
        EXPECT_GE (v, 0.0f);
        EXPECT_LT (v, 1.0f);
    }
    // Continuous across a lattice line.
    EXPECT_NEAR (ui::valueNoise (0.9999f, 0.5f, 7), ui::valueNoise (1.0f, 0.5f, 7), 1e-3);
    std::mt19937 random (1);
    const auto row = ui::fillBlurredNoise (random, 64, 6);
    ASSERT_EQ (row.size(), 64u);
    double mean = 0.0;
    for (const float v : row)
    {
        EXPECT_LE (std::abs (v), 1.0f);
        mean += v;
    }
    EXPECT_LT (std::abs (mean / 64.0), 0.3);
}
} // namespace tirravel::test

namespace tirravel::test
{
namespace
{
struct Readings
{
    float energy = 0.0f, gr = 0.0f, output = 0.0f;
};

// The mean of each reading over the frames of the last second of a steady tone.
Readings steadyReadings (int blockSize, const std::vector<float>& tone)
{
    TirravelAudioProcessor p (Layout::stereo);
    // Must be set before any audio runs, so that each block size is measured with the same setting
    // from its first sample.
    setPlain (p, "comp", -30.0f);
    auto editor = std::unique_ptr<TirravelEditor> (dynamic_cast<TirravelEditor*> (p.createEditor()));
    Readings sum;
    int frames = 0;
    qmtest::playWithFrames (p, tone, blockSize, [&] (float dt, double played) {
        editor->update (dt, false);
        // The first second is skipped to let the compressor and the falling meters settle. A tone
        // of one second or less would leave no frames to average, and the division below would
        // give NaN.
        if (played > 1.0)
        {
            sum.energy += editor->getEnergyDb();
            sum.gr += editor->getGrDb();
            sum.output += editor->getOutputDb (0);
            ++frames;
        }
    });
    p.editorBeingDeleted (editor.get());
    return { sum.energy / (float) frames, sum.gr / (float) frames, sum.output / (float) frames };
}
} // namespace

// The meters take the largest value of every block since their last frame: a steady tone reads the
// same from 32- to 4096-sample blocks, and every short burst is seen.
TEST_F (Editor, MetersReadTheSameAtEveryBlockSize)
{
    // Two seconds at 48 kHz. One period of 100 Hz is 480 samples, so a 32-sample block sees a
    // fifteenth of it and often misses the crest. A meter that kept just the latest block would
    // read lower with small blocks than with large ones.
    const auto tone = qmtest::sine (96000, -18.0, 100.0);
    const auto reference = steadyReadings (512, tone);
    for (const int blockSize : { 32, 64, 128, 1024, 4096 })
    {
        const auto r = steadyReadings (blockSize, tone);
        std::printf ("%4d-sample blocks: energy %.2f dB, gr %.2f dB, output %.2f dB\n", blockSize, r.energy, r.gr, r.output);
        EXPECT_NEAR (r.energy, reference.energy, 0.3) << blockSize;
        EXPECT_NEAR (r.gr, reference.gr, 0.3) << blockSize;
        EXPECT_NEAR (r.output, reference.output, 0.3) << blockSize;
    }
    EXPECT_NEAR (reference.energy, -18.0, 0.3);

    // 80 bursts of 2 ms at -6 dBFS, 0.5 s apart, in 64-sample blocks.
    const int bursts = 80;
    // At 48 kHz these are 0.5 s and 2 ms, two full periods of the 1 kHz burst. Each burst starts
    // 1000 samples into its slot, so the last one still fits in the signal.
    const auto spacing = (size_t) 24000, length = (size_t) 96;
    std::vector<float> signal (spacing * bursts, 0.0f);
    const auto burst = qmtest::sine (length, -6.0, 1000.0);
    for (int b = 0; b < bursts; ++b)
        std::copy (burst.begin(), burst.end(), signal.begin() + (long) (spacing * (size_t) b + 1000));
    TirravelAudioProcessor p (Layout::stereo);
    auto editor = std::unique_ptr<TirravelEditor> (dynamic_cast<TirravelEditor*> (p.createEditor()));
    std::vector<bool> seen (bursts, false);
    qmtest::playWithFrames (p, signal, 64, [&] (float dt, double played) {
        editor->update (dt, false);
        // Turns the play position into the number of the latest burst begun. Before the first
        // burst the value lies between -1 and 0 and is cut to 0, which does no harm because the
        // meter is still silent there.
        const auto b = (size_t) ((played * 48000.0 - 1000.0) / (double) spacing);
        // The limit is -7.3 dB: half a dB of tolerance below the burst's -6, and 0.8 dB for a fall
        // of 0.04 s at 20 dB per second. In the half second between bursts the meter falls about
        // 10 dB, so one burst can't be counted again for the next.
        if (b < seen.size() && editor->getEnergyDb() > -6.5f - 20.0f * 0.04f)
            seen[b] = true;
    });
    p.editorBeingDeleted (editor.get());
    const auto count = std::count (seen.begin(), seen.end(), true);
    std::printf ("bursts seen: %d of %d\n", (int) count, bursts);
    EXPECT_EQ (count, bursts);
}
} // namespace tirravel::test
