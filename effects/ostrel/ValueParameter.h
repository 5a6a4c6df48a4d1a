#pragma once

#include "framework/PlainValueParameter.h"

namespace ostrel
{
/** The framework's value parameter in the crackle remover's argument order (label before the
    text functions). The hum and breath removers use it under their own namespaces. */
using ValueParameter = qmfx::PlainValueParameter;
} // namespace ostrel
