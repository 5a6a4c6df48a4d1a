#pragma once

#include "framework/ui/ChromeLever.h"

namespace vessarin::ui
{
/** The reverb's toggle lever (the framework's chrome lever). */
using ChromeLever = qmfx::ui::ChromeLever;
} // namespace vessarin::ui
