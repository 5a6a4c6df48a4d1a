// The editor of both builds: sizes and kept scale, layout and bindings, the jewel, the bulbs and
// clip lamps, the selectors and the knobs' pointer handling.
#include "effects/zendrak/ui/ZendrakEditor.h"
#include "tests/framework/ui/UiTestSupport.h"
#include "tests/support/EditorCases.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Layout = qmfx::ChannelLayout;
using uitest::eventAt;

class ZendrakEditorTest : public testing::Test
{
protected:
    void SetUp() override { qmtest::clearConfigHome(); }

    static void setPlain (ZendrakAudioProcessor& p, const char* id, float v)
    {
        auto* parameter = p.getParameters().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
    }
    static float plain (ZendrakAudioProcessor& p, const char* id) { return p.getParameters().getRawParameterValue (id)->load(); }
};

float db (float v) { return std::pow (10.0f, v / 20.0f); }
} // namespace

// 902 x 404 on a fresh config home (scale 0.94), limits half and twice the design, the scale kept.
TEST_F (ZendrakEditorTest, SizeLimitsAndScaleRestore)
{
    const qmtest::EditorSizeLimits sizes { 902, 404, 480, 215, 1920, 860, 1440, 645 };
    qmtest::expectEditorSizeLimitsAndScaleInEachLayout<ZendrakAudioProcessor, ZendrakEditor> ({ Layout::stereo, Layout::monoToStereo }, sizes);
}

TEST_F (ZendrakEditorTest, LayoutAndBindings)
{
    ZendrakAudioProcessor stereo (Layout::stereo), monoStereo (Layout::monoToStereo);
    auto editor = qmtest::createEditorOf<ZendrakEditor> (stereo);
    struct Case
    {
        const char* id;
        juce::Rectangle<int> bounds;
    };
    for (const auto& c : { Case { "input_sens", { 100, 115, 120, 120 } }, { "output", { 750, 115, 120, 120 } },
                           { "bass", { 218, 114, 108, 108 } }, { "pitch", { 648, 114, 108, 108 } }, { "balance", { 61, 299, 62, 62 } } })
    {
        auto* knob = editor->getKnob (c.id);
        ASSERT_NE (knob, nullptr) << c.id;
        EXPECT_EQ (knob->getBounds(), c.bounds) << c.id;
        EXPECT_EQ (knob->entry, &editor->getValueEntry()) << c.id;
    }
    EXPECT_EQ (editor->getSelector (0).getBounds(), juce::Rectangle<int> (232, 234, 80, 34));
    EXPECT_EQ (editor->getSelector (3).count, 2);
    EXPECT_EQ (editor->getSelector (5).count, 4);
    EXPECT_EQ (editor->getInputMeter().getBounds(), juce::Rectangle<int> (62, 74, 28, 214));
    EXPECT_EQ (editor->getOutputMeter().getBounds(), juce::Rectangle<int> (872, 74, 28, 214));
    EXPECT_EQ (editor->getJewel().getBounds(), juce::Rectangle<int> (118, 46, 84, 84));
    EXPECT_EQ (editor->getPowerButton().getBounds(), juce::Rectangle<int> (775, 309, 70, 70));
    stereo.editorBeingDeleted (editor.get());

    auto mono = qmtest::createEditorOf<ZendrakEditor> (monoStereo);
    EXPECT_EQ (mono->getKnob ("balance"), nullptr) << "no balance in the Mono-Stereo build";
    monoStereo.editorBeingDeleted (mono.get());
}

// The jewel: -20 dBFS at +10 dB of sensitivity shows state 2, at -10 dB state 0; off goes dark;
// the held level decays with 1.5 s.
TEST_F (ZendrakEditorTest, JewelFollowsTheSensitiveInput)
{
    ZendrakAudioProcessor p (Layout::stereo);
    auto editor = qmtest::createEditorOf<ZendrakEditor> (p);
    p.inputLevelLeft.raise (db (-20.0f));
    p.inputLevelRight.raise (0.0f);
    setPlain (p, "input_sens", 10.0f);
    editor->update (0.033f, false);
    EXPECT_EQ (editor->getJewel().state, 2);
    EXPECT_EQ (editor->getJewel().brightness, 1.0f);

    ZendrakAudioProcessor q (Layout::stereo);
    auto quiet = qmtest::createEditorOf<ZendrakEditor> (q);
    q.inputLevelRight.raise (db (-20.0f));
    setPlain (q, "input_sens", -10.0f);
    quiet->update (0.033f, false);
    EXPECT_EQ (quiet->getJewel().state, 0);

    p.inputLevelLeft.raise (0.0f);
    const float held = editor->getJewelLevel();
    editor->update (0.15f, false);
    EXPECT_NEAR (editor->getJewelLevel(), held * std::exp (-0.1f), 1e-6f);
    setPlain (p, "power", 0.0f);
    editor->update (0.033f, false);
    EXPECT_EQ (editor->getJewel().state, 0);
    EXPECT_EQ (editor->getJewel().brightness, 0.0f);
    p.editorBeingDeleted (editor.get());
    q.editorBeingDeleted (quiet.get());
}

// A burst early in a frame's worth of host blocks: the jewel and both meters show it at every
// block size, not just what the last block held.
TEST_F (ZendrakEditorTest, MetersShowTheLargestPeakSinceTheLastFrame)
{
    const auto litBulbs = [] (const zendrak::ui::BulbMeter& meter) {
        int lit = 0;
        for (int j = 0; j < zendrak::ui::BulbMeter::numBulbs; ++j)
            lit += meter.target (0, j) > 0.5f ? 1 : 0;
        return lit;
    };
    int expectedOut = -1;
    for (int block : { 32, 97, 512, 4096 })
    {
        ZendrakAudioProcessor p (Layout::stereo);
        auto editor = qmtest::createEditorOf<ZendrakEditor> (p);
        p.prepareToPlay (48000.0, block);
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        for (int start = 0; start < 4096; start += block)
        {
            const int n = std::min (block, 4096 - start);
            buffer.setSize (2, n, false, false, true);
            for (int i = 0; i < n; ++i)
            {
                const int t = start + i;
                const float x = (t >= 200 && t < 600 ? 0.7f : 0.03f) * std::sin (0.0131f * (float) t);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            p.processBlock (buffer, midi);
        }
        editor->update (0.033f, false);
        EXPECT_NEAR (20.0f * std::log10 (editor->getJewelLevel()), 20.0f * std::log10 (0.7f), 0.3f) << block;
        // -3.1 dBFS lights the bulbs up to -4 dB.
        EXPECT_EQ (litBulbs (editor->getInputMeter()), 12) << block;
        if (expectedOut < 0)
            expectedOut = litBulbs (editor->getOutputMeter());
        EXPECT_EQ (litBulbs (editor->getOutputMeter()), expectedOut) << block;
        EXPECT_GT (expectedOut, 8) << block;
        p.editorBeingDeleted (editor.get());
    }
}

// Bulbs: -26 dBFS lights bulb 0 only, 0 dBFS all; the first frame jumps, later ones rise with
// 0.02 s and fall with 0.16 s; power off darkens them and the clip lamp; a meter click clears
// both clip flags.
TEST_F (ZendrakEditorTest, BulbsAndClipLamps)
{
    ZendrakAudioProcessor p (Layout::stereo);
    p.inputLevelLeft.raise (db (-26.0f));
    p.inputLevelRight.raise (1.0f);
    p.inputClipped.store (true);
    p.outputClipped.store (true);
    auto editor = qmtest::createEditorOf<ZendrakEditor> (p);
    auto& meter = editor->getInputMeter();
    EXPECT_EQ (meter.bulb (0, 0), 1.0f);
    EXPECT_EQ (meter.bulb (0, 1), 0.0f);
    for (int j = 0; j < zendrak::ui::BulbMeter::numBulbs; ++j)
        EXPECT_EQ (meter.bulb (1, j), 1.0f) << j;
    EXPECT_TRUE (meter.clip);
    EXPECT_TRUE (editor->getOutputMeter().clip);

    p.inputLevelLeft.raise (1.0f);
    p.inputLevelRight.raise (0.0f);
    editor->update (0.02f, false);
    EXPECT_NEAR (meter.bulb (0, 13), 1.0f - std::exp (-1.0f), 1e-5f);
    EXPECT_NEAR (meter.bulb (1, 13), std::exp (-0.02f / 0.16f), 1e-5f);

    meter.mouseDown (eventAt (meter, { 14.0f, 100.0f }));
    EXPECT_FALSE (p.inputClipped.load());
    EXPECT_FALSE (p.outputClipped.load());
    editor->update (0.033f, false);
    EXPECT_FALSE (meter.clip);
    EXPECT_FALSE (editor->getOutputMeter().clip);

    setPlain (p, "power", 0.0f);
    for (int i = 0; i < 60; ++i)
        editor->update (0.033f, false);
    EXPECT_LT (meter.bulb (0, 13), 0.01f);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE (editor->getSelector (i).powered);
    p.editorBeingDeleted (editor.get());
}

// Selector taps: a lamp picks its choice, the text steps forward and wraps, a right click steps
// back; the Off lamp glows at 0.35, no lamp glows with power off.
TEST_F (ZendrakEditorTest, SelectorTapsWrapAndLampBrightness)
{
    ZendrakAudioProcessor p (Layout::stereo);
    auto editor = qmtest::createEditorOf<ZendrakEditor> (p);
    auto& bass = editor->getSelector (0);
    bass.mouseDown (eventAt (bass, { bass.lampX (2), 8.0f }));
    EXPECT_EQ (plain (p, "bass_color"), 2.0f);
    bass.mouseDown (eventAt (bass, { 40.0f, 26.0f }));
    EXPECT_EQ (plain (p, "bass_color"), 3.0f);
    bass.mouseDown (eventAt (bass, { 40.0f, 26.0f }));
    EXPECT_EQ (plain (p, "bass_color"), 0.0f) << "wraps to Off";
    EXPECT_EQ (bass.lampBrightness (0), 0.35f);
    EXPECT_EQ (bass.lampBrightness (1), 0.0f);
    bass.mouseDown (eventAt (bass, { 40.0f, 26.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (plain (p, "bass_color"), 3.0f) << "a right click steps back";
    auto& sub = editor->getSelector (3);
    sub.mouseDown (eventAt (sub, { 40.0f, 26.0f }));
    EXPECT_EQ (plain (p, "sub_color"), 0.0f);
    sub.mouseDown (eventAt (sub, { 40.0f, 26.0f }));
    EXPECT_EQ (plain (p, "sub_color"), 1.0f);
    setPlain (p, "power", 0.0f);
    editor->update (0.033f, false);
    EXPECT_EQ (bass.lampBrightness (3), 0.0f);
    p.editorBeingDeleted (editor.get());
}

// Knobs: 250 px upward crosses the whole range (2000 with shift), a ctrl click resets, the wheel
// steps 0.025 of the range, the power button toggles.
TEST_F (ZendrakEditorTest, KnobsAndPower)
{
    ZendrakAudioProcessor p (Layout::stereo);
    auto editor = qmtest::createEditorOf<ZendrakEditor> (p);
    auto& knob = *editor->getKnob ("bass");
    const juce::Point<float> c (54.0f, 54.0f);
    knob.mouseDown (eventAt (knob, c));
    knob.mouseDrag (eventAt (knob, c.translated (0.0f, -125.0f)));
    knob.mouseUp (eventAt (knob, c.translated (0.0f, -125.0f)));
    EXPECT_NEAR (plain (p, "bass"), 10.0f, 1e-4);
    knob.mouseDown (eventAt (knob, c, juce::ModifierKeys::ctrlModifier));
    knob.mouseUp (eventAt (knob, c, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (plain (p, "bass"), 0.0f);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.0f;
    wheel.deltaX = 0.2f;
    knob.mouseWheelMove (eventAt (knob, c), wheel);
    EXPECT_NEAR (plain (p, "bass"), 0.5f, 1e-4);
    wheel.isReversed = true;
    knob.mouseWheelMove (eventAt (knob, c, juce::ModifierKeys::shiftModifier), wheel);
    EXPECT_NEAR (plain (p, "bass"), 0.4f, 1e-4);
    EXPECT_TRUE (knob.hitTest (54, 54 - 36));
    EXPECT_FALSE (knob.hitTest (54, 54 - 38));

    auto& power = editor->getPowerButton();
    power.mouseDown (eventAt (power, { 35.0f, 35.0f }));
    EXPECT_EQ (plain (p, "power"), 0.0f);
    power.mouseDown (eventAt (power, { 35.0f, 35.0f }));
    EXPECT_EQ (plain (p, "power"), 1.0f);
    p.editorBeingDeleted (editor.get());
}

// The SENS label beside the IN meter shows whole at scales 1 and 2: its gold letters right of
// the meter's edge (x 90) span the word's width, not just its last two letters.
TEST_F (ZendrakEditorTest, SensLabelShowsBesideTheInputMeter)
{
    ZendrakAudioProcessor p (Layout::stereo);
    auto editor = qmtest::createEditorOf<ZendrakEditor> (p);
    auto& panel = editor->getPanel();
    ASSERT_EQ (editor->getInputMeter().getRight(), 90);
    for (float scale : { 1.0f, 2.0f })
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) panel.getWidth() * scale),
                           juce::roundToInt ((float) panel.getHeight() * scale), true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            panel.paintEntireComponent (g, false);
        }
        // The band of the label's line, from the meter's edge to short of the Input Sens scale.
        int first = -1, last = -1;
        for (int x = (int) (90.0f * scale); x < (int) (112.0f * scale); ++x)
            for (int y = (int) (189.0f * scale); y < (int) (199.0f * scale); ++y)
            {
                const auto c = image.getPixelAt (x, y);
                if (c.getRed() > 120 && c.getRed() > c.getBlue() + 40)
                {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
        ASSERT_GE (first, 0) << scale;
        EXPECT_GE ((float) (last - first + 1), 15.0f * scale) << scale;
        EXPECT_GT ((float) first, 90.0f * scale) << scale;
    }
    p.editorBeingDeleted (editor.get());
}

// The faceplate renders once per device scale; a resize under 1 % keeps its image.
TEST_F (ZendrakEditorTest, FaceplateRendersOncePerScale)
{
    ZendrakAudioProcessor p (Layout::monoToStereo);
    auto editor = qmtest::createEditorOf<ZendrakEditor> (p);
    auto& faceplate = editor->getFaceplate();
    for (float scale : { 1.0f, 1.005f, 2.0f })
    {
        juce::Image image (juce::Image::ARGB, 960 * 2, 400 * 2, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        faceplate.paintEntireComponent (g, false);
    }
    EXPECT_EQ (faceplate.getRenderCount(), 2);
    p.editorBeingDeleted (editor.get());
}
