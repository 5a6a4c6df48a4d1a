// The click remover's editor and widgets: size and scale, the frame's meter maths, the peak
// holds, the knob's wheel, the lever and the display's mapping. Runs under Xvfb.
#include "effects/rusbane/RusbaneAudioProcessor.h"
#include "effects/rusbane/ui/RusbaneEditor.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Layout = qmfx::ChannelLayout;
using namespace rusbane::ui;
using uitest::eventAt;

const juce::ModifierKeys noKeys, shift (juce::ModifierKeys::shiftModifier);

juce::MouseWheelDetails wheelOf (float dy, float dx = 0.0f)
{
    // The empty braces zero every field, so the reversed, smooth and inertial flags are false and
    // only the two deltas drive the knob.
    juce::MouseWheelDetails w {};
    w.deltaY = dy;
    w.deltaX = dx;
    return w;
}

// Each test owns a processor and, once open() has run, one editor on it. Tests change state
// through parameters, engine peaks or direct mouse calls, then call update() by hand where meters
// or lamps must follow, so no timer or real pointer is involved.
class RusbaneEditorTest : public testing::Test
{
protected:
    explicit RusbaneEditorTest (Layout layout = Layout::stereo) : processor (layout) {}
    void SetUp() override { qmtest::clearConfigHome(); }
    void TearDown() override { close(); }

    // Call close() first if an editor is already open: the assignment alone would delete the old
    // one without telling the processor. The cast yields null for any other editor type, and the
    // dereference relies on that not happening.
    RusbaneEditor& open()
    {
        editor.reset (dynamic_cast<RusbaneEditor*> (processor.createEditor()));
        return *editor;
    }

    void close()
    {
        // JUCE expects the processor to hear of an editor's end before the editor is destroyed.
        // The null test lets TearDown() call close() again after a test has closed the editor
        // itself.
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // The id must name an existing parameter, since an unknown one gives a null pointer here. The
    // value is in the parameter's own units, such as 0 to 100, not normalised.
    float plain (const char* id) { return processor.getParameters().getRawParameterValue (id)->load(); }
    void setPlain (const char* id, float v)
    {
        auto& p = processor.parameterById (id);
        // The host-facing setter takes 0 to 1, so the plain value is converted first.
        p.setValueNotifyingHost (p.convertTo0to1 (v));
    }

    RusbaneAudioProcessor processor;
    // Declared after the processor so that it is destroyed before it; the editor refers to the
    // processor throughout its life.
    std::unique_ptr<RusbaneEditor> editor;
};

TEST_F (RusbaneEditorTest, SizeLimitsAndScaleKept)
{
    auto& e = open();
    EXPECT_EQ (e.getWidth(), 783);
    EXPECT_EQ (e.getHeight(), 472);
    const auto& limits = e.getSizer().getConstrainer();
    EXPECT_EQ (limits.getMinimumWidth(), 440);
    EXPECT_EQ (limits.getMinimumHeight(), 265);
    EXPECT_EQ (limits.getMaximumWidth(), 1760);
    EXPECT_EQ (limits.getMaximumHeight(), 1060);
    // Scale 2 at 1760 x 1060 means a layout of 880 x 530 at scale 1. The limits above are
    // therefore half and twice that, and the opening width of 783 is a scale of about 0.89.
    e.setSize (1760, 1060);
    EXPECT_NEAR (processor.getEditorScale().scale.load(), 2.0f, 1e-4);
    EXPECT_NEAR (e.getContent().getTransform().mat00, 2.0f, 1e-4);
    // The scale lives in the processor, so a new editor must come back at the width the last one
    // was given.
    close();
    EXPECT_EQ (open().getWidth(), 1760);

    // Every bound of the layout scales with the editor; nothing is laid out twice.
    EXPECT_EQ (editor->getDisplay().getBounds(), juce::Rectangle<int> (38, 80, 804, 200));
    // Bounds are in layout units: the knob is still 116 wide here although the content's transform
    // doubles it on screen.
    EXPECT_EQ (editor->getKnob (1).getBounds(), juce::Rectangle<int> (548, 339, 116, 118));
    EXPECT_EQ (editor->getClickMeter().getBounds(), juce::Rectangle<int> (348, 318, 148, 148));
}

TEST_F (RusbaneEditorTest, NeedleBarsAndHolds)
{
    auto& e = open();
    auto& engine = processor.getEngine();

    // A click of 1.0 puts the needle at full scale; it falls 24 dB/s, to -30 dB after 1.25 s.
    engine.clickPeak.raise (1.0f);
    e.update (0.033f, false);
    EXPECT_NEAR (e.getClicksFall(), 0.0f, 1e-5);
    EXPECT_NEAR (NeedleMeter::needleAngle (e.getClickMeter().level), 0.8726645f, 1e-6);
    // The 1.25 s are walked in frames of 0.05 s because a single long frame is cut short, as the
    // stalled frame below shows for the bars.
    for (int i = 0; i < 25; ++i)
        e.update (0.05f, false);
    EXPECT_NEAR (e.getClicksFall(), -30.0f, 1e-3);
    // The same angle as for -100 dB in the widget test, so at -30 dB the needle already lies on
    // its lower stop.
    EXPECT_NEAR (NeedleMeter::needleAngle (e.getClickMeter().level), -0.9226646f, 1e-6);

    // Output: the bars fall 30 dB/s, the holds never fall; a stalled frame counts as 0.2 s.
    engine.outputPeak[0].raise (1.0f);
    engine.outputPeak[1].raise (0.5f);
    e.update (0.033f, false);
    EXPECT_NEAR (e.getOutLevel (0), 0.0f, 1e-5);
    EXPECT_NEAR (e.getOutHold (1), -6.0206f, 1e-3);
    EXPECT_EQ (e.getOutputBars().litCount[0], 20);
    e.update (5.0f, false);
    EXPECT_NEAR (e.getOutLevel (0), -6.0f, 1e-4) << "0.2 s at most";
    EXPECT_NEAR (e.getOutHold (0), 0.0f, 1e-5);
    // Twenty segments span -39 to -1 dB, 2 dB apart. At -6 dB, (39 - 6) / 2 = 16.5, so segments 0
    // to 16 are lit, which makes 17.
    EXPECT_EQ (e.getOutputBars().litCount[0], 17);
    EXPECT_EQ (OutBars::readoutText (e.getOutHold (0), true), "0.0");

    // A click on the display, the needle or the bars resets both holds; a lamp takes no clicks.
    for (juce::Component* c : { (juce::Component*) &e.getDisplay(), (juce::Component*) &e.getClickMeter(),
                                (juce::Component*) &e.getOutputBars() })
    {
        // A peak of 0.25 is -12.04 dB. After the first pass the hold has been reset to -150, so
        // only this new peak can lift it above -13 again.
        engine.outputPeak[0].raise (0.25f);
        e.update (0.033f, false);
        EXPECT_GT (e.getOutHold (0), -13.0f);
        c->mouseDown (eventAt (*c, { 5.0f, 5.0f }));
        EXPECT_EQ (e.getOutHold (0), -150.0f);
        EXPECT_EQ (e.getOutHold (1), -150.0f);
    }
    // Both start as true so that the call has to write false for the check to pass.
    bool clicks = true, childClicks = true;
    e.getPowerLamp().getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);

    // Silence reads -160 dB; the needle rests at -100 while power is off, both lamps dark.
    EXPECT_EQ (RusbaneEditor::toDb (0.0f), -160.0f);
    e.getPowerLever().mouseDown (eventAt (e.getPowerLever(), { 28.0f, 38.0f }));
    EXPECT_EQ (plain ("power"), 0.0f);
    e.update (0.033f, false);
    // One frame of 0.033 s at 24 dB/s would lower the needle by only 0.8 dB, so reaching -100
    // shows that power off skips the fall.
    EXPECT_EQ (e.getClickMeter().level, -100.0f);
    EXPECT_FALSE (e.getClickMeter().lit);
    EXPECT_EQ (e.getPowerLamp().level(), 0.0f);
    EXPECT_FALSE (e.getDisplay().powered);
}

TEST_F (RusbaneEditorTest, LampsFollowPowerAndMonitor)
{
    auto& e = open();
    EXPECT_EQ (e.getPowerLamp().level(), 1.0f);
    EXPECT_EQ (e.getMonitorLamp().level(), 0.0f);
    e.getMonitorLever().mouseDown (eventAt (e.getMonitorLever(), { 28.0f, 38.0f }));
    EXPECT_EQ (plain ("monitor"), 1.0f) << "the monitor lever stands up at Audio";
    EXPECT_FALSE (e.getMonitorLever().isUp());
    e.update (0.033f, false);
    EXPECT_EQ (e.getMonitorLamp().level(), 1.0f);
    // The monitor parameter stays at 1 here; its lamp needs both monitor and power to be on.
    e.getPowerLever().mouseDown (eventAt (e.getPowerLever(), { 28.0f, 38.0f }));
    e.update (0.033f, false);
    EXPECT_EQ (e.getMonitorLamp().level(), 0.0f) << "dark while off";
}

TEST_F (RusbaneEditorTest, KnobWheelMovesOneNotchOfHalfAPercentOrOneStep)
{
    auto& e = open();
    struct Case
    {
        int knob;
        const char* id;
        juce::ModifierKeys mods;
        float dy, dx;
        float expected; // from 50
    };
    // Shape moves by a whole step even with shift, while threshold moves 0.5, or 0.1 with shift. A
    // sideways delta of 2.0 still gives one notch, and a zero delta leaves the value alone.
    const Case cases[] = {
        { 1, "shape", noKeys, 1.0f, 0.0f, 51.0f },       { 1, "shape", shift, 1.0f, 0.0f, 51.0f },
        { 0, "threshold", noKeys, 1.0f, 0.0f, 50.5f },   { 0, "threshold", shift, 1.0f, 0.0f, 50.1f },
        { 0, "threshold", noKeys, -1.0f, 0.0f, 49.5f },  { 0, "threshold", noKeys, 0.0f, 2.0f, 50.5f },
        { 0, "threshold", noKeys, 0.0f, 0.0f, 50.0f },
    };
    for (const auto& c : cases)
    {
        setPlain ( c.id, 50.0f);
        auto& knob = e.getKnob (c.knob);
        knob.mouseWheelMove (eventAt (knob, { 58.0f, 59.0f }, c.mods), wheelOf (c.dy, c.dx));
        EXPECT_NEAR (plain (c.id), c.expected, 1e-4) << c.id << " " << c.dy << " " << c.dx;
    }
    // At the top of the range a further notch must neither overshoot nor wrap.
    setPlain ( "shape", 100.0f);
    e.getKnob (1).mouseWheelMove (eventAt (e.getKnob (1), { 58.0f, 59.0f }), wheelOf (1.0f));
    EXPECT_EQ (plain ("shape"), 100.0f);
    // The knob's centre is (58, 59); straight above it the hit area ends between 47 and 49 pixels
    // out.
    EXPECT_TRUE (e.getKnob (0).hitTest (58, 59 - 47));
    EXPECT_FALSE (e.getKnob (0).hitTest (58, 59 - 49));
}

TEST_F (RusbaneEditorTest, DisplayTakesTheHistoryAndMapsIt)
{
    // A single slot with -40 dBFS removed: a bar of a third of full height, strength 0.35 + 0.65/9.
    EXPECT_NEAR (Display::heightOf (0.01f), 1.0f / 3.0f, 1e-6);
    // A third of 78 is 26. The strength below uses the height squared, 0.35 + 0.65 x (1/3)^2,
    // about 0.42, and the tiny value after it shows the floors of 4 and 0.35.
    EXPECT_NEAR (Display::markHalfLength (0.01f, 78.0f), 26.0f, 1e-4);
    EXPECT_NEAR (Display::markStrength (0.01f), 0.35f + 0.65f / 9.0f, 1e-6);
    EXPECT_EQ (Display::markHalfLength (1e-7f, 78.0f), 4.0f);
    EXPECT_NEAR (Display::markStrength (1e-7f), 0.35f, 1e-6);

    // Five seconds of audio fill the right half; the left half stays empty.
    auto& e = open();
    processor.prepareToPlay (48000.0, 480);
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    for (int b = 0; b < 500; ++b)
    {
        for (int i = 0; i < 480; ++i)
        {
            // The phase runs on across blocks; restarting it at each block would put a jump in the
            // sine that could count as a click.
            const float x = 0.5f * std::sin (0.05f * (float) (b * 480 + i));
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        processor.processBlock (buffer, midi);
    }
    e.update (0.033f, false);
    auto& d = e.getDisplay();
    // 500 blocks of 480 are 240000 samples, which at 800 samples a slot make 300 of the 600 slots.
    EXPECT_EQ (d.lastCount, 300);
    EXPECT_EQ (d.levels[299], 0.0f);
    // The engine's delay of 2048 samples fills slots 0 and 1 and part of slot 2 with silence. Slot
    // 3, samples 2400 to 3199, is the first that holds only signal.
    EXPECT_GT (d.levels[300 + 3], 0.4f) << "after the first 2048 samples";
    EXPECT_GT (d.levels[599], 0.4f);
    EXPECT_FALSE (d.pull()) << "nothing new";
}

// Cached artwork is drawn once per pixel scale: the needle's face again only when power switches.
TEST_F (RusbaneEditorTest, ArtworkRendersOncePerScaleAndPowerState)
{
    auto& e = open();
    auto paintAt = [] (juce::Component& c, float scale)
    {
        // The image grows with the scale and the transform matches it, so the component sees the
        // pixel scale of a real high-density display.
        juce::Image image (juce::Image::ARGB, juce::roundToInt (c.getWidth() * scale), juce::roundToInt (c.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        c.paintEntireComponent (g, false);
        return image;
    };
    auto& meter = e.getClickMeter();
    // Renders are counted from here, so any made while the editor opened do not matter.
    const int before = meter.faceRenders();
    paintAt (meter, 1.0f);
    paintAt (meter, 1.0f);
    EXPECT_EQ (meter.faceRenders(), before + 1);
    meter.setLevel (-100.0f, false);
    paintAt (meter, 1.0f);
    paintAt (meter, 1.0f);
    EXPECT_EQ (meter.faceRenders(), before + 2) << "power off renders the dark dial once";
    paintAt (meter, 2.0f);
    EXPECT_EQ (meter.faceRenders(), before + 3);

    auto& face = e.getFaceplate();
    const auto big = paintAt (face, 2.0f);
    EXPECT_NEAR (face.getCache().getImageScale(), 2.0f, 1e-6);
    // The panel's copper shows where no control covers it.
    const auto copper = big.getPixelAt (2 * 440, 2 * 300);
    EXPECT_GT (copper.getRed(), copper.getBlue() + 40);
}

class RusbaneMonoEditorTest : public RusbaneEditorTest
{
protected:
    RusbaneMonoEditorTest() : RusbaneEditorTest (Layout::mono) {}
};

TEST_F (RusbaneMonoEditorTest, OneBarNeverReadingTheSecondChannel)
{
    auto& e = open();
    EXPECT_EQ (e.getOutputBars().channels, 1);
    EXPECT_EQ (e.getFaceplate().variant, 1);
    processor.getEngine().outputPeak[0].raise (0.5f);
    // Channel 1 is made the louder one on purpose: if the editor read it, hold 1 would show 0 dB
    // instead of channel 0's -6.02.
    processor.getEngine().outputPeak[1].raise (1.0f);
    e.update (0.033f, false);
    EXPECT_NEAR (e.getOutHold (1), e.getOutHold (0), 1e-6);
    EXPECT_EQ (processor.getEngine().outputPeak[1].peek(), 1.0f) << "channel 1 is never taken";
    EXPECT_EQ (outputScaleY (0.0f), 341.0f);
    EXPECT_EQ (outputScaleY (-40.0f), 447.0f);
}

TEST (RusbaneWidgets, ReadoutsAndSegments)
{
    EXPECT_EQ (OutBars::readoutColour (-0.05f, true), juce::Colour (0xffff4a30)) << "red from -0.05 dBFS up";
    EXPECT_EQ (OutBars::readoutColour (-0.06f, true), juce::Colour (0xffffb22e));
    EXPECT_EQ (OutBars::readoutColour (0.0f, false), juce::Colour (0xff837664));
    EXPECT_EQ (OutBars::readoutText (-60.0f, true), "-60.0");
    EXPECT_EQ (OutBars::readoutText (-60.01f, true), "--");
    EXPECT_EQ (OutBars::readoutText (-3.0f, false), "--");
    EXPECT_EQ (OutBars::segmentsFor (-39.0f), 1);
    EXPECT_EQ (OutBars::segmentsFor (-39.5f), 0);
    EXPECT_EQ (OutBars::segmentsFor (-1.0f), 20);
    EXPECT_NEAR (NeedleMeter::needleAngle (-100.0f), -0.9226646f, 1e-6);
    // Levels above full scale stop at the 0 dB angle, 50 degrees to the right.
    EXPECT_NEAR (NeedleMeter::needleAngle (3.0f), 0.8726645f, 1e-6);
    // The pointer sweeps 300 degrees, from -150 to +150, as the normalised value goes from 0 to 1.
    EXPECT_NEAR (RubberKnob::pointerAngle (0.0f), -2.6179938f, 1e-6);
    EXPECT_NEAR (RubberKnob::pointerAngle (1.0f), 2.6179938f, 1e-6);
}
} // namespace
