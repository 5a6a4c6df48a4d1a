/*
 * Turns the crackle remover's control values into text and typed text back into values. Both
 * readers normalise the text first, try the known words, then digits, and hand back the caller's
 * fallback when nothing matches.
 */
#include "effects/ostrel/ParameterText.h"

#include "framework/ParameterText.h"
#include "framework/ValueText.h"


namespace ostrel
{
using qmfx::startsWithAny;

juce::String amountToText (float value)
{
    return qmfx::roundedText (value, 1, {});
}

float textToAmount (const juce::String& text, float fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    if (startsWithAny (t, { "max", "full" }))
        return 100.0f;
    if (startsWithAny (t, { "off", "min", "none" }))
        return 0.0f;
    // Out-of-range numbers are clamped, not refused: "250" gives 100, while text without a number
    // leaves the fallback.
    double v = 0.0;
    if (qmfx::parseNumber (t, v))
        return (float) juce::jlimit (0.0, 100.0, v);
    return fallback;
}

int textToMonitorMode (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    // The digit must be the whole text, so "10" matches neither mode and gives the fallback.
    if (startsWithAny (t, { "diff", "removed", "crackle", "listen" }) || t == "1")
        return 1;
    if (startsWithAny (t, { "audio", "normal", "out", "clean" }) || t == "0")
        return 0;
    return fallback;
}
} // namespace ostrel
