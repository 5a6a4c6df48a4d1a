// The VCA compressor's editor: sizes, limits and the kept scale in its three views, collapsing by
// the button and by a restored state, the meters' readings, the lamps and buttons with power off,
// and its controls (knob wheel and interceptor, trim, lever, slide switch, lit buttons).
#include "effects/umbrel/ui/UmbrelEditor.h"
#include "tests/support/ProcessorChecks.h"
#include "effects/umbrel/Tapers.h"
#include "tests/support/MeterFrames.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/Signals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using Layout = qmfx::ChannelLayout;
using qmtest::plain;
using qmtest::setPlain;

std::unique_ptr<UmbrelEditor> open (UmbrelAudioProcessor& p)
{
    return std::unique_ptr<UmbrelEditor> (dynamic_cast<UmbrelEditor*> (p.createEditor()));
}

struct Closing
{
    UmbrelAudioProcessor& p;
    std::unique_ptr<UmbrelEditor> editor;
    ~Closing()
    {
        if (editor != nullptr)
            p.editorBeingDeleted (editor.get());
    }
};

using qmtest::mouseEvent;
using qmtest::wheelBy;

void runBlocks (UmbrelAudioProcessor& p, float level, int blocks)
{
    juce::AudioBuffer<float> buffer (p.getChannelMode(), 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, level * std::sin (0.1309f * (float) (b * 512 + i)));
        p.processBlock (buffer, midi);
    }
}

// On a fresh config home: 0.87 of the view's design size, limits half and twice the design, and a
// collapse that keeps the scale.
TEST (UmbrelEditor, SizesLimitsAndKeptScaleInEveryView)
{
    struct Case
    {
        Layout layout;
        int height, scaledHeight;
    };
    for (const auto& c : { Case { Layout::stereo, 560, 487 }, Case { Layout::mono, 430, 374 } })
    {
        qmtest::clearConfigHome();
        UmbrelAudioProcessor p (c.layout);
        Closing window { p, open (p) };
        auto& editor = *window.editor;
        EXPECT_EQ (editor.getWidth(), 835);
        EXPECT_EQ (editor.getHeight(), c.scaledHeight);
        const auto& limits = editor.getSizer().getConstrainer();
        EXPECT_EQ (limits.getMinimumWidth(), 480);
        EXPECT_EQ (limits.getMinimumHeight(), c.height / 2);
        EXPECT_EQ (limits.getMaximumWidth(), 1920);
        EXPECT_EQ (limits.getMaximumHeight(), c.height * 2);

        editor.getCollapseButton().mouseDown (mouseEvent (editor.getCollapseButton(), { 5, 5 }));
        EXPECT_TRUE (p.collapsed.load());
        EXPECT_EQ (editor.getWidth(), 835);
        EXPECT_EQ (editor.getHeight(), 274);
        EXPECT_EQ (limits.getMinimumHeight(), 158);
        EXPECT_EQ (limits.getMaximumHeight(), 630);
        EXPECT_TRUE (editor.getCollapseButton().on);
        EXPECT_EQ (editor.getCollapseButton().getBounds(), juce::Rectangle<int> (665, 236, 70, 20));
        EXPECT_EQ (editor.getMeterCal().getBounds().getCentreY(), 246);
        EXPECT_FALSE (editor.getNoiseKnob().isVisible());
        EXPECT_FALSE (editor.getPowerLever().isVisible());
        if (c.layout == Layout::stereo)
        {
            EXPECT_FALSE (editor.getMeter (1)->isVisible());
            EXPECT_FALSE (editor.getChannel (1).thresholdKnob->isVisible());
            EXPECT_FALSE (editor.getStereoModeButton (0)->isVisible());
        }

        editor.setSize (1440, 473); // scale 1.5 in the collapsed view
        EXPECT_NEAR (p.getEditorScale().scale.load(), 1.5f, 1e-3);
        editor.setCollapsed (false);
        EXPECT_EQ (editor.getWidth(), 1440);
        EXPECT_EQ (editor.getHeight(), juce::roundToInt (c.height * 1.5));
        EXPECT_NEAR (editor.getContent().getTransform().mat00, 1.5f, 1e-4);
        EXPECT_EQ (editor.getMeterCal().getBounds().getCentreY(), c.layout == Layout::stereo ? 405 : 246);
        EXPECT_TRUE (editor.getPowerLever().isVisible());
    }
}

// The BELOW and ABOVE lamps leave every legend of the threshold scale free, in both rows: each
// lamp's disc stays clear of the ".1" (proportion 0.42) and ".3" (0.6) texts, which sit 69.5 from
// the knob's centre (a text of height 10 reaches about 5 from its centre).
TEST (UmbrelEditor, ThresholdLegendsShowBesideTheLamps)
{
    UmbrelAudioProcessor p (Layout::stereo);
    Closing window { p, open (p) };
    auto& editor = *window.editor;
    for (int c = 0; c < 2; ++c)
    {
        const auto& ch = editor.getChannel (c);
        const auto knob = ch.thresholdKnob->getBounds().toFloat().getCentre();
        for (const float proportion : { 0.0f, 0.2f, 0.42f, 0.6f, 0.81f, 1.0f })
        {
            const float angle = juce::degreesToRadians (300.0f * proportion - 150.0f);
            const juce::Point<float> legend (knob.x + 69.5f * std::sin (angle), knob.y - 69.5f * std::cos (angle));
            for (const auto* lamp : { ch.belowLamp.get(), ch.aboveLamp.get() })
                EXPECT_GE (lamp->getBounds().toFloat().getCentre().getDistanceFrom (legend), lamp->size / 2.0f + 5.0f)
                    << "row " << c << ", legend at " << proportion;
        }
    }
}

TEST (UmbrelEditor, MonoLayout)
{
    UmbrelAudioProcessor p (Layout::mono);
    Closing window { p, open (p) };
    auto& editor = *window.editor;
    EXPECT_EQ (editor.getMeter (0)->getBounds(), juce::Rectangle<int> (790, 46, 100, 174));
    EXPECT_EQ (editor.getMeter (0)->caption, "");
    EXPECT_EQ (editor.getMeter (1), nullptr);
    EXPECT_EQ (editor.getStereoModeButton (0), nullptr);
    EXPECT_EQ (editor.getMonitorButton (3), nullptr);
    EXPECT_EQ (editor.getPowerLever().getBounds().getCentreX(), 860);
}

// A state restored while the editor is open changes the view at the next tick.
TEST (UmbrelEditor, RestoredCollapseFollowsWithinATick)
{
    UmbrelAudioProcessor p (Layout::stereo);
    Closing window { p, open (p) };
    auto& editor = *window.editor;
    ASSERT_FALSE (editor.isCollapsed());
    auto state = qmtest::stateXml (p);
    state->setAttribute ("collapsed", "1");
    qmtest::restoreState (p, *state);
    EXPECT_TRUE (qmtest::pumpUntil ([&] { return editor.isCollapsed(); }));
    EXPECT_EQ (editor.getSizer().getBaseHeight(), 315);
    EXPECT_TRUE (editor.getFaceplate().isCollapsed());
}

// What a meter reads on a steady tone in both channels at host blocks of 32 to 4096 samples, the
// editor's frame run every 1/30 s of audio: every frame takes the largest of the blocks since the
// last one, so the mean reading is the tone's and the same at every block size. An input peak of
// -18 dBFS at headroom 18 reads -3.01 VU; the output of a tone below the threshold is 0.32 dB up
// (the voicing); a full-scale tone is reduced 13.48 dB.
TEST (UmbrelEditor, MeterReadingsAreTheToneAtEveryBlockSize)
{
    struct Case
    {
        int meterMode;
        double peakDbfs, expectedVu;
    };
    const Case cases[] = { { 0, -18.0, -3.01 }, { 2, -24.0, -24.0 + 0.32 - 3.01 + 18.0 }, { 1, 0.0, -13.48 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "meter " << c.meterMode << ", " << c.peakDbfs << " dBFS");
        const auto tone = qmtest::sine (3 * 48000, c.peakDbfs, 997.0);
        auto measure = [&] (int mode, int block)
        {
            UmbrelAudioProcessor p (Layout::stereo);
            setPlain (p, "meter", (float) mode);
            Closing window { p, open (p) };
            auto& editor = *window.editor;
            return qmtest::meanFrameReading (
                p, tone, block, [&] (float dt) { editor.update (dt, false); }, [&] { return std::max (editor.meterValue (0), editor.meterValue (1)); });
        };
        for (int block : { 32, 64, 512, 4096 })
            EXPECT_NEAR (measure (c.meterMode, block), c.expectedVu, 0.3) << block << "-sample blocks";
        qmtest::expectSameReadingAtEveryBlockSize (measure, { c.meterMode });
    }
}

// The host's bypass and power off: the input meter still reads, the reduction meter rests at 0 and
// the ABOVE lamp stays dark, whatever the block size.
TEST (UmbrelEditor, BypassedShowsNoReduction)
{
    const auto tone = qmtest::sine (2 * 48000, 0.0, 997.0);
    for (bool viaBypass : { true, false })
        for (int block : { 32, 4096 })
        {
            SCOPED_TRACE (testing::Message() << (viaBypass ? "bypass, " : "power off, ") << block);
            UmbrelAudioProcessor p (Layout::stereo);
            Closing window { p, open (p) };
            auto& editor = *window.editor;
            if (viaBypass)
                p.getBypass().setValueNotifyingHost (1.0f);
            else
                setPlain (p, "power", 0.0f);
            float reduction = 0.0f;
            bool above = false;
            qmtest::playWithFrames (p, tone, block, [&] (float dt, double played) {
                editor.update (dt, false);
                if (played > 0.1)
                {
                    reduction = std::min (reduction, editor.meterValue (0));
                    above = above || editor.isOverThreshold (0) || editor.isOverThreshold (1);
                }
            });
            EXPECT_EQ (reduction, 0.0f);
            EXPECT_FALSE (above);
            EXPECT_LT (editor.getChannel (0).aboveLamp->level, 0.01f);
            setPlain (p, "meter", 0.0f);
            EXPECT_NEAR (editor.meterValue (0), 18.0 - 3.01, 0.3) << "the input meter reads on";
        }
}

// GR rests at 0 VU on a quiet signal; the headroom trim moves the input reading (-18 dBFS peak
// reads -3.01 VU at 18 dB, -9.01 at 12); the needle snaps to its reading at the first frame;
// clicking a meter clears a latched clip at the next block.
TEST (UmbrelEditor, HeadroomNeedleSnapAndClipReset)
{
    UmbrelAudioProcessor p (Layout::stereo);
    p.prepareToPlay (48000.0, 512);
    Closing window { p, open (p) };
    auto& editor = *window.editor;
    runBlocks (p, 0.01f, 4);
    editor.update (0.033f, false);
    EXPECT_EQ (editor.meterValue (0), 0.0f);
    setPlain (p, "meter", 0.0f);
    runBlocks (p, 0.125892541f, 20); // -18 dBFS peak
    editor.update (0.033f, false);
    EXPECT_NEAR (editor.meterValue (0), -3.01f, 0.02f);
    setPlain (p, "vu_headroom", 12.0f);
    EXPECT_NEAR (editor.meterValue (1), -9.01f, 0.02f);
    setPlain (p, "meter", 1.0f);
    runBlocks (p, 1.0f, 40);
    editor.update (0.0f, true);
    EXPECT_NEAR (editor.meterValue (0), -13.48f, 0.2f);
    EXPECT_NEAR (editor.getMeter (0)->ballistics.needle, umbrel::ui::VuMeter::fraction (editor.meterValue (0)), 1e-6);

    EXPECT_EQ (p.getEngine().clipLatch.load(), 1);
    editor.update (0.033f, false);
    EXPECT_TRUE (editor.getMeter (1)->clipLit);
    editor.getMeter (1)->mouseDown (mouseEvent (*editor.getMeter (1), { 10, 10 }));
    runBlocks (p, 0.01f, 1);
    editor.update (0.033f, false);
    EXPECT_FALSE (editor.getMeter (0)->clipLit);
}

// Power off: needles to rest, lamps dark (ABOVE never lights), buttons unlit; on again they return.
TEST (UmbrelEditor, PowerOffDarkensEverything)
{
    UmbrelAudioProcessor p (Layout::stereo);
    p.prepareToPlay (48000.0, 512);
    Closing window { p, open (p) };
    auto& editor = *window.editor;
    runBlocks (p, 1.0f, 20);
    editor.update (0.0f, true);
    EXPECT_GT (editor.getChannel (0).aboveLamp->level, 0.99f);
    EXPECT_EQ (editor.getChannel (0).belowLamp->level, 0.0f);

    editor.getPowerLever().mouseDown (mouseEvent (editor.getPowerLever(), { 30, 80 }));
    EXPECT_EQ (plain (p, "power"), 0.0f);
    runBlocks (p, 1.0f, 20);
    for (int i = 0; i < 10; ++i)
        editor.update (0.033f, false);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_LT (editor.getChannel (c).aboveLamp->level, 0.01f);
        EXPECT_LT (editor.getChannel (c).belowLamp->level, 0.01f);
        EXPECT_NEAR (editor.getMeter (c)->ballistics.needle, 0.0f, 0.02f);
        EXPECT_EQ (editor.getMeter (c)->ballistics.lamp, 0.0f);
    }
    EXPECT_EQ (editor.getPowerLamp().level, 0.0f);
    EXPECT_FALSE (editor.getMeterButton (1).lit);
    EXPECT_FALSE (editor.getMonitorButton (2)->lit);
    EXPECT_TRUE (editor.getMeterButton (1).isSelected());

    editor.getPowerLever().mouseDown (mouseEvent (editor.getPowerLever(), { 30, 10 }));
    editor.update (0.2f, false);
    EXPECT_NEAR (editor.getMeter (0)->ballistics.lamp, 0.5f, 1e-4);
    EXPECT_TRUE (editor.getMeterButton (1).lit);
    EXPECT_EQ (editor.getPowerLamp().level, 1.0f);
}

// The trim: whole decibels on the wheel within 0..24, 150 px for the whole range, ctrl-click to 18.
TEST (UmbrelEditor, ScrewTrim)
{
    UmbrelAudioProcessor p (Layout::stereo);
    Closing window { p, open (p) };
    auto& trim = window.editor->getMeterCal();
    const juce::Point<float> centre (11, 11);
    trim.mouseWheelMove (mouseEvent (trim, centre), wheelBy (0.3f));
    EXPECT_EQ (plain (p, "vu_headroom"), 19.0f);
    trim.mouseWheelMove (mouseEvent (trim, centre), wheelBy (-0.1f));
    trim.mouseWheelMove (mouseEvent (trim, centre), wheelBy (-0.1f));
    EXPECT_EQ (plain (p, "vu_headroom"), 17.0f);
    trim.mouseDown (mouseEvent (trim, centre));
    trim.mouseDrag (mouseEvent (trim, centre.translated (0, 150)));
    trim.mouseUp (mouseEvent (trim, centre.translated (0, 150)));
    EXPECT_EQ (plain (p, "vu_headroom"), 0.0f);
    trim.mouseWheelMove (mouseEvent (trim, centre), wheelBy (-0.1f));
    EXPECT_EQ (plain (p, "vu_headroom"), 0.0f);
    trim.mouseDown (mouseEvent (trim, centre, juce::ModifierKeys::ctrlModifier));
    trim.mouseDrag (mouseEvent (trim, centre.translated (0, -100)));
    trim.mouseUp (mouseEvent (trim, centre.translated (0, -100)));
    EXPECT_EQ (plain (p, "vu_headroom"), 18.0f);
}

// Knobs: a wheel notch is 0.01 of the travel (a tenth with shift); ctrl-click resets and the drag
// after it does nothing; the right knobs edit through the link (the right ends where it was
// turned) in Stereo mode and set themselves in Duo; clicks off the skirt fall through.
TEST (UmbrelEditor, KnobsAndTheLink)
{
    UmbrelAudioProcessor p (Layout::stereo);
    Closing window { p, open (p) };
    auto& editor = *window.editor;
    auto& left = *editor.getChannel (0).thresholdKnob;
    const juce::Point<float> centre (left.getWidth() / 2.0f, left.getHeight() / 2.0f);
    left.mouseWheelMove (mouseEvent (left, centre), wheelBy (1.0f));
    EXPECT_NEAR (umbrel::thresholdToProportion (plain (p, "threshold")), 0.82, 1e-4);
    left.mouseWheelMove (mouseEvent (left, centre, juce::ModifierKeys::shiftModifier), wheelBy (-1.0f));
    EXPECT_NEAR (umbrel::thresholdToProportion (plain (p, "threshold")), 0.819, 1e-4);
    left.mouseDown (mouseEvent (left, centre, juce::ModifierKeys::altModifier));
    left.mouseDrag (mouseEvent (left, centre.translated (0, -80)));
    left.mouseUp (mouseEvent (left, centre.translated (0, -80)));
    EXPECT_EQ (plain (p, "threshold"), 1.0f);
    EXPECT_TRUE (left.hitTest ((int) centre.x + 51, (int) centre.y));
    EXPECT_FALSE (left.hitTest ((int) centre.x + 53, (int) centre.y));

    // Linked: an offset of +3 dB on the output, then the right knob turned to +5 dB.
    setPlain (p, "r_output", 3.0f);
    p.updateLink();
    auto& rightOut = *editor.getChannel (1).outputKnob;
    for (int i = 0; i < 4; ++i)
        rightOut.mouseWheelMove (mouseEvent (rightOut, centre), wheelBy (1.0f)); // 4 x 0.0125 x 40 dB = +2 dB
    EXPECT_NEAR (plain (p, "r_output"), 5.0f, 1e-4);
    EXPECT_NEAR (plain (p, "output"), 2.0f, 1e-4);
    EXPECT_TRUE (rightOut.isHovered());

    setPlain (p, "stereo_mode", 1.0f);
    p.updateLink();
    rightOut.mouseWheelMove (mouseEvent (rightOut, centre), wheelBy (1.0f));
    EXPECT_NEAR (plain (p, "r_output"), 5.5f, 1e-4);
    EXPECT_NEAR (plain (p, "output"), 2.0f, 1e-4);
}

TEST (UmbrelEditor, SwitchesAndLitButtons)
{
    UmbrelAudioProcessor p (Layout::stereo);
    Closing window { p, open (p) };
    auto& editor = *window.editor;
    auto& sc = *editor.getChannel (0).scFilter;
    sc.mouseDown (mouseEvent (sc, { 5, 5 }));
    EXPECT_EQ (plain (p, "sc_filter"), 1.0f);
    sc.mouseDown (mouseEvent (sc, { 40, 5 }));
    EXPECT_EQ (plain (p, "sc_filter"), 0.0f);

    auto& mono = *editor.getMonitorButton (1);
    mono.mouseDown (mouseEvent (mono, { 5, 5 }));
    EXPECT_EQ (plain (p, "monitor"), 1.0f);
    EXPECT_TRUE (mono.isSelected());
    EXPECT_FALSE (editor.getMonitorButton (2)->isSelected());
    mono.mouseDown (mouseEvent (mono, { 5, 5 }));
    EXPECT_EQ (plain (p, "monitor"), 1.0f);

    auto& lever = editor.getPowerLever();
    lever.mouseDown (mouseEvent (lever, { 2, 2 }));
    EXPECT_EQ (plain (p, "power"), 0.0f);
    lever.mouseDown (mouseEvent (lever, { 60, 90 }));
    EXPECT_EQ (plain (p, "power"), 1.0f);
}
} // namespace
