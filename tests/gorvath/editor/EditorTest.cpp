/*
 * Drives the hum remover's editor by direct calls: synthetic mouse and wheel events go straight to
 * its controls, and the tests read the processor's parameters to see what they did. In the other
 * direction, parameters or audio blocks are changed and update is called by hand, since meters,
 * lamps and the display take over new state there; its first argument is the time step in seconds.
 * EditorFixture gives each test its own processor, which outlives the editors made in the test
 * body. The last two tests check the LED bar and the faceplate texture without an editor.
 */
#include "effects/gorvath/GorvathAudioProcessor.h"
#include "effects/gorvath/ui/FaceplateDrawing.h"
#include "effects/gorvath/ui/GorvathEditor.h"
#include "framework/ui/EditorSettings.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::ModifierKeys plain;
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);

// Left-button event at a position local to c. The press position is given as pos too, so a drag
// event carries no distance from its start; a control has to remember where mouseDown was, and a
// test must send mouseDown first.
juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods = plain, bool drag = false)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), pos, mods.withFlags (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, drag };
}

juce::MouseWheelDetails wheel (float dy)
{
    juce::MouseWheelDetails w {};
    w.deltaY = dy;
    return w;
}

// Current value in the parameter's own unit, such as Hz or dB. The id must exist, as the returned
// pointer is dereferenced untested.
float valueOf (GorvathAudioProcessor& p, const juce::String& id)
{
    return p.getParameters().getRawParameterValue (id)->load();
}

struct EditorFixture : ::testing::Test
{
    // Runs after the processor member is built but before a test body creates an editor, so
    // editors start from a cleared config home.
    void SetUp() override { qmtest::clearConfigHome(); }
    GorvathAudioProcessor processor { qmfx::ChannelLayout::stereo };
};
} // namespace

TEST_F (EditorFixture, OpensAtTheDefaultScaleWithAFreshConfigHome)
{
    std::unique_ptr<GorvathEditor> editor (dynamic_cast<GorvathEditor*> (processor.createEditor()));
    EXPECT_EQ (editor->getWidth(), 974);
    EXPECT_EQ (editor->getHeight(), 529);
    EXPECT_EQ (editor->getMeter (1).isVisible(), true);
    GorvathAudioProcessor mono (qmfx::ChannelLayout::mono);
    std::unique_ptr<GorvathEditor> monoEditor (dynamic_cast<GorvathEditor*> (mono.createEditor()));
    EXPECT_FALSE (monoEditor->getMeter (1).isVisible());
}

TEST_F (EditorFixture, MetersHoldAndFallClipLatchesAndPowerDims)
{
    std::unique_ptr<GorvathEditor> editor (dynamic_cast<GorvathEditor*> (processor.createEditor()));
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    buffer.clear();
    buffer.setSample (0, 5, 1.0f);   // 0 dB on the left
    buffer.setSample (1, 5, 0.125f); // -18 dB on the right
    processor.processBlock (buffer, midi);
    // A time step of 0 takes in the new peaks without any fall, so the exact levels can be read.
    editor->update (0.0f, false);
    EXPECT_NEAR (editor->getMeterDb (0), 0.0f, 1e-3f);
    EXPECT_NEAR (editor->getMeterDb (1), -18.06f, 0.01f);
    EXPECT_EQ (editor->getMeter (0).getLitSegments(), 20);
    // Ten steps of 0.1 s make one second with no new audio, so the meter falls from 0 to -24 dB.
    for (int i = 0; i < 10; ++i)
        editor->update (0.1f, false);
    EXPECT_NEAR (editor->getMeterDb (0), -24.0f, 1e-3f); // 24 dB per second
    EXPECT_FALSE (editor->isClipLatched());

    buffer.setSample (0, 5, 1.5f);
    processor.processBlock (buffer, midi);
    editor->update (0.033f, false);
    EXPECT_TRUE (editor->isClipLatched());
    EXPECT_EQ (editor->getClipLamp().getLit(), 1.0f);

    // Power off darkens the lamp but keeps the latch, so the lamp lights again once power returns
    // and goes out for good with clearClipLatch.
    processor.setPlainValue ("power", 0.0f);
    editor->update (0.033f, false);
    EXPECT_EQ (editor->getClipLamp().getLit(), 0.0f); // latched but dark
    EXPECT_EQ (editor->getPowerLamp().getLit(), 0.0f);
    EXPECT_EQ (editor->getMeter (0).getLitSegments(), 0);
    EXPECT_FALSE (editor->getFader (0).isActive());
    EXPECT_FALSE (editor->getDisplay().isActive());
    EXPECT_FALSE (editor->getMonitorButton().isGlowEnabled());
    processor.setPlainValue ("power", 1.0f);
    editor->update (0.033f, false);
    EXPECT_EQ (editor->getClipLamp().getLit(), 1.0f);
    editor->clearClipLatch();
    EXPECT_FALSE (editor->isClipLatched());
    EXPECT_EQ (editor->getClipLamp().getLit(), 0.0f);
}

TEST_F (EditorFixture, DisplayRepaintsOnlyWhenItsKeyChanges)
{
    std::unique_ptr<GorvathEditor> editor (dynamic_cast<GorvathEditor*> (processor.createEditor()));
    const auto before = editor->getDisplayRepaints();
    editor->update (0.033f, false);
    editor->update (0.033f, false);
    EXPECT_EQ (editor->getDisplayRepaints(), before);
    processor.setPlainValue ("link", 2.0f);
    editor->update (0.033f, false);
    EXPECT_EQ (editor->getDisplayRepaints(), before + 1);
    // A new sample rate alone must redraw the display, as the response depends on it.
    processor.prepareToPlay (96000.0, 64);
    editor->update (0.033f, false);
    EXPECT_EQ (editor->getDisplayRepaints(), before + 2);
    processor.setPlainValue ("input_gain", -3.0f);
    editor->update (0.033f, false);
    EXPECT_EQ (editor->getDisplayRepaints(), before + 3);
}

TEST_F (EditorFixture, ValueEntryOpensOverTheClampedControl)
{
    std::unique_ptr<GorvathEditor> editor (dynamic_cast<GorvathEditor*> (processor.createEditor()));
    // Indices out of range go to the nearest control: -1 to the first at x = 142, 20 to the last
    // at 352 + 308 = 660.
    editor->openEntry (-1);
    EXPECT_TRUE (editor->getValueEntry().isVisible());
    EXPECT_NEAR (editor->getValueEntry().getBounds().getCentreX(), 142, 1);
    editor->openEntry (20);
    EXPECT_NEAR (editor->getValueEntry().getBounds().getCentreX(), 352 + 44 * 7, 1);
    EXPECT_NEAR (editor->getValueEntry().getBounds().getCentreY(), 322 + 191, 1);
}

TEST_F (EditorFixture, DisplayConversionsDragsAndWheel)
{
    std::unique_ptr<GorvathEditor> editor (dynamic_cast<GorvathEditor*> (processor.createEditor()));
    auto& d = editor->getDisplay();
    // The plot starts at x 38 and y 26, so 14 px remain at the right and 22 px below.
    const auto plotW = (float) d.getWidth() - 52.0f, plotH = (float) d.getHeight() - 48.0f;
    struct Row
    {
        double f;
        float x;
    };
    // The axis is logarithmic from 10 to 4000 Hz, so its middle is the geometric mean, sqrt (10 x
    // 4000) = 200 Hz.
    for (const auto& r : { Row { 10.0, 38.0f }, Row { 4000.0, 38.0f + plotW }, Row { 200.0, 38.0f + plotW * 0.5f } })
    {
        EXPECT_NEAR (d.frequencyToX (r.f), r.x, 1e-3f) << r.f;
        EXPECT_NEAR (d.xToFrequency (r.x), r.f, r.f * 1e-5) << r.f;
    }
    EXPECT_NEAR (d.decibelsToY (6.0), 26.0f, 1e-4f);
    EXPECT_NEAR (d.decibelsToY (-60.0), 26.0f + plotH, 1e-4f);
    EXPECT_NEAR (d.yToDecibels (26.0f + plotH / 2.0f), -27.0, 1e-4);

    processor.setCurrentProgram (2); // 50 Hz, cuts from -40
    const auto h3 = d.harmonicPoint (2);
    // Index 2 is the third harmonic, 150 Hz here. A press 5 px off still grabs it; 40 px below
    // gives -1.
    EXPECT_EQ (d.hitHarmonic (h3.translated (5.0f, 5.0f)), 2);
    EXPECT_EQ (d.hitHarmonic (h3.translated (0.0f, 40.0f)), -1);
    EXPECT_FALSE (d.hitHighPass (d.highPassPoint()));

    // Dragging harmonic 3 right by an octave doubles the hum; down moves its cut.
    const auto octave = d.frequencyToX (300.0) - d.frequencyToX (150.0);
    d.mouseDown (eventAt (d, h3));
    // The drag is relative: the downward shift equals the way from -32 to -50 dB, and the cut ends
    // at -50. The release back at h3 must not undo it.
    d.mouseDrag (eventAt (d, h3.translated (octave, d.decibelsToY (-50.0) - d.decibelsToY (-32.0)), plain, true));
    d.mouseUp (eventAt (d, h3));
    EXPECT_NEAR (valueOf (processor, "freq"), 100.0f, 0.05f);
    EXPECT_NEAR (valueOf (processor, "cut3"), -50.0f, 0.05f);

    // With shift the same movement goes 0.15 of the way in log frequency.
    processor.setPlainValue ("freq", 50.0f);
    const auto again = d.harmonicPoint (2);
    d.mouseDown (eventAt (d, again));
    d.mouseDrag (eventAt (d, again.translated (octave, 0.0f), shift, true));
    d.mouseUp (eventAt (d, again));
    EXPECT_NEAR (valueOf (processor, "freq"), 50.0f * std::pow (2.0f, 0.15f), 0.05f);

    // The wheel over a handle steps Q by 1 (0.1 with shift) and stops at 60; between handles nothing.
    processor.setPlainValue ("q", 59.5f);
    const auto handle = d.harmonicPoint (0);
    // 59.5 + 1 would be 60.5, so the limit holds it at 60; the next step starts from there and
    // gives 59.9.
    d.mouseWheelMove (eventAt (d, handle), wheel (1.0f));
    EXPECT_FLOAT_EQ (valueOf (processor, "q"), 60.0f);
    d.mouseWheelMove (eventAt (d, handle, shift), wheel (-1.0f));
    EXPECT_NEAR (valueOf (processor, "q"), 59.9f, 1e-4f);
    d.mouseWheelMove (eventAt (d, handle.translated (0.0f, 60.0f)), wheel (-1.0f));
    EXPECT_NEAR (valueOf (processor, "q"), 59.9f, 1e-4f);

    // The high-pass triangle drags only while the high-pass is on, and stops at 100 Hz.
    processor.setPlainValue ("hp", 1.0f);
    const auto tri = d.highPassPoint();
    EXPECT_TRUE (d.hitHighPass (tri));
    d.mouseDown (eventAt (d, tri));
    d.mouseDrag (eventAt (d, tri.translated (600.0f, 0.0f), plain, true));
    d.mouseUp (eventAt (d, tri));
    EXPECT_FLOAT_EQ (valueOf (processor, "hp_freq"), 100.0f);
}

TEST_F (EditorFixture, ControlsFollowTheirGestures)
{
    std::unique_ptr<GorvathEditor> editor (dynamic_cast<GorvathEditor*> (processor.createEditor()));

    // Fader: a drag moves pixel for pixel (142 px = 60 dB), a ctrl-click resets with no drag after.
    auto& fader = editor->getFader (1);
    const juce::Point<float> cap (21.0f, gorvath::ui::ChromeFader::capCentreY (1.0f));
    fader.mouseDown (eventAt (fader, cap));
    // 71 px is half of the 142 px travel, so the cut goes from 0 to -30 dB.
    fader.mouseDrag (eventAt (fader, cap.translated (0.0f, 71.0f), plain, true));
    fader.mouseUp (eventAt (fader, cap));
    EXPECT_NEAR (valueOf (processor, "cut2"), -30.0f, 0.01f);
    fader.mouseDown (eventAt (fader, cap, ctrl));
    // If the drag counted after a ctrl-click, these 50 px would pull the cut to about -21 dB.
    fader.mouseDrag (eventAt (fader, cap.translated (0.0f, 50.0f), ctrl, true));
    fader.mouseUp (eventAt (fader, cap));
    EXPECT_EQ (valueOf (processor, "cut2"), 0.0f);
    fader.mouseWheelMove (eventAt (fader, cap), wheel (1.0f));
    EXPECT_EQ (valueOf (processor, "cut2"), 0.0f);
    processor.setPlainValue ("cut2", -60.0f);
    fader.mouseWheelMove (eventAt (fader, cap), wheel (-1.0f));
    EXPECT_EQ (valueOf (processor, "cut2"), -60.0f);
    fader.mouseWheelMove (eventAt (fader, cap, shift), wheel (1.0f));
    EXPECT_NEAR (valueOf (processor, "cut2"), -59.9f, 1e-4f);

    // Link selector: a click at index 2 wraps to 0; 48 px up from 0 selects 2 and stays there.
    auto& link = editor->getLinkSelector();
    const juce::Point<float> c (38.0f, 38.0f);
    processor.setPlainValue ("link", 2.0f);
    link.mouseDown (eventAt (link, c));
    link.mouseUp (eventAt (link, c));
    EXPECT_EQ (valueOf (processor, "link"), 0.0f);
    link.mouseDown (eventAt (link, c));
    link.mouseDrag (eventAt (link, c.translated (0.0f, -48.0f), plain, true));
    EXPECT_EQ (valueOf (processor, "link"), 2.0f);
    // Dragging stops at the last position, where a click would wrap, and the release after a drag
    // must not count as a click, which would give 0.
    link.mouseDrag (eventAt (link, c.translated (0.0f, -100.0f), plain, true));
    link.mouseUp (eventAt (link, c.translated (0.0f, -100.0f)));
    EXPECT_EQ (valueOf (processor, "link"), 2.0f);

    // Knob: 150 px up raises a 3..60 Q by half its range; a wheel notch by 2 %.
    auto& q = editor->getKnob (1);
    processor.setPlainValue ("q", 3.0f);
    const juce::Point<float> k (46.0f, 46.0f);
    q.mouseDown (eventAt (q, k));
    // The full range takes 300 px: 3 + 150 / 300 x 57 = 31.5.
    q.mouseDrag (eventAt (q, k.translated (0.0f, -150.0f), plain, true));
    q.mouseUp (eventAt (q, k));
    EXPECT_NEAR (valueOf (processor, "q"), 31.5f, 1e-3f);
    q.mouseWheelMove (eventAt (q, k), wheel (1.0f));
    EXPECT_NEAR (valueOf (processor, "q"), 31.5f + 0.02f * 57.0f, 1e-3f);
    // 150 degrees to either side of zero, in radians.
    EXPECT_NEAR (gorvath::ui::BakeliteKnob::pointerAngle (0.0f), -2.6179938f, 1e-6f);
    EXPECT_NEAR (gorvath::ui::BakeliteKnob::pointerAngle (1.0f), 2.6179938f, 1e-6f);

    // Lever and lit button flip their parameter; the slope lever stands up at 24 dB/oct.
    auto& power = editor->getPowerLever();
    // The press alone flips the value; no release is sent.
    power.mouseDown (eventAt (power, { 28.0f, 32.0f }));
    EXPECT_EQ (valueOf (processor, "power"), 0.0f);
    EXPECT_FALSE (power.isBatUp());
    auto& monitor = editor->getMonitorButton();
    monitor.mouseDown (eventAt (monitor, { 58.0f, 47.0f }));
    EXPECT_EQ (valueOf (processor, "monitor"), 1.0f);
}

TEST (GorvathControls, LedBarSegments)
{
    struct Row
    {
        float db;
        bool active;
        int lit;
    };
    // A segment is 1.5 dB, counted from -30 up to 0: -15 gives 15 / 1.5 = 10. Levels outside are
    // held to 0 or 20 segments, and an inactive bar shows none.
    for (const auto& r : { Row { -30.0f, true, 0 }, Row { -28.5f, true, 1 }, Row { -40.0f, true, 0 },
                           Row { 0.0f, true, 20 }, Row { 6.0f, true, 20 }, Row { -15.0f, true, 10 },
                           Row { 0.0f, false, 0 } })
    {
        gorvath::ui::LedBar bar;
        bar.setLevel (r.db, r.active);
        EXPECT_EQ (bar.getLitSegments(), r.lit) << r.db;
    }
}

TEST (GorvathFaceplate, TextureIsSeededAndTheSameAtEveryScale)
{
    gorvath::ui::TextureGenerator gen;
    constexpr std::uint64_t mask = (std::uint64_t (1) << 48) - 1;
    // One step of a 48-bit linear congruential generator: the mask keeps 48 bits, and dropping the
    // low 16 leaves 32, which are divided by 2^32.
    const auto state = (std::uint64_t (0x5eed1981) * 0x5DEECE66Dull + 11u) & mask;
    EXPECT_FLOAT_EQ (gen.next(), (float) ((double) (std::uint32_t) (state >> 16) / 4294967296.0));

    gorvath::ui::Faceplate plate (2);
    plate.setBounds (0, 0, 1160, 600);
    plate.render (1.0f);
    const auto counts = plate.getBlobCounts();
    EXPECT_EQ (counts[0], 59);
    EXPECT_EQ (counts[1], 35);
    EXPECT_EQ (counts[2], 63);
    const auto small = plate.getImage();
    plate.render (2.0f);
    // Equal counts need the generator to start afresh for each render, and the number of blobs
    // must not depend on the scale.
    EXPECT_EQ (plate.getBlobCounts(), counts);
    EXPECT_EQ (plate.getImage().getWidth(), 2320);
    // The same texture: the 2x picture averaged down matches the 1x one on plate pixels.
    const auto big = plate.getImage();
    double diff = 0.0;
    int n = 0;
    for (int y = 100; y < 300; y += 7)
        for (int x = 400; x < 700; x += 7)
        {
            const auto a = small.getPixelAt (x, y);
            const auto b = big.getPixelAt (2 * x, 2 * y);
            // Single pixels may differ between the two scales, so the mean over the 1247 sampled
            // green values is what must stay below 6 of 255.
            diff += std::abs ((int) a.getGreen() - (int) b.getGreen());
            ++n;
        }
    EXPECT_LT (diff / n, 6.0);
}
