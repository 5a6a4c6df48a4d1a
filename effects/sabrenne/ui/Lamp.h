#pragma once

#include "framework/ui/GlassLamp.h"

namespace sabrenne::ui
{
/** The flanger's round indicator lamp (power and clip): the framework's glass lamp, with its
    default look (white to steel bezel, glass at 0.68 of the bezel, glow to 2.4 times it). */
using Lamp = qmfx::ui::GlassLamp;
} // namespace sabrenne::ui
