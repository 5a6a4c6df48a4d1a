/*
 * Drives the plug-in's editor without a window in most tests: they set parameters on a processor,
 * call update with a time step and made-up meter readings, and read the resulting state back from
 * the components. Parameter changes reach the lamps, meters and display only through update, so
 * the order is set, update, check. The fixture runs its tests once for the stereo and once for the
 * mono build, and the processor outlives each editor opened on it. Scale and view are kept by the
 * processor, which is why several tests close the editor and open another. The last test puts real
 * windows on screen to check that the display's analysis thread ends with its editor.
 */
#include "effects/vessarin/VessarinAudioProcessor.h"
#include "effects/vessarin/dsp/DesignAssembly.h"
#include "effects/vessarin/ui/KnobLayout.h"
#include "effects/vessarin/ui/VessarinEditor.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using Reading = VessarinAudioProcessor::MeterReading;

// The parameter is the channel count: 2 builds the stereo processor, 1 the mono one.
struct EditorFixture : ::testing::TestWithParam<int>
{
    void SetUp() override
    {
        // Has to come before the processor and the editor are made, or a scale saved by an earlier
        // run could decide the opening size.
        qmtest::clearConfigHome();
        processor = std::make_unique<VessarinAudioProcessor> (GetParam() == 2 ? qmfx::ChannelLayout::stereo
                                                                              : qmfx::ChannelLayout::mono);
        open();
    }

    void TearDown() override
    {
        // The editor goes first because its base class still tells the processor about its own
        // deletion.
        editor.reset();
        processor.reset();
    }

    // Any earlier editor must be reset before this is called. createEditorIfNeeded returns the
    // active editor if there is one, and resetting the pointer to the object it already owns would
    // delete that object and keep its address.
    void open() { editor.reset (dynamic_cast<VessarinEditor*> (processor->createEditorIfNeeded())); }

    void setPlain (const char* id, float value) { processor->setPlainValue (id, value); }

    bool stereo() const { return GetParam() == 2; }

    std::unique_ptr<VessarinAudioProcessor> processor;
    std::unique_ptr<VessarinEditor> editor;
};

std::string modeName (const ::testing::TestParamInfo<int>& info)
{
    // GoogleTest appends this to the test names, so it must be unique for each parameter and free
    // of spaces.
    return info.param == 2 ? "Stereo" : "Mono";
}

// Peaks are linear gains and the other pair are mean squares, neither in dB. A count of 0 blocks
// stands for a tick in which no audio arrived.
Reading reading (float peakL, float peakR, float msL, float msR, int blocks = 4)
{
    Reading r;
    r.peak = { peakL, peakR };
    r.meanSquare = { msL, msR };
    r.blocks = blocks;
    return r;
}

// A single left click near the top left corner of the component, to be handed straight to its
// mouseDown. No window or message loop is needed, but the component must outlive the event.
juce::MouseEvent pressOn (juce::Component& c)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> p (2.0f, 2.0f);
    return { source, p, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false };
}

// Accepts a uniform scale and nothing else: shear and translation must be exactly zero, so the
// root stays pinned to the editor's top left corner.
void expectScale (const juce::AffineTransform& t, float s)
{
    EXPECT_NEAR (t.mat00, s, 1.0e-6f);
    EXPECT_NEAR (t.mat11, s, 1.0e-6f);
    EXPECT_EQ (t.mat01, 0.0f);
    EXPECT_EQ (t.mat10, 0.0f);
    EXPECT_EQ (t.mat02, 0.0f);
    EXPECT_EQ (t.mat12, 0.0f);
}

// The first check finds the ancestor at any depth. isVisible reads the component's own flag, so
// this also works for an editor that is not on the desktop.
bool inTree (juce::Component& c, juce::Component& ancestor)
{
    return ancestor.isParentOf (&c) && c.isVisible();
}
} // namespace

// ---- Construction and layout -------------------------------------------------------------------

TEST_P (EditorFixture, OpensAtTheDefaultScaleWithAFreshConfigHome)
{
    // The fixed layout is 1200 by 590; at 0.85 that gives 1020 by 501.5, rounded up to 502. The
    // root and everything below it keep their unscaled bounds, as only the root's transform
    // carries the scale.
    EXPECT_EQ (editor->getWidth(), 1020);
    EXPECT_EQ (editor->getHeight(), 502);
    EXPECT_EQ (editor->getRoot().getBounds(), juce::Rectangle<int> (0, 0, 1200, 590));
    expectScale (editor->getRoot().getTransform(), 0.85f);
    EXPECT_EQ (editor->getPresetBar().getBounds(), juce::Rectangle<int> (0, 0, 1200, 30));
    EXPECT_EQ (editor->getStage().getBounds(), juce::Rectangle<int> (0, 30, 1200, 560));
    EXPECT_EQ (editor->getFaceplate().getBounds(), juce::Rectangle<int> (0, 0, 1200, 560));
    EXPECT_EQ (editor->getBubble().getBounds(), juce::Rectangle<int> (0, 0, 1200, 560));
    EXPECT_EQ (editor->getDisplay().getBounds(), juce::Rectangle<int> (74, 52, 954, 208));
    // The display must inherit the editor's look-and-feel, not fall back to another one.
    EXPECT_EQ (&editor->getLookAndFeel(), &editor->getDisplay().getLookAndFeel());
}

TEST_P (EditorFixture, ThemeAndTitle)
{
    const auto theme = VessarinEditor::theme();
    EXPECT_EQ (theme.textColour, juce::Colour (0xfff1e9d6));
    EXPECT_EQ (theme.accentColour, juce::Colour (0xffffb22e));
    EXPECT_EQ (theme.highlightColour, juce::Colour (0xffffe2a0));
    EXPECT_EQ (editor->getPresetBar().getTitleText(), stereo() ? "VESSARIN REVERB  STEREO" : "VESSARIN REVERB  MONO");
    EXPECT_TRUE (editor->getPresetBar().getResetButton().isVisible()); // the sizer installed SIZE RESET
}

TEST_P (EditorFixture, ControlsSitAtTheirPlacesOnTheirParameters)
{
    auto& content = editor->getStage();
    const char* captions[] = { "DAMPING", "REVERB", "EQ", "ALL" };
    for (int i = 0; i < 4; ++i)
    {
        auto& key = editor->getViewKey (i);
        EXPECT_EQ (key.getLabel(), captions[i]);
        // The keys are 34 high and 46 apart, so their tops lie at 70, 116, 162 and 208.
        EXPECT_EQ (key.getBounds(), juce::Rectangle<int> (1038, 70 + 46 * i, 90, 34));
        EXPECT_TRUE (inTree (key, content));
    }

    // The component is 22 wider than the knob's diameter, 11 on each side. A diameter of 72 around
    // (342, 404) gives 94 square from (295, 357).
    const struct
    {
        int knob;
        const char* id;
        juce::Rectangle<int> bounds;
    } knobs[] {
        { 0, "time", { 295, 357, 94, 94 } },      // d 72 around (342, 404)
        { 1, "predelay", { 387, 319, 66, 66 } },  // d 44 around (420, 352)
        { 16, "output", { 925, 425, 66, 66 } },
    };
    for (const auto& k : knobs)
    {
        auto& knob = editor->getKnob (k.knob);
        EXPECT_EQ (knob.getParameter().getParameterID(), k.id);
        EXPECT_EQ (knob.getBounds(), k.bounds) << k.id;
        EXPECT_TRUE (inTree (knob, content));
    }
    // The knob index and the row index of the layout table are the same number; reordering one
    // without the other would put knobs on the wrong parameters.
    for (int k = 0; k < VessarinEditor::numKnobs; ++k)
        EXPECT_EQ (editor->getKnob (k).getParameter().getParameterID(), vessarin::ui::knobLayout[(size_t) k].parameterId);
    // A detent row puts its value at twelve o'clock.
    const auto& gainRange = editor->getKnob (10).getParameter().getNormalisableRange(); // low_eq_gain, 0 dB
    // The centre value is a position from 0 to 1 in the parameter's range, not a value in dB. Knob
    // 0 has no detent and reports -1, which lies outside that range.
    EXPECT_FLOAT_EQ (editor->getKnob (10).getCentreValue(), gainRange.convertTo0to1 (0.0f));
    EXPECT_FLOAT_EQ (editor->getKnob (0).getCentreValue(), -1.0f);

    EXPECT_EQ (editor->getTypeSelector().getBounds(), juce::Rectangle<int> (114, 349, 102, 102));
    EXPECT_EQ (editor->getTypeSelector().getStepCount(), 12);
    EXPECT_EQ (editor->getPowerLever().getBounds(), juce::Rectangle<int> (1084, 476, 40, 40));
    EXPECT_EQ (editor->getPowerLever().getParameter().getParameterID(), "power");
    EXPECT_EQ (editor->getPowerLamp().getBounds(), juce::Rectangle<int> (1114, 483, 26, 26));
    EXPECT_EQ (editor->getPredelayLamp().getBounds(), juce::Rectangle<int> (437, 318, 20, 20));
    EXPECT_EQ (editor->getPowerLamp().getDiameter(), 12.0f);
    EXPECT_EQ (editor->getPredelayLamp().getDiameter(), 8.0f);

    if (stereo())
    {
        ASSERT_NE (editor->getDecorrelationSelector(), nullptr);
        EXPECT_EQ (editor->getDecorrelationSelector()->getBounds(), juce::Rectangle<int> (1025, 473, 42, 42));
        EXPECT_EQ (editor->getDecorrelationSelector()->getStepCount(), 7);
        // Two stacked meters of 64 with a gap of 4 take the place of the single meter of 92 in the
        // mono build.
        EXPECT_EQ (editor->getMeter (0).getBounds(), juce::Rectangle<int> (1012, 308, 122, 64));
        EXPECT_EQ (editor->getMeter (1).getBounds(), juce::Rectangle<int> (1012, 376, 122, 64));
        EXPECT_EQ (editor->getClipLamp (0).getBounds(), juce::Rectangle<int> (1011, 444, 18, 18));
        EXPECT_EQ (editor->getClipLamp (1).getBounds(), juce::Rectangle<int> (1117, 444, 18, 18));
        EXPECT_EQ (editor->getPeakCounter (0).getBounds(), juce::Rectangle<int> (1030, 444, 42, 18));
        EXPECT_EQ (editor->getPeakCounter (1).getBounds(), juce::Rectangle<int> (1074, 444, 42, 18));
        EXPECT_EQ (editor->getMeter (0).getLabel(), "L");
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_TRUE (inTree (editor->getMeter (ch), content));
            EXPECT_TRUE (inTree (editor->getClipLamp (ch), content));
            EXPECT_TRUE (inTree (editor->getPeakCounter (ch), content));
        }
    }
    else
    {
        EXPECT_EQ (editor->getDecorrelationSelector(), nullptr);
        EXPECT_EQ (editor->getMeter (0).getBounds(), juce::Rectangle<int> (1012, 318, 122, 92));
        EXPECT_EQ (editor->getClipLamp (0).getBounds(), juce::Rectangle<int> (1011, 444, 18, 18));
        EXPECT_EQ (editor->getPeakCounter (0).getBounds(), juce::Rectangle<int> (1048, 444, 50, 18));
        EXPECT_EQ (editor->getMeter (0).getLabel(), "");
        EXPECT_TRUE (inTree (editor->getMeter (0), content));
        // The second channel's components exist in the mono build too, so indexing channel 1 stays
        // valid; they are just not placed in any parent.
        EXPECT_EQ (editor->getMeter (1).getParentComponent(), nullptr);
        EXPECT_EQ (editor->getClipLamp (1).getParentComponent(), nullptr);
        EXPECT_EQ (editor->getPeakCounter (1).getParentComponent(), nullptr);
    }
    EXPECT_EQ (editor->getMeter (1).getLabel(), "R");

    // The bubble paints above every control and lets clicks through; the entry waits hidden above it.
    const int bubbleIndex = content.getIndexOfChildComponent (&editor->getBubble());
    EXPECT_EQ (bubbleIndex, content.getNumChildComponents() - 2);
    EXPECT_EQ (content.getIndexOfChildComponent (&editor->getValueEntry()), content.getNumChildComponents() - 1);
    EXPECT_FALSE (editor->getValueEntry().isVisible());
    // Both start as true so that a false below can only have come from the bubble.
    bool self = true, children = true;
    editor->getBubble().getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

// ---- Scaling -----------------------------------------------------------------------------------

TEST_P (EditorFixture, ResizingScalesTheRootAsAWholeWithinTheLimits)
{
    const auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are half and twice the 1200 by 590 layout.
    EXPECT_EQ (constrainer->getMinimumWidth(), 600);
    EXPECT_EQ (constrainer->getMinimumHeight(), 295);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2400);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1180);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1200.0 / 590.0);
    EXPECT_TRUE (editor->isResizable());

    // Each size keeps the aspect ratio, so width and height give the same scale. The last row also
    // matters further down, where the reopened editor has to come up at 1800 by 885.
    const struct
    {
        int w, h;
        float scale;
    } sizes[] { { 600, 295, 0.5f }, { 2400, 1180, 2.0f }, { 1800, 885, 1.5f } };
    for (const auto& s : sizes)
    {
        editor->setSize (s.w, s.h);
        expectScale (editor->getRoot().getTransform(), s.scale);
        EXPECT_EQ (editor->getRoot().getBounds(), juce::Rectangle<int> (0, 0, 1200, 590)); // never laid out again
        EXPECT_EQ (editor->getKnob (0).getBounds(), juce::Rectangle<int> (295, 357, 94, 94));
        EXPECT_FLOAT_EQ (processor->getEditorScale().scale.load(), s.scale);
    }

    // A new editor on the same processor opens at the scale the last one left.
    editor.reset();
    open();
    EXPECT_EQ (editor->getWidth(), 1800);
    EXPECT_EQ (editor->getHeight(), 885);
}

// ---- Tick maths --------------------------------------------------------------------------------

TEST (EditorTick, SecondsBetweenTicksAreClamped)
{
    // Times go in as milliseconds and come out as seconds, limited to 0 to 0.2. A NaN as the last
    // time gives 0, as it would otherwise spread into the meter averages and stay there.
    const struct
    {
        double now, last;
        float expected;
    } cases[] {
        { 1033.0, 1000.0, 0.033f },
        { 1200.0, 1000.0, 0.2f },
        { 5000.0, 1000.0, 0.2f },   // a stalled host
        { 1000.0, 1000.0, 0.0f },
        { 900.0, 1000.0, 0.0f },    // the clock went back
        { 1000.0, std::nan (""), 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (VessarinEditor::tickSeconds (c.now, c.last), c.expected, 1.0e-6f) << c.now << " " << c.last;
}

TEST_P (EditorFixture, MetersFollowAThreeHundredMillisecondAverage)
{
    EXPECT_FLOAT_EQ (editor->getVuDb (0), -60.0f); // the first ticks ran with dt = 0 on no signal
    EXPECT_EQ (editor->getMeanSquare (0), 0.0f);

    // Left at -20 dBFS RMS, right 20 dB lower; the mono build shows its one channel on both sides.
    const float msL = 0.01f, msR = 0.0001f;
    editor->update (0.1f, reading (0.0f, 0.0f, msL, msR));
    // Share of the new value that a 0.3 s average takes in over 0.1 s, about 0.283. From silence a
    // mean square of 0.01 thus reaches 0.00283, which is -25.5 dB and reads as about -7.5 on a
    // scale whose 0 lies at -18 dBFS.
    const float c = 1.0f - std::exp (-0.1f / 0.3f);
    // In the mono build the right reading must be ignored, even though it differs from the left
    // one here.
    const float expectedR = stereo() ? msR : msL;
    EXPECT_NEAR (editor->getMeanSquare (0), msL * c, 1.0e-7f);
    EXPECT_NEAR (editor->getMeanSquare (1), expectedR * c, 1.0e-7f);
    EXPECT_NEAR (editor->getVuDb (0), 10.0f * std::log10 (msL * c) + 18.0f, 1.0e-4f);
    EXPECT_NEAR (editor->getVuDb (1), 10.0f * std::log10 (expectedR * c) + 18.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (editor->getMeter (0).getLevelDb(), editor->getVuDb (0));

    // dt = 0 freezes the average, whatever arrives.
    const float frozen = editor->getMeanSquare (0);
    // The reading is far louder than before, so any weight given to it would show.
    editor->update (0.0f, reading (0.0f, 0.0f, 0.5f, 0.5f));
    EXPECT_EQ (editor->getMeanSquare (0), frozen);

    // The longest step a stalled host gets (0.2 s) and a steady signal converge on its level.
    for (int i = 0; i < 60; ++i)
        editor->update (0.2f, reading (0.0f, 0.0f, msL, msR));
    EXPECT_NEAR (editor->getVuDb (0), -2.0f, 1.0e-3f);

    // No blocks: the readings are 0 and the meters fall towards -60.
    editor->update (0.2f, reading (0.0f, 0.0f, 0.0f, 0.0f, 0));
    // One step of 0.2 s without signal leaves exp(-2/3), about 0.51, of the average.
    EXPECT_NEAR (editor->getMeanSquare (0), msL * std::exp (-0.2f / 0.3f), 1.0e-6f);
    // After 40 s the average alone would read far below -60 dB, so an exact -60 shows the lower
    // limit at work.
    for (int i = 0; i < 200; ++i)
        editor->update (0.2f, reading (0.0f, 0.0f, 0.0f, 0.0f, 0));
    EXPECT_FLOAT_EQ (editor->getVuDb (0), -60.0f);
}

TEST_P (EditorFixture, PeaksHoldAndClipsLatchUntilAClick)
{
    // The clip threshold is -0.001 dB and includes that value. The small margin below full scale
    // lets a peak that rounding left just under 1.0 count as a clip.
    const struct
    {
        float peakDb;
        bool latches;
    } cases[] {
        { -0.002f, false },
        { -0.001f, true },
        { 0.0f, true },
        { 3.5f, true },
        { -6.0f, false },
    };
    for (const auto& c : cases)
    {
        // Needed for each case, because hold and latch would otherwise carry over: the -6 dB case
        // would still show the 3.5 dB before it.
        editor->resetPeaks();
        // The second argument is the level at which JUCE's conversion returns zero gain; at -300
        // it stays clear of every case here.
        const float peak = juce::Decibels::decibelsToGain (c.peakDb, -300.0f);
        editor->update (0.033f, reading (peak, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ (editor->isClipLatched (0), c.latches) << c.peakDb;
        EXPECT_EQ (editor->getClipLamp (0).brightness, c.latches ? 1.0f : 0.0f) << c.peakDb;
        EXPECT_NEAR (editor->getPeakHoldDb (0), c.peakDb, 1.0e-3f);
        EXPECT_NEAR (editor->getPeakCounter (0).peakDb, c.peakDb, 1.0e-3f);
        // The mono build's one channel stands for both; the stereo right channel heard nothing.
        EXPECT_EQ (editor->isClipLatched (1), stereo() ? false : c.latches);
        // -200 is the value of a hold that has seen no peak.
        EXPECT_EQ (editor->getPeakHoldDb (1), stereo() ? -200.0f : editor->getPeakHoldDb (0));
    }

    // The hold keeps the highest peak; the latch stays after the signal falls.
    editor->resetPeaks();
    editor->update (0.033f, reading (1.0f, 0.5f, 0.0f, 0.0f));
    // Both channels are quieter than in the tick before, so the first tick's peaks must remain.
    editor->update (0.033f, reading (0.25f, 0.1f, 0.0f, 0.0f));
    EXPECT_NEAR (editor->getPeakHoldDb (0), 0.0f, 1.0e-5f);
    EXPECT_TRUE (editor->isClipLatched (0));
    if (stereo())
    {
        EXPECT_NEAR (editor->getPeakHoldDb (1), 20.0f * std::log10 (0.5f), 1.0e-4f);
    }

    // A press on either meter, peak counter or clip lamp forgets both channels' holds and latches.
    std::vector<juce::Component*> targets { &editor->getMeter (0), &editor->getPeakCounter (0), &editor->getClipLamp (0) };
    if (stereo())
        targets.insert (targets.end(), { &editor->getMeter (1), &editor->getPeakCounter (1), &editor->getClipLamp (1) });
    for (auto* target : targets)
    {
        editor->update (0.033f, reading (1.2f, 1.2f, 0.0f, 0.0f));
        // Each target starts from a fresh latch; without this, a target that ignores the click
        // could pass on the reset done by the one before.
        ASSERT_TRUE (editor->isClipLatched (0));
        // The checks follow without another update, so the press itself has to refresh the
        // counters and lamps of both channels.
        target->mouseDown (pressOn (*target));
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_FALSE (editor->isClipLatched (ch));
            EXPECT_EQ (editor->getPeakHoldDb (ch), -200.0f);
            EXPECT_EQ (editor->getPeakCounter (ch).peakDb, -200.0f);
            EXPECT_EQ (editor->getClipLamp (ch).brightness, 0.0f);
        }
    }

    // A peak below -160 dB counts as no peak at all.
    editor->update (0.033f, reading (1.0e-9f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ (editor->getPeakHoldDb (0), -200.0f);
}

TEST_P (EditorFixture, PowerOffDarkensEverythingAndTheLatchSurvives)
{
    // Sets off the clip latch. The next update brings a peak of 0, so the clip lamp checked after
    // it is lit by the latch alone.
    editor->update (0.033f, reading (1.0f, 1.0f, 0.01f, 0.01f));
    // The pre-delay lamp lights for this negative value; the end of the test shows it dark at +30
    // with the power on.
    setPlain ("predelay", -20.0f);
    editor->update (0.033f, reading (0.0f, 0.0f, 0.01f, 0.01f));
    EXPECT_EQ (editor->getPowerLamp().brightness, 1.0f);
    EXPECT_EQ (editor->getPredelayLamp().brightness, 1.0f);
    EXPECT_EQ (editor->getClipLamp (0).brightness, 1.0f);
    EXPECT_TRUE (editor->getMeter (0).isLit());
    EXPECT_TRUE (editor->getPeakCounter (0).lit);
    EXPECT_TRUE (editor->getViewKey (0).powered);
    EXPECT_TRUE (editor->getDisplay().isPoweredOn());

    setPlain ("power", 0.0f);
    editor->update (0.033f, reading (0.0f, 0.0f, 0.01f, 0.01f));
    EXPECT_EQ (editor->getPowerLamp().brightness, 0.0f);
    EXPECT_EQ (editor->getPredelayLamp().brightness, 0.0f);
    EXPECT_EQ (editor->getClipLamp (0).brightness, 0.0f);
    // The power switch only masks the lamp. The latch is kept, so the lamp comes back below
    // without a new peak.
    EXPECT_TRUE (editor->isClipLatched (0));
    EXPECT_FALSE (editor->getMeter (0).isLit());
    EXPECT_FALSE (editor->getPeakCounter (0).lit);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (editor->getViewKey (i).powered);
    EXPECT_FALSE (editor->getDisplay().isPoweredOn());

    setPlain ("power", 1.0f);
    editor->update (0.033f, reading (0.0f, 0.0f, 0.01f, 0.01f));
    EXPECT_EQ (editor->getClipLamp (0).brightness, 1.0f);
    EXPECT_EQ (editor->getPowerLamp().brightness, 1.0f);

    setPlain ("predelay", 30.0f);
    editor->update (0.033f, reading (0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ (editor->getPredelayLamp().brightness, 0.0f);
}

// Meter values taken from the processor itself: whatever the audio thread left is read once.
TEST_P (EditorFixture, TicksTakeTheProcessorsMetersOnce)
{
    processor->setNonRealtime (true);
    processor->prepareToPlay (48000.0, 480);
    juce::AudioBuffer<float> buffer (processor->getTotalNumOutputChannels(), 480);
    juce::MidiBuffer midi;
    // Five blocks of 480 samples are 50 ms at 48 kHz. The input is written again for each block
    // because processBlock replaces the buffer's content with its output.
    for (int block = 0; block < 5; ++block)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < 480; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.05 * i));
        processor->processBlock (buffer, midi);
    }
    // This overload is given no reading and collects the processor's own. The bounds below are
    // loose, as the point is only that something arrived.
    editor->update (0.1f, false);
    EXPECT_GT (editor->getMeanSquare (0), 0.0f);
    EXPECT_GT (editor->getPeakHoldDb (0), -40.0f);
    const float ms = editor->getMeanSquare (0);
    editor->update (0.1f, false); // nothing new: the meters fall
    EXPECT_LT (editor->getMeanSquare (0), ms);
}

// ---- Display, keys and entry -------------------------------------------------------------------

TEST_P (EditorFixture, ViewKeysChooseTheViewAndTheProcessorKeepsIt)
{
    EXPECT_EQ (editor->getDisplay().getView(), 3);
    EXPECT_TRUE (editor->getViewKey (3).selected);

    // Requests outside 0 to 3 are clamped to the nearest view. The last case leaves view 1, so the
    // press on key 2 below has to cause a real change.
    const struct
    {
        int asked, expected;
    } cases[] { { 0, 0 }, { 2, 2 }, { -4, 0 }, { 9, 3 }, { 1, 1 } };
    for (const auto& c : cases)
    {
        editor->setView (c.asked);
        EXPECT_EQ (editor->getDisplay().getView(), c.expected);
        EXPECT_EQ (processor->getView(), c.expected);
        // Checks all four keys, so the one chosen before must have been released.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (editor->getViewKey (i).selected, i == c.expected);
    }

    // A press on a key.
    auto& key = editor->getViewKey (2);
    key.mouseDown (pressOn (key));
    EXPECT_EQ (editor->getDisplay().getView(), 2);

    // The next editor opens on it, and so does an editor of a processor restored from the state.
    editor.reset();
    open();
    EXPECT_EQ (editor->getDisplay().getView(), 2);
    EXPECT_TRUE (editor->getViewKey (2).selected);

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    // Declared before its editor, so it is destroyed after it. It uses the same channel layout as
    // the processor that wrote the state.
    VessarinAudioProcessor restored (stereo() ? qmfx::ChannelLayout::stereo : qmfx::ChannelLayout::mono);
    restored.setStateInformation (state.getData(), (int) state.getSize());
    std::unique_ptr<VessarinEditor> second (dynamic_cast<VessarinEditor*> (restored.createEditorIfNeeded()));
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getDisplay().getView(), 2);
    EXPECT_TRUE (second->getViewKey (2).selected);
}

TEST_P (EditorFixture, WatchedParametersRefreshTheDisplayOnlyWhenTheyChange)
{
    auto& display = editor->getDisplay();
    // Opening the editor may already have made requests, so the checks count from here and not
    // from zero.
    const int requests = display.getRequestCount();

    editor->update (0.033f, reading (0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ (display.getRequestCount(), requests);

    setPlain ("output", -6.0f); // watched, but not part of the design
    editor->update (0.033f, reading (0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ (display.getParameters()[vessarin::ui::Display::output], -6.0f);
    EXPECT_EQ (display.getRequestCount(), requests);

    setPlain ("time", 4.0f); // a new design: one new analysis request
    editor->update (0.033f, reading (0.0f, 0.0f, 0.0f, 0.0f));
    // Compared with what the parameter stored, not with 4.0, so that a rounding by the parameter's
    // range does not matter.
    EXPECT_EQ (display.getParameters()[vessarin::ui::Display::time],
               processor->getParameters().getRawParameterValue ("time")->load());
    EXPECT_EQ (display.getRequestCount(), requests + 1);
    // The display must hold the key of the design that the processor's present settings give,
    // which ties the request to the new time.
    EXPECT_EQ (display.getDesignKey(), vessarin::dsp::designKey (vessarin::dsp::makeDesign (processor->makeSettings())));
    EXPECT_EQ (display.getParameters()[vessarin::ui::Display::decorrelation], 0.0f);
}

TEST_P (EditorFixture, PresetBarFollowsTheProcessor)
{
    processor->selectFactoryPreset (4);
    editor->update (0.033f, reading (0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ (editor->getPresetBar().getNameBox().name, processor->getFactoryPresetName (4));
}

TEST_P (EditorFixture, DoubleClickOpensTheValueEntryOnItsKnob)
{
    // An index beyond the last knob opens the entry on knob 16, a negative one on knob 0.
    const struct
    {
        int asked, knob;
    } cases[] { { 1, 1 }, { 16, 16 }, { 40, 16 }, { -2, 0 } };
    for (const auto& c : cases)
    {
        editor->openEntry (c.asked);
        auto& entry = editor->getValueEntry();
        const auto& row = vessarin::ui::knobLayout[(size_t) c.knob];
        EXPECT_TRUE (entry.isVisible());
        EXPECT_EQ (entry.getTarget(), &editor->getKnob (c.knob).getParameter());
        EXPECT_NEAR (entry.getBounds().toFloat().getCentreX(), row.centreX, 1.0f);
        // The entry is centred 18 above the top of the knob's circle. For knob 1, with diameter 44
        // around y = 352, that is 352 - 22 - 18 = 312. The tolerance of 1 covers the rounding to
        // whole pixels.
        EXPECT_NEAR (entry.getBounds().toFloat().getCentreY(), row.centreY - row.diameter / 2.0f - 18.0f, 1.0f);
        EXPECT_GE (entry.getWidth(), 86);
        EXPECT_EQ (entry.getHeight(), 20);
        entry.dismiss();
    }

    auto& knob = editor->getKnob (5);
    // Fatal on purpose, since calling an empty std::function throws.
    ASSERT_TRUE (knob.onDoubleClick != nullptr);
    knob.onDoubleClick();
    EXPECT_EQ (editor->getValueEntry().getTarget(), &knob.getParameter());
}

INSTANTIATE_TEST_SUITE_P (Builds, EditorFixture, ::testing::Values (2, 1), modeName);

// ---- Lifecycle on screen -----------------------------------------------------------------------

// Fifty editors opened on screen and closed while their display's measurements run: every close
// waits for the analysis thread to end by itself; no thread is left behind or killed.
TEST (EditorLifecycle, OpeningAndClosingWhileAnalysesRunLeaksNothingAndKillsNoThread)
{
    qmtest::tolerateX11Errors();
    qmtest::clearConfigHome();
    VessarinAudioProcessor processor (qmfx::ChannelLayout::stereo);
    // Collects log messages from here on, so that a thread stopped by force during the run can be
    // found at the end.
    qmtest::LogCatcher log;
    {
        // The first window can start threads that stay for the life of the process. Opening one
        // editor before the count makes them part of the baseline, not an apparent leak.
        std::unique_ptr<juce::AudioProcessorEditor> warmUp (processor.createEditorIfNeeded());
        qmtest::showOnDesktop (*warmUp);
        qmtest::drainMessages();
    }
    qmtest::threadsSettleAt (3);
    qmtest::drainMessages();
    const int before = qmtest::threadCount();

    for (int i = 0; i < 50; ++i)
    {
        // A new design each time, so every display measures; long times keep it busy at the close.
        processor.setPlainValue ("time", 2.0f + 0.37f * (float) i);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        qmtest::showOnDesktop (*editor);
        auto& display = dynamic_cast<VessarinEditor&> (*editor).getDisplay();
        // Messages have to be pumped for the display to start its analysis. The check after it
        // makes sure that the editor is really closed with the thread running.
        qmtest::pumpUntil ([&] { return display.isThreadRunning(); });
        EXPECT_TRUE (display.isThreadRunning());
        editor.reset();
        // While an active editor is registered, createEditorIfNeeded would return it and not make
        // a new one, so the next round depends on this.
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }
    qmtest::drainMessages();

    qmtest::threadsSettleAt (before);
    // Fewer threads than before are fine, as one from the warm-up may have ended meanwhile.
    EXPECT_LE (qmtest::threadCount(), before);
    const juce::ScopedLock sl (log.lock);
    // JUCE logs a message about killing the thread when a stop times out and it ends the thread by
    // force. The lock is held while reading because messages can come from other threads.
    for (const auto& m : log.messages)
        EXPECT_FALSE (m.containsIgnoreCase ("kill")) << m;
}
