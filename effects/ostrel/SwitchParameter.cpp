/*
 * Reads typed switch text as 1 or 0 for the host.
 */
#include "effects/ostrel/SwitchParameter.h"

#include "framework/ValueText.h"

namespace ostrel
{
SwitchParameter::SwitchParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultValue)
    : juce::AudioParameterBool (parameterId, parameterName, defaultValue)
{
}

float SwitchParameter::getValueForText (const juce::String& text) const
{
    // Here -1 marks unreadable text, which then returns the present state, so a typing mistake
    // changes nothing.
    const int state = qmfx::parseSwitchText (text, -1);
    if (state < 0)
        return get() ? 1.0f : 0.0f;
    return (float) state;
}
} // namespace ostrel
