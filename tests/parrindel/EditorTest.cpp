// The editor: size and scale, the frame tick's meter maths on injected meter values, counters,
// held peaks and their reset, selector clicks and drags, the knobs' link redirection and reset
// clicks, the power and auto-release dimming.
#include "effects/parrindel/ui/ParrindelEditor.h"
#include "framework/ui/FrameTick.h"
#include "tests/support/EditorCases.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using Layout = qmfx::ChannelLayout;

const juce::ModifierKeys plainKeys, ctrl (juce::ModifierKeys::ctrlModifier);

juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods, juce::Point<float> downAt = {})
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             pos,
             mods.withFlags (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downAt, now, 1, false };
}

float plain (ParrindelAudioProcessor& p, const char* id) { return qmfx::plainValue (p.getParameters(), id); }

class Editor : public testing::Test
{
protected:
    void SetUp() override { qmtest::clearConfigHome(); }

    std::unique_ptr<ParrindelEditor> open (ParrindelAudioProcessor& p)
    {
        return std::unique_ptr<ParrindelEditor> (dynamic_cast<ParrindelEditor*> (p.createEditor()));
    }
    void close (ParrindelAudioProcessor& p, std::unique_ptr<ParrindelEditor>& e)
    {
        p.editorBeingDeleted (e.get());
        e.reset();
    }
};

TEST_F (Editor, OpensAtTheDefaultScaleWithinItsLimits)
{
    ParrindelAudioProcessor p;
    qmtest::expectEditorSizeLimitsAndScale<ParrindelEditor> (p, { 854, 454, 480, 255, 1920, 1020, 1440, 765 });
}

// Levels rise at once to a peak and fall 20 dB/s; holds only rise; the counters show "--.-" until
// an input peak above -149 dB; a click on any meter or counter clears the holds, not the levels.
TEST_F (Editor, TickMathsOnInjectedMeterValues)
{
    ParrindelAudioProcessor p;
    auto editor = open (p);
    auto& limiter = p.getLimiter();
    EXPECT_EQ (editor->getInputCounter (0)->text(), "--.-");
    EXPECT_EQ (editor->getAttenCounter().text(), "--.-");

    limiter.inputPeakDb[0].store (-3.25f);
    limiter.outputPeakDb[0].store (-1.0f);
    limiter.gainReductionDb.store (4.0f);
    editor->update (0.1f, false);
    EXPECT_FLOAT_EQ (editor->getMeter (0).level, -3.25f);
    EXPECT_FLOAT_EQ (editor->getMeter (2).level, -1.0f);
    EXPECT_FLOAT_EQ (editor->getMeter (1).level, 4.0f);
    EXPECT_FLOAT_EQ (editor->getMeter (1).hold, 4.0f);
    EXPECT_EQ (editor->getInputCounter (0)->text(), "-3.3");
    EXPECT_EQ (editor->getInputCounter (1)->text(), "-99.9"); // the silent right channel
    EXPECT_EQ (editor->getAttenCounter().text(), "4.0");
    // The meters were taken: they rest again.
    EXPECT_EQ (limiter.inputPeakDb[0].load(), parrindel::dsp::Limiter::silentDb);
    EXPECT_EQ (limiter.gainReductionDb.load(), 0.0f);

    editor->update (0.1f, false);
    EXPECT_NEAR (editor->getMeter (0).level, -5.25f, 1e-5f);
    EXPECT_NEAR (editor->getMeter (1).level, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ (editor->getMeter (1).hold, 4.0f);
    EXPECT_EQ (editor->getInputCounter (0)->text(), "-3.3");

    // A stalled frame counts 0.2 s at most: 4 dB of fall.
    EXPECT_FLOAT_EQ (qmfx::ui::FrameTick::secondsBetween (10000.0, 9000.0), 0.2f);
    editor->update (qmfx::ui::FrameTick::secondsBetween (10000.0, 9000.0), false);
    EXPECT_NEAR (editor->getMeter (0).level, -9.25f, 1e-5f);

    limiter.gainReductionDb.store (105.0f);
    editor->update (0.0f, false);
    EXPECT_EQ (editor->getAttenCounter().text(), "99.9");

    // Right channel louder: the needle shows the larger of the two.
    limiter.inputPeakDb[1].store (-2.0f);
    editor->update (0.0f, false);
    EXPECT_FLOAT_EQ (editor->getMeter (0).level, -2.0f);

    // A click on a counter (or a meter) clears the holds; the needles go on falling from where they were.
    editor->getOutputCounter (1)->mouseDown (eventAt (*editor->getOutputCounter (1), {}, plainKeys));
    editor->update (0.1f, false);
    EXPECT_EQ (editor->getInputCounter (0)->text(), "--.-");
    EXPECT_EQ (editor->getAttenCounter().text(), "--.-");
    EXPECT_NEAR (editor->getMeter (0).level, -4.0f, 1e-5f);
    limiter.inputPeakDb[0].store (-148.0f);
    editor->update (0.0f, false);
    EXPECT_EQ (editor->getInputCounter (0)->text(), "-99.9");
    editor->getMeter (1).mouseDown (eventAt (editor->getMeter (1), {}, plainKeys));
    editor->update (0.0f, false);
    EXPECT_EQ (editor->getInputCounter (0)->text(), "--.-");
    close (p, editor);
}

TEST_F (Editor, MonoHasOneCounterPerColumnAndReadsChannelZero)
{
    ParrindelAudioProcessor p (Layout::mono);
    auto editor = open (p);
    EXPECT_EQ (editor->getInputCounter (1), nullptr);
    EXPECT_EQ (editor->getOutputCounter (1), nullptr);
    EXPECT_EQ (editor->getInputCounter (0)->getBounds().getCentreX(), 205);
    p.getLimiter().inputPeakDb[1].store (-1.0f);
    p.getLimiter().inputPeakDb[0].store (-20.0f);
    editor->update (0.0f, false);
    EXPECT_FLOAT_EQ (editor->getMeter (0).level, -20.0f);
    close (p, editor);
}

TEST_F (Editor, PowerAndAutoReleaseDimming)
{
    ParrindelAudioProcessor p;
    auto editor = open (p);
    EXPECT_TRUE (editor->getMeter (0).lit);
    EXPECT_TRUE (editor->getKnob (1).dimmed);
    EXPECT_FLOAT_EQ (editor->getLamp().level, 1.0f);
    p.setPlainValue ("power", 0.0f);
    p.setPlainValue ("auto_release", 0.0f);
    editor->update (0.0f, false);
    EXPECT_FALSE (editor->getMeter (0).lit);
    EXPECT_FALSE (editor->getAttenCounter().lit);
    EXPECT_FLOAT_EQ (editor->getLamp().level, 0.0f);
    EXPECT_FALSE (editor->getKnob (1).dimmed);
    p.setPlainValue ("threshold", -12.0f);
    editor->update (0.0f, false);
    EXPECT_FLOAT_EQ (editor->getMeter (0).marker, -12.0f);
    close (p, editor);
}

// Selector (word length): a click advances and wraps; a drag of 8 px stays, 9 px moves one step,
// 27 px two; the wheel steps without wrapping.
TEST_F (Editor, SelectorClicksWrapAndDragsStep)
{
    ParrindelAudioProcessor p;
    auto editor = open (p);
    auto& quantize = editor->getSelector (0);
    const juce::Point<float> c (36.0f, 36.0f);
    auto click = [&]
    {
        quantize.mouseDown (eventAt (quantize, c, plainKeys, c));
        quantize.mouseUp (eventAt (quantize, c, plainKeys, c));
    };
    for (const float expected : { 1.0f, 2.0f, 3.0f, 4.0f, 0.0f })
    {
        click();
        EXPECT_EQ (plain (p, "quantize"), expected);
    }
    auto drag = [&] (float dy)
    {
        quantize.mouseDown (eventAt (quantize, c, plainKeys, c));
        quantize.mouseDrag (eventAt (quantize, c.translated (0.0f, -dy), plainKeys, c));
        quantize.mouseUp (eventAt (quantize, c.translated (0.0f, -dy), plainKeys, c));
    };
    drag (8.0f);
    EXPECT_EQ (plain (p, "quantize"), 0.0f);
    drag (9.0f);
    EXPECT_EQ (plain (p, "quantize"), 1.0f);
    drag (27.0f);
    EXPECT_EQ (plain (p, "quantize"), 3.0f);
    drag (-100.0f);
    EXPECT_EQ (plain (p, "quantize"), 0.0f);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    quantize.mouseWheelMove (eventAt (quantize, c, plainKeys), wheel);
    EXPECT_EQ (plain (p, "quantize"), 0.0f) << "the wheel does not wrap";
    wheel.deltaY = 1.0f;
    quantize.mouseWheelMove (eventAt (quantize, c, plainKeys), wheel);
    EXPECT_EQ (plain (p, "quantize"), 1.0f);

    EXPECT_NEAR (parrindel::ui::StepSelector::stepAngle (1, 5, 150.0f), -37.5f * juce::MathConstants<float>::pi / 180.0f, 1e-6f);
    EXPECT_NEAR (parrindel::ui::StepSelector::stepAngle (2, 4, 150.0f), 25.0f * juce::MathConstants<float>::pi / 180.0f, 1e-6f);
    close (p, editor);
}

// With link on, a threshold drag moves the ceiling by the same amount (clamped in -30..0); a
// ctrl-click resets only the clicked knob; the typed entry sets only its own parameter.
TEST_F (Editor, KnobsHonourLinkAndResetOnlyThemselves)
{
    ParrindelAudioProcessor p;
    auto editor = open (p);
    auto& threshold = editor->getKnob (0);
    auto& ceiling = editor->getKnob (2);
    p.setPlainValue ("link", 1.0f);
    p.setPlainValue ("threshold", -10.0f);
    p.setPlainValue ("ceiling", -1.0f);

    const juce::Point<float> c (61.0f, 61.0f);
    threshold.mouseDown (eventAt (threshold, c, plainKeys, c));
    threshold.mouseDrag (eventAt (threshold, c.translated (0.0f, 20.0f), plainKeys, c)); // 20 px down: -2 dB
    threshold.mouseUp (eventAt (threshold, c.translated (0.0f, 20.0f), plainKeys, c));
    EXPECT_NEAR (plain (p, "threshold"), -12.0f, 1e-4f);
    EXPECT_NEAR (plain (p, "ceiling"), -3.0f, 1e-4f);

    p.setPlainValue ("threshold", -5.0f);
    p.setPlainValue ("ceiling", -1.0f);
    threshold.mouseDown (eventAt (threshold, c, plainKeys, c));
    threshold.mouseDrag (eventAt (threshold, c.translated (0.0f, -30.0f), plainKeys, c)); // up to -2 dB
    threshold.mouseUp (eventAt (threshold, c.translated (0.0f, -30.0f), plainKeys, c));
    EXPECT_NEAR (plain (p, "threshold"), -4.0f, 1e-4f);
    EXPECT_NEAR (plain (p, "ceiling"), 0.0f, 1e-4f);

    ceiling.mouseDown (eventAt (ceiling, c, ctrl, c));
    ceiling.mouseDrag (eventAt (ceiling, c.translated (0.0f, 50.0f), ctrl, c));
    ceiling.mouseUp (eventAt (ceiling, c.translated (0.0f, 50.0f), ctrl, c));
    EXPECT_NEAR (plain (p, "threshold"), -4.0f, 1e-4f);
    EXPECT_NEAR (plain (p, "ceiling"), 0.0f, 1e-4f); // its default

    p.setPlainValue ("ceiling", -6.0f);
    ceiling.mouseDown (eventAt (ceiling, c, ctrl, c));
    ceiling.mouseUp (eventAt (ceiling, c, ctrl, c));
    EXPECT_NEAR (plain (p, "threshold"), -4.0f, 1e-4f);
    EXPECT_NEAR (plain (p, "ceiling"), 0.0f, 1e-4f);

    // The entry over the threshold knob changes only the threshold.
    editor->openEntry (0);
    auto& entry = editor->getValueEntry();
    ASSERT_EQ (entry.getTarget(), &threshold.getParameter());
    entry.setText ("-20");
    EXPECT_TRUE (entry.commit());
    EXPECT_NEAR (plain (p, "threshold"), -20.0f, 1e-4f);
    EXPECT_NEAR (plain (p, "ceiling"), 0.0f, 1e-4f);

    // Link off: each knob sets its own parameter.
    p.setPlainValue ("link", 0.0f);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    ceiling.mouseWheelMove (eventAt (ceiling, c, plainKeys), wheel);
    EXPECT_NEAR (plain (p, "ceiling"), 0.0f, 1e-4f);
    threshold.mouseWheelMove (eventAt (threshold, c, plainKeys), wheel);
    EXPECT_NEAR (plain (p, "threshold"), -19.9f, 1e-4f);
    EXPECT_NEAR (plain (p, "ceiling"), 0.0f, 1e-4f);

    // The round hit area: a corner of the 122 px bounds is no hit.
    EXPECT_FALSE (threshold.hitTest (2, 2));
    EXPECT_TRUE (threshold.hitTest (61, 14));
    close (p, editor);
}

TEST (ReelCounter, Texts)
{
    parrindel::ui::ReelCounter signedCounter (true), unsignedCounter (false);
    EXPECT_EQ (signedCounter.text(), "--.-");
    for (const auto& [v, s, u] : { std::tuple { 0.0f, "+0.0", "0.0" }, { -12.34f, "-12.3", "12.3" }, { -3.25f, "-3.3", "3.3" },
                                   { -150.0f, "-99.9", "99.9" }, { 105.0f, "+99.9", "99.9" } })
    {
        signedCounter.setValue (v, true);
        unsignedCounter.setValue (v, true);
        EXPECT_EQ (signedCounter.text(), s) << v;
        EXPECT_EQ (unsignedCounter.text(), u) << v;
    }
}

TEST (HalfMoonMeter, ScalePositions)
{
    using parrindel::ui::HalfMoonMeter;
    HalfMoonMeter level (0, "INPUT"), atten (1, "ATTEN");
    EXPECT_EQ (HalfMoonMeter::fraction (0, -40.0f), 0.0f);
    EXPECT_EQ (HalfMoonMeter::fraction (0, 3.0f), 1.0f);
    EXPECT_NEAR (level.angleFor (HalfMoonMeter::fraction (0, -15.0f)), 0.0f, 1e-6f);
    EXPECT_NEAR (HalfMoonMeter::fraction (1, 7.5f), 0.5f, 1e-6f);
    EXPECT_NEAR (atten.angleFor (0.5f), 0.0f, 1e-6f);
    EXPECT_NEAR (HalfMoonMeter::fraction (1, 10.0f), 0.57735f, 1e-4f);
    EXPECT_NEAR (atten.angleFor (0.0f), 0.9599311f, 1e-6f);
}
} // namespace
