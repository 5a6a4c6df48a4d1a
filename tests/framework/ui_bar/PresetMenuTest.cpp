/*
 * Checks how the preset menu is built from a processor and how the bar acts on the id a user
 * picks. Building gives a snapshot of factory, user and action rows, which the first fixture's
 * tests compare as text. The second fixture adds a bar and hands it an id together with such a
 * snapshot, so a test can change the processor or the disk in between and see that the snapshot
 * decides. Factory ids are the index plus 1 and user ids the index plus 101. The tests share one
 * config folder on disk, so it is cleared before each of them.
 */
#include "framework/ui/PresetBar.h"
#include "framework/ui/PresetMenu.h"
#include "tests/skeleton/SkeletonEditor.h"
#include "tests/framework/ui_bar/TestHosts.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

namespace
{
using qmfx::ui::PresetMenu;

class PresetMenuTest : public ::testing::Test
{
protected:
    void SetUp() override { qmtest::clearConfigHome(); }

    // Flattens rows to one string, so a single comparison covers order, ids, texts and flags. A
    // ticked row with id 2 and text "Quiet" becomes "2:Quiet[ticked]", and "[disabled]" would come
    // before "[ticked]" if a row had both.
    static juce::String describe (const std::vector<PresetMenu::Item>& items)
    {
        juce::StringArray parts;
        for (const auto& item : items)
            parts.add (juce::String (item.id) + ":" + item.text + (item.enabled ? "" : "[disabled]")
                       + (item.ticked ? "[ticked]" : ""));
        return parts.joinIntoString (" | ");
    }

    // Members are constructed before SetUp runs, so the processor already exists when the config
    // folder is cleared.
    SkeletonAudioProcessor processor { qmfx::ChannelLayout::stereo };
};

TEST_F (PresetMenuTest, FactoryPresetCurrentWithoutUserPresets)
{
    // Preset indices count from 0 but menu ids from 1, because JUCE keeps id 0 for "nothing
    // chosen". Index 1 is therefore the row "2:Quiet".
    processor.selectFactoryPreset (1);
    const auto menu = PresetMenu::build (processor);

    EXPECT_EQ (describe (menu.factory), "1:Unity | 2:Quiet[ticked] | 3:Blend");
    // The placeholder takes id 100, just below the first user id 101, so it cannot be mistaken for
    // a preset.
    EXPECT_EQ (describe (menu.user), "100:No user presets yet[disabled]");
    EXPECT_EQ (describe (menu.actions), "1000:Save As... | 1001:Delete[disabled] | 1002:Open Folder");
    EXPECT_TRUE (menu.userNames.isEmpty());
    EXPECT_TRUE (menu.presetToDelete.isEmpty());
    EXPECT_FALSE (qmtest::presetFolder().exists()) << "building the menu must not create the folder";
}

TEST_F (PresetMenuTest, UserPresetCurrentTicksOnlyItsExactName)
{
    // Saved out of order on purpose: the menu lists by name and compares digits as numbers, so
    // "Preset 2" comes before "Preset 10", where a plain text sort would reverse them.
    qmtest::saveUserPresets (processor, { "Preset 10", "Hall", "Preset 2" });
    ASSERT_TRUE (processor.loadUserPreset ("Hall"));

    const auto menu = PresetMenu::build (processor);
    EXPECT_EQ (describe (menu.factory), "1:Unity | 2:Quiet | 3:Blend");
    EXPECT_EQ (describe (menu.user), "101:Hall[ticked] | 102:Preset 2 | 103:Preset 10");
    EXPECT_EQ (describe (menu.actions), "1000:Save As... | 1001:Delete \"Hall\" | 1002:Open Folder");
    EXPECT_EQ (menu.presetToDelete, "Hall");

    // A current name that differs in letter case ticks nothing, but still names the Delete entry.
    qmtest::restorePresetIdentity (processor, "hall", true, 0);
    const auto other = PresetMenu::build (processor);
    EXPECT_EQ (describe (other.user), "101:Hall | 102:Preset 2 | 103:Preset 10");
    // Row 1 of the actions is Delete. Its text uses the processor's current name as it stands, not
    // the spelling of the listed preset "Hall".
    EXPECT_EQ (other.actions[1].text, "Delete \"hall\"");
}

TEST_F (PresetMenuTest, PopupMenuHasTheModelsShape)
{
    // The helper ends by selecting factory preset 0, which is why the expected shape has 1 ticked
    // and Delete disabled.
    qmtest::saveUserPresets (processor, { "A" });
    const auto popup = PresetMenu::build (processor).toPopupMenu();

    juce::StringArray shape;
    // The iterator does not enter submenus by default, so each submenu is walked by its own inner
    // loop.
    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            shape.add ("---");
        else if (item.subMenu != nullptr)
        {
            juce::StringArray inner;
            for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu); sub.next();)
                inner.add (juce::String (sub.getItem().itemID) + (sub.getItem().isTicked ? "*" : ""));
            shape.add (item.text + "(" + inner.joinIntoString (",") + ")");
        }
        else
            shape.add (juce::String (item.itemID) + (item.isEnabled ? "" : "-"));
    }
    // "*" marks a ticked row inside a submenu and "-" a disabled row at the top level, so "1001-"
    // is the greyed Delete entry and "---" the separator.
    EXPECT_EQ (shape.joinIntoString (" "), "Factory(1*,2,3) User(101) --- 1000 1001- 1002");
}

// Menu results, acted on against the menu as it was built.
class MenuResultTest : public PresetMenuTest
{
protected:
    // Built on the base fixture's processor, which is constructed before the bar and destroyed
    // after it.
    qmfx::ui::PresetBar bar { processor, SkeletonEditor::theme(), 2 };
};

TEST_F (MenuResultTest, FactoryUserAndDismissedResults)
{
    qmtest::saveUserPresets (processor, { "A", "B" });
    auto menu = PresetMenu::build (processor);

    const int count = processor.getPresetChangeCount();
    // A JUCE popup menu reports 0 when it is closed without a choice.
    bar.handleMenuResult (0, menu);
    EXPECT_EQ (processor.getPresetChangeCount(), count) << "a dismissed menu changes nothing";

    // Id 3 minus 1 is factory index 2, "Blend".
    bar.handleMenuResult (3, menu);
    EXPECT_EQ (processor.getCurrentPresetName(), "Blend");
    EXPECT_EQ (bar.getNameBox().name, "Blend") << "the bar refreshes after every result";

    // A preset added on disk after the menu was built does not shift what the ids mean.
    processor.saveUserPreset ("AA");
    // Going back to a factory preset first means that "B" can only become current through the menu
    // result. The disk now lists A, AA, B, so a fresh listing would give "AA" for id 102, while
    // the captured names A, B give index 1, "B".
    processor.selectFactoryPreset (0);
    bar.handleMenuResult (102, menu);
    EXPECT_EQ (processor.getCurrentPresetName(), "B");
    EXPECT_TRUE (processor.isUserPresetActive());

    // An id beyond the captured names does nothing.
    const int before = processor.getPresetChangeCount();
    // Index 103 - 101 = 2 is past the two captured names, although the folder now holds three
    // presets.
    bar.handleMenuResult (103, menu);
    EXPECT_EQ (processor.getPresetChangeCount(), before);

    // Choosing Save As only opens the name editor in the bar; no preset is written until a name is
    // given.
    bar.handleMenuResult (PresetMenu::saveAsId, menu);
    EXPECT_TRUE (bar.isEditing());
}

TEST_F (MenuResultTest, DeleteRemovesTheShownPresetAndClearsTheName)
{
    qmtest::saveUserPresets (processor, { "Hall" });
    ASSERT_TRUE (processor.loadUserPreset ("Hall"));
    const auto menu = PresetMenu::build (processor);

    // Deleting the current preset also drops the user flag, and the bar must show the replacement
    // name without a separate refresh call here.
    bar.handleMenuResult (PresetMenu::deleteId, menu);
    EXPECT_FALSE (qmtest::presetFolder().getChildFile ("Hall.xml").exists());
    EXPECT_EQ (processor.getCurrentPresetName(), "Untitled");
    EXPECT_FALSE (processor.isUserPresetActive());
    EXPECT_EQ (bar.getNameBox().name, "Untitled");
}

TEST_F (MenuResultTest, DeleteActsOnThePresetTheMenuShowed)
{
    qmtest::saveUserPresets (processor, { "Hall", "Room" });
    ASSERT_TRUE (processor.loadUserPreset ("Hall"));
    const auto menu = PresetMenu::build (processor);

    // The host switches presets while the menu is open.
    ASSERT_TRUE (processor.loadUserPreset ("Room"));
    // The name to delete comes from the snapshot, so "Hall" goes. "Room" stays current because the
    // deleted preset is no longer the active one.
    bar.handleMenuResult (PresetMenu::deleteId, menu);

    EXPECT_FALSE (qmtest::presetFolder().getChildFile ("Hall.xml").exists());
    EXPECT_TRUE (qmtest::presetFolder().getChildFile ("Room.xml").existsAsFile());
    EXPECT_EQ (processor.getCurrentPresetName(), "Room");
    EXPECT_TRUE (processor.isUserPresetActive());
}

TEST_F (MenuResultTest, FailedDeleteKeepsTheName)
{
    struct Case
    {
        const char* label;
        // Runs after the menu is built and gets the preset's path, so the delete meets a disk
        // state the menu did not know about.
        std::function<void (const juce::File&)> obstruct;
    };
    // In the second case the path still exists but is a folder, so a bare existence check would
    // not tell it from a preset file.
    const Case cases[] = {
        { "file already gone", [] (const juce::File& f) { f.deleteFile(); } },
        { "a folder in its place", [] (const juce::File& f) { f.deleteFile(); f.createDirectory(); } },
    };

    for (const auto& c : cases)
    {
        // SetUp runs once per test, not once per pass, so each case clears what the previous one
        // left on disk.
        qmtest::clearConfigHome();
        qmtest::saveUserPresets (processor, { "Hall" });
        ASSERT_TRUE (processor.loadUserPreset ("Hall"));
        const auto menu = PresetMenu::build (processor);
        // Read after loading and just before the obstruction, so only the failed delete could move
        // it.
        const int count = processor.getPresetChangeCount();

        c.obstruct (qmtest::presetFolder().getChildFile ("Hall.xml"));
        bar.handleMenuResult (PresetMenu::deleteId, menu);

        EXPECT_EQ (processor.getCurrentPresetName(), "Hall") << c.label;
        EXPECT_TRUE (processor.isUserPresetActive()) << c.label;
        EXPECT_EQ (processor.getPresetChangeCount(), count) << c.label;
    }
}

TEST_F (MenuResultTest, DeleteFromAMenuWithoutUserPresetDoesNothing)
{
    qmtest::saveUserPresets (processor, { "Hall" });
    const auto menu = PresetMenu::build (processor); // factory preset current: Delete disabled
    // The processor now has a preset that could be deleted, but the snapshot's presetToDelete is
    // empty, and that is what the bar must follow.
    ASSERT_TRUE (processor.loadUserPreset ("Hall"));

    bar.handleMenuResult (PresetMenu::deleteId, menu);
    EXPECT_TRUE (qmtest::presetFolder().getChildFile ("Hall.xml").existsAsFile());
    EXPECT_EQ (processor.getCurrentPresetName(), "Hall");
}
TEST_F (MenuResultTest, OpenFolderCreatesTheFolder)
{
    // No file browser is started from a test: with an empty PATH xdg-open is not found.
    const juce::String path = juce::CharPointer_UTF8 (std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "");
    const auto emptyBin = qmtest::configHome().getChildFile ("empty-bin");
    emptyBin.createDirectory();
    // The environment belongs to the whole process, so the old value was copied into a String
    // first; the pointer from getenv may not survive this call.
    setenv ("PATH", emptyBin.getFullPathName().toRawUTF8(), 1);

    ASSERT_FALSE (qmtest::presetFolder().exists());
    // Building the menu does not create the folder, so its presence afterwards is due to the
    // chosen action.
    bar.handleMenuResult (PresetMenu::openFolderId, PresetMenu::build (processor));
    setenv ("PATH", path.toRawUTF8(), 1);

    EXPECT_TRUE (qmtest::presetFolder().isDirectory());
    EXPECT_EQ (processor.getCurrentPresetName(), "Unity");
}
} // namespace

// A preset file copied in by hand whose name sanitising would change ("Café Hall.xml") is, once
// loaded, the preset the bar shows, ticks, deletes and steps from: that very file, never a
// factory preset or another file "Caf Hall.xml".
TEST_F (MenuResultTest, HandCopiedPresetWithAnUnsanitisedNameIsThatVeryFile)
{
    // "Caf Hall" is the decoy: it is the name sanitising would turn the accented one into, so any
    // lookup by sanitised name would hit this file instead.
    qmtest::saveUserPresets (processor, { "Bright", "Caf Hall", "Zeta" });
    // The accented letter is written as its two UTF-8 bytes, so the test does not depend on the
    // source file's encoding. The second escape ends at the space, which is not a hex digit.
    const auto copied = qmtest::presetFolder().getChildFile (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Hall.xml"));
    // Copied on disk because saving through the processor would sanitise the name.
    ASSERT_TRUE (qmtest::presetFolder().getChildFile ("Bright.xml").copyFileTo (copied));
    const juce::String name (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Hall"));

    ASSERT_TRUE (processor.loadUserPreset (name));
    EXPECT_EQ (processor.getCurrentPresetName(), name);
    EXPECT_TRUE (processor.isUserPresetActive());
    bar.refresh();
    EXPECT_EQ (bar.getNameBox().name, name);

    const auto menu = PresetMenu::build (processor);
    const auto ticked = std::find_if (menu.user.begin(), menu.user.end(), [] (const auto& item) { return item.ticked; });
    // Stops the test here if no row is ticked, since the iterator is dereferenced next.
    ASSERT_NE (ticked, menu.user.end());
    EXPECT_EQ (ticked->text, name);
    EXPECT_EQ (menu.presetToDelete, name);

    // Stepping moves to its neighbours in the listed order, not to a factory preset.
    const auto listed = processor.getPresetStore().listUserPresets();
    const int at = listed.indexOf (name);
    ASSERT_GE (at, 0);
    // In name order the preset lies between "Bright" and "Zeta", so a step either way stays among
    // user presets. The modulo below only keeps the index in range.
    bar.step (1);
    EXPECT_TRUE (processor.isUserPresetActive());
    EXPECT_EQ (processor.getCurrentPresetName(), listed[(at + 1) % listed.size()]);
    bar.step (-1);
    EXPECT_EQ (processor.getCurrentPresetName(), name);

    bar.handleMenuResult (PresetMenu::deleteId, PresetMenu::build (processor));
    EXPECT_FALSE (copied.exists());
    // The decoy must survive, which shows that the delete used the exact name.
    EXPECT_TRUE (qmtest::presetFolder().getChildFile ("Caf Hall.xml").existsAsFile());
    EXPECT_EQ (processor.getCurrentPresetName(), "Untitled");
}
