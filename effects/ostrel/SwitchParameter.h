#pragma once

#include "effects/vessarin/KeepOnUnknown.h"

namespace ostrel
{
/** An on/off parameter with the family's switch words: on-words ("on", "yes", "enabled", ...)
    switch it on, off-words ("off", "no", "bypassed", ...) off, whole words only; anything else
    keeps the state. Later products use it under their own namespace. */
class SwitchParameter : public vessarin::KeepOnUnknown<juce::AudioParameterBool>
{
public:
    SwitchParameter (const juce::ParameterID& id, const juce::String& name, bool defaultValue);
};
} // namespace ostrel
