#pragma once

#include "framework/ui/VuBallistics.h"

namespace merrowk::ui
{
// The VU scale and needle model (the framework's).
using qmfx::ui::needleAngle;
using qmfx::ui::needleTip;
using qmfx::ui::vuFraction;
using VuBallistics = qmfx::ui::VuBallistics;
} // namespace merrowk::ui
