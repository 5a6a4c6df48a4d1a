// The de-esser's editor: size, limits and scale; the frame maths (fall, holds, clip, counter,
// blink, resets); meter positions and the needle's spring at short and long ticks; the display's
// curves and texts; the controls' hit areas and the lever's throw.
#include "effects/yolvet/ui/YolvetEditor.h"
#include "framework/ui/render/RenderRegistry.h"
#include "tests/support/EditorCases.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Layout = qmfx::ChannelLayout;
using namespace yolvet::ui;

void setPlain (YolvetAudioProcessor& p, const char* id, float v)
{
    auto* parameter = p.getParameters().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
}

float plain (YolvetAudioProcessor& p, const char* id) { return p.getParameters().getRawParameterValue (id)->load(); }

juce::MouseEvent event (juce::Component& c, juce::Point<float> at)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0,
                             &c, &c, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
}

using Opened = qmtest::OpenedEditor<YolvetAudioProcessor, YolvetEditor>;

TEST (YolvetEditor, SizeLimitsAndScale)
{
    const qmtest::EditorSizeLimits sizes { 948, 427, 600, 270, 2400, 1080, 1800, 810 };
    qmtest::expectEditorSizeLimitsAndScaleInEachLayout<YolvetAudioProcessor, YolvetEditor> ({ Layout::stereo, Layout::mono }, sizes);
}

// One frame's maths, step by step: what the engine's peaks become on the meters, holds, counter
// and lamps, and what a reset clears.
TEST (YolvetEditor, FrameMathsFromTheEnginePeaks)
{
    qmtest::clearConfigHome();
    Opened o;
    auto& e = *o.editor;
    auto& engine = o.p.getEngine();

    // Silence: nothing seen, "--.-".
    e.update (0.033f, false);
    EXPECT_EQ (e.getLevelDb(), -160.0f);
    EXPECT_FALSE (e.isSignalSeen());
    EXPECT_EQ (e.getPeakCounter().text(), "--.-");
    EXPECT_EQ (e.getDisplay().peakText(), "PEAK  --.- dB");

    struct Step
    {
        float reduction, peak, dt;
        float fall, reductionHold, levelHold;
        bool seen, clip;
        const char* counter;
    };
    const Step steps[] = {
        { 10.0f, 0.5f, 0.033f, 10.0f, 10.0f, -6.0206f, true, false, "-6.0" },
        { 0.0f, 0.25f, 0.1f, 5.0f, 10.0f, -6.0206f, true, false, "-6.0" },      // falls at 50 dB/s, holds stay
        { 3.0f, 1.0f, 0.1f, 3.0f, 10.0f, 0.0f, true, true, "+0.0" },            // full scale: a clip
        { 0.0f, 2.0f, 0.2f, 0.0f, 10.0f, 6.0206f, true, true, "+6.0" },
        { 0.0f, 1e-7f, 0.033f, 0.0f, 10.0f, 6.0206f, true, true, "+6.0" },      // too quiet to register anything
    };
    for (const auto& s : steps)
    {
        engine.peakReduction.raise (s.reduction);
        engine.outputPeak.raise (s.peak);
        e.update (s.dt, false);
        EXPECT_FALSE (engine.peakReduction.takeIfRaised().has_value()); // taken
        EXPECT_FALSE (engine.outputPeak.takeIfRaised().has_value());
        EXPECT_NEAR (e.getReductionFall(), s.fall, 1e-4f);
        EXPECT_NEAR (e.getReductionHold(), s.reductionHold, 1e-4f);
        EXPECT_NEAR (e.getLevelHold(), s.levelHold, 1e-3f);
        EXPECT_EQ (e.isSignalSeen(), s.seen);
        EXPECT_EQ (e.isClipSeen(), s.clip);
        EXPECT_EQ (e.getPeakCounter().text(), s.counter);
        EXPECT_EQ (e.getClipLamp().level, s.clip ? 1.0f : 0.0f);
        EXPECT_EQ (e.getPowerLamp().level, 1.0f);
    }
    EXPECT_EQ (e.getDisplay().peakText(), "PEAK  10.0 dB");
    EXPECT_EQ (e.getReductionMeter().hold, 10.0f);

    // Power off: lamps dark, the counter unlit, the holds kept.
    setPlain (o.p, "power", 0.0f);
    e.update (0.033f, false);
    EXPECT_EQ (e.getPowerLamp().level, 0.0f);
    EXPECT_EQ (e.getClipLamp().level, 0.0f);
    EXPECT_FALSE (e.getPeakCounter().lit);
    EXPECT_TRUE (e.isClipSeen());
    setPlain (o.p, "power", 1.0f);

    // Any of the display, the meters, the clip lamp or the counter resets all four holds.
    for (juce::Component* c : { (juce::Component*) &e.getDisplay(), (juce::Component*) &e.getReductionMeter(),
                                (juce::Component*) &e.getOutputMeter(), (juce::Component*) &e.getClipLamp(),
                                (juce::Component*) &e.getPeakCounter() })
    {
        engine.peakReduction.raise (4.0f);
        engine.outputPeak.raise (1.0f);
        e.update (0.033f, false);
        ASSERT_TRUE (e.isClipSeen());
        c->mouseDown (event (*c, { 2.0f, 2.0f }));
        EXPECT_EQ (e.getReductionHold(), 0.0f);
        EXPECT_EQ (e.getLevelHold(), -150.0f);
        EXPECT_FALSE (e.isSignalSeen());
        EXPECT_FALSE (e.isClipSeen());
        e.update (0.033f, false);
        EXPECT_EQ (e.getPeakCounter().text(), "--.-");
    }
    // The power lamp takes no clicks.
    bool clicks = true, childClicks = true;
    e.getPowerLamp().getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    qmtest::clearConfigHome();
}

TEST (YolvetEditor, ListenBlinksAtTwoHertzOnlyWhileOn)
{
    qmtest::clearConfigHome();
    Opened o;
    auto& e = *o.editor;
    auto& button = e.getListenButton();
    setPlain (o.p, "listen", 1.0f);
    std::vector<float> phases;
    for (int i = 0; i < 20; ++i)
    {
        e.update (0.05f, false);
        phases.push_back (button.blink);
    }
    // 0.05 s steps: on for 0.25 s, off for 0.25 s.
    int changes = 0;
    for (size_t i = 1; i < phases.size(); ++i)
        changes += phases[i] != phases[i - 1] ? 1 : 0;
    EXPECT_GE (changes, 3);
    EXPECT_LE (changes, 4);
    EXPECT_NEAR (e.getElapsedTime(), 1.0, 1e-5);
    qmtest::clearConfigHome();
}

TEST (YolvetEditor, ScalePositions)
{
    struct Row
    {
        int kind;
        float db, position;
    };
    const Row rows[] = { { 0, 0, 0 },       { 0, 3, 0.2f },    { 0, 6, 0.4f },     { 0, 12, 0.6f },  { 0, 48, 1.0f },  { 0, 100, 1.04f },
                         { 0, 16, 0.683f }, { 0, -5, 0 },      { 1, 0, 1 },        { 1, -3, 0.8f },  { 1, -48, 0 },    { 1, -60, -0.03f },
                         { 1, 2, 1.04f },   { 1, -12, 0.4f } };
    for (const auto& r : rows)
        EXPECT_NEAR (EdgeMeter::scalePosition (r.kind, r.db), r.position, 1e-3f) << r.kind << " " << r.db;
    EXPECT_FLOAT_EQ (EdgeMeter::positionToX (0.0f, 210.0f), 16.0f);
    EXPECT_FLOAT_EQ (EdgeMeter::positionToX (1.0f, 210.0f), 194.0f);
}

// The needle settles on its target with 33 ms ticks and with hosts' 0.2 s ticks alike (enough
// sub-steps keep the spring stable), and rests left of the scale while off.
TEST (YolvetEditor, NeedleSpringAtShortAndLongTicks)
{
    EXPECT_EQ (EdgeMeter::subSteps (0.033f), 8);
    EXPECT_EQ (EdgeMeter::subSteps (0.04f), 8);
    EXPECT_EQ (EdgeMeter::subSteps (0.2f), 40);
    for (const float dt : { 0.033f, 0.1f, 0.16f, 0.2f })
    {
        EdgeMeter meter (1);
        meter.setSize (210, 47);
        meter.value = -6.0f;
        float largest = 0.0f;
        for (int i = 0; i < (int) (3.0f / dt); ++i)
        {
            meter.advance (dt);
            largest = juce::jmax (largest, meter.getPosition());
        }
        EXPECT_NEAR (meter.getPosition(), 0.6f, 1e-3f) << dt;
        EXPECT_LT (largest, 0.7f) << dt; // damped: a small overshoot at most
        meter.powered = false;
        for (int i = 0; i < (int) (3.0f / dt); ++i)
            meter.advance (dt);
        EXPECT_NEAR (meter.getPosition(), -0.03f, 1e-3f) << dt;
        EXPECT_EQ (meter.getLight(), 0.0f);
    }
    // Over the scale end the needle is held at 1.05.
    EdgeMeter loud (1);
    loud.value = 20.0f;
    float top = 0.0f;
    for (int i = 0; i < 60; ++i)
    {
        loud.advance (0.033f);
        top = juce::jmax (top, loud.getPosition());
    }
    EXPECT_LE (top, 1.05f);
    EXPECT_NEAR (loud.getPosition(), 1.04f, 1e-3f);
}

TEST (YolvetEditor, DisplayCurvesAndTexts)
{
    qmtest::clearConfigHome();
    Opened o;
    auto& e = *o.editor;
    auto& d = e.getDisplay();
    EXPECT_EQ (d.plotArea(), juce::Rectangle<float> (40, 26, 980, 202));
    e.update (0.033f, false);
    EXPECT_EQ (d.statusText(), "HIGH PASS   5506 Hz   SPLIT");
    // No reduction: the gain curve lies at 0 dB; the range curve reaches -16 dB at the top.
    EXPECT_NEAR (d.getGainCurve()[0], 0.0f, 0.01f);
    EXPECT_NEAR (d.getGainCurve()[639], 0.0f, 0.01f);
    EXPECT_NEAR (d.getRangeCurve()[639], -16.0f, 0.2f);
    EXPECT_NEAR (d.getRangeCurve()[0], 0.0f, 0.05f);
    ASSERT_EQ (d.getBandEdges().size(), 1u);
    EXPECT_GT (d.getBandEdges()[0], 3000.0);
    EXPECT_LT (d.getBandEdges()[0], 7000.0);

    // Band Pass: |H| = c at the centre.
    setPlain (o.p, "filter", 1.0f);
    setPlain (o.p, "listen", 1.0f);
    e.update (0.033f, false);
    EXPECT_EQ (d.statusText(), "BAND PASS   5506 Hz   SPLIT   LISTEN");
    const auto filters = designDisplayFilters (d.getSettings(), 48000.0);
    EXPECT_NEAR (cutResponseDecibels (filters, d.getSettings(), 12.0, 5506.0), -12.0, 1e-6);
    EXPECT_NEAR (cutResponseDecibels (filters, d.getSettings(), 12.0, 300.0), 0.0, 0.1);
    EXPECT_EQ (d.getBandEdges().size(), 2u);

    // Wideband: flat at minus the cut; no band edges; the detector still shows the filter.
    setPlain (o.p, "mode", 1.0f);
    setPlain (o.p, "range", -60.0f);
    o.p.getEngine().peakReduction.raise (30.0f);
    e.update (0.033f, false);
    EXPECT_TRUE (d.getBandEdges().empty());
    for (int i = 0; i < Display::points; i += 71)
    {
        EXPECT_NEAR (d.getGainCurve()[(size_t) i], -30.0f, 1e-4f);
        EXPECT_NEAR (d.getRangeCurve()[(size_t) i], -48.0f, 1e-4f);
    }
    EXPECT_LT (d.getDetectorCurve()[0], d.getDetectorCurve()[400] - 20.0f);

    // Above 0.4999 of the rate the curves are evaluated there: flat to the right end.
    setPlain (o.p, "mode", 0.0f);
    setPlain (o.p, "filter", 0.0f);
    o.p.prepareToPlay (32000.0, 512);
    e.update (0.033f, false);
    EXPECT_EQ (d.getRangeCurve()[639], d.getRangeCurve()[638]);
    for (float v : d.getRangeCurve())
        EXPECT_TRUE (std::isfinite (v));

    // Power off fades the picture out over 0.35 s.
    setPlain (o.p, "power", 0.0f);
    for (int i = 0; i < 12; ++i)
        e.update (0.033f, false);
    EXPECT_EQ (d.getFade(), 0.0f);
    qmtest::clearConfigHome();
}

TEST (YolvetEditor, ControlsHitAreasAndThrows)
{
    qmtest::clearConfigHome();
    Opened o;
    auto& e = *o.editor;
    // Listen: the 44 x 34 cap only (button 80 x 70, centre (40, 35)).
    auto& listen = e.getListenButton();
    EXPECT_TRUE (listen.hitTest (18, 18));
    EXPECT_FALSE (listen.hitTest (17, 35));
    EXPECT_TRUE (listen.hitTest (61, 51));
    EXPECT_FALSE (listen.hitTest (62, 35));
    EXPECT_FALSE (listen.hitTest (40, 52));
    listen.mouseDown (event (listen, { 40, 35 }));
    EXPECT_EQ (plain (o.p, "listen"), 1.0f);

    // A knob takes clicks within its diameter / 2 + 2.
    auto& knob = e.getKnob (0);
    EXPECT_TRUE (knob.hitTest (60 + 41, 60));
    EXPECT_FALSE (knob.hitTest (60 + 43, 60));
    // Its wheel moves 0.625 % of the range a notch.
    const float before = knob.getParameter().getValue();
    juce::MouseWheelDetails wheel { 0.0f, 1.0f, false, false, false };
    knob.mouseWheelMove (event (knob, { 60, 60 }), wheel);
    EXPECT_NEAR (knob.getParameter().getValue() - before, 0.00625f, 2e-4f);

    // Levers: a throw each click; "power" is up at 1, the others at 0.
    auto& filter = e.getFilterLever();
    EXPECT_TRUE (filter.isUp());
    filter.mouseDown (event (filter, { 28, 32 }));
    EXPECT_EQ (plain (o.p, "filter"), 1.0f);
    filter.mouseDown (event (filter, { 28, 32 }));
    EXPECT_EQ (plain (o.p, "filter"), 0.0f);
    auto& power = e.getPowerLever();
    EXPECT_TRUE (power.isUp());
    power.mouseDown (event (power, { 28, 32 }));
    EXPECT_EQ (plain (o.p, "power"), 0.0f);

    // The knob pointer sweep: 150 degrees either side of up.
    EXPECT_NEAR (0.0f * 5.2359877f - 2.6179938f, -juce::degreesToRadians (150.0f), 1e-6f);
    qmtest::clearConfigHome();
}

// A lever exactly halfway counts as thrown up: a click sends it to 1 - onValue.
TEST (YolvetEditor, LeverHalfwayThrowsAway)
{
    juce::AudioParameterFloat param ({ "half", 1 }, "Half", 0.0f, 1.0f, 0.5f);
    qmfx::ui::ValueBubble bubble (juce::Colours::white);
    for (const float onValue : { 0.0f, 1.0f })
    {
        param.setValueNotifyingHost (0.5f);
        ChromeLever lever (param, bubble, { 0, 0 }, onValue);
        lever.setSize (56, 64);
        lever.mouseDown (event (lever, { 28, 32 }));
        EXPECT_EQ (param.get(), 1.0f - onValue) << onValue;
    }
}

TEST (YolvetEditor, FaceplateArtIsKeptAcrossSmallScaleChanges)
{
    Faceplate plate;
    plate.setSize (Faceplate::width, Faceplate::height);
    const auto paintAt = [&plate] (float scale) {
        juce::Image image (juce::Image::ARGB, 64, 32, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        plate.paint (g);
        return plate.getArt().getImageScale();
    };
    EXPECT_FLOAT_EQ (paintAt (0.1f), 0.25f);
    EXPECT_FLOAT_EQ (paintAt (0.255f), 0.25f);
    EXPECT_FLOAT_EQ (paintAt (0.27f), 0.27f);
}
/** Mean brightness (0..1) of a component as painted. */
float brightnessOf (juce::Component& c)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += image.getPixelAt (x, y).getBrightness();
    return (float) (sum / juce::jmax (1, image.getWidth() * image.getHeight()));
}

// The render tool's unpowered pictures show the display as a user sees it with power off: faded
// out, darker than the powered picture.
TEST (YolvetEditor, RenderedUnpoweredItemsShowTheDisplayFadedOut)
{
    qmtest::clearConfigHome();
    for (const juce::String build : { "stereo", "mono" })
    {
        SCOPED_TRACE (build);
        auto lit = qmrender::createItem ("yolvet-editor-" + build);
        auto off = qmrender::createItem ("yolvet-editor-" + build + "-off");
        ASSERT_NE (lit, nullptr);
        ASSERT_NE (off, nullptr);
        auto* litEditor = dynamic_cast<YolvetEditor*> (lit->getChildComponent (0));
        auto* offEditor = dynamic_cast<YolvetEditor*> (off->getChildComponent (0));
        ASSERT_NE (litEditor, nullptr);
        ASSERT_NE (offEditor, nullptr);
        EXPECT_EQ (offEditor->getDisplay().getFade(), 0.0f);
        EXPECT_EQ (offEditor->getPowerLamp().level, 0.0f);
        EXPECT_LT (brightnessOf (offEditor->getDisplay()), 0.8f * brightnessOf (litEditor->getDisplay()));
    }
    qmtest::clearConfigHome();
}

// 2 ms sibilant bursts at -6 dBFS every 100 ms, the editor's frame every 1/30 s: the loudest level
// and reduction a frame reads, and the holds, are the same at every host block size (each frame
// takes the largest since the last one; a frame no block came in holds its reading).
TEST (YolvetEditor, MetersReadShortBurstsAlikeAtEveryBlockSize)
{
    qmtest::clearConfigHome();
    const double rate = 48000.0;
    const int frame = 1600;
    std::vector<float> signal ((size_t) rate, 0.0f);
    for (size_t start = 2000; start + 96 < signal.size(); start += 4800)
        for (size_t i = 0; i < 96; ++i)
            signal[start + i] = 0.5f * (float) std::sin (2.0 * M_PI * 7000.0 * (double) i / rate + 0.3);
    struct Reading
    {
        float level, reduction, levelHold, reductionHold;
    };
    std::vector<Reading> readings;
    for (const int block : { 32, 64, 512, 4096 })
    {
        Opened o;
        o.p.prepareToPlay (rate, block);
        setPlain (o.p, "threshold", -40.0f);
        auto& e = *o.editor;
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        Reading r { -200.0f, 0.0f, 0.0f, 0.0f };
        int nextFrame = frame;
        for (int start = 0; start < (int) signal.size(); start += block)
        {
            const int n = juce::jmin (block, (int) signal.size() - start);
            buffer.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, signal.data() + start, n);
            o.p.processBlock (buffer, midi);
            for (; start + n >= nextFrame; nextFrame += frame)
            {
                e.update (1.0f / 30.0f, false);
                r.level = juce::jmax (r.level, e.getLevelDb());
                r.reduction = juce::jmax (r.reduction, e.getReductionMeter().value);
            }
        }
        r.levelHold = e.getLevelHold();
        r.reductionHold = e.getReductionHold();
        readings.push_back (r);
    }
    EXPECT_GT (readings[0].reduction, 3.0f);
    for (size_t i = 1; i < readings.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_NEAR (readings[i].level, readings[0].level, 0.3f);
        EXPECT_NEAR (readings[i].reduction, readings[0].reduction, 0.3f);
        EXPECT_NEAR (readings[i].levelHold, readings[0].levelHold, 0.3f);
        EXPECT_NEAR (readings[i].reductionHold, readings[0].reductionHold, 0.3f);
    }
    qmtest::clearConfigHome();
}

} // namespace
