/*
 * Builds an on/off parameter on KeepOnUnknown with two readings of typed text that differ in one
 * point, the answer to unreadable words: readSwitch reports them as NaN, while the attribute made
 * by makeAttributes turns them into the default state.
 */
#include "effects/vessarin/SwitchParameter.h"

#include "framework/ValueText.h"

namespace vessarin
{
namespace
{
juce::AudioParameterBoolAttributes makeAttributes (const juce::String& onText, const juce::String& offText, bool defaultOn)
{
    return juce::AudioParameterBoolAttributes()
        .withStringFromValueFunction ([onText, offText] (bool on, int) { return on ? onText : offText; })
        .withValueFromStringFunction ([defaultOn] (const juce::String& text)
                                      { return qmfx::parseSwitchText (text, defaultOn ? 1 : 0) == 1; });
}

float readSwitch (const juce::String& text)
{
    // The fallback of -1 lies outside the two states, so it marks text that is neither an on-word
    // nor an off-word and becomes NaN; off gives 0.0f and on gives 1.0f.
    const int state = qmfx::parseSwitchText (text, -1);
    return state < 0 ? std::nanf ("") : (float) state;
}
} // namespace

SwitchParameter::SwitchParameter (const juce::ParameterID& parameterId,
                                  const juce::String& parameterName,
                                  bool defaultOn,
                                  const juce::String& onText,
                                  const juce::String& offText)
    : KeepOnUnknown<juce::AudioParameterBool> (readSwitch,
                                               parameterId,
                                               parameterName,
                                               defaultOn,
                                               makeAttributes (onText, offText, defaultOn))
{
}
} // namespace vessarin
