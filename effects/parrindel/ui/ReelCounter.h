#pragma once

#include "framework/ui/ReelCounter.h"

namespace parrindel::ui
{
/** The limiter's drum counters: the framework's counter in its default look. */
using ReelCounter = qmfx::ui::ReelCounter;
} // namespace parrindel::ui
