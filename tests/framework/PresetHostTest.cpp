/*
 * Drives the preset side of a skeleton processor: choosing factory presets, saving, loading and
 * clearing user presets, and restoring host state. The gain parameter is the witness that a preset
 * or state was applied, while the name, the edited flag and the change count show what the preset
 * record holds. Selections from another thread and program notices to the host complete on a
 * timer, so those tests pump messages before they look.
 */
#include "tests/skeleton/SkeletonAudioProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class PresetHostTest : public ::testing::Test
{
protected:
    // The fixture is new for each test but files on disk outlive it; without this, one test could
    // find a preset saved by another.
    void SetUp() override { qmtest::clearConfigHome(); }

    float gain() { return processor.getParameters().getRawParameterValue ("gain")->load(); }
    void setGain (float db)
    {
        // setValueNotifyingHost takes a normalised 0 to 1 value, so the decibels go through the
        // parameter's own range first.
        auto* p = processor.getParameters().getParameter ("gain");
        p->setValueNotifyingHost (p->convertTo0to1 (db));
    }

    SkeletonAudioProcessor processor { qmfx::ChannelLayout::stereo };
};

struct ProgramChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // The same callback also reports other changes, such as latency, which must not add to the
        // count.
        if (details.programChanged)
            ++notices;
    }
    int notices = 0;
};

TEST_F (PresetHostTest, StartsOnFirstFactoryPreset)
{
    EXPECT_EQ (processor.getCurrentFactoryIndex(), 0);
    EXPECT_EQ (processor.getCurrentPresetName(), "Unity");
    EXPECT_FALSE (processor.isUserPresetActive());
    EXPECT_FALSE (processor.isEdited());
    EXPECT_EQ (processor.getPresetChangeCount(), 0);
    EXPECT_EQ (processor.getNumPrograms(), 3);
}

TEST_F (PresetHostTest, SelectFactoryPresetOnMessageThreadAppliesAtOnce)
{
    processor.selectFactoryPreset (1);
    EXPECT_EQ (processor.getCurrentFactoryIndex(), 1);
    EXPECT_FLOAT_EQ (gain(), -12.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Quiet");
    EXPECT_EQ (processor.getPresetChangeCount(), 1);
    EXPECT_EQ (processor.getFactoryPresetName (2), "Blend");
    EXPECT_EQ (processor.getFactoryPresetName (3), "");
    EXPECT_EQ (processor.getFactoryPresetName (-1), "");
}

TEST_F (PresetHostTest, OutOfRangeChangesNothingButNotifiesHost)
{
    ProgramChangeCounter counter;
    processor.addListener (&counter);
    int selections = 0;
    for (int index : { -1, 3 })
    {
        processor.selectFactoryPreset (index);
        ++selections;
        // Each notice is awaited before the next selection, so the total of 2 does not depend on
        // whether two requests share one tick.
        EXPECT_TRUE (qmtest::pumpUntil ([&] { return counter.notices >= selections; })); // the timer's tick
    }
    // The counter is a local that dies before the fixture's processor, so it has to leave the
    // listener list first.
    processor.removeListener (&counter);

    EXPECT_EQ (counter.notices, 2);
    EXPECT_EQ (processor.getCurrentFactoryIndex(), 0);
    EXPECT_EQ (processor.getPresetChangeCount(), 0);
    EXPECT_EQ (processor.getCurrentPresetName(), "Unity");
}

TEST_F (PresetHostTest, SelectFromAnotherThreadAppliesOnTimerTick)
{
    std::thread ([this] { processor.selectFactoryPreset (2); }).join();
    // The thread has finished, yet only the index shows the request; gain and count keep their old
    // values until the timer's tick.
    EXPECT_EQ (processor.getCurrentFactoryIndex(), 2);
    EXPECT_FLOAT_EQ (gain(), 0.0f);
    EXPECT_EQ (processor.getPresetChangeCount(), 0);

    EXPECT_TRUE (qmtest::pumpUntil ([this] { return processor.getPresetChangeCount() != 0; })); // the timer's tick
    EXPECT_FLOAT_EQ (gain(), 6.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Blend");
    EXPECT_EQ (processor.getPresetChangeCount(), 1);
}

TEST_F (PresetHostTest, SaveSanitisesNameAndWritesProductFile)
{
    setGain (3.0f);
    ASSERT_TRUE (processor.saveUserPreset ("  My/Preset "));

    const auto file = qmtest::configHome().getChildFile ("Quillmoor/Skeleton/Presets/MyPreset.xml");
    ASSERT_TRUE (file.existsAsFile());
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "SkeletonPreset");
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml"));

    EXPECT_EQ (processor.getCurrentPresetName(), "MyPreset");
    EXPECT_TRUE (processor.isUserPresetActive());
    EXPECT_FALSE (processor.isEdited());
    EXPECT_EQ (processor.getPresetChangeCount(), 1);
    EXPECT_EQ (processor.getCurrentFactoryIndex(), 0);
}

TEST_F (PresetHostTest, FailedSaveChangesNothing)
{
    // Sanitising strips this name down to nothing, so there is no file name to save under.
    EXPECT_FALSE (processor.saveUserPreset (" /?* "));
    EXPECT_EQ (processor.getPresetChangeCount(), 0);
    EXPECT_EQ (processor.getCurrentPresetName(), "Unity");
}

TEST_F (PresetHostTest, LoadAppliesValuesAndMissingNameKeepsCount)
{
    setGain (-6.0f);
    ASSERT_TRUE (processor.saveUserPreset ("Low"));
    setGain (9.0f);
    EXPECT_TRUE (processor.isEdited());

    // The save above already raised the count, so the checks compare with this value and not with
    // zero.
    const int before = processor.getPresetChangeCount();
    EXPECT_FALSE (processor.loadUserPreset ("Missing"));
    EXPECT_EQ (processor.getPresetChangeCount(), before);

    ASSERT_TRUE (processor.loadUserPreset ("Low"));
    EXPECT_FLOAT_EQ (gain(), -6.0f);
    EXPECT_EQ (processor.getPresetChangeCount(), before + 1);
    EXPECT_FALSE (processor.isEdited());
}

TEST_F (PresetHostTest, ClearGivesUntitledNotEdited)
{
    // Clearing takes the current values as the new reference: 4 dB counts as unedited right after
    // it, and the move to 5 dB counts as an edit.
    setGain (4.0f);
    processor.clearUserPreset();
    EXPECT_EQ (processor.getCurrentPresetName(), "Untitled");
    EXPECT_FALSE (processor.isUserPresetActive());
    EXPECT_FALSE (processor.isEdited());
    setGain (5.0f);
    EXPECT_TRUE (processor.isEdited());
}

TEST_F (PresetHostTest, BypassParameterLivesOutsideTheTree)
{
    auto* bypass = dynamic_cast<juce::AudioParameterBool*> (processor.getBypassParameter());
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->paramID, "bypass");
    EXPECT_EQ (bypass->getName (32), "Bypass");
    EXPECT_FALSE (bypass->get());
    EXPECT_EQ (processor.getParameters().getParameter ("bypass"), nullptr);
    // The skeleton's getParameters() returns the parameter tree, so the plain JUCE list is reached
    // through the tree's processor reference.
    for (auto* p : processor.getParameters().processor.getParameters())
        EXPECT_NE (p, bypass);
}

// A host state whose tag is written in another case is the product's state; another product's is not.
TEST_F (PresetHostTest, StateTagIsReadWithoutRegardToCase)
{
    // A value other than the default 0 dB, so that a restored state can be told from an ignored
    // one.
    setGain (-7.0f);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto state = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (state, nullptr);
    ASSERT_EQ (state->getTagName(), "SkeletonState");

    struct Case
    {
        const char* tag;
        bool restores;
    };
    // The last tag begins with the right one, so a mere prefix match would fail here.
    for (const auto& c : { Case { "SkeletonState", true }, Case { "skeletonstate", true }, Case { "SKELETONSTATE", true },
                           Case { "sKeLeToNsTaTe", true }, Case { "OtherState", false }, Case { "SkeletonStates", false } })
    {
        SCOPED_TRACE (c.tag);
        SkeletonAudioProcessor restored { qmfx::ChannelLayout::stereo };
        auto renamed = *state;
        renamed.setTagName (c.tag);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (renamed, block);
        restored.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_FLOAT_EQ (restored.getParameters().getRawParameterValue ("gain")->load(), c.restores ? -7.0f : 0.0f);
    }
}

TEST_F (PresetHostTest, StateRestoreOnHostThreadRacesNothing)
{
    setGain (2.0f);
    // The state names the preset that is already active, so a read must give Shared whichever side
    // of a restore it falls on.
    ASSERT_TRUE (processor.saveUserPreset ("Shared"));
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // A host restoring on its own thread while the message thread reads the preset record.
    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int i = 0; i < 200; ++i)
            processor.setStateInformation (state.getData(), (int) state.getSize());
        done = true;
    });
    while (! done)
    {
        EXPECT_EQ (processor.getCurrentPresetName(), "Shared");
        (void) processor.isEdited();
    }
    // The thread uses locals of this test by reference, so it has to end before they go.
    host.join();
    EXPECT_TRUE (processor.isUserPresetActive());
}
} // namespace
