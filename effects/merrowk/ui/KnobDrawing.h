#pragma once

#include "framework/ui/CreamKnobDrawing.h"

namespace merrowk::ui
{
// The cream knob's drawing (the framework's).
using namespace qmfx::ui::cream;
} // namespace merrowk::ui
