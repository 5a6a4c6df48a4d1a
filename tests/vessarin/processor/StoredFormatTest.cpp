// Host states and preset files written by the reverb before its processor moved onto the framework
// (commit febefc8) are read and written again: the same document, only its numbers now written as
// the shortest text of their floats. The fixtures were written by that
// code: a fresh instance's state, and after selecting factory program 6, editing "time", "type",
// "high_eq_freq" and "decorrelation", saving the user preset "My Hall", then editing "size",
// switching power off, bypassing, setting the editor scale 1.25 and view 1, the state and the
// preset file.

#include "effects/vessarin/PresetFiles.h"
#include "effects/vessarin/VessarinAudioProcessor.h"
#include "tests/support/StateBlocks.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
const juce::File fixtures { QM_VESSARIN_FIXTURES };

juce::MemoryBlock fixture (const juce::String& name)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (fixtures.getChildFile (name).loadFileAsData (block)) << name;
    return block;
}

using qmtest::stateOf;

class StoredFormat : public ::testing::TestWithParam<qmfx::ChannelLayout>
{
protected:
    void SetUp() override { qmtest::clearConfigHome(); }
    juce::String mode() const { return GetParam() == qmfx::ChannelLayout::stereo ? "stereo" : "mono"; }
};

TEST_P (StoredFormat, FreshStateIsUnchanged)
{
    VessarinAudioProcessor p (GetParam());
    EXPECT_TRUE (qmtest::sameDocument (stateOf (p), fixture ("state_default_" + mode() + ".bin")));
}

TEST_P (StoredFormat, StateReadsBackAndIsWrittenIdentically)
{
    for (const auto* name : { "state_default_", "state_edited_" })
    {
        const auto before = fixture (name + mode() + ".bin");
        VessarinAudioProcessor p (GetParam());
        p.setStateInformation (before.getData(), (int) before.getSize());
        EXPECT_TRUE (qmtest::sameDocument (stateOf (p), before)) << name;
    }

    const auto edited = fixture ("state_edited_" + mode() + ".bin");
    VessarinAudioProcessor p (GetParam());
    p.setStateInformation (edited.getData(), (int) edited.getSize());
    EXPECT_EQ (p.getCurrentPresetName(), "My Hall");
    EXPECT_TRUE (p.isUserPresetActive());
    EXPECT_TRUE (p.isEdited());
    EXPECT_FALSE (p.isActive());
    EXPECT_EQ (p.getView(), 1);
    EXPECT_FLOAT_EQ (p.getEditorScale().scale.load(), 1.25f);
}

TEST_P (StoredFormat, PresetFileReadsBackAndIsWrittenIdentically)
{
    const auto before = fixture ("preset_" + mode() + ".xml");
    const auto file = vessarin::presetStore().fileForName ("My Hall");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithData (before.getData(), before.getSize()));

    VessarinAudioProcessor p (GetParam());
    ASSERT_TRUE (p.loadUserPreset ("My Hall"));
    EXPECT_FALSE (p.isEdited());
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (p.saveUserPreset ("My Hall"));

    juce::MemoryBlock after;
    ASSERT_TRUE (file.loadFileAsData (after));
    EXPECT_TRUE (qmtest::sameDocument (after, before));
}

INSTANTIATE_TEST_SUITE_P (Builds, StoredFormat, ::testing::Values (qmfx::ChannelLayout::stereo, qmfx::ChannelLayout::mono));
} // namespace
