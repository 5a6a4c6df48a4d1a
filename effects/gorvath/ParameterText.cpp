/*
 * Turns parameter values into display text and typed text back into values. The number readers
 * normalise the text, parse a number, drop or force its sign and clamp it to the range. The choice
 * readers look for known words first and answer an index. Nothing here keeps state, and unreadable
 * text gives the caller's fallback.
 */
#include "effects/gorvath/ParameterText.h"

#include "framework/ParameterText.h"
#include "framework/ValueText.h"

#include <cmath>

namespace gorvath
{
using qmfx::startsWithAny;

namespace
{
juce::String trimmedDots (const juce::String& text)
{
    // Trailing dots go so that "max." or "24." reads like the same text without them.
    auto t = qmfx::normaliseValueText (text);
    while (t.endsWithChar ('.'))
        t = t.dropLastCharacters (1);
    return t;
}

// Matches the whole text, unlike startsWithAny(), which accepts any continuation.
bool isAny (const juce::String& t, std::initializer_list<const char*> words)
{
    for (auto* w : words)
        if (t == w)
            return true;
    return false;
}
} // namespace

juce::String oneDecimalText (double value) { return qmfx::roundedText ((float) value, 1, {}); }
juce::String frequencyText (float value) { return qmfx::roundedText (value, 1, "Hz"); }
juce::String qText (float value) { return qmfx::roundedText (value, 1, {}); }
juce::String decibelText (float value) { return qmfx::roundedText (value, 1, "dB"); }
juce::String slopeText (int index) { return index == 1 ? "24 dB/oct" : "12 dB/oct"; }
// An index outside the known ones gets the text of index 0, here and in the slope and monitor
// texts.
juce::String linkText (int index) { return index == 2 ? "Linked" : index == 1 ? "Odd Even" : "Unlinked"; }
juce::String monitorText (int index) { return index == 1 ? "Inverse" : "Audio"; }

float parseFrequency (const juce::String& text, float fallback, float low, float high)
{
    const auto t = qmfx::normaliseValueText (text);
    double v = 0.0;
    if (! qmfx::parseNumber (t, v))
        return fallback;
    // Strips the leading number to leave the unit. "0.05k" leaves "k" and becomes 50 Hz; "50 hz"
    // leaves "hz" and stays 50.
    const auto unit = t.trimCharactersAtStart ("+-0123456789., ").trim();
    if (unit.startsWith ("k"))
        v *= 1000.0;
    // The sign is ignored and the range applied last: "1k" is 1000, which the hum frequency holds
    // at 400.
    return juce::jlimit (low, high, (float) std::abs (v));
}

float parseHighPassFrequency (const juce::String& text, float fallback)
{
    return parseFrequency (text, fallback, 4.0f, 100.0f);
}

float parseHumFrequency (const juce::String& text, float fallback)
{
    return parseFrequency (text, fallback, 20.0f, 400.0f);
}

float parseQ (const juce::String& text, float fallback)
{
    double v = 0.0;
    if (! qmfx::parseNumber (qmfx::normaliseValueText (text), v))
        return fallback;
    return juce::jlimit (3.0f, 60.0f, (float) std::abs (v));
}

float parseInputGain (const juce::String& text, float fallback)
{
    double v = 0.0;
    if (! qmfx::parseNumber (qmfx::normaliseValueText (text), v))
        return fallback;
    // Gain here only lowers the level, so "12" and "-12" both give -12 dB, and "80" is held at
    // -50.
    return juce::jlimit (-50.0f, 0.0f, (float) -std::abs (v));
}

float parseCut (const juce::String& text, float fallback)
{
    const auto t = trimmedDots (text);
    // Words are tried before numbers: "full" means the deepest cut, -60 dB, and "off" means 0 dB.
    if (startsWithAny (t, { "max", "full" }))
        return -60.0f;
    if (startsWithAny (t, { "off", "none", "no cut" }))
        return 0.0f;
    double v = 0.0;
    if (! qmfx::parseNumber (t, v))
        return fallback;
    return juce::jlimit (-60.0f, 0.0f, (float) -std::abs (v));
}

int parseSlope (const juce::String& text, int fallback)
{
    const auto t = trimmedDots (text);
    if (startsWithAny (t, { "mod", "gentle", "soft" }))
        return 0;
    if (startsWithAny (t, { "steep", "hard", "sharp" }))
        return 1;
    double v = 0.0;
    if (! qmfx::parseNumber (t, v))
        return fallback;
    // Exactly 0 and 1 are read as choice indexes. Without the test, 1 would count as a slope, lie
    // nearer to 12 than to 24 and give index 0. As slopes, 16 gives 0 and 18 gives 1.
    const auto m = std::abs (v);
    if (m == 0.0)
        return 0;
    if (m == 1.0)
        return 1;
    // Nearest of 12 and 24 in log terms: the boundary is sqrt(12 x 24), about 16.97.
    return std::abs (std::log (m / 12.0)) > std::abs (std::log (m / 24.0)) ? 1 : 0;
}

int parseLink (const juce::String& text, int fallback)
{
    auto t = qmfx::normaliseValueText (text);
    // With separators removed, "Odd / Even" and "odd-even" read alike. Digits and short words such
    // as "on" must match whole, so "12" is not taken for mode 1 and falls back.
    t = t.removeCharacters (" -_/.");
    if (t.startsWith ("un") || isAny (t, { "off", "none", "0" }))
        return 0;
    if (startsWithAny (t, { "odd", "even" }) || t == "1")
        return 1;
    if (startsWithAny (t, { "link", "all" }) || isAny (t, { "on", "2" }))
        return 2;
    return fallback;
}

int parseMonitor (const juce::String& text, int fallback)
{
    const auto t = trimmedDots (text);
    // "1" and "0" are accepted only as the whole text; the words may be followed by anything.
    if (startsWithAny (t, { "inv", "find", "listen", "boost" }) || t == "1")
        return 1;
    if (startsWithAny (t, { "audio", "normal", "out", "clean" }) || t == "0")
        return 0;
    return fallback;
}
} // namespace gorvath
