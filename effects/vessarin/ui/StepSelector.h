#pragma once

#include "framework/ui/StepSelector.h"

namespace vessarin::ui
{
/** The reverb's stepped selector (the framework's). */
using StepSelector = qmfx::ui::StepSelector;
} // namespace vessarin::ui
