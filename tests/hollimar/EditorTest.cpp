#include "effects/hollimar/PresetFiles.h"
#include "effects/hollimar/ui/HollimarEditor.h"
#include "tests/support/EditorCases.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Layout = qmfx::ChannelLayout;

class HollimarEditorTest : public testing::Test
{
protected:
    void SetUp() override { qmtest::clearConfigHome(); }

    static std::unique_ptr<HollimarEditor> open (HollimarAudioProcessor& p)
    {
        return std::unique_ptr<HollimarEditor> (dynamic_cast<HollimarEditor*> (p.createEditor()));
    }

    static void setPlain (HollimarAudioProcessor& p, const char* id, float v)
    {
        auto* parameter = p.getParameters().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
    }

    static void click (juce::Component& c, juce::Point<float> at)
    {
        c.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier, 1.0f,
                                       0, 0, 0, 0, &c, &c, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false));
    }
};
} // namespace

// A fresh config home opens at the default scale 0.88 (845 × 378); the limits are half and twice
// the design size; the scale the processor keeps comes back on the next opening.
TEST_F (HollimarEditorTest, SizeLimitsAndScaleRestore)
{
    HollimarAudioProcessor p (Layout::stereo);
    qmtest::expectEditorSizeLimitsAndScale<HollimarEditor> (p, { 845, 378, 480, 215, 1920, 860, 1440, 645 },
                                                            [] (HollimarEditor& e) -> juce::Component& { return e.getContent(); });
}

// The first frame shows the level at once (GR without reduction: 0 VU); silence on IN reads
// -125.01 VU and drops the needle; power off darkens the keys at the next frame and the lamp
// within 0.15 s.
TEST_F (HollimarEditorTest, FramesDriveTheMeterAndKeys)
{
    HollimarAudioProcessor p (Layout::stereo);
    auto editor = open (p);
    auto& meter = editor->getMeter();
    EXPECT_NEAR (meter.needle, 0.7079f, 1e-4);
    EXPECT_EQ (meter.lamp, 1.0f);

    setPlain (p, "meter", 0.0f);
    EXPECT_NEAR (editor->meterLevel(), -125.01f, 1e-3);
    for (int i = 0; i < 30; ++i)
        editor->update (0.033f, false);
    EXPECT_LT (meter.needle, 0.01f);

    // IN after a block of a sine peaking at -18 dBFS: -3.01 VU.
    {
        juce::AudioBuffer<float> block (1, 4800);
        for (int i = 0; i < 4800; ++i)
            block.setSample (0, i, 0.12589254f * std::sin (0.1f * (float) i));
        juce::MidiBuffer midi;
        p.processBlock (block, midi);
        EXPECT_NEAR (editor->meterLevel(), -3.01f, 0.01f);
    }

    setPlain (p, "power", 0.0f);
    editor->update (0.1f, false);
    for (int j = 0; j < 3; ++j)
        EXPECT_FALSE (editor->getMeterKey (j).lit);
    EXPECT_GT (meter.lamp, 0.0f);
    editor->update (0.05f, false);
    EXPECT_LT (meter.lamp, 1e-6f);
    setPlain (p, "power", 1.0f);
    editor->update (0.033f, false);
    EXPECT_TRUE (editor->getMeterKey (1).lit);
    p.editorBeingDeleted (editor.get());
}

// Layout, bindings and clicks: the rocker's upper half is Compress and half height already Limit;
// the slide switch picks the third under the pointer, clamped; a meter key selects its index.
TEST_F (HollimarEditorTest, LayoutAndClicks)
{
    HollimarAudioProcessor p (Layout::mono);
    auto editor = open (p);
    struct Case
    {
        const char* id;
        juce::Rectangle<int> bounds;
    };
    for (const auto& c : { Case { "peak", { 384, 59, 192, 192 } }, { "gain", { 604, 59, 192, 192 } }, { "emphasis", { 378, 290, 84, 84 } },
                           { "mix", { 498, 290, 84, 84 } }, { "trim", { 618, 290, 84, 84 } } })
    {
        auto& knob = editor->getKnob (c.id);
        EXPECT_EQ (knob.getBounds(), c.bounds) << c.id;
        EXPECT_EQ (knob.entry, &editor->getValueEntry()) << c.id;
    }
    EXPECT_EQ (editor->getMeter().getBounds(), juce::Rectangle<int> (93, 63, 224, 174));
    EXPECT_EQ (editor->getPowerButton().getBounds(), juce::Rectangle<int> (830, 135, 50, 50));

    auto* mode = p.getParameters().getRawParameterValue ("mode");
    auto& rocker = editor->getModeRocker();
    click (rocker, { 10.0f, 27.9f });
    EXPECT_EQ (mode->load(), 0.0f);
    click (rocker, { 10.0f, 28.0f });
    EXPECT_EQ (mode->load(), 1.0f) << "half height selects Limit";
    click (rocker, { 10.0f, 5.0f });
    EXPECT_EQ (mode->load(), 0.0f);

    auto* hum = p.getParameters().getRawParameterValue ("hum");
    auto& slide = editor->getHumSwitch();
    for (const auto& [x, expected] : { std::pair<float, float> { -5.0f, 0.0f }, { 20.0f, 1.0f }, { 55.0f, 2.0f }, { 90.0f, 2.0f } })
    {
        click (slide, { x, 9.0f });
        EXPECT_EQ (hum->load(), expected) << x;
    }

    click (editor->getMeterKey (2), { 5.0f, 5.0f });
    EXPECT_EQ (p.getParameters().getRawParameterValue ("meter")->load(), 2.0f);
    auto* power = p.getParameters().getRawParameterValue ("power");
    click (editor->getPowerButton(), { 25.0f, 25.0f });
    EXPECT_EQ (power->load(), 0.0f);
    click (editor->getPowerButton(), { 25.0f, 25.0f });
    EXPECT_EQ (power->load(), 1.0f);

    // The knob's pointer: -150° at the minimum, +150° at the maximum.
    setPlain (p, "mix", 0.0f);
    auto& mixKnob = editor->getKnob ("mix");
    EXPECT_LT (mixKnob.pointerCentre().x, 42.0f);
    EXPECT_GT (mixKnob.pointerCentre().y, 42.0f);
    setPlain (p, "mix", 100.0f);
    EXPECT_GT (mixKnob.pointerCentre().x, 42.0f);
    p.editorBeingDeleted (editor.get());
}
