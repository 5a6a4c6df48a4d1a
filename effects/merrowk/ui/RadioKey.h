#pragma once

#include "framework/ui/RadioKey.h"

namespace merrowk::ui
{
/** The illuminated radio key (the framework's). */
using RadioKey = qmfx::ui::RadioKey;
} // namespace merrowk::ui
