/*
 * Turns the FET compressor's control values into display text and typed text back into values. The
 * readers normalise the text first, then look for words, and use a number only where no word or
 * unit has settled the answer, so the order of the tests decides ambiguous input. The level range,
 * its text and its reader share snapLevel, which keeps them agreed on the -60 floor. The functions
 * keep no mutable state; the two time tables are constants.
 */
#include "framework/FetTexts.h"

#include "framework/ValueText.h"

#include <cmath>

namespace qmfx::fet
{
namespace
{
// Halves round away from zero: 2.25 gives 2.3 and -2.25 gives -2.3.
double roundToTenth (double v) { return std::round (v * 10.0) / 10.0; }

juce::String clean (const juce::String& text) { return qmfx::normaliseValueText (text); }

bool readNumber (const juce::String& text, double& out) { return qmfx::parseNumber (text, out); }
} // namespace

// Entry i of both tables belongs to position 1 + 0.5 * i, so the order must stay as it is. The
// three equal attack times at the end cover positions 6, 6.5 and 7.
const std::array<double, 13> attackTimesUs { 895.8, 708.3, 500.0, 458.3, 416.7, 354.2, 291.7,
                                             208.3, 145.8, 83.3,  20.8,  20.8,  20.8 };
const std::array<double, 13> releaseTimesMs { 2329.5, 2209.5, 2079.5, 1801.5, 1523.0, 1275.0, 1026.5,
                                              914.0,  807.0,  612.5,  405.0,  306.5,  202.0 };

float snapLevel (float decibels) noexcept
{
    const auto v = roundToTenth (juce::jlimit (-60.0, 0.0, (double) decibels));
    // Rounding comes first, so -59.96 is already -60.0 here while -59.94 stays at -59.9; the floor
    // is returned as exactly -60.0f.
    return v <= -59.95 ? -60.0f : (float) v;
}

juce::NormalisableRange<float> levelRange()
{
    // The lambdas ignore the range ends JUCE passes in and use their own constants, so a change to
    // the ends must also be made inside them.
    return { -60.0f, 0.0f,
             [] (float, float, float p)
             {
                 if (p < 0.0f)
                     return -60.0f;
                 p = juce::jmin (p, 1.0f);
                 // The two lines meet at p = 0.25, where both give -36, and the upper one reaches
                 // 0 at p = 1.
                 return p < 0.25f ? 96.0f * p - 60.0f : 48.0f * p - 48.0f;
             },
             [] (float, float, float v)
             {
                 if (v < -60.0f)
                     return 0.0f;
                 v = juce::jmin (v, 0.0f);
                 // Inverse of the mapping above: -48 dB gives 12 / 96 = 0.125, and 96 * 0.125 - 60
                 // is -48 again.
                 return v < -36.0f ? (v + 60.0f) / 96.0f : (v + 48.0f) / 48.0f;
             },
             [] (float, float, float v) { return snapLevel (v); } };
}

juce::String levelToText (float decibels)
{
    const auto v = snapLevel (decibels);
    if (v <= -60.0f)
        return "-inf";
    // A level such as -0.04 snaps to negative zero; the fixed text keeps a minus sign off it.
    if (std::abs (v) < 0.05f)
        return "0.0 dB";
    return juce::String (v, 1) + " dB";
}

juce::String stepToText (float position)
{
    return juce::String (std::round (juce::jlimit (1.0, 7.0, (double) position) * 100.0) / 100.0, 2);
}

juce::String ratioToText (int index)
{
    switch (index)
    {
        case 1: return "8:1";
        case 2: return "12:1";
        case 3: return "20:1";
        case 4: return "All";
        // Index 0 and an index out of range both end here.
        default: return "4:1";
    }
}

juce::String revisionToText (int index) { return index == 0 ? "Early" : "Late"; }

juce::String humToText (int index) { return index == 1 ? "50 Hz" : (index == 2 ? "60 Hz" : "Off"); }

juce::String meterToText (int index) { return index == 0 ? "Input" : (index == 2 ? "Output" : "GR"); }

juce::String mixToText (float percent) { return juce::String (roundToTenth (percent), 1) + " %"; }

juce::String trimToText (float decibels)
{
    // The sign is chosen after rounding, so 0.04 shows as "0.0 dB" without a plus and 0.06 as
    // "+0.1 dB".
    const auto a = roundToTenth (decibels);
    if (std::abs (a) < 0.05)
        return "0.0 dB";
    return (a > 0.0 ? "+" : "") + juce::String (a, 1) + " dB";
}

float parseLevelText (const juce::String& text, float fallback)
{
    const auto t = clean (text);
    // Matching "inf" anywhere lets the "-inf" that levelToText writes be read back.
    if (t.contains ("inf") || t.startsWith ("off"))
        return -60.0f;
    double n = 0.0;
    if (readNumber (t, n))
        return snapLevel ((float) -std::abs (n));
    return fallback;
}

float nearestStep (const std::array<double, 13>& table, double x)
{
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < (int) table.size(); ++i)
    {
        // Log distance compares ratios, so x must be above 0. An attack of 600 µs goes to 708.3
        // (position 1.5), although 500 is closer by plain difference.
        const auto distance = std::abs (std::log (x / table[(size_t) i]));
        // The tolerance lets a later equal entry win despite rounding error: 20 µs ends at index
        // 12, position 7.
        if (distance <= bestDistance + 1e-12)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return 1.0f + 0.5f * (float) best;
}

float parseTimeText (const juce::String& text, float fallback, bool attack)
{
    const auto t = clean (text);
    if (t.startsWith ("fast"))
        return 7.0f;
    if (t.startsWith ("slow"))
        return 1.0f;
    double n = 0.0;
    if (! readNumber (t, n))
        return fallback;

    const auto asPosition = [n] { return (float) juce::jlimit (1.0, 7.0, std::round (n * 100.0) / 100.0); };
    double microseconds = 0.0;
    // The micro sign and the Greek mu are different characters, so both spellings are tested. "ms"
    // must be tested before the trailing "s", which it also ends with.
    if (t.contains ("us") || t.contains (juce::String (juce::CharPointer_UTF8 ("\xc2\xb5s")))
        || t.contains (juce::String (juce::CharPointer_UTF8 ("\xce\xbcs"))))
        microseconds = n;
    else if (t.contains ("ms"))
        microseconds = n * 1000.0;
    else if (t.endsWith ("s") || t.contains ("sec"))
        microseconds = n * 1000000.0;
    else
        return asPosition();

    // A time of zero or less has no logarithm, so its number is read as a position instead: "0 ms"
    // gives 1.
    if (microseconds <= 0.0)
        return asPosition();
    // The release table is in ms: "1 s" becomes 1000 ms, nearest to 1026.5 at index 6, so position
    // 4.
    return attack ? nearestStep (attackTimesUs, microseconds) : nearestStep (releaseTimesMs, microseconds / 1000.0);
}

int parseRatioText (const juce::String& text, int fallback)
{
    const auto t = clean (text);
    if (t.startsWith ("all") || t.startsWith ("nuke"))
        return 4;
    double b = 0.0;
    // The negated comparison also turns away NaN.
    if (! readNumber (t, b) || ! (b > 0.0))
        return fallback;
    static constexpr double ratios[] { 4.0, 8.0, 12.0, 20.0 };
    int best = 0;
    // The index matches ratioToText. For 10, the log distance to 12 (0.18) is below that to 8
    // (0.22), so the result is 2.
    for (int i = 1; i < 4; ++i)
        if (std::abs (std::log (b / ratios[i])) < std::abs (std::log (b / ratios[best])))
            best = i;
    return best;
}

int parseRevisionText (const juce::String& text, int fallback)
{
    const auto t = clean (text);
    // Typed digits count from 1 here, unlike the returned index: "1" is Early, index 0.
    if (t.startsWith ("e") || t.startsWith ("a") || t == "1")
        return 0;
    if (t.startsWith ("l") || t.startsWith ("b") || t == "2")
        return 1;
    return fallback;
}

int parseHumText (const juce::String& text, int fallback)
{
    const auto t = clean (text);
    // Hum is matched by frequency, not by index, so a typed "1" or "2" gives the fallback.
    if (t.contains ("50"))
        return 1;
    if (t.contains ("60"))
        return 2;
    if (t.startsWith ("off") || t == "0" || t.startsWith ("no"))
        return 0;
    return fallback;
}

int parseMeterText (const juce::String& text, int fallback)
{
    const auto t = clean (text);
    // Digits here are the index itself and must be the whole text; "12" gives the fallback.
    if (t == "0" || t.startsWith ("in"))
        return 0;
    if (t == "1" || t.startsWith ("gr") || t.contains ("reduction"))
        return 1;
    if (t == "2" || t.startsWith ("out"))
        return 2;
    return fallback;
}

float parseMixText (const juce::String& text)
{
    const auto t = clean (text);
    if (t.startsWith ("dry"))
        return 0.0f;
    if (t.startsWith ("wet"))
        return 100.0f;
    double n = 100.0;
    // With no fallback argument, unreadable text means fully wet. Setting n again makes that
    // independent of what a failed read leaves in it.
    if (! readNumber (t, n))
        n = 100.0;
    return (float) juce::jlimit (0.0, 100.0, roundToTenth (n));
}

float parseTrimDecibels (const juce::String& text)
{
    double n = 0.0;
    // Unreadable text means no trim, 0 dB.
    if (! readNumber (clean (text), n))
        n = 0.0;
    return (float) juce::jlimit (-18.0, 18.0, roundToTenth (n));
}

double parseNumberOr (const juce::String& text, double fallback)
{
    // The number is neither rounded nor clamped, so limits are up to the caller.
    double n = 0.0;
    return readNumber (clean (text), n) ? n : fallback;
}
} // namespace qmfx::fet
