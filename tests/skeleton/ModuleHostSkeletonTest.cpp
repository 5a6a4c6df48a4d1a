// The skeleton's own cases in the module test host: its parameters, programs, gain and editor.
#include "framework/ui/EditorSettings.h"
#include "tests/host/ModuleHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/X11Errors.h"

#include <gtest/gtest.h>

namespace
{
using namespace qmtest;

const ModuleInfo* skeletonModule()
{
    const auto rows = modulesOf ("skeleton");
    return rows.empty() ? nullptr : rows.front();
}

TEST (ModuleHostSkeleton, ParameterIdsInOrder)
{
    const auto* skeleton = skeletonModule();
    ASSERT_NE (skeleton, nullptr);
    auto plugin = instantiate (*skeleton);
    ASSERT_NE (plugin, nullptr);

    juce::StringArray ids;
    for (auto* p : plugin->getParameters())
        ids.add (paramId (p));
    const juce::StringArray expected { vst3Id ("power"), vst3Id ("gain"), vst3Id ("mix"),
                                       vst3Id ("bypass"), programParameterId };
    EXPECT_EQ (ids.joinIntoString (","), expected.joinIntoString (","));
}

TEST (ModuleHostSkeleton, ThreeProgramsAndTheHostChoosesOne)
{
    const auto* skeleton = skeletonModule();
    ASSERT_NE (skeleton, nullptr);
    auto plugin = instantiate (*skeleton);
    ASSERT_NE (plugin, nullptr);

    ASSERT_EQ (plugin->getNumPrograms(), 3);
    EXPECT_EQ (plugin->getProgramName (1), "Quiet");
    plugin->setCurrentProgram (2);
    EXPECT_TRUE (qmtest::pumpUntil ([&] { return moduleState (*plugin)->getStringAttribute ("presetName") == plugin->getProgramName (2); }));
    EXPECT_EQ (plugin->getCurrentProgram(), 2);
}

TEST (ModuleHostSkeleton, GainPresetScalesSignal)
{
    const auto* skeleton = skeletonModule();
    ASSERT_NE (skeleton, nullptr);

    auto plugin = instantiate (*skeleton);
    ASSERT_NE (plugin, nullptr);
    plugin->setCurrentProgram (1); // "Quiet": -12 dB, applied by the module's timer
    ASSERT_TRUE (qmtest::pumpUntil ([&] { return moduleState (*plugin)->getStringAttribute ("presetName") == "Quiet"; }));
    plugin->prepareToPlay (48000.0, 4800);

    juce::AudioBuffer<float> buffer (2, 4800);
    for (int i = 0; i < 4800; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, 0.5f);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    EXPECT_NEAR (buffer.getSample (0, 4799), 0.5f * juce::Decibels::decibelsToGain (-12.0f), 1.0e-4f);
}

// The skeleton's editor as a host shows it: a window embedding the module's view, resized
// from the host side. Editor.xml lives in the same config home the module reads.
TEST (ModuleHostSkeleton, EditorOpensAtStoredScaleAndKeepsIt)
{
    const auto* skeleton = skeletonModule();
    ASSERT_NE (skeleton, nullptr);

    qmtest::tolerateX11Errors();
    qmtest::clearConfigHome();
    const qmfx::PresetStore store ("Skeleton", "SkeletonPreset");
    const auto settings = qmfx::ui::editorSettingsFile (store);

    auto plugin = instantiate (*skeleton);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    {
        auto window = openEditorWindow (*plugin);
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getWidth(), 765); // design size 900 x 360 at the default 0.85
        EXPECT_EQ (window->getHeight(), 306);

        // A host resize: nothing written at once, the file follows once the size settles.
        window->setSize (1080, 432);
        EXPECT_EQ (window->getWidth(), 1080);
        EXPECT_FALSE (settings.exists());
        ASSERT_TRUE (qmtest::pumpUntil ([&] { return settings.existsAsFile(); }));
        EXPECT_FLOAT_EQ (qmfx::ui::readEditorScale (store), 1.2f);

        // Closing right after a resize still writes it.
        window->setSize (1350, 540);
        EXPECT_FLOAT_EQ (qmfx::ui::readEditorScale (store), 1.2f);
    }
    EXPECT_TRUE (qmtest::pumpUntil ([&] { return std::abs (qmfx::ui::readEditorScale (store) - 1.5f) < 1.0e-6f; }));
    EXPECT_FLOAT_EQ (qmfx::ui::readEditorScale (store), 1.5f);

    // The instance's own scale beats the file; a new instance reads the file.
    ASSERT_TRUE (qmfx::ui::writeEditorScale (store, 0.7f));
    ASSERT_TRUE (editorOpensAt (*plugin, 1350, 540));
    auto fresh = instantiate (*skeleton);
    ASSERT_NE (fresh, nullptr);
    ASSERT_TRUE (editorOpensAt (*fresh, 630, 252));
}
} // namespace
