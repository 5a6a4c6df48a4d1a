#pragma once

#include "framework/PlainChoiceParameter.h"

namespace ostrel
{
/** The framework's choice parameter in the crackle remover's argument order (index text before
    the reader). */
using ChoiceParameter = qmfx::PlainChoiceParameter;
} // namespace ostrel
