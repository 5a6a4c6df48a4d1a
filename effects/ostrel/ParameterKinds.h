#pragma once

#include "framework/ParameterKinds.h"

/** The crackle remover's parameter kinds: the framework's, in the argument order its table is
    written in (texts before readers, the label before both). The hum and breath removers take the
    same kinds from the framework. */
namespace ostrel
{
using ChoiceParameter = qmfx::TextChoiceParameter;
using SwitchParameter = qmfx::SwitchParameter;
using ValueParameter = qmfx::LabelledValueParameter;
} // namespace ostrel
