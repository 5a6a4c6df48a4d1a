/*
 * Builds a JUCE float parameter, adapting a pair of text converters to the callbacks its
 * attributes expect.
 */
#include "framework/FloatParameter.h"

namespace qmfx
{
std::unique_ptr<juce::AudioParameterFloat> floatParam (const juce::String& id, const juce::String& name,
                                                       juce::NormalisableRange<float> range, float defaultValue,
                                                       const juce::String& label, std::function<juce::String (float)> valueToText,
                                                       std::function<float (const juce::String&)> textToValue)
{
    // Each callback holds its own copy of the converter, so the caller's objects need not outlive
    // this call. Both converters must be set, because calling an empty std::function throws.
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, 1 }, name, range, defaultValue,
        juce::AudioParameterFloatAttributes()
            .withLabel (label)
            .withStringFromValueFunction ([valueToText] (float v, int) { return valueToText (v); })
            .withValueFromStringFunction ([textToValue] (const juce::String& text) { return textToValue (text); }));
}
} // namespace qmfx
