#pragma once

#include "framework/ui/BezelLamp.h"

namespace gorvath::ui
{
/** The hum remover's lamp is the framework's BezelLamp, which it first had. */
using Lamp = qmfx::ui::BezelLamp;
} // namespace gorvath::ui
