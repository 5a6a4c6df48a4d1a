/*
 * Tests the editor and its controls by calling their mouse, timer and update methods directly,
 * then reading parameters, meter values or pixels back. Time is passed in by hand as update
 * intervals and timer ticks, which keeps the results independent of the machine's speed. `Fixture`
 * supplies a processor with its editor where the whole panel is needed; single controls are built
 * straight on a parameter. The last two tests run audio through the processor and compare mean
 * readings across block sizes against those at 512 samples.
 */
#include "effects/tavrik/TavrikAudioProcessor.h"
#include "effects/tavrik/ui/TavrikEditor.h"
#include "tests/support/MeterFrames.h"
#include "tests/support/Signals.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tavrik/ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tavrik::test
{
namespace
{
/** A processor with an open editor, released in the order a host does. */
struct Fixture
{
    explicit Fixture (qmfx::ChannelLayout layout = qmfx::ChannelLayout::stereo) : processor (layout)
    {
        // Emptied before the editor is created, so that nothing an earlier test stored can affect
        // how this one opens.
        qmtest::clearConfigHome();
        editor.reset (dynamic_cast<TavrikEditor*> (processor.createEditorIfNeeded()));
    }
    ~Fixture()
    {
        // JUCE expects the processor to be told before its editor is destroyed; the editor's
        // destructor asserts that it is no longer the active one.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
    // Declared before the editor so that it is destroyed after it: the editor refers to the
    // processor for as long as it lives.
    TavrikAudioProcessor processor;
    std::unique_ptr<TavrikEditor> editor;
};
} // namespace

TEST (TavrikEditor, OpensAtThreeQuartersWithinItsLimits)
{
    Fixture f;
    ASSERT_NE (f.editor, nullptr);
    // The sizes share one base of 1200 x 656: three quarters is 900 x 492, the minimum is half and
    // the maximum is double.
    EXPECT_EQ (f.editor->getWidth(), 900);
    EXPECT_EQ (f.editor->getHeight(), 492);
    const auto& c = f.editor->getSizer().getConstrainer();
    EXPECT_EQ (c.getMinimumWidth(), 600);
    EXPECT_EQ (c.getMinimumHeight(), 328);
    EXPECT_EQ (c.getMaximumWidth(), 2400);
    EXPECT_EQ (c.getMaximumHeight(), 1312);
}

TEST (TavrikEditor, AllBandsSteps)
{
    Fixture f;
    auto& p = f.processor;
    const auto thresholds = [&p] { return std::array<float, 4> { plain (p, "band1_threshold"), plain (p, "band2_threshold"),
                                                                  plain (p, "band3_threshold"), plain (p, "band4_threshold") }; };
    // The first argument picks the row (0 threshold, 1 gain, 2 range, 3 attack, 4 release), the
    // second the direction. A threshold step is 1 dB, so band 1 goes from its default of -27 to
    // -26.
    f.editor->stepAllBands (0, 1);
    auto t = thresholds();
    EXPECT_NEAR (t[0], -26.0f, 1e-4f);
    EXPECT_NEAR (t[1], -18.2f, 1e-4f);
    EXPECT_NEAR (t[2], -29.1f, 1e-4f);
    EXPECT_NEAR (t[3], -34.3f, 1e-4f);

    // Band 2 has only 0.4 dB left below the 0 dB limit, so all bands move by 0.4 instead of 1:
    // band 1 goes from -26 to -25.6. Limiting the step for all keeps the differences between the
    // bands.
    p.setPlainValue ("band2_threshold", -0.4f);
    f.editor->stepAllBands (0, 1);
    t = thresholds();
    EXPECT_NEAR (t[0], -25.6f, 1e-4f);
    EXPECT_NEAR (t[1], 0.0f, 1e-4f);
    EXPECT_NEAR (t[3], -33.9f, 1e-4f);
    f.editor->stepAllBands (0, 1); // one band at 0 dB: nothing moves
    EXPECT_EQ (thresholds(), t);

    // Gain and range step by 0.5 dB.
    f.editor->stepAllBands (1, -1);
    EXPECT_NEAR (plain (p, "band3_gain"), -0.5f, 1e-4f);
    f.editor->stepAllBands (2, 1);
    EXPECT_NEAR (plain (p, "band4_range"), -7.5f, 1e-4f);

    // Attack down with one band at 0.55 ms: all divided by 1.1 instead of 1.12, snapped to 0.01.
    p.setPlainValue ("band1_attack", 0.55f);
    // Read before the step, because the expected values are computed from the old ones. Times
    // scale by a factor, not by a fixed amount, and the lower limit of 0.5 ms allows band 1 only
    // 0.55 / 0.5 = 1.1.
    const float a2 = plain (p, "band2_attack"), a3 = plain (p, "band3_attack");
    f.editor->stepAllBands (3, -1);
    EXPECT_NEAR (plain (p, "band1_attack"), 0.5f, 1e-4f);
    EXPECT_NEAR (plain (p, "band2_attack"), std::round (a2 / 1.1f * 100) / 100, 1e-3f);
    EXPECT_NEAR (plain (p, "band3_attack"), std::round (a3 / 1.1f * 100) / 100, 1e-3f);
    // Release up by 1.12.
    const float r4 = plain (p, "band4_release");
    f.editor->stepAllBands (4, 1);
    EXPECT_NEAR (plain (p, "band4_release"), std::round (r4 * 1.12f * 100) / 100, 1e-3f);
}

TEST (TavrikEditor, RockerRepeatsAfterFourHundredMillisecondsThenEveryEighty)
{
    ui::Rocker rocker;
    rocker.setSize (40, 56);
    int steps = 0, last = 0;
    rocker.onStep = [&] (int direction) { ++steps; last = direction; };
    // The upper part of the control steps up and the lower part down; the press itself is the
    // first step.
    rocker.mouseDown (mouseAt (rocker, { 20, 10 }));
    EXPECT_EQ (steps, 1);
    EXPECT_EQ (last, 1);
    // Each call stands for one 80 ms tick. Four make 320 ms, and the fifth reaches the 400 ms
    // delay.
    for (int tick = 1; tick <= 4; ++tick)
        rocker.timerCallback();
    EXPECT_EQ (steps, 1); // 320 ms: nothing yet
    rocker.timerCallback(); // 400 ms
    EXPECT_EQ (steps, 2);
    rocker.timerCallback(); // 480 ms
    EXPECT_EQ (steps, 3);
    rocker.mouseUp (mouseAt (rocker, { 20, 10 }));
    // A tick that arrives after the release must not step again.
    rocker.timerCallback();
    EXPECT_EQ (steps, 3);
    EXPECT_FALSE (rocker.isTimerRunning());

    rocker.mouseDown (mouseAt (rocker, { 20, 50 }));
    EXPECT_EQ (last, -1);
    // A single tick is far below the delay, so the press accounts for the only new step.
    rocker.timerCallback();
    rocker.mouseUp (mouseAt (rocker, { 20, 50 }));
    EXPECT_EQ (steps, 4); // released before 400 ms: one step
}

TEST (TavrikEditor, MeterBallisticsAndPeak)
{
    Fixture f;
    auto& engine = f.processor.getEngine();
    auto& meter = f.editor->getBandMeter (0);
    auto& out = f.editor->getOutputMeter();
    auto& meters = f.processor.meters;
    // The values are linear: 1.0 is 0 dB and 0.5 is -6.02 dB. The held peak of 1.2 is 20 * log10
    // (1.2) = 1.58 dB, shown as "+1.6".
    meters.bandLevel[0].raise (1.0f);
    meters.outputPeak[0].raise (1.0f);
    meters.outputPeak[1].raise (0.5f);
    engine.heldOutputPeak.store (1.2f);
    f.editor->update (0.1f, false);
    EXPECT_NEAR (meter.getLevel(), 0.0f, 1e-4f);
    EXPECT_NEAR (out.getLeft(), 0.0f, 1e-4f);
    EXPECT_NEAR (out.getRight(), -6.02f, 0.01f);
    EXPECT_EQ (out.readoutText(), "+1.6");

    for (auto& a : meters.bandLevel)
        a.raise (0.0f);
    meters.outputPeak[0].raise (0.0f);
    meters.outputPeak[1].raise (0.0f);
    // The intervals add up to 0.5 s, so the band meter falls 0.5 * 40 = 20 dB and the output meter
    // 0.5 * 30 = 15 dB.
    f.editor->update (0.2f, false);
    f.editor->update (0.2f, false);
    f.editor->update (0.1f, false);
    EXPECT_NEAR (meter.getLevel(), -20.0f, 0.06f); // 40 dB/s
    EXPECT_NEAR (out.getLeft(), -15.0f, 0.06f);    // 30 dB/s
    EXPECT_EQ (out.readoutText(), "+1.6");          // the peak holds

    out.mouseDown (mouseAt (out, { 10, 10 }));
    // The click leaves a request in the engine and clears the readout on its own: no audio block
    // or update runs before the text is checked.
    EXPECT_EQ (engine.resetHeldPeak.load(), 1);
    EXPECT_EQ (out.readoutText(), "-inf");
}

TEST (TavrikEditor, MonoBarsMoveTogether)
{
    Fixture f (qmfx::ChannelLayout::mono);
    f.processor.meters.outputPeak[0].raise (0.5f);
    // A silent second channel would leave the right bar far lower if it were shown, so equal bars
    // prove that the right one follows the left.
    f.processor.meters.outputPeak[1].raise (0.0f);
    f.editor->update (0.033f, false);
    EXPECT_EQ (f.editor->getOutputMeter().getRight(), f.editor->getOutputMeter().getLeft());
}

TEST (TavrikMeters, OutputReadoutAndBandMeterRepaintStep)
{
    struct Row
    {
        float peak;
        bool powered;
        const char* text;
    };
    // -99 dB and below reads as "-inf". The sign comes from the value before rounding, so 0.04
    // gives "+0.0" while exact zero has no sign. With the power off the text is empty.
    for (const Row& r : { Row { -99.0f, true, "-inf" }, Row { -98.9f, true, "-98.9" }, Row { 0.0f, true, "0.0" },
                          Row { 0.04f, true, "+0.0" }, Row { 2.34f, true, "+2.3" }, Row { -3.0f, false, "" } })
    {
        ui::OutputMeter out (2);
        out.setLevels (-10, -10, r.peak, r.powered);
        EXPECT_EQ (out.readoutText(), r.text) << r.peak;
    }

    TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
    qmfx::ui::ValueBubble bubble (juce::Colours::white);
    ui::BandMeter meter (*p.getParameters().getParameter ("band1_threshold"), bubble, {}, juce::Colours::orange, { 20, 22, 10, 94 });
    meter.setBounds (0, 0, 38, 126);
    meter.setLevel (0.0f, true);
    // A change of 0.04 dB is too small to be taken over and the stored level stays at 0; 0.06 dB
    // is enough. The level that comes back is the last one accepted, not the last one passed in.
    meter.setLevel (-0.04f, true);
    EXPECT_EQ (meter.getLevel(), 0.0f);
    meter.setLevel (-0.06f, true);
    EXPECT_EQ (meter.getLevel(), -0.06f);

    // Press at the column top gives 0 dB, at its bottom (or below) -80, above it 0; ctrl-click the default.
    struct Press
    {
        float y;
        float expected;
    };
    // The column starts at y 22 and is 94 px high, so it ends at 116, and 80 dB are spread over
    // it. Its middle, 22 + 47 = 69, gives -40.
    for (const Press& press : { Press { 22, 0 }, Press { 116, -80 }, Press { 125, -80 }, Press { 10, 0 }, Press { 69, -40 } })
    {
        meter.mouseDown (mouseAt (meter, { 25, press.y }));
        meter.mouseUp (mouseAt (meter, { 25, press.y }));
        EXPECT_NEAR (plain (p, "band1_threshold"), press.expected, 1e-4f) << press.y;
    }
    meter.mouseDown (mouseAt (meter, { 25, 50 }, juce::ModifierKeys::ctrlModifier));
    meter.mouseUp (mouseAt (meter, { 25, 50 }));
    EXPECT_NEAR (plain (p, "band1_threshold"), -27.0f, 1e-4f);
}

TEST (TavrikMeters, ClipMarkFromZeroDecibels)
{
    // The clip mark sits at the top of each bar (panel x 1143.2..1148.8, y 394.4..397.6).
    const auto topPixel = [] (float levelDb)
    {
        // A new meter for each level, at its place on the panel, so that no earlier level shows in
        // the picture.
        ui::OutputMeter meter (2);
        meter.setBounds (1125, 362, 45, 240);
        meter.setLevels (levelDb, levelDb, levelDb, true);
        juce::Image image (juce::Image::ARGB, 45, 240, true);
        juce::Graphics g (image);
        meter.paintEntireComponent (g, true);
        // The image starts at the meter's corner, so the panel point (1146, 396), inside the clip
        // mark, becomes (21, 34).
        return image.getPixelAt (1146 - 1125, 396 - 362);
    };
    const juce::Colour clip (0xffe5332a);
    EXPECT_EQ (topPixel (0.0f), clip);
    EXPECT_EQ (topPixel (3.0f), clip);
    EXPECT_NE (topPixel (-0.1f), clip);
}

TEST (TavrikKnob, DragWheelAndResetClick)
{
    TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
    qmfx::ui::ValueBubble bubble (juce::Colours::white);
    auto& param = *p.getParameters().getParameter ("output_gain");
    ui::AnoKnob knob (param, bubble, {}, 44, juce::Colours::white);
    knob.setSize (80, 80);

    // 300 px up from the minimum reaches the maximum; with shift 0.15 of the range.
    p.setPlainValue ("output_gain", -18.0f);
    // The points may lie outside the 80 px component, because the handlers are called directly and
    // no hit test comes first.
    knob.mouseDown (mouseAt (knob, { 40, 340 }));
    knob.mouseDrag (mouseAt (knob, { 40, 40 }));
    knob.mouseUp (mouseAt (knob, { 40, 40 }));
    EXPECT_NEAR (plain (p, "output_gain"), 18.0f, 1e-4f);
    p.setPlainValue ("output_gain", -18.0f);
    knob.mouseDown (mouseAt (knob, { 40, 340 }, juce::ModifierKeys::shiftModifier));
    knob.mouseDrag (mouseAt (knob, { 40, 40 }, juce::ModifierKeys::shiftModifier));
    knob.mouseUp (mouseAt (knob, { 40, 40 }));
    // The result is -18 + 5.4 = -12.6 dB. The tolerance leaves room for rounding to the 0.1 dB
    // step.
    EXPECT_NEAR (plain (p, "output_gain"), -18.0f + 0.15f * 36.0f, 0.051f);

    // One wheel event is one step whatever its size; none for a zero delta; reversed wheels flip.
    p.setPlainValue ("output_gain", 0.0f);
    // Starts out all zero, so that each case below depends only on the fields it sets.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 5.0f;
    knob.mouseWheelMove (mouseAt (knob, { 40, 40 }), wheel);
    EXPECT_NEAR (plain (p, "output_gain"), 0.2f, 1e-4f); // 0.00625 of 36 dB, snapped to 0.1
    wheel.deltaY = 0.0f;
    knob.mouseWheelMove (mouseAt (knob, { 40, 40 }), wheel);
    EXPECT_NEAR (plain (p, "output_gain"), 0.2f, 1e-4f);
    // With no vertical movement the horizontal one counts. The reversed flag turns it downwards:
    // 0.2 - 0.225 = -0.025, which snaps to 0.
    wheel.deltaX = 0.01f;
    wheel.isReversed = true;
    knob.mouseWheelMove (mouseAt (knob, { 40, 40 }), wheel);
    EXPECT_NEAR (plain (p, "output_gain"), 0.0f, 1e-4f);

    // Ctrl-click: the default as one gesture; the drag that follows sends nothing.
    p.setPlainValue ("output_gain", 6.0f);
    knob.mouseDown (mouseAt (knob, { 40, 40 }, juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR (plain (p, "output_gain"), 0.0f, 1e-4f);
    // As an ordinary drag, 40 px would add 40 / 300 * 36 = 4.8 dB, so an unchanged value shows
    // that the drag is ignored.
    knob.mouseDrag (mouseAt (knob, { 40, 0 }, juce::ModifierKeys::ctrlModifier));
    knob.mouseUp (mouseAt (knob, { 40, 0 }));
    EXPECT_NEAR (plain (p, "output_gain"), 0.0f, 1e-4f);

    // Pointer from -150 to +150 degrees; hit within diameter / 2 + 4.
    p.setPlainValue ("output_gain", -18.0f);
    // 2.6179938 is 150 degrees in radians. The two ends of the range, -18 and 18 dB, give the two
    // ends of the pointer's travel.
    EXPECT_NEAR (knob.pointerAngle(), -2.6179938f, 1e-5f);
    p.setPlainValue ("output_gain", 18.0f);
    EXPECT_NEAR (knob.pointerAngle(), 2.6179938f, 1e-5f);
    // 44 / 2 + 4 = 26 px from the centre at (40, 40), edge included.
    EXPECT_TRUE (knob.hitTest (40 + 26, 40));
    EXPECT_FALSE (knob.hitTest (40 + 27, 40));
}

TEST (TavrikSwitches, LitButtonAndLever)
{
    TavrikAudioProcessor p (qmfx::ChannelLayout::stereo);
    qmfx::ui::ValueBubble bubble (juce::Colours::white);
    ui::LitButton button (*p.getParameters().getParameter ("band1_solo"), bubble, {}, 40, 20, juce::Colours::orange, "SOLO");
    button.setSize (92, 64);
    // The button is 40 x 20 around the centre (46, 32) with 2 px added on each side, which makes
    // 22 px sideways and 12 px up or down. The corner belongs to it.
    EXPECT_TRUE (button.hitTest (46 - 22, 32 - 12));
    EXPECT_FALSE (button.hitTest (46 - 23, 32));
    // The value changes on the press; no release is sent before it is read.
    button.mouseDown (mouseAt (button, { 46, 32 }));
    EXPECT_EQ (plain (p, "band1_solo"), 1.0f);

    auto lever = ui::makeChromeLever (*p.getParameters().getParameter ("behavior"), bubble, {}, 0.0f);
    // Up stands for the value 0, and a press switches to 1.
    EXPECT_TRUE (lever->isUp());
    lever->mouseDown (mouseAt (*lever, { 10, 10 }));
    EXPECT_EQ (plain (p, "behavior"), 1.0f);
    EXPECT_FALSE (lever->isUp());
}
// The meters take the largest block values since their last frame: on a steady 100 Hz tone at
// -18 dBFS the low band and the output read the same from 32- to 4096-sample blocks.
TEST (TavrikEditor, MetersReadTheSameAtEveryBlockSize)
{
    const auto tone = qmtest::sine (96000, -18.0, 100.0);
    struct Means
    {
        double band, output;
    };
    const auto reading = [&] (int blockSize)
    {
        Fixture f;
        Means m {};
        m.band = qmtest::meanFrameReading (f.processor, tone, blockSize, [&] (float dt) { f.editor->update (dt, false); },
                                           [&] { return f.editor->getBandMeter (0).getLevel(); });
        // A second processor and editor, because the first have already run the whole tone: both
        // readings must start from fresh filters and meters.
        Fixture g;
        m.output = qmtest::meanFrameReading (g.processor, tone, blockSize, [&] (float dt) { g.editor->update (dt, false); },
                                             [&] { return g.editor->getOutputMeter().getLeft(); });
        return m;
    };
    const auto reference = reading (512);
    for (const int blockSize : { 32, 64, 4096 })
    {
        const auto r = reading (blockSize);
        std::printf ("%4d-sample blocks: low band %.2f dB, output %.2f dB (512: %.2f, %.2f)\n", blockSize, r.band, r.output,
                     reference.band, reference.output);
        // The limit is on the difference from the 512-sample run, not on an absolute level, so it
        // tests only the influence of the block size.
        EXPECT_NEAR (r.band, reference.band, 0.3) << blockSize;
        EXPECT_NEAR (r.output, reference.output, 0.3) << blockSize;
    }
}

// The display's band gain change, a reading of the gain after each block followed at the frame
// rate: on a 40 Hz tone that the low band compresses with its quickest attack and a short release,
// it reads the same from 32- to 4096-sample blocks (the peak window keeps the gain from rippling).
TEST (TavrikEditor, BandGainChangeReadsTheSameAtEveryBlockSize)
{
    const auto tone = qmtest::sine (96000, -6.0, 40.0);
    const auto reading = [&] (int blockSize) {
        Fixture f;
        // The tone's peak of -6 dBFS is 24 dB above this threshold, well into compression. At 40
        // Hz peaks come every 12.5 ms, longer than the 5 ms release, so any dependence on when the
        // gain is read has a good chance to show.
        f.processor.setPlainValue ("band1_threshold", -30.0f);
        f.processor.setPlainValue ("band1_range", -18.0f);
        f.processor.setPlainValue ("band1_attack", 0.5f);
        f.processor.setPlainValue ("band1_release", 5.0f);
        // Reads the display's smoothed value for the low band, which follows the engine's gain
        // only when `update` runs, so the frame timing is part of what is compared.
        return qmtest::meanFrameReading (f.processor, tone, blockSize, [&] (float dt) { f.editor->update (dt, false); },
                                         [&] { return f.editor->getDisplay().bandReduction[0]; });
    };
    const auto reference = reading (512);
    for (const int blockSize : { 32, 64, 4096 })
    {
        const auto r = reading (blockSize);
        std::printf ("%4d-sample blocks: low band gain change %.2f dB (512: %.2f)\n", blockSize, r, reference);
        EXPECT_NEAR (r, reference, 0.3) << blockSize;
    }
}
} // namespace tavrik::test
