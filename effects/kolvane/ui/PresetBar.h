#pragma once

#include "framework/ui/PresetBar.h"

namespace kolvane::ui
{
/** The dynamic equalizer's preset bar is the framework's (menu, stepping, naming, saving, deleting,
    bypass, refresh and button visibility all its own) in the product's style. */
using PresetBar = qmfx::ui::PresetBar;

/** 24 px type; arrows at 10 and 44, the name box (and editor) at 84, 480 wide, SAVE and CANCEL or
    SIZE RESET and BYPASS after it; the title always whole at the right; the menu mark 19 px in. */
qmfx::ui::PresetBarStyle presetBarStyle();
} // namespace kolvane::ui
