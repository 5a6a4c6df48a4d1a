#pragma once

#include "framework/KeepOnUnknown.h"

namespace qmfx
{
/** An on/off parameter shown as "On" or "Off" (or the texts given).

    Typed text is read by the switch reader with fallback -1: 1 switches on, 0 off, a negative
    answer keeps the state. The default reader is qmfx::parseSwitchText (on-words "on", "yes",
    "1", "enabled", ...; off-words "off", "no", "bypass", ...); a product with words of its own
    ("fade out", "ext") passes its reader. JUCE's own text-to-state attribute reads unreadable
    text as the default state. */
class SwitchParameter : public KeepOnUnknown<juce::AudioParameterBool>
{
public:
    /** Text to 1 (on) or 0 (off); answers `fallback` for other text. */
    using SwitchReader = std::function<int (const juce::String& text, int fallback)>;

    SwitchParameter (const juce::ParameterID& parameterId,
                     const juce::String& parameterName,
                     bool defaultOn,
                     const juce::String& onText = "On",
                     const juce::String& offText = "Off",
                     SwitchReader switchReader = nullptr);
};
} // namespace qmfx
