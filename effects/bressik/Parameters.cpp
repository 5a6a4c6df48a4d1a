/*
 * Builds the parameter layout and supplies the conversions each parameter needs: value to and from
 * the host's 0..1 proportion, and value to and from text. createParameterLayout walks the rows of
 * the parameter table and binds each to its range, text writer and text reader. Readers clean the
 * typed text first and return the caller's fallback when they cannot understand it. Each law comes
 * as a pair of inverse functions, so a change to one needs the matching change to the other.
 */
#include "effects/bressik/Parameters.h"

#include "effects/bressik/dsp/NoteDivisions.h"
#include "framework/ParameterText.h"
#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace bressik
{
const std::array<float, 201> timeCurve {
    501,  504,  506,  509,  513,  520,  527,  535,  542,  549,  557,  565,  572,  580,  588,  596,  604,  612,  620,  628,  636,
    644,  653,  661,  670,  678,  687,  695,  704,  713,  722,  731,  740,  749,  758,  768,  777,  786,  796,  805,  815,  825,
    835,  844,  854,  864,  874,  885,  895,  905,  916,  926,  937,  947,  958,  969,  980,  991,  1002, 1013, 1024, 1035, 1047,
    1058, 1070, 1081, 1093, 1105, 1116, 1128, 1140, 1152, 1165, 1177, 1189, 1202, 1214, 1227, 1239, 1252, 1265, 1278, 1291, 1304,
    1317, 1331, 1344, 1357, 1371, 1384, 1398, 1412, 1426, 1440, 1454, 1468, 1482, 1497, 1511, 1526, 1540, 1555, 1570, 1585, 1599,
    1615, 1630, 1645, 1660, 1676, 1691, 1707, 1723, 1738, 1754, 1770, 1786, 1802, 1819, 1835, 1852, 1868, 1885, 1901, 1918, 1935,
    1952, 1969, 1987, 2004, 2021, 2039, 2057, 2074, 2092, 2110, 2128, 2146, 2164, 2183, 2201, 2220, 2238, 2257, 2276, 2295, 2314,
    2333, 2352, 2372, 2391, 2411, 2430, 2450, 2470, 2490, 2510, 2530, 2550, 2571, 2591, 2612, 2632, 2653, 2674, 2695, 2716, 2738,
    2759, 2780, 2802, 2824, 2845, 2867, 2889, 2911, 2933, 2956, 2978, 3001, 3023, 3046, 3069, 3092, 3115, 3138, 3162, 3185, 3209,
    3232, 3256, 3280, 3304, 3328, 3352, 3377, 3401, 3426, 3450, 3475, 3500
};

namespace
{
// Also the clamps for typed text. The ends given in createParameterLayout and the values that
// stand for "off" repeat these numbers and have to follow them.
constexpr double cutLow = 19.0, cutHigh = 20100.0;
// The ratio of these two is the 60000 used in the rate law below.
constexpr double rateLow = 0.1, rateHigh = 6000.0;

// The text as every reader sees it.
juce::String clean (const juce::String& text) { return stripTrailingPunctuation (qmfx::normaliseValueText (text)); }

bool readNumber (const juce::String& cleaned, double& out) { return qmfx::parseNumber (cleaned, out); }

// The comparison is case-sensitive, so these lower-case words match only text already in lower
// case.
bool startsWithAny (const juce::String& text, std::initializer_list<const char*> words)
{
    for (const auto* w : words)
        if (text.startsWith (juce::CharPointer_UTF8 (w)))
            return true;
    return false;
}

// Compares the whole text, for short words such as "on" or "1" that would claim too much as
// prefixes.
bool equalsAny (const juce::String& text, std::initializer_list<const char*> words)
{
    for (const auto* w : words)
        if (text == juce::String (juce::CharPointer_UTF8 (w)))
            return true;
    return false;
}

bool containsAny (const juce::String& text, std::initializer_list<const char*> words)
{
    for (const auto* w : words)
        if (text.contains (juce::CharPointer_UTF8 (w)))
            return true;
    return false;
}

// One decimal when more than 0.05 from an integer, else the integer.
juce::String integerOrOneDecimal (double v)
{
    // 120.1 keeps its decimal while 120.04 and 119.96 both read 120, so a nearly whole value does
    // not show a trailing zero.
    return std::abs (v - std::round (v)) > 0.05 ? qmfx::roundedText ((float) v, 1, {}) : qmfx::roundedText ((float) v, 0, {});
}
} // namespace

ValueParameter::ValueParameter (const juce::ParameterID& parameterId, const juce::String& parameterName,
                                juce::NormalisableRange<float> valueRange, float defaultValue, const juce::String& labelText, ToText toText,
                                FromText fromText)
    : qmfx::ValueParameter (parameterId, parameterName, std::move (valueRange), defaultValue, std::move (toText), std::move (fromText),
                            labelText)
{
}

// The two state texts are fetched once, at construction. A null toText gives "On" and "Off", and a
// null fromText gives the general switch reader, so a plain toggle needs neither.
SwitchParameter::SwitchParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, bool defaultOn, ToText toText,
                                  FromText fromText)
    : qmfx::SwitchParameter (parameterId, parameterName, defaultOn, toText != nullptr ? toText (true) : juce::String ("On"),
                             toText != nullptr ? toText (false) : juce::String ("Off"),
                             fromText != nullptr ? std::move (fromText)
                                                 : SwitchReader ([] (const juce::String& text, int fallback)
                                                                 { return bressik::parseSwitchText (clean (text), fallback); }))
{
}

// The base class takes the two converters in the opposite order, reader before writer.
ChoiceParameter::ChoiceParameter (const juce::ParameterID& parameterId, const juce::String& parameterName, const juce::StringArray& entries,
                                  int defaultIndex, IndexToText indexToText, TextToIndex textToIndex)
    : qmfx::ChoiceParameter (parameterId, parameterName, entries, defaultIndex, std::move (textToIndex), std::move (indexToText))
{
}

// The laws receive only the value, not the range, so start and end have to be the ends the law was
// written for. The third function clamps without snapping to a step, which keeps the parameter
// continuous.
juce::NormalisableRange<float> lawRange (float start, float end, std::function<double (double)> proportionOfValue,
                                         std::function<double (double)> valueOfProportion)
{
    // The ends map exactly (0.1f is not 0.1): a host that sends 0 or 1 reads 0 or 1 back.
    return juce::NormalisableRange<float> (
        start, end, [valueOfProportion] (float s, float e, float p) { return p <= 0.0f ? s : (p >= 1.0f ? e : (float) valueOfProportion (p)); },
        [proportionOfValue] (float s, float e, float v) { return v <= s ? 0.0f : (v >= e ? 1.0f : (float) proportionOfValue (v)); },
        [] (float s, float e, float v) { return juce::jlimit (s, e, v); });
}

// Linear up to 501 ms, then interpolated in the table. 251 ms gives 250 / 1000 = 0.25. 505 ms lies
// between points 1 and 2 (504 and 506), giving 0.5 + 0.0025 * (1 + 0.5) = 0.50375.
double timeToProportion (double ms) noexcept
{
    ms = std::clamp (ms, 1.0, 3500.0);
    if (ms <= 501.0)
        return (ms - 1.0) / 1000.0;
    // Finds the first point at or above the value. Starting at 1 is enough because anything up to
    // point 0 has already returned, and it keeps i - 1 valid.
    for (size_t i = 1; i < timeCurve.size(); ++i)
        if (timeCurve[i] >= ms)
            return 0.5 + 0.0025 * ((double) (i - 1) + (ms - timeCurve[i - 1]) / (timeCurve[i] - timeCurve[i - 1]));
    return 1.0;
}

// The inverse of timeToProportion: 0.50375 gives u = 1.5, so k = 1 and the time is 504 + 2 * 0.5 =
// 505 ms.
double proportionToTime (double p) noexcept
{
    p = std::clamp (p, 0.0, 1.0);
    if (p <= 0.5)
        return 1.0 + 1000.0 * p;
    const double u = (p - 0.5) / 0.0025;
    // Limited to 199 so that k + 1 stays inside the table. At p = 1, u is 200; the fraction is
    // then clamped to 1 and the result is the last point, 3500.
    const int k = std::clamp ((int) std::floor (u), 0, 199);
    return timeCurve[(size_t) k] + (timeCurve[(size_t) k + 1] - timeCurve[(size_t) k]) * std::clamp (u - k, 0.0, 1.0);
}

// Logarithmic, so equal steps of the control are equal frequency ratios; the middle lies near 618
// Hz, the geometric mean of the ends. The inner clamp keeps zero and negative input away from the
// logarithm.
double cutToProportion (double hz) noexcept
{
    return std::clamp (std::log (std::clamp (hz, cutLow, cutHigh) / cutLow) / std::log (cutHigh / cutLow), 0.0, 1.0);
}

double proportionToCut (double p) noexcept { return cutLow * std::pow (cutHigh / cutLow, std::clamp (p, 0.0, 1.0)); }

// The same kind of law over 0.1 to 6000 Hz, with its middle near 24.5 Hz.
double frequencyToProportion (double hz) noexcept
{
    return std::clamp (std::log (std::clamp (hz, rateLow, rateHigh) / rateLow) / std::log (60000.0), 0.0, 1.0);
}

double proportionToFrequency (double p) noexcept { return rateLow * std::pow (60000.0, std::clamp (p, 0.0, 1.0)); }

// The trim after each drop exposes a mark that stood before a space: "5 ms. !" becomes "5 ms." and
// then "5 ms".
juce::String stripTrailingPunctuation (const juce::String& text)
{
    auto t = text;
    while (t.isNotEmpty() && (t.endsWithChar ('.') || t.endsWithChar ('!') || t.endsWithChar (',') || t.containsChar ('?')))
        t = t.dropLastCharacters (1).trimEnd();
    return t;
}

// Skips the leading sign, digits and separators and returns what follows: "1.5 khz" gives "khz", a
// bare number gives an empty text, and text without a number comes back whole.
juce::String unitLetters (const juce::String& cleanedText)
{
    auto t = cleanedText.trimStart();
    int i = 0;
    while (i < t.length() && juce::String ("+-0123456789.,").containsChar (t[i]))
        ++i;
    return t.substring (i).trimStart();
}

// Matches whole words only and returns 1, 0 or the fallback. The text is normalised here too, so a
// caller may pass it raw. "bypass" counts as off.
int parseSwitchText (const juce::String& text, int fallback)
{
    auto t = qmfx::normaliseValueText (text);
    while (t.endsWithChar ('.'))
        t = t.dropLastCharacters (1);
    if (equalsAny (t, { "on", "in", "1", "true", "yes", "enabled", "enable" }))
        return 1;
    if (equalsAny (t, { "off", "out", "0", "false", "no", "bypass", "bypassed", "disabled", "disable" }))
        return 0;
    return fallback;
}

juce::String timeText (float ms)
{
    const double v = ms;
    // Decimals appear only below 100 ms: 4.7 keeps one, 250.4 shows as 250.
    if (v < 100.0 && std::abs (v - std::round (v)) > 0.05)
        return qmfx::roundedText (ms, 1, "ms");
    return qmfx::roundedText (ms, 0, "ms");
}

juce::String tempoText (float bpm) { return integerOrOneDecimal (bpm) + " BPM"; }

juce::String percentText (float percent) { return qmfx::roundedText (percent, 0, "%"); }

// The limits sit where rounding would spill into another digit: 999.6 would read 1000 Hz and so
// goes to kHz, and 9996 would read 10.00 kHz and so drops to one decimal.
juce::String frequencyText (float hz)
{
    const double v = hz;
    if (v < 999.5)
        return qmfx::roundedText (hz, 0, "Hz");
    if (v < 9995.0)
        return qmfx::roundedText (hz / 1000.0f, 2, "kHz");
    return qmfx::roundedText (hz / 1000.0f, 1, "kHz");
}

// The bottom of the range means no low cut. The small margin absorbs float error in a value that
// came back through the law.
juce::String lowCutText (float hz) { return hz <= (float) 19.001 ? juce::String ("Off") : frequencyText (hz); }
juce::String highCutText (float hz) { return hz >= (float) 20099.99 ? juce::String ("Off") : frequencyText (hz); }

// As in frequencyText, each limit lies where the finer format would round up to one more digit:
// 9.996 would read 10.00, so it is shown with one decimal.
juce::String rateText (float hz)
{
    const double v = hz;
    if (v < 9.995)
        return qmfx::roundedText (hz, 2, "Hz");
    if (v < 99.95)
        return qmfx::roundedText (hz, 1, "Hz");
    if (v < 999.5)
        return qmfx::roundedText (hz, 0, "Hz");
    return qmfx::roundedText (hz / 1000.0f, 2, "kHz");
}

juce::String outputText (float db)
{
    // Rounded before the sign is chosen, so that -0.04 reads "0.0 dB" and not a negative zero.
    // Only positive values need a sign added, as negative ones bring their own.
    const double v = std::round (10.0 * db) / 10.0;
    if (std::abs (v) < 0.05)
        return "0.0 dB";
    return (v > 0.0 ? "+" : "") + qmfx::roundedText ((float) v, 1, "dB");
}

juce::String phaseText (bool inverted) { return inverted ? "Inverted" : "Normal"; }

// The index order is shared with parseSyncText and with the entries given in
// createParameterLayout.
juce::String syncText (int index)
{
    static const char* names[] { "Host", "BPM", "MS" };
    return names[juce::jlimit (0, 2, index)];
}

juce::String noteText (int index) { return noteNames[(size_t) juce::jlimit (0, numNotes - 1, index)]; }

juce::String analogText (int index)
{
    static const char* names[] { "Off", "1", "2", "3", "4" };
    return names[juce::jlimit (0, 4, index)];
}

float parseTimeText (const juce::String& text, float fallback)
{
    const auto t = clean (text);
    double n = 0.0;
    if (! readNumber (t, n))
        return fallback;
    const auto unit = unitLetters (t);
    // A bare number counts as milliseconds; only a unit starting with "s" scales it. "1.5 s"
    // becomes 1500, and "5 s" becomes 5000 and is then clamped to 3500.
    if (! unit.startsWith ("m") && unit.startsWith ("s"))
        n *= 1000.0;
    return (float) std::clamp (n, 1.0, 3500.0);
}

float parseTempoText (const juce::String& text, float fallback)
{
    double n = 0.0;
    return readNumber (clean (text), n) ? (float) std::clamp (n, 30.0, 300.0) : fallback;
}

// Unlike the tempo and output readers, this one returns the number without limiting it.
float parseNumberText (const juce::String& text, float fallback)
{
    double n = 0.0;
    return readNumber (clean (text), n) ? (float) n : fallback;
}

float parseCutText (const juce::String& text, float fallback, float offValue)
{
    const auto t = clean (text);
    // Tested before the number, so "0" means off and not the lowest frequency. For the high cut
    // that is the difference between 20100 and 19 Hz.
    if (startsWithAny (t, { "off", "bypass", "none" }) || t == "0")
        return offValue;
    double n = 0.0;
    if (! readNumber (t, n))
        return fallback;
    // "2.5k" and "2.5 khz" both give 2500, since only the first letter of the unit counts.
    if (unitLetters (t).startsWith ("k"))
        n *= 1000.0;
    return (float) std::clamp (n, cutLow, cutHigh);
}

float parseLowCutText (const juce::String& text, float fallback) { return parseCutText (text, fallback, 19.0f); }
float parseHighCutText (const juce::String& text, float fallback) { return parseCutText (text, fallback, 20100.0f); }

// There is no word for off here; "0" is clamped to the lowest rate, 0.1 Hz.
float parseRateText (const juce::String& text, float fallback)
{
    const auto t = clean (text);
    double n = 0.0;
    if (! readNumber (t, n))
        return fallback;
    if (unitLetters (t).startsWith ("k"))
        n *= 1000.0;
    return (float) std::clamp (n, rateLow, rateHigh);
}

float parseOutputText (const juce::String& text, float fallback)
{
    double n = 0.0;
    return readNumber (clean (text), n) ? (float) std::clamp (n, -18.0, 18.0) : fallback;
}

// Reads "off" as sync switched off, which selects the free time in ms, and "on" as following the
// host.
int parseSyncText (const juce::String& text, int fallback)
{
    const auto t = clean (text);
    if (t.isEmpty())
        return fallback;
    if (startsWithAny (t, { "bpm", "manual", "tempo", "internal" }))
        return 1;
    if (startsWithAny (t, { "ms", "milli", "free", "off", "time", "sec" }))
        return 2;
    if (startsWithAny (t, { "host", "note", "sync", "on", "project" }))
        return 0;
    return fallback;
}

// Notes come in threes from 1/64 upward: base is the triplet, base + 1 the straight note and base
// + 2 the dotted one. The two bar lengths follow at 18 and 19. "1/8 dot" gives 9 + 2 = 11, "1/4t"
// gives 12 and "eighth" gives 10.
int parseNoteText (const juce::String& text, int fallback)
{
    const auto t = clean (text);
    if (t.isEmpty())
        return fallback;
    if (startsWithAny (t, { "2 bar", "2bar", "two bar", "double whole" }) || t == "2b")
        return 19;
    if (startsWithAny (t, { "1 bar", "1bar", "one bar", "whole" }) || t == "bar" || t == "1b")
        return 18;

    int base = -1;
    juce::String suffix;
    const int slash = t.indexOfChar ('/');
    // Needs at least one character before the slash; otherwise the text is searched for note
    // words.
    const bool fraction = slash >= 1;
    if (fraction)
    {
        const auto before = t.substring (0, slash).trim();
        const auto after = t.substring (slash + 1).trimStart();
        const int numerator = before.getIntValue();
        int digits = 0;
        // Counts the digits so that a suffix written without a space splits off: "8t" gives
        // denominator 8 and suffix "t".
        while (digits < after.length() && juce::CharacterFunctions::isDigit (after[digits]))
            ++digits;
        const int denominator = after.substring (0, digits).getIntValue();
        suffix = after.substring (digits).trimStart();
        if (denominator == 1)
            return numerator == 2 ? 19 : 18;
        // Only unit fractions are notes of the list, so "3/8" returns the fallback.
        if (numerator != 1)
            return fallback;
        switch (denominator)
        {
            case 2: base = 15; break;
            case 4: base = 12; break;
            case 8: base = 9; break;
            case 16: base = 6; break;
            case 32: base = 3; break;
            case 64: base = 0; break;
            default: return fallback;
        }
    }
    else
    {
        // The order matters: "64th" contains "4th", so the quarter test has to come after this
        // one.
        if (containsAny (t, { "sixty", "64th" }))
            base = 0;
        else if (containsAny (t, { "thirty", "32nd" }))
            base = 3;
        else if (containsAny (t, { "sixteenth", "16th" }))
            base = 6;
        else if (containsAny (t, { "eighth", "8th" }))
            base = 9;
        else if (containsAny (t, { "quarter", "4th", "crotchet" }))
            base = 12;
        else if (containsAny (t, { "half", "minim" }))
            base = 15;
        else
            return fallback;
    }

    // A lone "t" or "d" counts only directly after a fraction, since words such as "eighth"
    // contain those letters anyway. If both kinds are named, the triplet wins.
    if (t.contains ("trip") || (fraction && suffix.startsWith ("t")))
        return base;
    if (t.contains ("dot") || (fraction && suffix.startsWith ("d")))
        return base + 2;
    return base + 1;
}

int parseAnalogText (const juce::String& text, int fallback)
{
    const auto t = clean (text);
    if (startsWithAny (t, { "off", "none", "clean" }) || t == "0" || t == "no")
        return 0;
    for (int i = 0; i < t.length(); ++i)
        if (juce::CharacterFunctions::isDigit (t[i]))
        {
            // The first digit in the text decides: "type 3" gives 3, while "7" lies beyond the
            // last mode and returns the fallback.
            const int d = t[i] - '0';
            return d <= 4 ? d : fallback;
        }
    return fallback;
}

int parseLofiText (const juce::String& text, int fallback)
{
    // Spaces and hyphens are removed so that "lo-fi", "lo fi" and "lofi" read alike. The switch
    // words below get the text with them still in place.
    const auto t = clean (text).removeCharacters (" -");
    if (t.startsWith ("lofi") || t.startsWith ("lo"))
        return 1;
    if (t.startsWith ("hifi") || t.startsWith ("hi"))
        return 0;
    return parseSwitchText (clean (text), fallback);
}

int parsePhaseText (const juce::String& text, int fallback)
{
    const auto t = clean (text);
    // "-" and "1" have to match the whole text; as prefixes they would claim any negative number
    // and anything beginning with 1.
    if (startsWithAny (t, { "inv", "rev", "flip", "180", "neg" }) || equalsAny (t, { "-", "on", "1" }))
        return 1;
    if (startsWithAny (t, { "norm", "pos", "0 deg" }) || equalsAny (t, { "+", "off", "0" }))
        return 0;
    return fallback;
}

// Keeps the table's order, on which the processor relies when it indexes its raw values by
// enumerator. The mono count drops the last two rows.
juce::StringArray parameterIds (int channelMode)
{
    juce::StringArray ids;
    for (size_t i = 0; i < parameterCount (channelMode); ++i)
        ids.add (parameterTable[i].id);
    return ids;
}

// Adds the parameters in table order. The helpers take name, default and label from the row, so
// only the range and the text functions are chosen here.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int channelMode)
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    Layout layout;
    const auto id = [] (size_t i) { return qmfx::rowId (parameterTable[i]); };
    const auto row = [] (size_t i) -> const ParameterRow& { return parameterTable[i]; };
    const auto linear = [] (size_t i) { return qmfx::rowRange (parameterTable[i]); };
    const auto value = [&] (size_t i, juce::NormalisableRange<float> range, ValueParameter::ToText toText, ValueParameter::FromText fromText)
    {
        layout.add (std::make_unique<ValueParameter> (id (i), row (i).name, std::move (range), row (i).defaultValue, row (i).label,
                                                      std::move (toText), std::move (fromText)));
    };
    const auto choice = [&] (size_t i, juce::StringArray names, ChoiceParameter::IndexToText toText, ChoiceParameter::TextToIndex fromText)
    {
        layout.add (std::make_unique<ChoiceParameter> (id (i), row (i).name, names, (int) row (i).defaultValue, std::move (toText),
                                                       std::move (fromText)));
    };
    const auto toggle = [&] (size_t i, SwitchParameter::ToText toText, SwitchParameter::FromText fromText)
    {
        layout.add (std::make_unique<SwitchParameter> (id (i), row (i).name, row (i).defaultValue > 0.5f, std::move (toText),
                                                       std::move (fromText)));
    };

    juce::StringArray notes;
    for (const auto* n : noteNames)
        notes.add (n);

    choice (pSync, { "Host", "BPM", "MS" }, syncText, parseSyncText);
    // Rows with their own law state their ends here instead of taking them from the table, so both
    // places have to be changed together.
    value (pTime, lawRange (1.0f, 3500.0f, timeToProportion, proportionToTime), timeText, parseTimeText);
    choice (pNote, notes, noteText, parseNoteText);
    value (pTempo, linear (pTempo), tempoText, parseTempoText);
    value (pFeedback, linear (pFeedback), percentText, parseNumberText);
    value (pMix, linear (pMix), percentText, parseNumberText);
    value (pLowCut, lawRange (19.0f, 20100.0f, cutToProportion, proportionToCut), lowCutText, parseLowCutText);
    value (pHighCut, lawRange (19.0f, 20100.0f, cutToProportion, proportionToCut), highCutText, parseHighCutText);
    value (pModDepth, linear (pModDepth), percentText, parseNumberText);
    value (pModRate, lawRange (0.1f, 6000.0f, frequencyToProportion, proportionToFrequency), rateText, parseRateText);
    choice (pAnalog, { "Off", "1", "2", "3", "4" }, analogText, parseAnalogText);
    // Shows the standard "On" and "Off" but also understands the lo-fi and hi-fi spellings.
    toggle (pLofi, nullptr, parseLofiText);
    value (pOutput, linear (pOutput), outputText, parseOutputText);
    toggle (pPower, nullptr, nullptr);
    toggle (pPhaseLeft, phaseText, parsePhaseText);
    // Has to agree with parameterCount; otherwise parameterIds would name parameters the layout
    // lacks, or miss some it has.
    if (channelMode != 1)
    {
        toggle (pPingPong, nullptr, nullptr);
        toggle (pPhaseRight, phaseText, parsePhaseText);
    }
    return layout;
}
} // namespace bressik
