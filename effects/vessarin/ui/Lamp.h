#pragma once

#include "framework/ui/JewelLamp.h"

namespace vessarin::ui
{
/** The reverb's jewel lamp (the framework's). */
using Lamp = qmfx::ui::JewelLamp;
} // namespace vessarin::ui
