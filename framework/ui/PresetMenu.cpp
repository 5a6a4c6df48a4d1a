/*
 * Reads the host and its store once into plain item lists, from which the popup is then made.
 * build copies the names it saw beside the items, so a chosen id can be turned back into a preset
 * without asking the host again.
 */
#include "framework/ui/PresetMenu.h"

namespace qmfx::ui
{
namespace
{
void addItems (juce::PopupMenu& menu, const std::vector<PresetMenu::Item>& items)
{
    for (const auto& item : items)
        menu.addItem (item.id, item.text, item.enabled, item.ticked);
}
} // namespace

PresetMenu PresetMenu::build (const PresetHost& host)
{
    PresetMenu menu;
    const bool userActive = host.isUserPresetActive();
    const auto currentName = host.getCurrentPresetName();

    const int numFactory = host.getNumFactoryPresets();
    const int currentFactory = host.getCurrentFactoryIndex();
    // Ids start at 1 because a popup menu returns 0 when it is dismissed.
    for (int i = 0; i < numFactory; ++i)
        menu.factory.push_back ({ i + 1, host.getFactoryPresetName (i), true,
                                  ! userActive && i == currentFactory });

    menu.userNames = host.getPresetStore().listUserPresets();
    // An id maps back as userNames[id - firstUserPresetId], so 103 is the third name; items and
    // names must keep one order.
    for (int i = 0; i < menu.userNames.size(); ++i)
        menu.user.push_back ({ firstUserPresetId + i, menu.userNames[i], true,
                               userActive && menu.userNames[i] == currentName });
    if (menu.userNames.isEmpty())
        menu.user.push_back ({ noUserPresetsId, "No user presets yet", false, false });

    menu.actions.push_back ({ saveAsId, "Save As...", true, false });
    if (userActive)
    {
        // Stored with the label, so the deletion can use the very name shown.
        menu.presetToDelete = currentName;
        menu.actions.push_back ({ deleteId, "Delete \"" + currentName + "\"", true, false });
    }
    else
    {
        menu.actions.push_back ({ deleteId, "Delete", false, false });
    }
    menu.actions.push_back ({ openFolderId, "Open Folder", true, false });
    return menu;
}

juce::PopupMenu PresetMenu::toPopupMenu() const
{
    juce::PopupMenu factoryMenu, userMenu, menu;
    addItems (factoryMenu, factory);
    addItems (userMenu, user);

    menu.addSubMenu ("Factory", factoryMenu);
    menu.addSubMenu ("User", userMenu);
    menu.addSeparator();
    addItems (menu, actions);
    return menu;
}
} // namespace qmfx::ui
