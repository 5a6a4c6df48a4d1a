#pragma once

#include "framework/ui/RecessedBadge.h"

namespace merrowk::ui
{
// The recessed maker badge (the framework's).
using qmfx::ui::drawChromeBadge;
using qmfx::ui::drawRecessedBadge;
using qmfx::ui::placedMark;
} // namespace merrowk::ui
