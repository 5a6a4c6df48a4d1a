#include "effects/merrowk/PresetFiles.h"
#include "effects/merrowk/ui/MerrowkEditor.h"
#include "tests/support/EditorCases.h"
#include "framework/ui/EditorSettings.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using Layout = qmfx::ChannelLayout;

class Editor : public testing::Test
{
protected:
    void SetUp() override { qmtest::clearConfigHome(); }

    std::unique_ptr<MerrowkEditor> open (MerrowkAudioProcessor& p)
    {
        return std::unique_ptr<MerrowkEditor> (dynamic_cast<MerrowkEditor*> (p.createEditor()));
    }

    static void setPlain (MerrowkAudioProcessor& p, const char* id, float v)
    {
        auto* parameter = p.getParameters().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (v));
    }
};
} // namespace

// A fresh config home opens at the default scale 0.92; the limits are half and twice the design
// size; the scale the processor keeps comes back on the next opening.
TEST_F (Editor, SizeLimitsAndScaleRestore)
{
    MerrowkAudioProcessor p (Layout::stereo);
    qmtest::expectEditorSizeLimitsAndScale<MerrowkEditor> (p, { 883, 396, 480, 215, 1920, 860, 1440, 645 },
                                                           [] (MerrowkEditor& e) -> juce::Component& { return e.getContent(); });
}

TEST (EditorMaths, GainToDecibelsAndMeterLevels)
{
    EXPECT_FLOAT_EQ (merrowk::gainToDecibels (1.0f), 0.0f);
    EXPECT_FLOAT_EQ (merrowk::gainToDecibels (1e-8f), -140.0f);
    EXPECT_FLOAT_EQ (merrowk::gainToDecibels (0.0f), -140.0f);
    // GR mode: minus the reduction; input and output: a sine peaking at -18 dBFS reads -3.01 VU.
    EXPECT_FLOAT_EQ (MerrowkEditor::meterLevelOf (1, 0.5f, 0.5f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ (MerrowkEditor::meterLevelOf (1, 0.5f, 0.5f, 6.5f), -6.5f);
    EXPECT_NEAR (MerrowkEditor::meterLevelOf (0, std::pow (10.0f, -18.0f / 20.0f), 0.0f, 0.0f), -3.01f, 1e-4);
    EXPECT_NEAR (MerrowkEditor::meterLevelOf (2, 0.0f, std::pow (10.0f, -18.0f / 20.0f), 0.0f), -3.01f, 1e-4);
    EXPECT_NEAR (MerrowkEditor::meterLevelOf (0, 0.0f, 1.0f, 0.0f), -125.01f, 1e-4);
}

// The first frame shows the level at once; GR with no reduction rests at 0 VU (0.7079 of the
// scale); silence on IN reads -125.01 VU and drops the needle to the left; power off darkens the
// keys and the lamp button at the next frame and the backlight within 0.15 s.
TEST_F (Editor, FramesDriveTheMeterKeysAndLamp)
{
    MerrowkAudioProcessor p (Layout::stereo);
    auto editor = open (p);
    auto& meter = editor->getMeter();
    EXPECT_NEAR (meter.needle, 0.7079f, 1e-4) << "GR, no reduction: the first frame jumps there";
    EXPECT_EQ (meter.lamp, 1.0f);
    EXPECT_EQ (meter.velocity, 0.0f);

    setPlain (p, "meter", 0.0f);
    EXPECT_NEAR (editor->meterLevel(), -125.01f, 1e-3);
    for (int i = 0; i < 30; ++i)
        editor->update (0.033f, false);
    EXPECT_LT (meter.needle, 0.01f);

    setPlain (p, "power", 0.0f);
    editor->update (0.1f, false);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (editor->getRatioKey (i).lit);
    for (int j = 0; j < 3; ++j)
        EXPECT_FALSE (editor->getMeterKey (j).lit);
    EXPECT_FALSE (editor->getCompressionButton().lit);
    EXPECT_GT (meter.lamp, 0.0f);
    editor->update (0.05f, false);
    EXPECT_LT (meter.lamp, 1e-6f);

    setPlain (p, "power", 1.0f);
    editor->update (0.033f, false);
    EXPECT_TRUE (editor->getRatioKey (0).lit);
    EXPECT_TRUE (editor->getCompressionButton().lit);
    p.editorBeingDeleted (editor.get());
}

// The controls sit where the layout puts them and bind to their parameters; every float knob
// opens the typed entry.
TEST_F (Editor, LayoutAndBindings)
{
    MerrowkAudioProcessor p (Layout::mono);
    auto editor = open (p);
    struct Case
    {
        const char* id;
        juce::Rectangle<int> bounds;
    };
    for (const auto& c : { Case { "input", { 50, 50, 200, 200 } }, { "output", { 710, 50, 200, 200 } },
                           { "attack", { 229, 94, 112, 112 } }, { "release", { 619, 94, 112, 112 } },
                           { "mix", { 664, 316, 72, 72 } }, { "trim", { 744, 316, 72, 72 } } })
    {
        auto& knob = editor->getKnob (c.id);
        EXPECT_EQ (knob.getBounds(), c.bounds) << c.id;
        EXPECT_EQ (knob.entry, &editor->getValueEntry()) << c.id;
    }
    EXPECT_EQ (editor->getRatioKey (4).getBounds(), juce::Rectangle<int> (559, 250, 46, 40));
    EXPECT_EQ (editor->getMeterKey (2).getBounds(), juce::Rectangle<int> (164, 338, 24, 28));
    EXPECT_EQ (editor->getMeter().getBounds(), juce::Rectangle<int> (362, 67, 236, 146));
    EXPECT_EQ (editor->getPowerRocker().getBounds(), juce::Rectangle<int> (840, 326, 40, 52));

    editor->getRatioKey (3).mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5, 5 },
                                                         juce::ModifierKeys::leftButtonModifier, 1.0f, 0, 0, 0, 0,
                                                         &editor->getRatioKey (3), &editor->getRatioKey (3),
                                                         juce::Time::getCurrentTime(), { 5, 5 }, juce::Time::getCurrentTime(), 1,
                                                         false));
    EXPECT_EQ (p.getParameters().getRawParameterValue ("ratio")->load(), 3.0f);
    p.editorBeingDeleted (editor.get());
}
