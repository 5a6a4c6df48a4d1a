#pragma once

#include "framework/DynamicsTexts.h"

/** The multiband compressor's value texts and typed-text readers live in the framework, where later
    effects read them too; here they keep their product names (tavrik::decibelText, ...). */
namespace tavrik
{
using namespace qmfx::dynamics;
} // namespace tavrik
