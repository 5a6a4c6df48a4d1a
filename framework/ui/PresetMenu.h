#pragma once

#include "framework/PresetHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace qmfx::ui
{
/** The preset bar's menu as data: what it lists, which entries are ticked or enabled, and the
    user-preset names and the preset to delete as they were when the menu was built. The bar
    shows it with toPopupMenu and acts on the chosen id against this same record, so a result
    that arrives after the processor changed still refers to what the user saw. */
struct PresetMenu
{
    static constexpr int noUserPresetsId = 100;
    static constexpr int firstUserPresetId = 101;
    static constexpr int saveAsId = 1000;
    static constexpr int deleteId = 1001;
    static constexpr int openFolderId = 1002;

    struct Item
    {
        int id = 0;
        juce::String text;
        bool enabled = true;
        bool ticked = false;
    };

    /** Submenu "Factory": ids 1..N. */
    std::vector<Item> factory;
    /** Submenu "User": ids 101 + i, or the disabled "No user presets yet". */
    std::vector<Item> user;
    /** After a separator: "Save As...", Delete, "Open Folder". */
    std::vector<Item> actions;

    /** The user-preset names listed in the menu, in menu order. */
    juce::StringArray userNames;
    /** The user preset the Delete entry names; empty when no user preset was active. */
    juce::String presetToDelete;

    /** Builds the menu from the host's state and the store's user-preset list. */
    static PresetMenu build (const PresetHost& host);

    juce::PopupMenu toPopupMenu() const;
};
} // namespace qmfx::ui
