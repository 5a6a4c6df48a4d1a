#pragma once

#include "framework/SwitchParameter.h"

namespace ostrel
{
/** The framework's switch with the library's "On"/"Off" texts and the suite's switch words. */
class SwitchParameter : public qmfx::SwitchParameter
{
public:
    SwitchParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultValue)
        : qmfx::SwitchParameter (parameterId, parameterName, defaultValue)
    {
    }
};
} // namespace ostrel
