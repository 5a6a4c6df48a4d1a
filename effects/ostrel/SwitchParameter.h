#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace ostrel
{
/** An on/off parameter with the library's "On"/"Off" texts. Typed on-words ("on", "yes", "1",
    "enabled", ...) switch it on and off-words ("off", "no", "bypass", ...) off, whole words only;
    any other text keeps the state. */
class SwitchParameter : public juce::AudioParameterBool
{
public:
    SwitchParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultValue);

    float getValueForText (const juce::String& text) const override;
};
} // namespace ostrel
