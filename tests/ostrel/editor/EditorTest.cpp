// The crackle remover's editor on a real processor: size and scale, layout, the tick's maths,
// the display's analysis, the knob gestures and the powered-off state.
#include "effects/ostrel/OstrelAudioProcessor.h"
#include "effects/ostrel/Parameters.h"
#include "effects/ostrel/PresetFiles.h"
#include "effects/ostrel/ui/OstrelEditor.h"
#include "framework/ui/EditorSettings.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The test parameter is the channel count: 2 builds a stereo processor, anything else a mono one.
// Each test starts with a new processor and an open editor. The editor refers to the processor, so
// it must go first, both in TearDown and by member order, since members are destroyed in reverse.
struct EditorFixture : ::testing::TestWithParam<int>
{
    void SetUp() override
    {
        // Runs before the processor is built, so that settings stored by an earlier test, such as
        // an editor scale, cannot change the size the editor opens at.
        qmtest::clearConfigHome();
        processor = std::make_unique<OstrelAudioProcessor> (stereo() ? qmfx::ChannelLayout::stereo : qmfx::ChannelLayout::mono);
        open();
    }
    void TearDown() override
    {
        // JUCE expects the processor to hear of the deletion while the editor still exists.
        // Without this call it would keep a pointer to a destroyed editor.
        if (editor != nullptr)
            processor->editorBeingDeleted (editor.get());
        editor.reset();
        processor.reset();
    }
    void open()
    {
        // Calling this again mimics a host closing and reopening the window. The old editor has to
        // be signed off first, because createEditorIfNeeded hands back the active editor as long
        // as one is registered, and no new one would be built.
        if (editor != nullptr)
            processor->editorBeingDeleted (editor.get());
        editor.reset();
        editor.reset (dynamic_cast<OstrelEditor*> (processor->createEditorIfNeeded()));
    }
    bool stereo() const { return GetParam() == 2; }
    float plain (const char* id) const
    {
        auto* p = processor->getParameters().getParameter (id);
        return p->convertFrom0to1 (p->getValue());
    }

    std::unique_ptr<OstrelAudioProcessor> processor;
    std::unique_ptr<OstrelEditor> editor;
};

// GoogleTest appends this text to the test name, so it has to differ for each parameter value and
// hold only letters, digits or underscores.
std::string modeName (const ::testing::TestParamInfo<int>& info)
{
    return info.param == 2 ? "Stereo" : "Mono";
}

// The mouse-down position and time equal those of the event itself, so the distance from the drag
// start is zero in each event. A drag made of these events works only on a component that
// remembers where its own mouseDown happened.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return { source, p, mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false };
}

TEST_P (EditorFixture, OpensAtTheDefaultScaleAndResizesWithinItsLimits)
{
    // Both numbers fit a scale of 0.79 on a 1160 x 630 design: 916.4 rounds to 916 and 497.7 to
    // 498.
    EXPECT_EQ (editor->getWidth(), 916);
    EXPECT_EQ (editor->getHeight(), 498);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are half and twice the 1160 x 630 design, and the fixed ratio keeps both sides at
    // one common scale.
    EXPECT_EQ (constrainer->getMinimumWidth(), 580);
    EXPECT_EQ (constrainer->getMinimumHeight(), 315);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2320);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1260);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 1160.0 / 630.0, 1e-9);

    editor->setSize (1740, 945);
    // The scale is the width over the design width, 1740 / 1160 = 1.5. It is read from the
    // processor, which outlives the editor, and that is how the reopened editor comes back at
    // 1740.
    EXPECT_NEAR (processor->getEditorScale().scale.load(), 1.5f, 1e-6f);
    open();
    EXPECT_EQ (editor->getWidth(), 1740);
}

TEST_P (EditorFixture, LayoutFollowsTheBuild)
{
    // Child bounds are in unscaled design units although the editor opens 916 wide: this right
    // edge is 78 + 1004 = 1082, which leaves the same margin of 78 to 1160.
    EXPECT_EQ (editor->getDisplay().getBounds(), juce::Rectangle<int> (78, 54, 1004, 254));
    EXPECT_EQ (editor->getKnob (0).getBounds(), juce::Rectangle<int> (272, 408, 136, 136));
    EXPECT_EQ (editor->getKnob (1).getBounds(), juce::Rectangle<int> (592, 408, 136, 136));
    EXPECT_EQ (editor->getMonitorSquare().getBounds(), juce::Rectangle<int> (750, 424, 104, 104));
    EXPECT_EQ (editor->getPowerLever().getBounds(), juce::Rectangle<int> (864, 444, 56, 64));
    EXPECT_EQ (editor->getPowerLamp().getBounds(), juce::Rectangle<int> (872, 394, 40, 36));
    // A mono build shows one bar, placed further right than the left bar of a stereo pair. The
    // second bar still exists there but is hidden, so index 1 can be asked for in both builds.
    EXPECT_EQ (editor->getOutputBar (0).getX(), stereo() ? 964 : 992);
    EXPECT_EQ (editor->getOutputBar (1).isVisible(), stereo());
    const auto arc = ostrel::ui::ArcLamps::panelBounds();
    EXPECT_EQ (arc.getY(), 364);
    // The arc is centred on x = 500, midway between the knob centres at 340 and 660. The sum is
    // about 386.85 and floor gives 386, so rounding moves the left edge outwards and cuts nothing
    // off.
    EXPECT_EQ (arc.getX(), (int) std::floor (500.0 - 214.0 * std::sin (0.44) - 22.0));
}

INSTANTIATE_TEST_SUITE_P (Builds, EditorFixture, ::testing::Values (2, 1), modeName);

TEST (OstrelEditorMaths, LampsSegmentsReadoutsAndDecibels)
{
    // The rows fit one lamp per 4 dB above -60, held to 0..15: -56 gives 1, -4 gives 14, and 6
    // would give 16.5 but stays at 15.
    const struct
    {
        float db;
        int lamps;
    } arc[] = { { -60, 0 }, { -56, 1 }, { -4, 14 }, { 0, 15 }, { 6, 15 }, { -200, 0 } };
    for (const auto& r : arc)
        EXPECT_EQ (ostrel::ui::ArcLamps::lampsFor (r.db, true), r.lamps) << r.db;
    // A level of 0 dB would light all 15 lamps, so the zero here comes from the disabled flag
    // alone.
    EXPECT_EQ (ostrel::ui::ArcLamps::lampsFor (0.0f, false), 0);

    // The rows fit 2 dB per segment above -48, held to 0..24. At -47 that is half a segment and
    // one lights, so a plain truncation would fail this row.
    const struct
    {
        float db;
        int segments;
    } bars[] = { { -48, 0 }, { -47, 1 }, { 0, 24 }, { -24, 12 }, { 3, 24 } };
    for (const auto& r : bars)
        EXPECT_EQ (ostrel::ui::OutputBar::segmentsFor (r.db), r.segments) << r.db;

    // The text follows the peak, not the level of -10 passed beside it. A peak just under zero
    // keeps its minus sign and is not an over, and a disabled bar shows dashes whatever its peak.
    const struct
    {
        float peak;
        bool enabled;
        const char* text;
    } readouts[] = { { -99.5f, true, "--" }, { -0.04f, true, "-0.0" }, { 0.1f, true, "OVER" }, { -12.34f, true, "-12.3" },
                     { -6.0f, false, "--" } };
    for (const auto& r : readouts)
    {
        ostrel::ui::OutputBar bar;
        bar.setLevels (-10.0f, r.peak, r.enabled);
        EXPECT_EQ (bar.peakText(), r.text) << r.peak;
    }
    EXPECT_FLOAT_EQ (ostrel::gainToDecibels (0.5f), 20.0f * std::log10 (0.5f));
    // A gain of 1e-9 is -180 dB and zero has no finite logarithm, so both must land exactly on the
    // -160 floor.
    EXPECT_EQ (ostrel::gainToDecibels (1e-9f), -160.0f);
    EXPECT_EQ (ostrel::gainToDecibels (0.0f), -160.0f);
}

TEST (OstrelEditorTick, LevelsFallAtTheirRatesAndPeaksHoldUntilClicked)
{
    qmtest::clearConfigHome();
    OstrelAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.prepareToPlay (48000, 512);
    std::unique_ptr<OstrelEditor> editor (dynamic_cast<OstrelEditor*> (p.createEditorIfNeeded()));
    std::vector<float> l (512, 0.5f), r (512, 0.25f);
    float* ptrs[2] = { l.data(), r.data() };
    juce::MidiBuffer midi;
    // Twenty blocks are 10240 samples, well past the latency of 4173 that the host tests expect at
    // 48000, so the last output is the constant input. The buffer refers to l and r directly and
    // processBlock works in place, hence the refill in each round.
    for (int i = 0; i < 20; ++i)
    {
        juce::AudioBuffer<float> buffer (ptrs, 2, 512);
        std::fill (l.begin(), l.end(), 0.5f);
        std::fill (r.begin(), r.end(), 0.25f);
        p.processBlock (buffer, midi);
    }
    // With no time elapsed nothing falls, so the meters show the processed levels themselves: 0.5
    // is -6.02 dB and 0.25 is -12.04 dB.
    editor->update (0.0f, false);
    EXPECT_NEAR (editor->getOutputLevelDb (0), -6.02f, 0.01f);
    EXPECT_NEAR (editor->getOutputPeakDb (1), -12.04f, 0.01f);
    editor->update (0.2f, false); // a long stall falls by at most 0.2 s worth
    // No block was processed since the last update, so the level falls, at 24 dB per second: 0.2 s
    // x 24 = 4.8 dB. The held peak does not move.
    EXPECT_NEAR (editor->getOutputLevelDb (0), -6.02f - 4.8f, 0.01f);
    EXPECT_NEAR (editor->getOutputPeakDb (0), -6.02f, 0.01f);
    editor->resetPeakHold();
    EXPECT_EQ (editor->getOutputPeakDb (0), -150.0f);
    // Has to come before the end of the scope, where the editor is destroyed ahead of the
    // processor.
    p.editorBeingDeleted (editor.get());
}

TEST (OstrelDisplay, AnalysisPerRateHistoryAndPeak)
{
    OstrelAudioProcessor p (qmfx::ChannelLayout::mono);
    ostrel::ui::Display display (p);
    display.setSize (1004, 254);
    // A frame is 20 ms, rate / 50, and the transform is the next power of two that holds it: 882
    // needs 1024, 1920 needs 2048.
    const struct
    {
        double rate;
        int frame, fft;
    } rows[] = { { 48000, 960, 1024 }, { 44100, 882, 1024 }, { 96000, 1920, 2048 } };
    std::vector<float> audio (96000, 0.1f), removed (96000, 0.0f);
    for (const auto& r : rows)
    {
        // Ten samples are less than a frame, enough to make the display take on the rate but not
        // to complete a history entry.
        display.pushSamples (audio.data(), removed.data(), 10, r.rate);
        EXPECT_EQ (display.getFrameLength(), r.frame) << r.rate;
        EXPECT_EQ (display.getFftSize(), r.fft) << r.rate;
        EXPECT_EQ (display.getFilled(), 0) << "a rate change empties the history";
    }
    // Returns to 48000 before the edges are read, because they are transform bins and depend on
    // the rate. Edge 28 lies at 20000 Hz, and with bins 48000 / 1024 = 46.875 Hz wide that is
    // 426.7, rounded to 427.
    display.pushSamples (audio.data(), removed.data(), 10, 48000);
    EXPECT_EQ (display.getBandEdge (0), 6);
    EXPECT_EQ (display.getBandEdge (28), 427);
    // Together with the ten samples already waiting this makes 96000, exactly 100 frames of 960,
    // so nothing is left over and each later push of 960 is one whole frame.
    display.pushSamples (audio.data(), removed.data(), 96000 - 10, 48000);
    EXPECT_EQ (display.getFilled(), 100);
    EXPECT_EQ (display.peakReadout(), "REMOVED  --");

    removed.assign (960, 0.0f);
    removed[100] = 0.5f;
    display.pushSamples (audio.data(), removed.data(), 960, 48000);
    EXPECT_EQ (display.peakReadout(), "REMOVED  PEAK -6.0 dBFS");
    removed[100] = 0.0f;
    // The peak is taken over the last 50 frames, one second. The click's frame plus 49 silent ones
    // still contain it; the next silent frame pushes it out.
    for (int i = 0; i < 49; ++i)
        display.pushSamples (audio.data(), removed.data(), 960, 48000);
    EXPECT_EQ (display.peakReadout(), "REMOVED  PEAK -6.0 dBFS");
    display.pushSamples (audio.data(), removed.data(), 960, 48000);
    EXPECT_EQ (display.peakReadout(), "REMOVED  --");
    display.active = false;
    EXPECT_EQ (display.peakReadout(), "REMOVED  --");

    EXPECT_EQ (display.statusText(), "THRESHOLD 0.0    REDUCTION 0.0");
    p.setPlainValue ("monitor", 1.0f);
    p.setPlainValue ("threshold", 37.54f);
    // The text follows the parameters at once, with no new samples pushed, and cuts 37.54 to one
    // decimal.
    EXPECT_EQ (display.statusText(), "THRESHOLD 37.5    REDUCTION 0.0    DIFFERENCE: LISTEN TO WHAT IS REMOVED");
    EXPECT_FLOAT_EQ (ostrel::ui::Display::levelToIntensity (-92.0f), 0.0f);
    EXPECT_FLOAT_EQ (ostrel::ui::Display::levelToIntensity (-62.0f), 1.0f);
    EXPECT_NEAR (ostrel::ui::Display::bandEdgeFrequency (28), 20000.0, 1e-6);
}

TEST (OstrelKnob, DragWheelAndResetGestures)
{
    qmtest::clearConfigHome();
    OstrelAudioProcessor p (qmfx::ChannelLayout::stereo);
    std::unique_ptr<OstrelEditor> editor (dynamic_cast<OstrelEditor*> (p.createEditorIfNeeded()));
    auto& knob = editor->getKnob (0);
    auto value = [&] { return p.getParameters().getParameter ("threshold")->convertFrom0to1 (p.getParameters().getParameter ("threshold")->getValue()); };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const juce::ModifierKeys shift (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    // The pointer moves up 150 pixels and the value rises by 50, so 300 pixels span the range of
    // 100.
    knob.mouseDown (mouseAt (knob, { 68, 68 }, left));
    knob.mouseDrag (mouseAt (knob, { 68, -82 }, left));
    knob.mouseUp (mouseAt (knob, { 68, -82 }, left));
    EXPECT_NEAR (value(), 50.0f, 1e-3f);

    // Drags are relative to the value at the press, so it goes back to zero first. With shift the
    // same 150 pixels give 7.5 instead of 50, a factor of 0.15.
    p.setPlainValue ("threshold", 0.0f);
    knob.mouseDown (mouseAt (knob, { 68, 68 }, shift));
    knob.mouseDrag (mouseAt (knob, { 68, -82 }, shift));
    knob.mouseUp (mouseAt (knob, { 68, -82 }, shift));
    EXPECT_NEAR (value(), 7.5f, 1e-3f);

    p.setPlainValue ("threshold", 37.0f);
    juce::MouseWheelDetails up {};
    // A wheel delta of 0.1 is worth 2 units, and a tenth of that with shift: 37 becomes 39 or
    // 37.2.
    up.deltaY = 0.1f;
    knob.mouseWheelMove (mouseAt (knob, { 68, 68 }, {}), up);
    EXPECT_NEAR (value(), 39.0f, 1e-3f);
    p.setPlainValue ("threshold", 37.0f);
    knob.mouseWheelMove (mouseAt (knob, { 68, 68 }, juce::ModifierKeys (juce::ModifierKeys::shiftModifier)), up);
    EXPECT_NEAR (value(), 37.2f, 1e-3f);
    juce::MouseWheelDetails sideways {};
    sideways.deltaX = 0.3f;
    p.setPlainValue ("threshold", 0.0f);
    knob.mouseWheelMove (mouseAt (knob, { 68, 68 }, {}), sideways);
    EXPECT_NEAR (value(), 0.0f, 1e-6f);

    p.setPlainValue ("threshold", 80.0f);
    const juce::ModifierKeys ctrl (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    knob.mouseDown (mouseAt (knob, { 68, 68 }, ctrl));
    EXPECT_NEAR (value(), 0.0f, 1e-6f);
    // The reset happened on the press. This drag of 150 pixels would add 50 if the press had also
    // started a normal drag, so the value must stay at zero.
    knob.mouseDrag (mouseAt (knob, { 68, -82 }, ctrl));
    knob.mouseUp (mouseAt (knob, { 68, -82 }, ctrl));
    EXPECT_NEAR (value(), 0.0f, 1e-6f);

    // The knob's centre is (68, 68). A point 49 pixels beside it counts as a hit, while the
    // corner, some 93 pixels away, lies within the bounds but must not react.
    EXPECT_TRUE (knob.hitTest (68 + 49, 68));
    EXPECT_FALSE (knob.hitTest (2, 2));

    auto& square = editor->getMonitorSquare();
    square.mouseDown (mouseAt (square, { 52, 52 }, left));
    EXPECT_NEAR (p.getParameters().getParameter ("monitor")->getValue(), 1.0f, 1e-6f);
    EXPECT_TRUE (square.isLit());
    p.setPlainValue ("power", 0.0f);
    // One tick is enough to turn everything off. The square goes dark although its parameter was
    // just set to 1 and is not set back here.
    editor->update (0.033f, false);
    EXPECT_FALSE (square.isLit());
    EXPECT_FALSE (editor->getDisplay().active);
    EXPECT_EQ (editor->getPowerLamp().litAmount, 0.0f);
    EXPECT_EQ (editor->getArcLamps().getCount(), 0);
    EXPECT_EQ (editor->getOutputBar (0).peakText(), "--");
    p.editorBeingDeleted (editor.get());
}
} // namespace
