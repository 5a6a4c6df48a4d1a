#pragma once

#include "framework/ui/KnobTravel.h"

namespace vessarin::ui
{
// The knob's travel law (the framework's).
using qmfx::ui::travelToAngle;
using qmfx::ui::travelToValue;
using qmfx::ui::valueToTravel;
} // namespace vessarin::ui
