#include "effects/ostrel/SwitchParameter.h"

#include "framework/ValueText.h"

#include <cmath>

namespace ostrel
{
SwitchParameter::SwitchParameter (const juce::ParameterID& id, const juce::String& parameterName, bool defaultValue)
    : KeepOnUnknown (
        [] (const juce::String& text) {
            const auto state = qmfx::parseSwitchText (text, -1);
            return state < 0 ? std::nanf ("") : (float) state;
        },
        id, parameterName, defaultValue)
{
}
} // namespace ostrel
