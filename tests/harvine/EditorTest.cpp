// The equalizer's editor: size and scale, the layout over the faceplate's windows, pages, keys,
// typed values, linked editing, power off and the meter clears.
#include "effects/harvine/ui/HarvineEditor.h"
#include "tests/harvine/UiRig.h"
#include "tests/support/EditorCases.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using namespace harvinetest;
using Layout = qmfx::ChannelLayout;

// Drives a real editor over a real processor by setting parameters and calling its handlers
// directly, then reads back bounds, flags and parameter values. Rig inherits the processor, so a
// test reaches it as p and reaches parameters by id through set, plain and the index operator.
// Flags, LEDs and counters are checked after a call to refresh, which takes the frame's length in
// seconds, so a test decides how much time passes. Band and channel arguments count from 0 while
// parameter ids count from 1: band 1 on channel 0 is "b2_".
struct Rig : Processor
{
    explicit Rig (Layout layout = Layout::stereo) : Processor (layout)
    {
        // Comes before the editor is created, so that nothing kept there by an earlier test can
        // shape this one.
        qmtest::clearConfigHome();
        editor = qmtest::createEditorOf<HarvineEditor> (p);
    }
    ~Rig()
    {
        // JUCE expects the processor to be told while the editor still exists. The processor
        // belongs to the base class, so it outlives both steps.
        p.editorBeingDeleted (editor.get());
        editor.reset();
        qmtest::clearConfigHome();
    }
    juce::Rectangle<int> bounds (juce::Component& c) { return c.getBounds(); }

    std::unique_ptr<HarvineEditor> editor;
};

TEST (HarvineEditor, SizeLimitsAndScaleKept)
{
    qmtest::clearConfigHome();
    HarvineAudioProcessor p (Layout::stereo);
    qmtest::expectEditorSizeLimitsAndScale<HarvineEditor> (p, { 998, 550, 580, 320, 2320, 1280, 1740, 960 },
                                                           [] (HarvineEditor& e) -> juce::Component& { return e.getContent(); });
    qmtest::clearConfigHome();
}

TEST (HarvineEditor, ControlsLandOnTheirFaceplateWindows)
{
    Rig rig;
    auto& e = *rig.editor;
    EXPECT_EQ (e.getDisplay().getBounds(), juce::Rectangle<int> (72, 54, 800, 268));
    for (int band = 0; band < 6; ++band)
    {
        // Columns are 140 px apart from x = 120, and each control is checked as an offset from its
        // column. Band 3 has cx = 120 + 420 = 540, so its first knob starts at 481.
        const int cx = 120 + 140 * band;
        auto& strip = e.getStrip (0, band);
        EXPECT_EQ (strip.on->getBounds().getCentre(), juce::Point<int> (cx + 38, 368));
        EXPECT_EQ (strip.knobs[0]->getBounds(), juce::Rectangle<int> (cx - 59, 407, 62, 62));
        EXPECT_EQ (strip.readouts[0]->getBounds(), juce::Rectangle<int> (cx - 57, 480, 58, 15));
        EXPECT_EQ (strip.readouts[1]->getBounds(), juce::Rectangle<int> (cx - 57, 579, 58, 15));
        EXPECT_EQ (strip.readouts[2]->getBounds(), juce::Rectangle<int> (cx + 9, 579, 58, 15));
        EXPECT_EQ (e.getBandLed (band).getBounds().getCentre(), juce::Point<int> (cx - 62, 368));
    }
    EXPECT_EQ (e.getOutputReadout (0).getBounds(), juce::Rectangle<int> (952, 440, 48, 15));
    EXPECT_EQ (e.getPeakCounter (0).getBounds(), juce::Rectangle<int> (960, 322, 44, 16));
    EXPECT_EQ (e.getPeakCounter (1).getBounds(), juce::Rectangle<int> (1012, 322, 44, 16));
    EXPECT_EQ (e.getMeter (0).getBounds(), juce::Rectangle<int> (962, 52, 40, 260));
    EXPECT_EQ (e.getTrimCounter().getBounds(), juce::Rectangle<int> (958, 478, 44, 16));

    Rig mono (Layout::mono);
    auto& m = *mono.editor;
    // With a single output column the mono build places these differently: the meter moves from x
    // = 962 to 988 and the readout is 58 px wide instead of 48.
    EXPECT_EQ (m.getOutputReadout (0).getBounds(), juce::Rectangle<int> (979, 445, 58, 15));
    EXPECT_EQ (m.getMeter (0).getX(), 988);
    EXPECT_EQ (m.getLinkToggle(), nullptr);
    // The channel button still exists in mono but has no parent, whereas the link toggle is null,
    // so callers must test that pointer.
    EXPECT_FALSE (m.getLeftButton().isShowing() || m.getLeftButton().getParentComponent() != nullptr);
    // Asking for the right page in mono is ignored and the page stays 0.
    m.selectChannel (1);
    EXPECT_EQ (m.getPage(), 0);
    mono.set ("power", 1.0f);
    EXPECT_FALSE (m.isLinked());
}

TEST (HarvineEditor, PagesShowOneSetOfStrips)
{
    Rig rig;
    auto& e = *rig.editor;
    // Both channels' strips exist at once and a page change only swaps their visibility, so each
    // check looks at both sides.
    EXPECT_TRUE (e.getStrip (0, 2).knobs[1]->isVisible());
    EXPECT_FALSE (e.getStrip (1, 2).knobs[1]->isVisible());
    EXPECT_TRUE (e.getLeftButton().active);
    e.getRightButton().onClick();
    EXPECT_EQ (e.getPage(), 1);
    EXPECT_TRUE (e.getStrip (1, 2).knobs[1]->isVisible());
    EXPECT_FALSE (e.getStrip (0, 2).knobs[1]->isVisible());
    EXPECT_TRUE (e.getRightButton().active);
    EXPECT_EQ (e.getDisplay().getChannel(), 1);
}

TEST (HarvineEditor, ArrowKeysNudgeTheSelectedField)
{
    Rig rig;
    auto& e = *rig.editor;
    const auto press = [&e] (int key) { return e.keyPressed (juce::KeyPress (key)); };

    // Choice 1 is the band's last, so the up key must stay there instead of wrapping to 0, and it
    // still counts as handled.
    rig.set ("b2_type", 1.0f);
    e.selectBand (1, harvine::fieldType);
    EXPECT_TRUE (press (juce::KeyPress::upKey));
    EXPECT_FLOAT_EQ (rig.plain ("b2_type"), 1.0f) << "band 2 has two types";

    // The type field is still the selected one, yet the right arrow moves the frequency, here by 1
    // Hz.
    rig.set ("b2_freq", 20.0f);
    EXPECT_TRUE (press (juce::KeyPress::rightKey));
    EXPECT_FLOAT_EQ (rig.plain ("b2_freq"), 21.0f);

    // Touching a knob makes it the target of the arrow keys. One step is 0.1 dB, so output goes
    // from 0.0 to 0.1 here and back to 0.0 through the right page's knob below.
    e.getOutputKnob (0).onTouch();
    press (juce::KeyPress::upKey);
    EXPECT_NEAR (rig.plain ("output"), 0.1f, 1e-4);
    rig.set ("link", 1.0f);
    e.selectChannel (1);
    e.getOutputKnob (1).onTouch();
    press (juce::KeyPress::downKey);
    EXPECT_NEAR (rig.plain ("output"), 0.0f, 1e-4) << "linked right page moves \"output\"";

    e.openTypingField (rig["b2_q"], HarvineEditor::readoutBounds (1, harvine::fieldQ), 0, 1, harvine::fieldQ);
    EXPECT_FALSE (press (juce::KeyPress::upKey)) << "the field takes the keys";
    e.closeTypingField();
}

TEST (HarvineEditor, TypedValues)
{
    Rig rig;
    auto& e = *rig.editor;
    struct TypeCase
    {
        const char* id;
        int channel, band, field;
        const char* text;
        float expected;
    };
    rig.set ("link", 0.0f);
    // The rows share one rig and depend on their order: "abc" can't be read, so it keeps the 1000
    // Hz that "1k" left behind. "-inf" lands on the output's floor of -24 dB. Band and field are
    // -1 for output because it belongs to no band.
    for (const auto& c : { TypeCase { "b2_freq", 0, 1, harvine::fieldFreq, "1k", 1000.0f }, TypeCase { "b2_freq", 0, 1, harvine::fieldFreq, "abc", 1000.0f },
                           TypeCase { "output", 0, -1, -1, "-inf", -24.0f }, TypeCase { "r3_freq", 1, 2, harvine::fieldFreq, "700", 700.0f } })
    {
        e.openTypingField (rig[c.id], { 100, 100, 58, 15 }, c.channel, c.band, c.field);
        // Passing false sets the text without a change message; the value is taken only when
        // returnPressed runs, which also hides the field.
        e.getTypingField().setText (c.text, false);
        e.getTypingField().returnPressed();
        EXPECT_FALSE (e.getTypingField().isVisible()) << c.text;
        EXPECT_NEAR (rig.plain (c.id), c.expected, 0.5f) << c.text;
    }
    EXPECT_NEAR (rig.plain ("b3_freq"), 351.0f, 0.5f) << "unlinked, the right page changes only the right";

    // The two sides already differ in band 3 when the link comes on. The processor's timer step is
    // run by hand, so the linked edit doesn't depend on when a real timer fires.
    rig.set ("link", 1.0f);
    rig.p.runTimer();
    e.openTypingField (rig["r2_gain"], { 100, 100, 58, 15 }, 1, 1, harvine::fieldGain);
    e.getTypingField().setText ("3", false);
    e.getTypingField().returnPressed();
    EXPECT_FLOAT_EQ (rig.plain ("b2_gain"), 3.0f);
    EXPECT_FLOAT_EQ (rig.plain ("r2_gain"), 3.0f);

    e.openTypingField (rig["b4_q"], HarvineEditor::readoutBounds (3, harvine::fieldQ), 0, 3, harvine::fieldQ);
    // The layout test puts this readout at 549, 579 with a size of 58 by 15. The field reaches 6
    // px further at each side and 2 px further above and below, which gives 543, 577, 70, 19.
    EXPECT_EQ (e.getTypingField().getBounds(), juce::Rectangle<int> (543, 577, 70, 19));
    e.getTypingField().setText ("2.5", false);
    // Escape drops the typed 2.5, so q stays at 0.8 and no parameter remains attached to the
    // field.
    e.getTypingField().escapePressed();
    EXPECT_FLOAT_EQ (rig.plain ("b4_q"), 0.8f);
    EXPECT_EQ (e.getTypedParameter(), nullptr);
}

TEST (HarvineEditor, PowerOffDimsAndClearsReachBothChannels)
{
    Rig rig;
    auto& e = *rig.editor;
    rig.set ("power", 0.0f);
    // One frame is enough for the powered flags, the LEDs and the counter texts, while the lamp
    // needs several more.
    e.refresh (1.0f / 60.0f, false);
    EXPECT_FALSE (e.getStrip (0, 0).readouts[0]->powered);
    EXPECT_FALSE (e.getAnalyzerToggle().powered);
    EXPECT_FALSE (e.getTrimButton().powered);
    for (int band = 0; band < 6; ++band)
        EXPECT_FALSE (e.getBandLed (band).lit);
    // Four blanks mean power off; "--.-" is the text of a powered counter without a peak.
    EXPECT_EQ (e.getPeakCounter (0).getText(), "    ");
    EXPECT_EQ (e.getTrimCounter().getText(), "    ");
    // With the refresh above this makes 13 frames, 13 / 60 = 0.217 s, just past the 0.18 s fade.
    for (int i = 0; i < 12; ++i)
        e.refresh (1.0f / 60.0f, false);
    EXPECT_FLOAT_EQ (e.getLamp().getLevel(), 0.0f) << "dark within 0.18 s";
    EXPECT_LT (e.getMeter (0).position, 0.0f);

    rig.set ("power", 1.0f);
    // 25 / 60 = 0.417 s, just past the 0.4 s the lamp may take to come back.
    for (int i = 0; i < 25; ++i)
        e.refresh (1.0f / 60.0f, false);
    EXPECT_FLOAT_EQ (e.getLamp().getLevel(), 1.0f) << "back within 0.4 s";

    // A peak over full scale lights the clip LED; one counter click clears both channels.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // The literal rounds to the next float above 1.0, the smallest overshoot a sample can have.
    // Channel 1 gets a peak of its own so that clearing it can be seen too.
    buffer.setSample (0, 10, 1.0000001f);
    buffer.setSample (1, 10, 0.5f);
    juce::MidiBuffer midi;
    rig.p.prepareToPlay (48000.0, 64);
    rig.p.processBlock (buffer, midi);
    e.refresh (1.0f / 60.0f, false);
    EXPECT_TRUE (e.getClipLed().lit);
    // The engine's peaks drop to zero within the click itself, but the LED and the text follow
    // only at the next refresh.
    e.getPeakCounter (1).onClick();
    EXPECT_FLOAT_EQ (rig.p.getEngine().getPeak (0), 0.0f);
    EXPECT_FLOAT_EQ (rig.p.getEngine().getPeak (1), 0.0f);
    e.refresh (1.0f / 60.0f, false);
    EXPECT_FALSE (e.getClipLed().lit);
    EXPECT_EQ (e.getPeakCounter (0).getText(), "--.-");
}

TEST (HarvineEditor, LinkedRightPageKnobsSteerTheLeft)
{
    Rig rig;
    auto& e = *rig.editor;
    rig.set ("link", 1.0f);
    e.selectChannel (1);
    auto& gain = *e.getStrip (1, 1).knobs[0];
    EXPECT_EQ (gain.linkTarget(), &rig["b2_gain"]);
    EXPECT_FALSE (gain.ratioLink);
    EXPECT_TRUE (e.getStrip (1, 1).knobs[1]->ratioLink);
    rig.set ("link", 0.0f);
    // The target is worked out at each call, so the same knob answers null as soon as the link is
    // off, without a refresh in between.
    EXPECT_EQ (gain.linkTarget(), nullptr);
    EXPECT_EQ (e.getOutputKnob (0).linkTarget, nullptr);
}

TEST (HarvineEditor, ClockTicksEverySixteenMillisecondsInFixedSteps)
{
    Processor proc;
    const auto settings = HarvineEditor::shellSettings (proc.p);
    EXPECT_EQ (settings.frameIntervalMs, 16);
    EXPECT_FLOAT_EQ (settings.fixedFrameSeconds, 1.0f / 60.0f);
    EXPECT_EQ (settings.barRefreshFrames, 6);

    // Declared before the clock because the callback writes into it, so it must outlive the clock.
    std::vector<float> steps;
    qmfx::ui::FrameTick clock ([&steps] (float dt) { steps.push_back (dt); }, settings.frameIntervalMs, settings.fixedFrameSeconds);
    clock.start();
    // The ticks come from a real timer and need the message loop to run. At 16 ms the clock fires
    // about 62.5 times a second, yet each step must be reported as 1/60 s.
    EXPECT_TRUE (qmtest::pumpUntil ([&steps] { return steps.size() >= 3; }));
    clock.stop();
    for (const float dt : steps)
        EXPECT_FLOAT_EQ (dt, 1.0f / 60.0f) << "whatever time passed";
}

TEST (HarvineEditor, PeakTexts)
{
    EXPECT_EQ (HarvineEditor::levelText (0.0f), "--.-");
    // 1.0e-6 is -120 dB, low enough to be shown as no level. Above full scale the text carries a
    // plus sign, but 0.0 has none.
    EXPECT_EQ (HarvineEditor::levelText (1.0e-6f), "--.-");
    EXPECT_EQ (HarvineEditor::levelText (1.0f), "0.0");
    EXPECT_EQ (HarvineEditor::levelText (juce::Decibels::decibelsToGain (12.5f)), "+12.5");
    EXPECT_EQ (HarvineEditor::levelText (juce::Decibels::decibelsToGain (-3.44f)), "-3.4");
}
} // namespace
