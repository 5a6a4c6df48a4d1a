/*
 * Tests the breath remover's widgets first and then its whole editor, without opening a window.
 * Mouse events are made by hand and passed straight to a widget's handlers, and the result is read
 * back from the processor's parameters. Painting goes to an image, so the flame's cached layers
 * can be compared between display scales. The editor tests feed the processor audio or open a
 * value entry, and advance the clock themselves through update, so no timer affects the figures.
 */
#include "BreathFixtures.h"
#include "effects/elkmoor/ElkmoorAudioProcessor.h"
#include "effects/elkmoor/ui/ElkmoorEditor.h"
#include "effects/elkmoor/ui/FlameDrawing.h"
#include "framework/ui/WheelStep.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace elkmoor::ui;

namespace
{
const juce::ModifierKeys plain;
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);

// The left button is held in every event, on top of the given modifiers. The press position handed
// over equals the current one, so the event's own drag distance is zero and a widget has to
// remember where it was grabbed.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods, bool drag = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                             mods.withFlags (juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, drag);
}

// Reads the value in the parameter's own units, not normalised to 0..1: breath at its middle is
// 50.
float plainOf (ElkmoorAudioProcessor& p, const char* id)
{
    return p.getParameters().getRawParameterValue (id)->load();
}

// The pointer is dereferenced unchecked, so the id must be one the processor has.
juce::RangedAudioParameter& parameter (ElkmoorAudioProcessor& p, const char* id)
{
    return *p.getParameters().getParameter (id);
}

/** The processor and a bubble for widgets made on its parameters. */
struct Widgets
{
    // Declare a Widgets before the controls built on its parameters and bubble, so that it is
    // destroyed after them.
    ElkmoorAudioProcessor processor;
    qmfx::ui::ValueBubble bubble { juce::Colour (0xffffe2a0) };
};

/** Paints a component into an image at a display scale. */
void paintAt (juce::Component& c, float scale)
{
    // Sizes are rounded up and kept at 1 pixel or more, so a fractional scale cuts nothing off and
    // an empty component still gets a valid image.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil ((float) c.getWidth() * scale)),
                       juce::jmax (1, (int) std::ceil ((float) c.getHeight() * scale)), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    c.paintEntireComponent (g, false);
}
} // namespace

TEST (ElkmoorWidgets, WheelStepsAreHalfAPercentNeverBelowOneInterval)
{
    // Only the wheel's direction counts, so a delta of -3 moves one step as 0.1 does, and the
    // horizontal delta serves when the vertical one is zero. Breath moves by 0.5 with or without
    // shift, while shift cuts the energy's step from 0.3 to 0.1. At the top of the range the value
    // stays at 100.
    const struct
    {
        const char* id;
        float start;
        juce::ModifierKeys mods;
        float deltaY, deltaX;
        float expected;
    } cases[] = {
        { "breath", 50.0f, plain, 0.1f, 0.0f, 50.5f },   { "breath", 50.0f, shift, 0.1f, 0.0f, 50.5f },
        { "energy", -30.0f, plain, 0.1f, 0.0f, -29.7f }, { "energy", -30.0f, shift, 0.1f, 0.0f, -29.9f },
        { "energy", -30.0f, plain, -3.0f, 0.0f, -30.3f }, { "breath", 50.0f, plain, 0.0f, 0.2f, 50.5f },
        { "breath", 100.0f, plain, 1.0f, 0.0f, 100.0f },
    };
    Widgets w;
    juce::Component dummy;
    for (const auto& c : cases)
    {
        // NaN fails the comparison below, so a case whose callback is not called cannot pass, not
        // even the one already at its limit.
        float applied = NAN;
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = c.deltaY;
        wheel.deltaX = c.deltaX;
        qmfx::ui::stepByWheel (parameter (w.processor, c.id), c.start, mouseAt (dummy, {}, c.mods), wheel, [&] (float v) { applied = v; });
        EXPECT_NEAR (applied, c.expected, 1e-4f) << c.id << " " << c.start;
    }
    bool called = false;
    qmfx::ui::stepByWheel (parameter (w.processor, "breath"), 50.0f, mouseAt (dummy, {}, plain), juce::MouseWheelDetails {},
                 [&] (float) { called = true; });
    EXPECT_FALSE (called);
}

TEST (ElkmoorWidgets, ThresholdSliderGrabsNearTheThumbJumpsFartherAndResets)
{
    Widgets w;
    ThresholdSlider slider (parameter (w.processor, "breath"), w.bubble, { 636, 65 }, { -535.0f, 15.0f, 524.0f, 140.0f });
    slider.setBounds (611, 69, 52, 174);
    // The thumb travels 128 pixels, the track's 140 less 6 at either end. At 50 it stands at 15 +
    // 140 - 6 - 64 = 85.
    const float thumb = slider.valueToY();
    EXPECT_NEAR (thumb, 15.0f + 140.0f - 6.0f - 128.0f * 0.5f, 1e-4f);

    // A press 10.5 pixels off the thumb still grabs it without changing the value. Dragging up 32
    // of the 128 pixels then adds a quarter of the range, from 50 to 75.
    slider.mouseDown (mouseAt (slider, { 26.0f, thumb + 10.5f }, plain));
    EXPECT_EQ (plainOf (w.processor, "breath"), 50.0f);
    slider.mouseDrag (mouseAt (slider, { 26.0f, thumb + 10.5f - 32.0f }, plain, true)); // the grab offset is kept
    slider.mouseUp (mouseAt (slider, { 26.0f, thumb + 10.5f - 32.0f }, plain));
    EXPECT_NEAR (plainOf (w.processor, "breath"), 75.0f, 0.5f);

    // At 75 the thumb stands at y 53, so this press at 21 is 32 pixels away.
    slider.mouseDown (mouseAt (slider, { 26.0f, 15.0f + 6.0f }, plain)); // far from the thumb: jumps to the top
    slider.mouseUp (mouseAt (slider, { 26.0f, 15.0f + 6.0f }, plain));
    EXPECT_EQ (plainOf (w.processor, "breath"), 100.0f);

    // A press with ctrl restores the default of 50, and the rest of that gesture must not move it.
    slider.mouseDown (mouseAt (slider, { 26.0f, 140.0f }, ctrl));
    slider.mouseDrag (mouseAt (slider, { 26.0f, 20.0f }, ctrl, true)); // ignored after a reset
    slider.mouseUp (mouseAt (slider, { 26.0f, 20.0f }, ctrl));
    EXPECT_EQ (plainOf (w.processor, "breath"), 50.0f);
}

TEST (ElkmoorWidgets, LeversAndButtonToggle)
{
    Widgets w;
    // The last argument is the value at which the lever points up: 0 for monitor and 1 for power,
    // so both point up at their defaults. The value flips on the press, without waiting for the
    // release.
    NickelLever monitor (parameter (w.processor, "monitor"), w.bubble, { 712, 394 }, 0.0f);
    NickelLever power (parameter (w.processor, "power"), w.bubble, { 900, 394 }, 1.0f);
    LitButton room (parameter (w.processor, "roomTone"), w.bubble, { 812, 394 });
    EXPECT_TRUE (monitor.pointsUp());
    monitor.mouseDown (mouseAt (monitor, {}, plain));
    EXPECT_EQ (plainOf (w.processor, "monitor"), 1.0f);
    EXPECT_FALSE (monitor.pointsUp());
    monitor.mouseDown (mouseAt (monitor, {}, plain));
    EXPECT_EQ (plainOf (w.processor, "monitor"), 0.0f);
    EXPECT_TRUE (power.pointsUp());
    power.mouseDown (mouseAt (power, {}, plain));
    EXPECT_EQ (plainOf (w.processor, "power"), 0.0f);

    room.setEnabledLook (false); // power off: the click still toggles, the button stays dark
    room.mouseDown (mouseAt (room, {}, plain));
    EXPECT_EQ (plainOf (w.processor, "roomTone"), 1.0f);
    EXPECT_FALSE (room.isLit());
    // The button lights without another click, because the parameter was already switched on while
    // it was dark.
    room.setEnabledLook (true);
    EXPECT_TRUE (room.isLit());
}

TEST (ElkmoorWidgets, DomeKnobDragsResetsAndHits)
{
    Widgets w;
    DomeKnob knob (parameter (w.processor, "reduction"), w.bubble, { 872, 61 }, 90.0f);
    knob.setBounds (815, 82, 114, 116);
    knob.mouseDown (mouseAt (knob, { 57, 58 }, plain));
    // Starting from the default of -80, 150 pixels raise the reduction by 40 dB to -40, so the
    // full range takes 300 pixels.
    knob.mouseDrag (mouseAt (knob, { 57, 58 - 150 }, plain, true)); // half the range up
    knob.mouseUp (mouseAt (knob, { 57, 58 - 150 }, plain));
    EXPECT_NEAR (plainOf (w.processor, "reduction"), -40.0f, 0.1f);
    knob.mouseDown (mouseAt (knob, { 57, 58 }, ctrl));
    knob.mouseUp (mouseAt (knob, { 57, 58 }, ctrl));
    EXPECT_EQ (plainOf (w.processor, "reduction"), -80.0f);
    // The knob is hit inside a circle about its centre at 57, 58: 46 pixels to the right is inside
    // it, 48 is outside.
    EXPECT_TRUE (knob.hitTest (57 + 46, 58));
    EXPECT_FALSE (knob.hitTest (57 + 48, 58));
}

TEST (ElkmoorWidgets, FlameMeterIntensityAndLayerCache)
{
    // Levels map through decibels: 1.0 gives full intensity and 0.001, which is -60 dB, gives
    // 0.08. A level of 0.1 is -20 dB, 40 of the 60 dB up, so it gives about 0.69. Zero or an
    // inactive meter gives no flame.
    const struct
    {
        float level;
        bool active;
        float m;
    } cases[] = { { 1.0f, true, 1.0f }, { 0.001f, true, 0.08f }, { 0.0f, true, 0.0f }, { 1.0f, false, 0.0f }, { 0.1f, true, 0.08f + 0.92f * (40.0f / 60.0f) } };
    for (const auto& c : cases)
        EXPECT_NEAR (FlameMeter::intensity (c.level, c.active), c.m, 1e-4f) << c.level;

    FlameMeter meter (66.0f, 92.0f);
    meter.setBounds (0, 0, 132, 148);
    meter.setLevel (1.5f, true);
    EXPECT_EQ (meter.getLevel(), 1.0f);
    paintAt (meter, 1.0f);
    EXPECT_FLOAT_EQ (meter.getCacheScale(), 1.0f);
    // The same pixel data after the next paint shows that the layers were reused. A scale change
    // from 1 to 1.005 is tolerated, one to 1.02 rebuilds them.
    const auto* before = meter.getBaseImage().getPixelData();
    paintAt (meter, 1.005f);
    EXPECT_EQ (meter.getBaseImage().getPixelData(), before);
    paintAt (meter, 1.02f);
    EXPECT_FLOAT_EQ (meter.getCacheScale(), 1.02f);
    paintAt (meter, 1.5f);
    EXPECT_EQ (meter.getBaseImage().getWidth(), 198);
    EXPECT_EQ (meter.getBaseImage().getHeight(), 222);

    EXPECT_EQ (rampColour (1.0f, coreRamp()), juce::Colour (0xfffff3d2));
    EXPECT_EQ (rampColour (0.0f, flameRamp()), juce::Colour (0xff5a1606));
    const auto mask = blurToMask (juce::Image (juce::Image::ARGB, 20, 20, true), 2.0f);
    EXPECT_EQ (mask.getFormat(), juce::Image::SingleChannel);
}

TEST (ElkmoorWidgets, ChartSnapshotCopiesNewColumnsAndRestartsAfterAReset)
{
    std::array<std::atomic<float>, 600> score {}, level {}, gain {};
    std::array<std::atomic<bool>, 600> removing {};
    std::atomic<int64_t> count { 0 };
    for (int i = 0; i < 600; ++i)
        gain[(size_t) i] = 1.0f;
    // The snapshot is given pointers to the arrays above, so they must outlive it. Its first
    // refresh reports a change even with no columns; the second finds nothing new.
    ChartSnapshot snapshot ({ score.data(), level.data(), gain.data(), removing.data(), &count });
    EXPECT_TRUE (snapshot.refresh());
    EXPECT_FALSE (snapshot.refresh());
    EXPECT_EQ (snapshot.getColumns()[599].score, -1.0f);

    for (int i = 0; i < 3; ++i)
    {
        score[(size_t) i] = 10.0f * (float) i;
        level[(size_t) i] = -40.0f;
        gain[(size_t) i] = i == 1 ? 0.25f : 1.0f;
        removing[(size_t) i] = i == 1;
    }
    // The count is raised only after the columns are filled, because it tells the reader which
    // ones are complete. The newest column goes to the right edge: column 2 to 599, 1 to 598 and 0
    // to 597, leaving 596 empty with a score of -1.
    count.store (3);
    EXPECT_TRUE (snapshot.refresh());
    EXPECT_EQ (snapshot.getColumns()[599].score, 20.0f);
    EXPECT_TRUE (snapshot.getColumns()[598].removing);
    EXPECT_EQ (snapshot.getColumns()[596].score, -1.0f);
    // Taking the minimum also clears it, so the second call returns unity gain.
    EXPECT_EQ (snapshot.takeMinimumGain(), 0.25f);
    EXPECT_EQ (snapshot.takeMinimumGain(), 1.0f);
    // A count lower than the last one seen means a restart: the old columns are dropped and only
    // column 0 is shown, at the right edge.
    count.store (1); // the engine was reset
    EXPECT_TRUE (snapshot.refresh());
    EXPECT_EQ (snapshot.getColumns()[599].score, 0.0f);
    EXPECT_EQ (snapshot.getColumns()[598].score, -1.0f);
}

TEST (ElkmoorEditorTest, ReductionReadoutFallsAtOnceAndRecoversAtFortyDbPerSecond)
{
    qmtest::clearConfigHome();
    ElkmoorAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    p.setPlainValue ("reduction", -60.0f);
    p.setPlainValue ("fadeOut", 0.1f);
    auto x = elkmoortest::toRate (elkmoortest::makeScene (11, 0.4, -40.0).samples, 48000.0);
    x.resize (std::min<size_t> (x.size(), (size_t) (48000 * 5.4)));
    juce::MidiBuffer midi;
    // Only whole blocks are processed; a remainder shorter than 512 samples is left out.
    for (size_t pos = 0; pos + 512 <= x.size(); pos += 512)
    {
        float* channels[] = { x.data() + pos };
        juce::AudioBuffer<float> buffer (channels, 1, 512);
        p.processBlock (buffer, midi);
    }

    ElkmoorEditor editor (p);
    EXPECT_EQ (editor.getWidth(), 854);
    EXPECT_EQ (editor.getHeight(), 489);
    EXPECT_EQ (editor.getReadout().getText(), "-60.0 dB");
    // No audio runs during these updates, so the readout only recovers. Five steps of 0.2 s at 40
    // dB per second give back 40 dB, from -60 to -20; three more would give 24 and stop at 0.
    for (int i = 0; i < 5; ++i)
        editor.update (0.2f, false);
    EXPECT_EQ (editor.getReadout().getText(), "-20.0 dB");
    editor.update (0.2f, false);
    editor.update (0.2f, false);
    editor.update (0.2f, false);
    EXPECT_EQ (editor.getReadout().getText(), "0.0 dB");
    EXPECT_EQ (editor.getFlameMeter().getLevel(), 1.0f);
    EXPECT_NE (editor.getChart (0).isActive(), false);

    p.setPlainValue ("power", 0.0f);
    editor.update (0.033f, false);
    EXPECT_FALSE (editor.getChart (0).isActive());
    EXPECT_FALSE (editor.getReadout().isActive());
    EXPECT_EQ (editor.getLamp (1).getLevel(), 0.0f);
}

TEST (ElkmoorEditorTest, ValueEntryOpensOverTheClampedControl)
{
    qmtest::clearConfigHome();
    ElkmoorAudioProcessor p;
    ElkmoorEditor editor (p);
    const struct
    {
        int index;
        const char* id;
        float height;
        juce::Point<float> centre;
    } cases[] = { { -1, "breath", 20.0f, { 636, 65 } }, { 1, "energy", 20.0f, { 636, 259 } }, { 9, "fadeIn", 22.0f, { 872, 241 } } };
    // The editor has one entry field that is opened over each control in turn, and it is dismissed
    // before the next case.
    for (const auto& c : cases)
    {
        editor.openValueEntry (c.index);
        auto& entry = editor.getEntry();
        ASSERT_NE (entry.getTarget(), nullptr);
        EXPECT_EQ (entry.getTarget()->getParameterID(), c.id) << c.index;
        EXPECT_NEAR ((float) entry.getHeight(), c.height, 1.0f) << c.index;
        EXPECT_GE (entry.getWidth(), 76);
        EXPECT_NEAR (entry.getBounds().toFloat().getCentreX(), c.centre.x, 1.0f) << c.index;
        entry.dismiss();
    }
}
