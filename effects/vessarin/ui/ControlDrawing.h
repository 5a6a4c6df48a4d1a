#pragma once

#include "framework/ui/ChromeDrawing.h"

namespace vessarin::ui
{
// The reverb's knob and lever drawing (the framework's chrome drawing).
namespace palette = qmfx::ui::chromePalette;
using qmfx::ui::alphaByte;
using qmfx::ui::brightenedBy;
using qmfx::ui::chromeGradient;
using qmfx::ui::darkenedBy;
using qmfx::ui::drawKnobBody;
using qmfx::ui::drawKnobPointer;
using qmfx::ui::drawLever;
using qmfx::ui::drawLeverBase;
} // namespace vessarin::ui
