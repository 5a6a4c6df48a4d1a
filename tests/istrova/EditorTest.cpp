// The console compressor's editor: size and scale, the meter's maths, clip latch and first
// frame, the brass wheels' gestures and angles, and the levers.
#include "effects/istrova/ui/Drawing.h"
#include "effects/istrova/ui/IstrovaEditor.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/MeterFrames.h"
#include "tests/support/Signals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
using Layout = qmfx::ChannelLayout;
using istrova::ui::BrassWheel;
using istrova::ui::vuScale;
using uitest::eventAt;
using Gestures = uitest::GestureCounter;

// A default-constructed ModifierKeys holds no keys, so plain stands for an unmodified mouse event.
const juce::ModifierKeys plain, shift (juce::ModifierKeys::shiftModifier), ctrl (juce::ModifierKeys::ctrlModifier),
    alt (juce::ModifierKeys::altModifier);

// GoogleTest builds a new fixture for each test, so parameter changes never leak between tests.
// Within one test, calling TearDown() and then SetUp() closes and reopens the editor on the same
// processor, which shows what state outlives the editor.
class Editor : public testing::Test
{
protected:
    void SetUp() override
    {
        qmtest::clearConfigHome();
        // The raw pointer from createEditor() passes to the unique_ptr. An editor of another type
        // would make the cast null and stop SetUp() at the assertion.
        editor.reset (dynamic_cast<IstrovaEditor*> (processor.createEditor()));
        ASSERT_NE (editor, nullptr);
    }
    void TearDown() override
    {
        // JUCE wants the processor told while the editor still exists, so this call has to come
        // before the reset.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // Reads the value in the parameter's own units, or the step index on a stepped one. An unknown
    // id gives a null pointer here, so ids must match the processor's exactly.
    float plainOf (const char* id) { return processor.getParameters().getRawParameterValue (id)->load(); }
    // The host call takes a normalised value, hence the conversion, which also snaps to the
    // parameter's legal values. No gesture is opened here, so gesture counters see only what the
    // widgets do.
    void setPlain (const char* id, float v)
    {
        auto* p = processor.getParameters().getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    // Presses at the centre, moves in two stages and releases. Y grows downwards in JUCE, so a
    // negative dy is an upward drag. Both moves are offsets from the press point, not from the
    // previous event, so the total travel is dy and not one and a half times it.
    void drag (juce::Component& c, float dy, juce::ModifierKeys mods)
    {
        const auto centre = c.getLocalBounds().toFloat().getCentre();
        c.mouseDown (eventAt (c, centre, mods));
        c.mouseDrag (eventAt (c, centre.translated (0.0f, dy / 2.0f), mods));
        c.mouseDrag (eventAt (c, centre.translated (0.0f, dy), mods));
        c.mouseUp (eventAt (c, centre.translated (0.0f, dy), mods));
    }

    void wheel (juce::Component& c, float dy, juce::ModifierKeys mods = plain, bool reversed = false)
    {
        // The braces zero every field, so a notch carries no sideways, smooth or inertial movement
        // beyond what is set below.
        juce::MouseWheelDetails w {};
        w.deltaY = dy;
        w.isReversed = reversed;
        c.mouseWheelMove (eventAt (c, c.getLocalBounds().toFloat().getCentre(), mods), w);
    }

    /** Full-scale blocks through the processor, so the engine's output peak reaches 1. */
    void playLoud()
    {
        // The samples alternate between +1 and -1 on both channels. Nothing here prepares the
        // processor, so a test calls prepareToPlay() first, with the same 512-sample block size.
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < 512; ++i)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, i % 2 == 0 ? 1.0f : -1.0f);
        processor.processBlock (buffer, midi);
    }

    // Members are destroyed in reverse order, so the processor must stay declared before the
    // editor that refers to it.
    IstrovaAudioProcessor processor { Layout::stereo };
    std::unique_ptr<IstrovaEditor> editor;
};
} // namespace

// Scale 1.5 at 1440 by 645 puts scale 1 at 960 by 430. The limits are then scales 0.5 and 2, and
// the opening size of 883 by 396 is about 0.92.
TEST_F (Editor, SizeLimitsAndScale)
{
    EXPECT_EQ (editor->getWidth(), 883);
    EXPECT_EQ (editor->getHeight(), 396);
    const auto* limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 480);
    EXPECT_EQ (limits->getMinimumHeight(), 215);
    EXPECT_EQ (limits->getMaximumWidth(), 1920);
    EXPECT_EQ (limits->getMaximumHeight(), 860);
    editor->setSize (1440, 645);
    EXPECT_NEAR (processor.getEditorScale().scale.load(), 1.5f, 1e-4);
    EXPECT_NEAR (editor->getContent().getTransform().mat00, 1.5f, 1e-4);
    // Only the editor is replaced, so the width of 1440 must come back from the scale kept in the
    // processor.
    TearDown();
    SetUp();
    EXPECT_EQ (editor->getWidth(), 1440);
}

TEST (IstrovaMeter, ScaleLawAndReadings)
{
    // The positions are linear in amplitude, with -20 dB at 0 and +3 dB at 1. For 0 dB that is (1
    // - 0.1) / (1.4125 - 0.1) = 0.6857. The scale runs on past 1 at the top, but -60 gives the
    // same -0.0281 as -24, so the low end is clamped there.
    const std::pair<float, float> law[] = { { -20.0f, 0.0f }, { 0.0f, 0.6857f }, { 3.0f, 1.0f }, { -24.0f, -0.0281f }, { 4.0f, 1.1313f },
                                            { -60.0f, -0.0281f } };
    for (const auto& [db, position] : law)
        EXPECT_NEAR (vuScale (db), position, 1e-4f) << db;
    // Mode 1 negates the last argument. Modes 0 and 2 take the second and third arguments as
    // amplitudes, in dB plus 14.99: 0.125892541 is -18 dB and reads -3.01. Zero amplitude is
    // floored at -140 dB, giving -125.01 instead of minus infinity.
    EXPECT_FLOAT_EQ (IstrovaEditor::meterReadingOf (1, 0.5f, 0.5f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ (IstrovaEditor::meterReadingOf (1, 0.5f, 0.5f, 20.0f), -20.0f);
    EXPECT_NEAR (IstrovaEditor::meterReadingOf (0, 0.0f, 1.0f, 3.0f), -125.01f, 1e-3f);
    EXPECT_NEAR (IstrovaEditor::meterReadingOf (2, 0.0f, 1.0f, 3.0f), 14.99f, 1e-3f);
    EXPECT_NEAR (IstrovaEditor::meterReadingOf (0, 0.125892541f, 0.0f, 0.0f), -3.01f, 1e-3f);
}

TEST (IstrovaMeter, SpringSettlesWithASmallOvershootAndTheLightFollowsPower)
{
    // The needle starts on the -20 mark at rest and runs for 60 frames, about 2 s. Power is off
    // throughout, yet the needle still has to reach its reading; only the light fades, keeping 1 -
    // 6 * 0.033 = 0.802 of itself per frame.
    float position = 0.0f, velocity = 0.0f, light = 1.0f, highest = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        istrova::ui::HangingMeter::step (position, velocity, light, 0.0f, false, 0.033f);
        highest = std::max (highest, position);
    }
    EXPECT_NEAR (position, vuScale (0.0f), 1e-3f);
    EXPECT_GT (highest, vuScale (0.0f));
    EXPECT_LT (highest, vuScale (0.0f) + 0.03f);
    EXPECT_LT (light, 1e-3f);
    // A stall advances by at most 0.2 s: the light moves by min(6 t, 1) of the way.
    light = 0.0f;
    // Starting dark with power on, 0.1 s moves the light 6 * 0.1 = 0.6 of the way to 1.
    istrova::ui::HangingMeter::step (position, velocity, light, 0.0f, true, 0.1f);
    EXPECT_NEAR (light, 0.6f, 1e-6f);
}

TEST_F (Editor, FirstFrameRestsOnTheReadingAndTheClipLatchesOnlyWhilePowered)
{
    // This reference dies with the editor, so it must not be used after the TearDown() further
    // down; the last checks fetch the meter again.
    auto& meter = editor->getMeter();
    EXPECT_NEAR (meter.position, vuScale (0.0f), 1e-5f) << "GR 0 rests on the 0 mark";
    EXPECT_EQ (meter.velocity, 0.0f);
    EXPECT_EQ (meter.light, 1.0f);
    EXPECT_FALSE (meter.clipLatched);

    setPlain ("output", 18.0f);
    processor.prepareToPlay (48000.0, 512);
    playLoud();
    // The latch is set by the editor's update, not by the audio block, so each block needs an
    // update before its effect can be checked.
    editor->update (0.033f, false);
    EXPECT_TRUE (meter.clipLatched);
    juce::AudioBuffer<float> quiet (2, 512);
    quiet.clear();
    juce::MidiBuffer none;
    processor.processBlock (quiet, none);
    editor->update (0.033f, false);
    EXPECT_TRUE (meter.clipLatched) << "stays lit through quiet blocks";
    meter.mouseDown (eventAt (meter, { 70, 100 }));
    EXPECT_FALSE (meter.clipLatched);

    // The latch was cleared just above, so a lit clip after this loud block could only come from
    // the unpowered run.
    setPlain ("power", 0.0f);
    playLoud();
    editor->update (0.033f, false);
    EXPECT_FALSE (meter.clipLatched) << "unpowered, full scale latches nothing";
    EXPECT_FALSE (meter.powered);

    // Silence on the input meter rests just left of -20.
    setPlain ("meter", 0.0f);
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    juce::MidiBuffer midi;
    processor.processBlock (silence, midi);
    // The reopened editor must start on the reading of the silent block without swinging there:
    // -125.01 is clamped to -0.0281. Power is still off from the step above, so the light starts
    // at 0.
    TearDown();
    SetUp();
    EXPECT_NEAR (editor->getMeter().position, -0.0281f, 1e-4f);
    EXPECT_EQ (editor->getMeter().light, 0.0f) << "opened unpowered: dark from the first frame";
}

TEST_F (Editor, WheelDrags)
{
    struct Case
    {
        const char* id;
        float start, dy;
        juce::ModifierKeys mods;
        float expected;
    };
    // On stepped wheels 160 pixels cover the whole range and shift changes nothing: 80 pixels move
    // ratio by 2 of its 4 steps. On continuous wheels 250 pixels cover the range, 36 dB for
    // output, and shift divides the movement by eight, giving 4.5.
    const Case cases[] { { "ratio", 0.0f, -160.0f, plain, 4.0f },     { "ratio", 4.0f, 160.0f, plain, 0.0f },
                         { "ratio", 0.0f, -80.0f, shift, 2.0f },      { "meter", 0.0f, -160.0f, plain, 2.0f },
                         { "output", -18.0f, -250.0f, plain, 18.0f }, { "output", 0.0f, -250.0f, shift, 4.5f },
                         { "output", 0.0f, 125.0f, plain, -18.0f },   { "limit_level", 4.0f, -125.0f, plain, 8.0f } };
    for (const auto& c : cases)
    {
        setPlain (c.id, c.start);
        // The counter is made after setPlain() and anew for each case, so it counts this drag
        // alone: both moves must share one gesture.
        Gestures g (*processor.getParameters().getParameter (c.id));
        drag (editor->getWheel (c.id), c.dy, c.mods);
        EXPECT_NEAR (plainOf (c.id), c.expected, 0.051f) << c.id << " from " << c.start << " by " << c.dy;
        EXPECT_EQ (g.begins, 1);
        EXPECT_EQ (g.ends, 1);
    }
}

TEST_F (Editor, ResetClicksDoubleClicksAndTheEntry)
{
    auto& input = editor->getWheel ("input");
    for (const auto mods : { ctrl, alt })
    {
        setPlain ("input", 6.0f);
        Gestures g (input.getParameter());
        // Without the swallowing, the upward drag after the reset would carry the value above -6.
        drag (input, -100.0f, mods);
        EXPECT_FLOAT_EQ (plainOf ("input"), -6.0f) << "the reset swallows its drag";
        EXPECT_EQ (g.begins, 1);
        EXPECT_EQ (g.ends, 1);
    }
    // On a stepped wheel the same press is an ordinary drag.
    setPlain ("ratio", 0.0f);
    drag (editor->getWheel ("ratio"), -160.0f, ctrl);
    EXPECT_FLOAT_EQ (plainOf ("ratio"), 4.0f);

    auto& ratio = editor->getWheel ("ratio");
    // Ratio stands at 4 from the drag above, so 3 proves a reset. The stepped wheel resets on a
    // double click, while the continuous one opens the value entry.
    ratio.mouseDoubleClick (eventAt (ratio, { 55, 55 }, plain, 2));
    EXPECT_FLOAT_EQ (plainOf ("ratio"), 3.0f);
    EXPECT_FALSE (editor->getValueEntry().isVisible());
    input.mouseDoubleClick (eventAt (input, { 70, 70 }, plain, 2));
    EXPECT_TRUE (editor->getValueEntry().isVisible());
    EXPECT_GE (editor->getValueEntry().getWidth(), 64);
    EXPECT_EQ (editor->getValueEntry().getHeight(), 20);
}

TEST_F (Editor, WheelNotches)
{
    struct Case
    {
        const char* id;
        float start, dy;
        juce::ModifierKeys mods;
        bool reversed;
        float expected;
    };
    // A stepped wheel moves one step per event whatever the delta's size, so -0.1 counts as a full
    // step down, and reversed flips the direction. A continuous wheel moves 0.5 per unit of delta
    // and stops at its end: 17.8 goes to 18, not 18.3. With shift, 0.3 less 0.05 is 0.25, which
    // snaps back to 0.3.
    const Case cases[] { { "ratio", 1.0f, 1.0f, plain, false, 2.0f },   { "ratio", 4.0f, 1.0f, plain, false, 4.0f },
                         { "ratio", 1.0f, 1.0f, shift, false, 2.0f },   { "analog", 0.0f, 0.5f, shift, false, 1.0f },
                         { "ratio", 1.0f, -0.1f, plain, false, 0.0f },  { "ratio", 1.0f, 1.0f, plain, true, 0.0f },
                         { "input", -6.0f, 1.0f, plain, false, -5.5f }, { "input", 17.8f, 1.0f, plain, false, 18.0f },
                         { "output", 0.3f, -1.0f, shift, false, 0.3f }, { "output", 0.3f, -1.0f, plain, false, -0.2f },
                         { "limit_level", 12.0f, -1.0f, plain, false, 11.5f } };
    for (const auto& c : cases)
    {
        setPlain (c.id, c.start);
        wheel (editor->getWheel (c.id), c.dy, c.mods, c.reversed);
        EXPECT_NEAR (plainOf (c.id), c.expected, 1e-4f) << c.id << " from " << c.start;
    }
    // A fine notch of 0.05 dB lands on the 0.1 dB grid by the range's own snap, so it often
    // stays put: the result is always the snapped neighbour, never a value between.
    for (const auto* id : { "input", "output" })
        for (const auto start : { -6.0f, 0.0f, 0.3f, 5.7f })
        {
            setPlain (id, start);
            // The stored value is read back so that the expected result starts from what the wheel
            // itself starts from, after snapping and float rounding.
            const auto from = plainOf (id);
            wheel (editor->getWheel (id), 1.0f, shift);
            const auto& range = processor.getParameters().getParameter (id)->getNormalisableRange();
            EXPECT_NEAR (plainOf (id), range.snapToLegalValue (from + 0.05f), 1e-4f) << id << " from " << from;
            EXPECT_NEAR (plainOf (id) * 10.0f, std::round (plainOf (id) * 10.0f), 1e-3f);
        }
}

TEST_F (Editor, IndicatorAnglesAndHitCircle)
{
    struct Case
    {
        const char* id;
        float value, angle;
    };
    // Stepped wheels spread their positions evenly from -1.05 to 1.05 radians, so ratio's five
    // stand 0.525 apart and analog's step is 0.7. Continuous wheels sweep 5.236 radians centred on
    // 0. Input at -6 sits at 0.35 of that sweep, about -0.785.
    const Case cases[] { { "meter", 0.0f, -1.05f },  { "meter", 1.0f, 0.0f },        { "meter", 2.0f, 1.05f },
                         { "ratio", 0.0f, -1.05f },  { "ratio", 1.0f, -0.525f },     { "ratio", 4.0f, 1.05f },
                         { "analog", 2.0f, 0.35f },  { "output", -18.0f, -2.618f }, { "output", 18.0f, 2.618f },
                         { "output", 0.0f, 0.0f },   { "input", 0.0f, 0.0f },       { "input", -6.0f, 0.35f * 5.236f - 2.618f } };
    for (const auto& c : cases)
    {
        setPlain (c.id, c.value);
        EXPECT_NEAR (editor->getWheel (c.id).indicatorAngle(), c.angle, 1e-4f) << c.id << " " << c.value;
    }
    auto& input = editor->getWheel ("input");
    EXPECT_EQ (input.getBounds(), juce::Rectangle<int> (262, 48, 140, 140));
    EXPECT_EQ (editor->getWheel ("meter").getBounds(), juce::Rectangle<int> (106, 308, 78, 78));
    EXPECT_TRUE (input.hitTest (70, 70));
    // The component is 140 wide with its centre at 70. A point 51 pixels out hits and one 53 out
    // misses, so the active circle is smaller than the bounds and the corners let clicks through.
    EXPECT_TRUE (input.hitTest (70 + 51, 70));
    EXPECT_FALSE (input.hitTest (70 + 53, 70));
    EXPECT_FALSE (input.hitTest (5, 5));
}

TEST_F (Editor, LeversAndPower)
{
    // Up does not mean the same value on each lever: limit_attack is up at 0, compress at 1. A
    // press alone toggles a lever; no release is sent.
    auto& attack = editor->getLever ("limit_attack");
    EXPECT_EQ (attack.getBounds(), juce::Rectangle<int> (492, 233, 56, 74));
    EXPECT_TRUE (attack.isUp()) << "Fast stands up";
    attack.mouseDown (eventAt (attack, { 28, 37 }));
    EXPECT_FLOAT_EQ (plainOf ("limit_attack"), 1.0f);
    EXPECT_FALSE (attack.isUp());
    attack.mouseDown (eventAt (attack, { 28, 37 }));
    EXPECT_FLOAT_EQ (plainOf ("limit_attack"), 0.0f);

    auto& compress = editor->getLever ("compress");
    EXPECT_TRUE (compress.isUp());
    Gestures g (compress.getParameter());
    compress.mouseDown (eventAt (compress, { 28, 37 }));
    EXPECT_FLOAT_EQ (plainOf ("compress"), 0.0f);
    EXPECT_EQ (g.begins, 1);

    auto& power = editor->getPowerLever();
    power.mouseDown (eventAt (power, { 45, 50 }));
    EXPECT_FLOAT_EQ (plainOf ("power"), 0.0f);
    // The parameter changes at the press, but the meter's powered flag is checked only after an
    // update has carried it over.
    editor->update (0.033f, false);
    EXPECT_FALSE (editor->getMeter().powered);
    power.mouseDown (eventAt (power, { 45, 50 }));
    EXPECT_FLOAT_EQ (plainOf ("power"), 1.0f);
}

// The needle takes the largest block values since its last frame: on a steady 100 Hz tone at
// -18 dBFS every mode reads the same from 32- to 4096-sample blocks.
TEST (IstrovaMeter, ReadsTheSameAtEveryBlockSize)
{
    qmtest::clearConfigHome();
    const auto tone = qmtest::sine (96000, -18.0, 100.0);
    qmtest::expectSameReadingAtEveryBlockSize (
        [&] (int mode, int blockSize)
        {
            // Each mode and block size gets its own processor and editor, so no needle movement or
            // held peak carries over from the previous run.
            IstrovaAudioProcessor p (qmfx::ChannelLayout::stereo);
            auto* meterParameter = p.getParameters().getParameter ("meter");
            // The mode is set before the editor is created, so its first frame already rests on
            // that mode's reading.
            meterParameter->setValueNotifyingHost (meterParameter->convertTo0to1 ((float) mode));
            std::unique_ptr<IstrovaEditor> editor (dynamic_cast<IstrovaEditor*> (p.createEditor()));
            const auto mean = qmtest::meanFrameReading (
                p, tone, blockSize, [&] (float dt) { editor->update (dt, false); }, [&] { return editor->getMeter().reading; });
            // This test has no fixture to close the editor, so it tells the processor itself
            // before the unique_ptr deletes the editor on return.
            p.editorBeingDeleted (editor.get());
            return mean;
        },
        { 0, 1, 2 });
}
