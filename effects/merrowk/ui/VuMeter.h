#pragma once

#include "framework/ui/VuMeter.h"

namespace merrowk::ui
{
/** The backlit VU meter (the framework's; its dial is this compressor's). */
using VuMeter = qmfx::ui::VuMeter;
} // namespace merrowk::ui
