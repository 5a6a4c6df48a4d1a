/*
 * Turns plain parameter values into display text and typed text back into plain values. The
 * writers build on formatNumber and withSuffix; the readers take the number from qmfx::parseNumber
 * and then look for a unit in the normalised text. Apart from the word "off" in readLevel, text
 * without a readable number gives NaN, which callers must test for.
 */
#include "effects/vessarin/ParameterText.h"

#include "framework/ValueText.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace vessarin
{
namespace
{
float notANumber() noexcept { return std::nanf (""); }

// A long run of digits can exceed float's range; saturate rather than overflow the conversion.
float narrow (double value) noexcept
{
    constexpr double largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, value);
}

juce::String formatNumber (double value, int decimals)
{
    std::ostringstream out;
    // The classic locale keeps "." as the decimal mark whatever the program's global locale is.
    out.imbue (std::locale::classic());
    // Zero decimals does not mean a whole number: 33.3333 prints "33.3333" and 1234567 prints
    // "1.23457e+06".
    if (decimals > 0)
        out << std::fixed << std::setprecision (decimals);
    else
        out << std::setprecision (6); // general format, as "%g"
    out << value;
    return juce::String (out.str());
}

juce::String withSuffix (juce::String number, const juce::String& suffix)
{
    return suffix.isEmpty() ? number : number + " " + suffix;
}
} // namespace

juce::String numberText (float value, int decimals, const juce::String& suffix)
{
    return withSuffix (formatNumber ((double) value, decimals), suffix);
}

juce::String millisecondsText (float ms) { return numberText (ms, 1, "ms"); }

juce::String secondsText (float seconds) { return numberText (seconds, 2, "s"); }

juce::String levelText (float db, float offDb)
{
    // The floor itself counts as off: with offDb at -40, -40 gives "Off" and -39.5 gives "-39.5
    // dB".
    if (db <= offDb)
        return "Off";
    return numberText (db, 1, "dB");
}

juce::String frequencyText (float hz)
{
    // The test uses the unrounded value: 1000 gives "1.00 kHz", while 999.6 gives "1000 Hz".
    if (hz >= 1000.0f)
        return withSuffix (formatNumber ((double) hz / 1000.0, 2), "kHz");
    // nearbyint in the default rounding mode: ties go to the even neighbour.
    return withSuffix (juce::String ((juce::int64) std::nearbyint ((double) hz)), "Hz");
}

float readNumber (const juce::String& text)
{
    double value = 0.0;
    return qmfx::parseNumber (text, value) ? narrow (value) : notANumber();
}

float readMilliseconds (const juce::String& text)
{
    double value = 0.0;
    if (! qmfx::parseNumber (text, value))
        return notANumber();

    const auto t = qmfx::normaliseValueText (text);
    // Text ending in "ms" also ends in "s", hence both tests: "0.5 s" gives 500, "20 ms" and a
    // bare "20" give 20.
    if (t.endsWith ("s") && ! t.endsWith ("ms"))
        value *= 1000.0;
    return narrow (value);
}

float readSeconds (const juce::String& text)
{
    double value = 0.0;
    if (! qmfx::parseNumber (text, value))
        return notANumber();

    if (qmfx::normaliseValueText (text).contains ("ms"))
        value /= 1000.0;
    return narrow (value);
}

float readLevel (const juce::String& text, float offDb)
{
    if (qmfx::normaliseValueText (text).startsWith ("off"))
        return offDb;
    return readNumber (text);
}

float readFrequency (const juce::String& text)
{
    double value = 0.0;
    if (! qmfx::parseNumber (text, value))
        return notANumber();

    // A "k" anywhere is enough, so "2.5k" and "2.5 khz" both give 2500.
    if (qmfx::normaliseValueText (text).containsChar ('k'))
        value *= 1000.0;
    return narrow (value);
}
} // namespace vessarin
