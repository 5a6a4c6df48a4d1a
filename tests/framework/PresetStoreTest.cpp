/*
 * Checks a store that keeps each user preset as one XML file in a folder under the configuration
 * home. Writing cleans the name first and creates the folder, while reading, listing and deleting
 * go by the file's name as it stands, so files put there by hand stay reachable. The product name
 * given to the store picks the folder, and the root tag is what a file must carry to be read.
 */
#include "framework/PresetStore.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
class PresetStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { qmtest::clearConfigHome(); }

    juce::File folder() const
    {
        return qmtest::configHome().getChildFile ("Quillmoor/Product/Presets");
    }

    // Parent folders are made first, so a path such as sub/Inner.xml works; the default text
    // carries the root tag the store expects.
    void touch (const juce::String& relative, const juce::String& text = "<ProductPreset/>") const
    {
        const auto file = folder().getChildFile (relative);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
    }

    qmfx::PresetStore store { "Product", "ProductPreset" };
};

TEST (PresetStoreSanitise, Table)
{
    const juce::String nonAscii = juce::String::fromUTF8 ("\xc3\xa9\xe2\x82\xac");
    // The last two rows pin the limit of 64 characters: 70 letters are cut to 64, while 63 letters
    // plus a space and yz are cut after the space, which is then trimmed, leaving 63.
    const std::pair<juce::String, juce::String> cases[] = {
        { "  My/Preset ", "MyPreset" },
        { "a\\b:c*d?e\"f<g>h|i", "abcdefghi" },
        { "Tab\there\nnew", "Tabherenew" },
        { nonAscii + "/:*", "" },
        { "v1.2 bright", "v1.2 bright" },
        { juce::String::repeatedString ("x", 63) + " yz", juce::String::repeatedString ("x", 63) },
        { juce::String::repeatedString ("y", 70), juce::String::repeatedString ("y", 64) },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ (qmfx::PresetStore::sanitiseName (name), expected) << name;
}

TEST_F (PresetStoreTest, FolderSitsUnderConfigHome)
{
    EXPECT_EQ (store.userPresetFolder(), folder());
    EXPECT_EQ (store.fileForName ("  My/Preset "), folder().getChildFile ("MyPreset.xml"));
}

TEST_F (PresetStoreTest, WriteCreatesFolderAndReadsBack)
{
    juce::XmlElement xml ("ProductPreset");
    xml.setAttribute ("gain", 1.5);
    ASSERT_TRUE (store.writeUserPreset ("  My/Preset ", xml));

    const auto file = folder().getChildFile ("MyPreset.xml");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    const auto back = store.readUserPreset ("MyPreset");
    ASSERT_NE (back, nullptr);
    EXPECT_DOUBLE_EQ (back->getDoubleAttribute ("gain"), 1.5);
}

TEST_F (PresetStoreTest, WriteUnderEmptySanitisedNameFails)
{
    EXPECT_FALSE (store.writeUserPreset ("/:*?", juce::XmlElement ("ProductPreset")));
    EXPECT_TRUE (store.listUserPresets().isEmpty());
}

TEST_F (PresetStoreTest, ReadAcceptsRootTagInOtherCaseAndRejectsForeignOrBrokenFiles)
{
    touch ("lower.xml", "<productpreset a=\"1\"/>");
    touch ("foreign.xml", "<OtherPreset/>");
    touch ("broken.xml", "just some text");
    // A directory can carry the .xml ending too and must not be taken for a preset.
    folder().getChildFile ("folder.xml").createDirectory();

    EXPECT_NE (store.readUserPreset ("lower"), nullptr);
    EXPECT_EQ (store.readUserPreset ("foreign"), nullptr);
    EXPECT_EQ (store.readUserPreset ("broken"), nullptr);
    EXPECT_EQ (store.readUserPreset ("folder"), nullptr);
    EXPECT_EQ (store.readUserPreset ("missing"), nullptr);
    EXPECT_EQ (store.readUserPreset (""), nullptr);
}

TEST_F (PresetStoreTest, ListingIsNaturalAndSkipsSubfoldersAndOtherFiles)
{
    for (auto name : { "Preset 2.xml", "preset 10.xml", "Preset 1.xml", "v1.2 bright.xml", "Dark.xml",
                       "notes.txt", "sub/Inner.xml" })
        touch (name);
    folder().getChildFile ("dir.xml").createDirectory();

    // Digits compare as numbers and case is ignored, so 2 comes before 10 although the character 1
    // sorts before 2. Only the last extension is dropped, which keeps the dot in v1.2.
    const juce::StringArray expected { "Dark", "Preset 1", "Preset 2", "preset 10", "v1.2 bright" };
    EXPECT_EQ (store.listUserPresets(), expected);
}

TEST_F (PresetStoreTest, ListingWithoutFolderIsEmptyAndCreatesNothing)
{
    EXPECT_TRUE (store.listUserPresets().isEmpty());
    EXPECT_FALSE (folder().exists());
}

TEST_F (PresetStoreTest, ListedNameLoadsAndDeletesThatVeryFile)
{
    // A file written by hand whose name sanitising would change.
    const auto name = juce::String::fromUTF8 ("Caf\xc3\xa9 tone");
    touch (name + ".xml", "<ProductPreset mark=\"7\"/>");
    // Sanitising drops the accented letter, so this is the file that would be opened if names were
    // cleaned on reading; the marks 7 and 1 tell the two apart.
    touch ("Caf tone.xml", "<ProductPreset mark=\"1\"/>");

    const auto listed = store.listUserPresets();
    ASSERT_TRUE (listed.contains (name));

    const auto xml = store.readUserPreset (name);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("mark"), 7);

    EXPECT_TRUE (store.deleteUserPreset (name));
    EXPECT_FALSE (folder().getChildFile (name + ".xml").exists());
    EXPECT_TRUE (folder().getChildFile ("Caf tone.xml").existsAsFile());
}

TEST_F (PresetStoreTest, DeleteMissingOrFolderFails)
{
    folder().getChildFile ("dir.xml").createDirectory();
    EXPECT_FALSE (store.deleteUserPreset ("missing"));
    EXPECT_FALSE (store.deleteUserPreset ("dir"));
    EXPECT_TRUE (folder().getChildFile ("dir.xml").isDirectory());
}

TEST (PresetStoreNoHome, FailsInsteadOfUsingTheRoot)
{
    // Both variables belong to the whole process, so they are put back at the end. They are copied
    // because setenv and unsetenv may invalidate what getenv returned.
    const juce::String savedConfig = std::getenv ("XDG_CONFIG_HOME");
    const juce::String savedHome = std::getenv ("HOME");
    // A relative config home does not count, and with HOME gone there is no other place to fall
    // back on.
    setenv ("XDG_CONFIG_HOME", "relative/path", 1);
    unsetenv ("HOME");

    qmfx::PresetStore store ("Product", "ProductPreset");
    // An empty File stands for having no folder; writing, listing and reading must each stop on it
    // rather than build a path from the root.
    EXPECT_EQ (store.userPresetFolder(), juce::File());
    EXPECT_FALSE (store.writeUserPreset ("x", juce::XmlElement ("ProductPreset")));
    EXPECT_TRUE (store.listUserPresets().isEmpty());
    EXPECT_EQ (store.readUserPreset ("x"), nullptr);
    EXPECT_FALSE (juce::File ("/Quillmoor").exists());

    setenv ("XDG_CONFIG_HOME", savedConfig.toRawUTF8(), 1);
    setenv ("HOME", savedHome.toRawUTF8(), 1);
}
} // namespace
