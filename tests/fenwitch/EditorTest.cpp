/*
 * Checks the Fenwitch editor and its round meter: how the needle and lamp move, what the editor
 * shows on opening, and how its fade button reaches the engine. The tests create the editor
 * straight from a processor and step it by calling update with a chosen frame time, so they don't
 * depend on a running timer. The meter's own arithmetic is tested on a bare RoundMeter. The
 * processor has to outlive its editor, and editorBeingDeleted is called before the editor goes.
 */
#include "effects/fenwitch/ui/FenwitchEditor.h"
#include "tests/support/EditorCases.h"
#include "tests/support/MeterFrames.h"
#include "tests/support/Signals.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using Layout = qmfx::ChannelLayout;
using fenwitch::ui::RoundMeter;

// The caller owns the editor; createEditor hands over a raw pointer, and the cast gives access to
// the Fenwitch type's own methods.
std::unique_ptr<FenwitchEditor> open (FenwitchAudioProcessor& p)
{
    return std::unique_ptr<FenwitchEditor> (dynamic_cast<FenwitchEditor*> (p.createEditor()));
}

void setPlain (FenwitchAudioProcessor& p, const char* id, float v)
{
    auto* parameter = p.getParameters().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
}
} // namespace

// The meter takes the largest reduction since its last frame: on a 25 Hz tone, with the fastest
// attack and release so the reduction ripples with it, it reads the same from 32- to 4096-sample
// blocks (the ripple's peak, not wherever a block happened to end).
TEST (FenwitchEditor, MeterReadsTheSameAtEveryBlockSize)
{
    const auto tone = qmtest::sine (96000, -6.0, 25.0);
    // A new processor and editor for each reading, so no reduction or needle movement carries over
    // from one block size to the next. The first argument is unused; the single 0 in the list
    // below merely fills it.
    const auto reading = [&] (int, int blockSize) {
        FenwitchAudioProcessor p (Layout::stereo);
        setPlain (p, "threshold", 9.0f);
        setPlain (p, "attack", 0.0f);
        setPlain (p, "release", 0.0f);
        auto editor = open (p);
        const auto mean = qmtest::meanFrameReading (
            p, tone, blockSize, [&] (float dt) { editor->update (dt, false); }, [&] { return editor->getMeter().target; });
        p.editorBeingDeleted (editor.get());
        return mean;
    };
    qmtest::expectSameReadingAtEveryBlockSize (reading, { 0 });
    EXPECT_NEAR (reading (0, 32), reading (0, 4096), 0.3);
}

TEST (FenwitchEditor, SizeLimitsAndScaleKept)
{
    qmtest::clearConfigHome();
    FenwitchAudioProcessor p (Layout::stereo);
    // The last three sizes share one shape: 2080 x 860 is four times 520 x 215, and 1560 x 645 is
    // three times it.
    qmtest::expectEditorSizeLimitsAndScale<FenwitchEditor> (p, { 915, 378, 520, 215, 2080, 860, 1560, 645 },
                                                            [] (FenwitchEditor& e) -> juce::Component& { return e.getContent(); });
}

TEST (FenwitchEditor, MeterMaths)
{
    // The counts fit steps of at most 4 ms with a minimum of four: 33 ms / 4 ms = 8.25 gives 9,
    // 200 ms gives 50, and zero time still gives 4.
    EXPECT_EQ (RoundMeter::subSteps (0.033f), 9);
    EXPECT_EQ (RoundMeter::subSteps (0.2f), 50);
    EXPECT_EQ (RoundMeter::subSteps (0.0f), 4);
    EXPECT_NEAR (RoundMeter::angleForDb (10.0f), 0.0f, 1e-6);
    EXPECT_NEAR (RoundMeter::angleForDb (0.0f), -0.8203f, 1e-6);

    RoundMeter meter;
    // The needle has stops at -0.4 and 20.6. Both snapTo and the spring must respect them, even
    // when the target lies beyond.
    meter.snapTo (30.0f, 1.0f);
    EXPECT_EQ (meter.position, 20.6f);
    meter.target = 30.0f;
    for (int i = 0; i < 60; ++i)
        meter.advance (0.033f);
    EXPECT_NEAR (meter.position, 20.6f, 1e-3);
    meter.target = -5.0f;
    for (int i = 0; i < 120; ++i)
        meter.advance (0.033f);
    EXPECT_NEAR (meter.position, -0.4f, 1e-3);
    const float before = meter.position, velocity = meter.velocity, light = meter.light;
    // A frame of no length must change nothing at all, although it still counts as four sub-steps.
    meter.advance (0.0f);
    EXPECT_EQ (meter.position, before);
    EXPECT_EQ (meter.velocity, velocity);
    EXPECT_EQ (meter.light, light);

    // A step settles like a 6 Hz spring with damping 0.8: little overshoot, settled in 0.5 s.
    meter.snapTo (0.0f, 1.0f);
    meter.target = 10.0f;
    float peak = 0.0f;
    // 15 frames of 33 ms make 0.495 s. A spring with damping 0.8 overshoots by about 1.5 %, so the
    // peak should be near 10.15, inside the limit of 10.3.
    for (int i = 0; i < 15; ++i)
    {
        meter.advance (0.033f);
        peak = std::max (peak, meter.position);
    }
    EXPECT_LT (peak, 10.3f);
    EXPECT_NEAR (meter.position, 10.0f, 0.05f);

    meter.powered = false;
    // The light falls by 0.6 in 0.1 s, from 1.0 to 0.4. Another 0.2 s at that rate would take it
    // to -0.8, so it has to stop at 0.
    meter.advance (0.1f);
    EXPECT_NEAR (meter.light, 0.4f, 1e-5);
    meter.advance (0.2f);
    EXPECT_EQ (meter.light, 0.0f);
}

TEST (FenwitchEditor, FirstFrameHasNoSwingAndPowerOffDropsTheNeedle)
{
    qmtest::clearConfigHome();
    FenwitchAudioProcessor p (Layout::stereo);
    setPlain (p, "threshold", -15.0f);
    p.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int b = 0; b < 40; ++b)
    {
        // Refilled for each block because processBlock writes its output into the same buffer.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.5f * std::sin (0.05f * (float) i));
        p.processBlock (buffer, midi);
    }
    const float reduction = p.getEngine().gainReductionDb.load();
    // Without a clear reduction, a needle that wrongly opened at zero could pass the next check.
    ASSERT_GT (reduction, 5.0f);
    auto editor = open (p);
    EXPECT_NEAR (editor->getMeter().position, std::min (reduction, 20.6f), 1e-6);
    EXPECT_EQ (editor->getMeter().velocity, 0.0f);

    setPlain (p, "power", 0.0f);
    // No block is processed after the switch, so the needle's fall can't depend on the engine
    // publishing a new reduction. 60 frames give it about 2 s.
    for (int i = 0; i < 60; ++i)
        editor->update (0.033f, false);
    EXPECT_NEAR (editor->getMeter().position, 0.0f, 0.01f);
    EXPECT_LT (editor->getMeter().light, 0.01f);
    p.editorBeingDeleted (editor.get());
}

TEST (FenwitchEditor, FadeLampAndButtonReset)
{
    // With the second argument true the lamp alternates between 1 and 0.12 as the first one
    // advances. With it false, the third argument chooses between fully lit and dark.
    EXPECT_EQ (FenwitchEditor::fadeLamp (100.0, true, false), 1.0f);
    EXPECT_EQ (FenwitchEditor::fadeLamp (500.0, true, true), 0.12f);
    EXPECT_EQ (FenwitchEditor::fadeLamp (900.0, true, false), 1.0f);
    EXPECT_EQ (FenwitchEditor::fadeLamp (500.0, false, true), 1.0f);
    EXPECT_EQ (FenwitchEditor::fadeLamp (500.0, false, false), 0.0f);

    qmtest::clearConfigHome();
    FenwitchAudioProcessor p (Layout::mono);
    auto editor = open (p);
    // Cleared first, so that the request seen below comes from the button's callback.
    p.getEngine().fadeResetRequest.store (false);
    auto& button = editor->getFadeButton();
    button.setLamp (1.0f, true);
    ASSERT_TRUE (button.onReset != nullptr);
    button.onReset();
    EXPECT_TRUE (p.getEngine().fadeResetRequest.load());
    EXPECT_EQ (editor->getValueEntry().isVisible(), false);
    editor->getThresholdKnob().openValueEntry();
    EXPECT_TRUE (editor->getValueEntry().isVisible());
    p.editorBeingDeleted (editor.get());
}
