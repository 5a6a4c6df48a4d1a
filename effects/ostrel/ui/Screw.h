#pragma once

#include "framework/ui/DrawingHelpers.h"

namespace ostrel::ui
{
/** The domed cross-slot screw head of the restoration products' faceplates (light finish on the
    plate corners, dark on nameplates): the framework's screw. */
using qmfx::ui::drawScrew;
} // namespace ostrel::ui
