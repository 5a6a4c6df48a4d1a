#pragma once

#include "framework/ui/CreamKnob.h"

namespace merrowk::ui
{
/** The cream rotary knob (the framework's), whose pointer handling the family's knobs share. */
using CreamKnob = qmfx::ui::CreamKnob;
} // namespace merrowk::ui
