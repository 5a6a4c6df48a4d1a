/*
 * Builds an on/off parameter whose two text paths share one switch reader. Text typed for the
 * parameter passes through makeTypedReader, which can answer "unknown" as not-a-number; JUCE's
 * attribute from makeAttributes has to answer a plain state, so it settles on the default. Both
 * take their reader from orDefault.
 */
#include "framework/SwitchParameter.h"

#include "framework/ValueText.h"

namespace qmfx
{
namespace
{
SwitchParameter::SwitchReader orDefault (SwitchParameter::SwitchReader reader)
{
    // An empty std::function throws when called, so the choice is made here, before a lambda
    // captures the reader.
    if (reader != nullptr)
        return reader;
    return [] (const juce::String& text, int fallback) { return parseSwitchText (text, fallback); };
}

juce::AudioParameterBoolAttributes makeAttributes (const juce::String& onText,
                                                   const juce::String& offText,
                                                   bool defaultOn,
                                                   const SwitchParameter::SwitchReader& reader)
{
    return juce::AudioParameterBoolAttributes()
        .withStringFromValueFunction ([onText, offText] (bool on, int) { return on ? onText : offText; })
        .withValueFromStringFunction ([reader, defaultOn] (const juce::String& text)
                                      { return reader (text, defaultOn ? 1 : 0) == 1; });
}

TextReader makeTypedReader (SwitchParameter::SwitchReader reader)
{
    return [reader = std::move (reader)] (const juce::String& text, float)
    {
        // The fallback -1 lies outside the two states, so unknown text stays distinct from off:
        // "off" gives 0 and then 0.0, "maybe" gives -1 and then not-a-number.
        const int state = reader (text, -1);
        return state < 0 ? std::nanf ("") : (float) (state > 0 ? 1 : 0);
    };
}
} // namespace

// switchReader is copied for both uses: argument evaluation order is unspecified, so a move could
// empty it before the other use.
SwitchParameter::SwitchParameter (const juce::ParameterID& parameterId,
                                  const juce::String& parameterName,
                                  bool defaultOn,
                                  const juce::String& onText,
                                  const juce::String& offText,
                                  SwitchReader switchReader)
    : KeepOnUnknown<juce::AudioParameterBool> (makeTypedReader (orDefault (switchReader)),
                                               parameterId,
                                               parameterName,
                                               defaultOn,
                                               makeAttributes (onText, offText, defaultOn, orDefault (switchReader)))
{
}
} // namespace qmfx
