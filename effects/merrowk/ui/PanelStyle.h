#pragma once

#include "framework/ui/PanelStyle.h"

namespace merrowk::ui
{
// The panel's colours and fills (the framework's cream-knob panel style).
using namespace qmfx::ui::panel;
} // namespace merrowk::ui
