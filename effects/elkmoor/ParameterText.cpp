/*
 * Writes the breath remover's values as text and reads typed text back. The value readers clean
 * the text first, and where they know words they try those before a number, then clamp the number
 * to the parameter's range. Text that fits nothing gives the caller's fallback.
 */
#include "effects/elkmoor/ParameterText.h"

#include "framework/ParameterText.h"
#include "framework/ValueText.h"

namespace elkmoor
{
using qmfx::startsWithAny;

namespace
{
/** The cleaned text every reader works on: normalised, trailing dots stripped. */
juce::String cleaned (const juce::String& text)
{
    auto s = qmfx::normaliseValueText (text);
    // Without this, "0.1 sec." would fail the check of the unit's ending in parseFadeText.
    while (s.endsWithChar ('.'))
        s = s.dropLastCharacters (1);
    return s;
}

/** A leading number; a positive one typed without "+" means a cut (a bare 10 is -10 dB). */
bool readCut (const juce::String& s, double& n)
{
    if (! qmfx::parseNumber (s, n))
        return false;
    // So "10" and "-10" both read as -10, while "+10" stays positive and the callers clamp it to
    // 0.
    if (n > 0.0 && ! s.startsWithChar ('+'))
        n = -n;
    return true;
}
} // namespace

juce::String formatOneDecimal (float value) { return qmfx::roundedText (value, 1, {}); }
juce::String energyText (float db) { return formatOneDecimal (db) + " dB"; }
juce::String breathText (float value) { return formatOneDecimal (value); }
// The limit is where rounding to one decimal would reach -80.0, so that text never appears.
juce::String reductionText (float db) { return db <= -79.95f ? juce::String ("-Inf") : formatOneDecimal (db) + " dB"; }
juce::String fadeText (float ms) { return formatOneDecimal (ms) + " ms"; }
juce::String monitorModeText (int index) { return index == 1 ? "Breath" : "Voice"; }

float parseEnergyText (const juce::String& text, float fallback)
{
    const auto s = cleaned (text);
    if (startsWithAny (s, { "max", "top" }))
        return 0.0f;
    if (startsWithAny (s, { "min", "bottom" }))
        return -64.0f;
    double n = 0.0;
    return readCut (s, n) ? (float) juce::jlimit (-64.0, 0.0, n) : fallback;
}

float parseBreathText (const juce::String& text, float fallback)
{
    const auto s = cleaned (text);
    if (startsWithAny (s, { "max", "full" }))
        return 100.0f;
    if (startsWithAny (s, { "min", "off", "none" }))
        return 0.0f;
    double n = 0.0;
    return qmfx::parseNumber (s, n) ? (float) juce::jlimit (0.0, 100.0, n) : fallback;
}

float parseReductionText (const juce::String& text, float fallback)
{
    const auto s = cleaned (text);
    // "max" means the most reduction here, hence -80, whereas the energy reader takes it as the
    // top of its range, 0.
    if (s.contains ("inf") || startsWithAny (s, { "off", "full", "max", "remove", "mute" }))
        return -80.0f;
    if (startsWithAny (s, { "none", "zero" }))
        return 0.0f;
    double n = 0.0;
    return readCut (s, n) ? (float) juce::jlimit (-80.0, 0.0, n) : fallback;
}

float parseFadeText (const juce::String& text, float fallback)
{
    const auto s = cleaned (text);
    double n = 0.0;
    if (! qmfx::parseNumber (s, n))
        return fallback;
    // "ms" also ends in "s", so it is excluded explicitly. "0.05 s" becomes 50 ms, "5 ms" and a
    // bare "5" stay 5, and "1 s" is clamped from 1000 to 200.
    const bool seconds = s.endsWith (" s") || s.endsWith ("sec") || (s.endsWith ("s") && ! s.endsWith ("ms"));
    return (float) juce::jlimit (0.1, 200.0, seconds ? n * 1000.0 : n);
}

int parseMonitorText (const juce::String& text, int fallback)
{
    const auto s = cleaned (text);
    // The digit must be the whole text: "10" matches neither mode and gives the fallback.
    if (startsWithAny (s, { "breath", "removed", "diff", "listen" }) || s == "1")
        return 1;
    if (startsWithAny (s, { "voice", "vocal", "audio", "normal" }) || s == "0")
        return 0;
    return fallback;
}
} // namespace elkmoor
