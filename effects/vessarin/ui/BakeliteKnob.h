#pragma once

#include "framework/ui/BakeliteKnob.h"

namespace vessarin::ui
{
/** The reverb's rotary knob (the framework's bakelite knob). */
using BakeliteKnob = qmfx::ui::BakeliteKnob;
} // namespace vessarin::ui
