#pragma once

#include "framework/ui/ParamControl.h"

namespace qmfx::ui
{
/** The family's toggle click for lamp buttons, rockers and levers: a value above 0.5 becomes 0,
    any other 1, sent as one complete gesture. Message thread. */
void toggleClick (ParamControl& control);
} // namespace qmfx::ui
