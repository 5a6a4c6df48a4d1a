/*
 * Turns parameter values into display text, reads typed text back into values, and builds the
 * stepped and logarithmic ranges that map values to 0..1. The writers share one locale-independent
 * formatter. The readers parse the number in double precision, scale it by any unit found in the
 * text and only then narrow it to float, with NaN marking text that holds no number.
 */
#include "framework/ParameterText.h"

#include "framework/ValueText.h"

#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace qmfx
{
namespace
{
// The "could not read" answer; callers must test it with std::isnan, as NaN compares unequal even
// to itself.
float notANumber() noexcept { return std::nanf (""); }

// A long run of digits can exceed float's range; saturate rather than overflow the conversion.
float narrow (double value) noexcept
{
    constexpr double largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, value);
}

juce::String formatNumber (double value, int decimals, bool fixed = false)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    // `fixed` matters only at 0 decimals: without it 37.5 keeps its fraction, with it a whole
    // number is printed.
    if (decimals > 0 || fixed)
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

juce::String roundedText (float value, int decimals, const juce::String& suffix)
{
    const double step = std::pow (10.0, (double) juce::jmax (0, decimals));
    double rounded = std::round ((double) value * step) / step; // std::round: halves away from zero
    // Non-zero results are at least 1 / step in size, so this catches only zero. It matters for
    // negative zero: -0.04 at 1 decimal becomes -0.4, rounds to -0 and would print a minus sign.
    if (std::abs (rounded) < 0.5 / step)
        rounded = 0.0;
    return withSuffix (formatNumber (rounded, juce::jmax (0, decimals), true), suffix);
}

juce::String signedTenthsText (float value, const juce::String& suffix)
{
    // 3.46 becomes 34.6 tenths, rounds to 35 and prints as "+3.5"; negative values bring their own
    // sign.
    const double a = std::round ((double) value / 0.1) * 0.1;
    if (std::abs (a) < 0.05)
        return "0.0" + suffix;
    return (a > 0.0 ? "+" : "") + juce::String (a, 1) + suffix;
}

juce::String millisecondsText (float ms) { return numberText (ms, 1, "ms"); }

juce::String secondsText (float seconds) { return numberText (seconds, 2, "s"); }

juce::String levelText (float db, float offDb)
{
    if (db <= offDb)
        return "Off";
    return numberText (db, 1, "dB");
}

juce::String frequencyText (float hz)
{
    // The unit is chosen from the unrounded value, so 999.7 stays in the hertz branch although it
    // rounds to 1000.
    if (hz >= 1000.0f)
        return withSuffix (formatNumber ((double) hz / 1000.0, 2), "kHz");
    // nearbyint in the default rounding mode: ties go to the even neighbour.
    return withSuffix (juce::String ((juce::int64) std::nearbyint ((double) hz)), "Hz");
}

float readNumber (const juce::String& text)
{
    double value = 0.0;
    return parseNumber (text, value) ? narrow (value) : notANumber();
}

float readMilliseconds (const juce::String& text)
{
    double value = 0.0;
    if (! parseNumber (text, value))
        return notANumber();

    const auto t = normaliseValueText (text);
    // "ms" also ends in "s" and has to be ruled out; a bare number counts as milliseconds.
    if (t.endsWith ("s") && ! t.endsWith ("ms"))
        value *= 1000.0;
    return narrow (value);
}

float readSeconds (const juce::String& text)
{
    double value = 0.0;
    if (! parseNumber (text, value))
        return notANumber();

    if (normaliseValueText (text).contains ("ms"))
        value /= 1000.0;
    return narrow (value);
}

float readLevel (const juce::String& text, float offDb)
{
    // Tested before parsing, since "off" holds no number and would otherwise read as NaN.
    if (normaliseValueText (text).startsWith ("off"))
        return offDb;
    return readNumber (text);
}

float readFrequency (const juce::String& text)
{
    double value = 0.0;
    if (! parseNumber (text, value))
        return notANumber();

    if (normaliseValueText (text).containsChar ('k'))
        value *= 1000.0;
    return narrow (value);
}
// Grid points are counted from zero, not from `start`, and clamping comes after snapping. With
// 1..10 and step 3, 5 snaps to 6, while 1.2 snaps to 0 and is clamped to 1. `start` and `end` must
// differ, as the mapping to 0..1 divides by their distance.
juce::NormalisableRange<float> steppedRange (float start, float end, double step)
{
    if (step <= 0)
        return { start, end };
    return { start,
             end,
             [] (float s, float e, float t) { return s + (e - s) * juce::jlimit (0.0f, 1.0f, t); },
             [] (float s, float e, float v) { return juce::jlimit (0.0f, 1.0f, (v - s) / (e - s)); },
             [step] (float s, float e, float v) { return juce::jlimit (s, e, (float) (std::round ((double) v / step) * step)); } };
}

juce::NormalisableRange<float> logRange (float start, float end, float interval)
{
    if (interval <= 0.0f)
        return logRange (start, end, SnapFunction {});
    return logRange (start, end, [interval] (double v) { return std::round (v / (double) interval) * (double) interval; });
}

// Both ends must be positive and different, because the mapping uses the logarithm of their ratio.
// For 20..20000 the proportion 0.5 gives 20 * 1000^0.5, about 632.
juce::NormalisableRange<float> logRange (float start, float end, SnapFunction snapValue, bool legaliseFromProportion)
{
    std::function<float (float, float, float)> snap;
    if (snapValue != nullptr)
        snap = [snapValue] (float s, float e, float v) { return (float) juce::jlimit ((double) s, (double) e, snapValue ((double) v)); };

    // Left empty without the flag, so converting from a proportion gives the raw curve value and
    // only snapToLegalValue applies the product's rule.
    const SnapFunction fromProportionSnap = legaliseFromProportion ? snapValue : SnapFunction {};
    return { start,
             end,
             [fromProportionSnap] (float s, float e, float x)
             {
                 const double t = juce::jlimit (0.0, 1.0, (double) x);
                 const double v = (double) s * std::pow ((double) e / (double) s, t);
                 return (float) (fromProportionSnap != nullptr ? juce::jlimit ((double) s, (double) e, fromProportionSnap (v)) : v);
             },
             [] (float s, float e, float v)
             {
                 // Clamping first keeps the logarithm finite for a value of zero or below.
                 const double clamped = juce::jlimit ((double) s, (double) e, (double) v);
                 return (float) (std::log (clamped / (double) s) / std::log ((double) e / (double) s));
             },
             std::move (snap) };
}

juce::String monitorModeText (int index)
{
    return index == 1 ? "Difference" : "Audio";
}
} // namespace qmfx
