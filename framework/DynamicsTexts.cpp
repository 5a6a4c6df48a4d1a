/*
 * Turns plain parameter values into display text and typed text back into values, with no state
 * kept between calls. Numeric readers share one order: extract the number, scale it by its unit
 * where one matters, round to the step, then clamp, so the limits have the last word. Word readers
 * match beginnings of words or an exact digit. A fallback is returned as it came, neither rounded
 * nor clamped.
 */
#include "framework/DynamicsTexts.h"

#include "framework/ValueText.h"

#include <cmath>

namespace qmfx::dynamics
{
namespace
{
// Nearest multiple of `step`, halves away from zero: 34.987 with step 0.01 gives 34.99. `step`
// must not be zero.
double roundTo (double v, double step)
{
    return std::round (v / step) * step;
}

/** The number in the cleaned text; false when it holds none. */
bool readNumber (const juce::String& text, double& number)
{
    return qmfx::parseNumber (qmfx::normaliseValueText (text), number);
}

/** The magnitude of the typed number, times `factor` when the unit begins with `prefix`, rounded
    to `step` and clamped; the fallback when the text holds no number. */
float readMagnitude (const juce::String& text, float fallback, float min, float max, const char* prefix, double factor, double step)
{
    double v = 0;
    juce::String unit;
    if (! qmfx::parseNumberAndUnit (text, v, unit))
        return fallback;
    // Scaling comes before rounding, so the step applies to the target unit: "0.1234 s" becomes
    // 123.4 ms, not 120.
    if (unit.startsWith (prefix))
        v *= factor;
    return (float) juce::jlimit ((double) min, (double) max, roundTo (std::abs (v), step));
}
} // namespace

juce::String decibelText (float v)
{
    // Rounding first lets the zero test catch small negatives: -0.04 would otherwise print as
    // "-0.0".
    const double r = roundTo (v, 0.1);
    return (std::abs (r) < 0.05 ? juce::String ("0.0") : juce::String (r, 1)) + " dB";
}

juce::String msText (float v)
{
    return juce::String (roundTo (v, 0.01), 2) + " ms";
}

juce::String percentText (float v)
{
    return juce::String (roundTo (v, 0.01), 2);
}

juce::String frequencyText (float v)
{
    // From 999.5 on, whole hertz would round to "1000 Hz"; switching here gives "1.0 kHz" instead.
    if (v < 999.5f)
        return juce::String (juce::roundToInt (v)) + " Hz";
    return juce::String (v / 1000.0, 1) + " kHz";
}

juce::String kneeText (float v)
{
    // The words are chosen from the rounded value, so 0.004 shows "Soft" rather than "0.00".
    const double r = roundTo (v, 0.01);
    if (r <= 0)
        return "Soft";
    if (r >= 0.75)
        return "Hard";
    return juce::String (r, 2);
}

juce::String releaseModeText (int index)
{
    // Any index other than 1 reads as Auto.
    return index == 1 ? "Manual" : "Auto";
}

juce::String behaviorText (int index)
{
    return index == 1 ? "Opto" : "Electro";
}

juce::String boolText (bool v, const juce::String& offText, const juce::String& onText)
{
    return v ? onText : offText;
}

float parseDecibels (const juce::String& text, float fallback, float min, float max)
{
    double v = 0;
    return readNumber (text, v) ? (float) juce::jlimit ((double) min, (double) max, roundTo (v, 0.1)) : fallback;
}

float parseGainDb (const juce::String& text, float fallback)
{
    return parseDecibels (text, fallback, -18.0f, 18.0f);
}

float parseRangeDb (const juce::String& text, float fallback)
{
    return parseDecibels (text, fallback, -24.0f, 18.0f);
}

float parseThresholdDb (const juce::String& text, float fallback)
{
    return parseDecibels (text, fallback, -80.0f, 0.0f);
}

float parseClampedNumber (const juce::String& text, float fallback, float min, float max)
{
    return readMagnitude (text, fallback, min, max, "s", 1000.0, 0.01);
}

float parseAttackMs (const juce::String& text, float fallback)
{
    // "2 s" becomes 2000 ms and is held at 500.
    return parseClampedNumber (text, fallback, 0.5f, 500.0f);
}

float parseReleaseMs (const juce::String& text, float fallback)
{
    return parseClampedNumber (text, fallback, 5.0f, 5000.0f);
}

float parseFrequency (const juce::String& text, float fallback, float min, float max)
{
    return readMagnitude (text, fallback, min, max, "k", 1000.0, 1.0);
}

float parseQ (const juce::String& text, float fallback)
{
    double v = 0;
    // A typed 0 is a valid number, so it gives the lower limit 0.1 and not the fallback.
    return readNumber (text, v) ? (float) juce::jlimit (0.1, 0.75, roundTo (std::abs (v), 0.01)) : fallback;
}

float parseKnee (const juce::String& text, float fallback)
{
    // Words are tried before the number; their results are the two ends of the numeric range,
    // matching what kneeText shows there.
    const auto cleaned = qmfx::normaliseValueText (text);
    if (cleaned.startsWith ("soft"))
        return 0.0f;
    if (cleaned.startsWith ("hard"))
        return 0.75f;
    double v = 0;
    if (! qmfx::parseNumber (cleaned, v))
        return fallback;
    return (float) juce::jlimit (0.0, 0.75, roundTo (std::abs (v), 0.01));
}

int parseReleaseMode (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    // Digits must match the whole text: "10" names no mode and keeps the fallback.
    if (t.startsWith ("man") || t.startsWith ("fix") || t == "1")
        return 1;
    if (t.startsWith ("auto") || t.startsWith ("adapt") || t == "0")
        return 0;
    return fallback;
}

int parseBehavior (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    if (t.startsWith ("opt") || t == "1")
        return 1;
    if (t.startsWith ("ele") || t == "0")
        return 0;
    return fallback;
}

int parseCompressLimitText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseValueText (text);
    // One letter is enough here, so any text beginning with "l" selects 1.
    if (t == "1" || t.startsWith ("l"))
        return 1;
    if (t == "0" || t.startsWith ("c"))
        return 0;
    return fallback;
}
} // namespace qmfx::dynamics
