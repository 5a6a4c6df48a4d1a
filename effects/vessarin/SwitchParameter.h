#pragma once

#include "effects/vessarin/KeepOnUnknown.h"

namespace vessarin
{
/** An on/off parameter shown as "On" or "Off" (or the texts given).

    Typed text is read with qmfx::parseSwitchText: on-words ("on", "yes", "1", "enabled", ...)
    switch it on, off-words ("off", "no", "bypass", ...) off, anything else keeps the state.
    JUCE's plain text-to-state attribute reads unreadable text as the default state. */
class SwitchParameter : public KeepOnUnknown<juce::AudioParameterBool>
{
public:
    SwitchParameter (const juce::ParameterID& parameterId,
                     const juce::String& parameterName,
                     bool defaultOn,
                     const juce::String& onText = "On",
                     const juce::String& offText = "Off");
};
} // namespace vessarin
