/*
 * Converts parameter values to display text and typed text back to values, and builds the
 * parameter layout from these pairs. The numeric parsers fall back to a fixed value, the choice
 * and switch parsers to the index they are given. Numbers typed for a choice go to the nearest
 * entry by nearestInLogDomain(), so they needn't match one exactly. Choices are handled as
 * indexes, which ties the string lists, the parsers' number lists and the factory presets' enums
 * to one order.
 */
#include "effects/fenwitch/Parameters.h"

#include "framework/ParameterText.h"
#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace fenwitch
{
namespace
{
double roundToTenth (double v) { return std::round (v / 0.1) * 0.1; }

double numberOr (const juce::String& text, double fallback)
{
    double v = 0.0;
    // NaN has to be caught here, since it would pass through the callers' jlimit unchanged.
    return qmfx::parseNumber (text, v) && std::isfinite (v) ? v : fallback;
}

juce::String entryText (const juce::StringArray& entries, int index) { return entries[juce::jlimit (0, entries.size() - 1, index)]; }
} // namespace

const juce::StringArray ratioChoices { "2:1", "4:1", "10:1" };
const juce::StringArray attackChoices { "0.1 ms", "0.3 ms", "1 ms", "3 ms", "10 ms", "30 ms" };
const juce::StringArray releaseChoices { "0.1 s", "0.3 s", "0.6 s", "1.2 s", "Auto" };
const juce::StringArray scHpfChoices { "Off", "60 Hz", "90 Hz", "130 Hz", "185 Hz" };

juce::String thresholdText (float value) { return qmfx::signedTenthsText (value, ""); }
juce::String makeupText (float value) { return qmfx::signedTenthsText (value, " dB"); }
juce::String fadeRateText (float value) { return juce::String ((int) std::round ((double) value)) + " s"; }
juce::String ratioText (int index) { return entryText (ratioChoices, index); }
juce::String attackText (int index) { return entryText (attackChoices, index); }
juce::String releaseText (int index) { return entryText (releaseChoices, index); }
juce::String scHpfText (int index) { return entryText (scHpfChoices, index); }

float parseThresholdText (const juce::String& text)
{
    // Text without a number gives 9.0, the threshold of the "Default" program; 20 is limited to
    // 15.
    return (float) juce::jlimit (-15.0, 15.0, roundToTenth (numberOr (text, 9.0)));
}

float parseMakeupText (const juce::String& text)
{
    return (float) juce::jlimit (-5.0, 15.0, roundToTenth (numberOr (text, 3.0)));
}

float parseFadeRateText (const juce::String& text)
{
    const auto t = qmfx::normaliseValueText (text);
    double v = numberOr (t, 1.0);
    // The result is in seconds: "2 min" becomes 120 and is limited to 60, "500 ms" becomes 0.5 and
    // rounds to 1.
    if (t.contains ("ms"))
        v /= 1000.0;
    else if (t.contains ("min"))
        v *= 60.0;
    return (float) juce::jlimit (1.0, 60.0, std::round (v));
}

int nearestInLogDomain (double x, const std::vector<double>& values)
{
    // The floor keeps the logarithm finite for zero; the list's own values must be above zero.
    const double lx = std::log (std::max (x, 1e-9));
    int best = 0;
    double bestDistance = HUGE_VAL;
    for (size_t i = 0; i < values.size(); ++i)
    {
        // Comparing logarithms judges by ratio: 10 is about 1.54 times 6.5, and 6.5 about 1.63
        // times 4, so a typed ratio of 6.5 selects 10:1 although 4 is nearer by difference. On a
        // tie the earlier entry stays.
        const double d = std::abs (lx - std::log (values[i]));
        if (d < bestDistance)
        {
            bestDistance = d;
            best = (int) i;
        }
    }
    return best;
}

int parseRatioText (const juce::String& text, int fallback)
{
    double v = 0.0;
    // Written as ! (v > 0.0) so that NaN falls back as well.
    if (! qmfx::parseNumber (text, v) || ! (v > 0.0))
        return fallback;
    return nearestInLogDomain (v, { 2.0, 4.0, 10.0 });
}

int parseAttackText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    double v = 0.0;
    if (! qmfx::parseNumber (t, v) || ! (v > 0.0))
        return fallback;
    // Plain numbers are milliseconds; "0.01 s" becomes 10 and selects index 4. The msec test keeps
    // "10 msecs" from being taken as seconds.
    if (t.endsWith ("s") && ! t.endsWith ("ms") && ! t.contains ("msec"))
        v *= 1000.0;
    return nearestInLogDomain (v, { 0.1, 0.3, 1.0, 3.0, 10.0, 30.0 });
}

int parseReleaseText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    // 4 is the index of "Auto", which a typed number cannot select.
    if (t.startsWith ("a"))
        return 4;
    double v = 0.0;
    if (! qmfx::parseNumber (t, v) || ! (v > 0.0))
        return fallback;
    // A number above 2 without a seconds ending is taken as milliseconds, as the longest entry is
    // 1.2 s: "300" becomes 0.3, while "5 s" stays 5 and selects 1.2 s.
    if (t.contains ("ms") || (! t.endsWith ("s") && v > 2.0))
        v /= 1000.0;
    return nearestInLogDomain (v, { 0.1, 0.3, 0.6, 1.2 });
}

int parseScHpfText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    if (t.startsWith ("off") || t == "0" || t.startsWith ("no"))
        return 0;
    double v = 0.0;
    if (! qmfx::parseNumber (t, v))
        return fallback;
    if (! (v > 0.0))
        return 0;
    if (t.contains ("k"))
        v *= 1000.0;
    // Index 0 is "Off", so the frequencies start at 1: 100 is nearest to 90 and returns 2.
    return 1 + nearestInLogDomain (v, { 60.0, 90.0, 130.0, 185.0 });
}

int parseAnalogText (const juce::String& text, int fallback) { return qmfx::parseSwitchText (text, fallback); }

int parsePowerText (const juce::String& text, int fallback)
{
    if (qmfx::normaliseTypedText (text).startsWith ("bypass"))
        return 0;
    return qmfx::parseSwitchText (text, fallback);
}

int parseAutofadeText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    // Fading out is the switch's on state, fading in its off state.
    if (t == "out" || t.startsWith ("fade out"))
        return 1;
    if (t == "in" || t.startsWith ("fade in"))
        return 0;
    return qmfx::parseSwitchText (text, fallback);
}

int parseExternalSidechainText (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseTypedText (text);
    if (t.startsWith ("ext"))
        return 1;
    if (t.startsWith ("int"))
        return 0;
    return qmfx::parseSwitchText (text, fallback);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& t = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The order of these calls is the order in which the host sees the parameters; the named
    // indexes only pick the table rows.
    layout.add (qmfx::rowFloat (t[thresholdIndex], thresholdText, parseThresholdText));
    layout.add (qmfx::rowChoice (t[ratioIndex], ratioChoices, ratioText, parseRatioText));
    layout.add (qmfx::rowChoice (t[attackIndex], attackChoices, attackText, parseAttackText));
    layout.add (qmfx::rowChoice (t[releaseIndex], releaseChoices, releaseText, parseReleaseText));
    layout.add (qmfx::rowFloat (t[makeupIndex], makeupText, parseMakeupText));
    layout.add (qmfx::rowChoice (t[scHpfIndex], scHpfChoices, scHpfText, parseScHpfText));
    layout.add (qmfx::rowOnOff (t[analogIndex], parseAnalogText));
    layout.add (qmfx::rowOnOff (t[powerIndex], parsePowerText));
    layout.add (qmfx::rowOnOff (t[autofadeIndex], parseAutofadeText));
    layout.add (qmfx::rowFloat (t[fadeRateIndex], fadeRateText, parseFadeRateText));
    layout.add (qmfx::rowOnOff (t[extScIndex], parseExternalSidechainText));
    return layout;
}
} // namespace fenwitch
