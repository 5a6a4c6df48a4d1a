#pragma once

#include "framework/ui/LensButton.h"

namespace gorvath::ui
{
/** The hum remover's litbutton is the framework's LensButton, which it first had. */
using LitButton = qmfx::ui::LensButton;
} // namespace gorvath::ui
