/*
 * Builds the limiter's parameter layout and converts each parameter between its number and its
 * text. createParameterLayout joins a table row with a printing function and a reader for typed
 * text, where the row needs them. The readers normalise the text first and hand back the caller's
 * value when they recognise nothing, so a bad entry changes nothing. The choice texts and choice
 * readers share one index order, that of the string lists, so a list cannot be reordered without
 * its reader.
 */
#include "effects/parrindel/Parameters.h"

#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace parrindel
{
namespace
{
// The threshold row's limits also serve the ceiling through parseLevel, which holds only while
// both rows have the same range.
constexpr float minLevel = parameterTable[thresholdSlot].minimum;
constexpr float maxLevel = parameterTable[thresholdSlot].maximum;
constexpr float minRelease = parameterTable[releaseSlot].minimum;
constexpr float maxRelease = parameterTable[releaseSlot].maximum;

double roundHalfAway (double x) { return std::round (x); }

// Goes by whole tenths: -6.26 gives -62.6, rounds to -63 and returns -6.3.
float roundToTenth (double v) { return (float) (roundHalfAway (v / 0.1) * 0.1); }

juce::String choiceText (const juce::StringArray& list, int index)
{
    // Clamped, so an index past either end shows the nearest entry: 7 in the word length list
    // reads "16 Bits".
    return list[juce::jlimit (0, list.size() - 1, index)];
}

} // namespace

const juce::StringArray& wordLengthChoices()
{
    // The order must match the depths table in parseWordLength, where index 0 is 24 and index 4 is
    // 16.
    static const juce::StringArray list { "24 Bits", "22 Bits", "20 Bits", "18 Bits", "16 Bits" };
    return list;
}

const juce::StringArray& ditherChoices()
{
    static const juce::StringArray list { "None", "Type 1", "Type 2" };
    return list;
}

const juce::StringArray& shapingChoices()
{
    static const juce::StringArray list { "None", "Moderate", "Normal", "Ultra" };
    return list;
}

juce::NormalisableRange<float> releaseRange()
{
    // The lambdas ignore the limits they are passed. The constants 0.01 and 5 must therefore agree
    // with the row: 0.01 x 10^5 = 1000 ms.
    return { minRelease,
             maxRelease,
             [] (float, float, float n)
             { return (float) (0.01 * std::pow (10.0, 5.0 * juce::jlimit (0.0, 1.0, (double) n))); },
             [] (float, float, float v)
             {
                 // Clamped before the logarithm, which has no value at zero or below. 100 ms gives
                 // log10 (10000) / 5 = 0.8.
                 const double clamped = juce::jlimit ((double) minRelease, (double) maxRelease, (double) v);
                 return (float) juce::jlimit (0.0, 1.0, std::log10 (clamped / 0.01) / 5.0);
             },
             [] (float, float, float v) { return juce::jlimit (minRelease, maxRelease, v); } };
}

juce::String levelText (float db)
{
    // Rounded before the zero test, so -0.04 dB prints as "0.0 dB" and not with a minus sign.
    const double r = roundHalfAway ((double) db / 0.1) * 0.1;
    if (std::abs (r) < 0.05)
        return "0.0 dB";
    return juce::String (r, 1) + " dB";
}

float parseLevel (const juce::String& text, float current)
{
    double v = 0.0;
    if (! qmfx::parseNumber (qmfx::normaliseValueText (text), v))
        return current;
    // A typed magnitude is always a cut: 6, +6 and -6 all mean -6 dB.
    return juce::jlimit (minLevel, maxLevel, roundToTenth (-std::abs (v)));
}

juce::String releaseText (float ms)
{
    // The limits are tested on the unrounded time, so 9.996 ms still gets two decimals and prints
    // "10.00 ms".
    if (ms < 10.0f)
        return juce::String (ms, 2) + " ms";
    if (ms < 100.0f)
        return juce::String (ms, 1) + " ms";
    return juce::String ((juce::int64) roundHalfAway (ms)) + " ms";
}

float parseRelease (const juce::String& text, float current)
{
    const auto normalised = qmfx::normaliseValueText (text);
    double v = 0.0;
    if (! qmfx::parseNumber (normalised, v))
        return current;

    // What follows the number is the unit. "0.5 s" leaves "s" and becomes 500 ms, while "ms"
    // starts with another letter and stays unscaled.
    const auto unit = normalised.trimCharactersAtStart ("+-0123456789., ").trimStart();
    if (unit.startsWith ("s"))
        v *= 1000.0;
    return (float) juce::jlimit ((double) minRelease, (double) maxRelease, v);
}

int parseAutoRelease (const juce::String& text, int fallback)
{
    const auto t = qmfx::normaliseValueText (text);
    if (t.startsWith ("auto"))
        return 1;
    if (t.startsWith ("man"))
        return 0;
    return qmfx::parseSwitchText (text, fallback);
}

juce::String wordLengthText (int index) { return choiceText (wordLengthChoices(), index); }
juce::String ditherText (int index) { return choiceText (ditherChoices(), index); }
juce::String shapingText (int index) { return choiceText (shapingChoices(), index); }

int parseWordLength (const juce::String& text, int current)
{
    const auto t = qmfx::normaliseValueText (text);
    double v = 0.0;
    if (! qmfx::parseNumber (t, v))
        return current;

    // A value that is not finite becomes 0 here, because converting it to an integer is undefined.
    const auto n = std::isfinite (v) ? (long long) roundHalfAway (v) : 0LL;
    // A single digit from 0 to 4 is a list index. Anything else is a bit depth, so "20 bits" gives
    // index 2 and a lone "7" the nearest depth, index 4.
    if (n >= 0 && n <= 4 && t.length() <= 1)
        return (int) n;

    // A bit depth: the nearest of 24..16; a tie goes to the larger depth.
    static constexpr int depths[] { 24, 22, 20, 18, 16 };
    // The strict comparison keeps the earlier entry: 19 is one away from both 20 and 18 and stays
    // at index 2.
    int best = 0;
    for (int i = 1; i < 5; ++i)
        if (std::llabs (n - depths[i]) < std::llabs (n - depths[best]))
            best = i;
    return best;
}

int parseDither (const juce::String& text, int current)
{
    const auto t = qmfx::normaliseValueText (text);
    // Must come first: "none" contains "one" and would otherwise be read as Type 1.
    if (t.startsWith ("none") || t.startsWith ("off") || t == "no")
        return 0;
    if (t.contains ("2") || t.contains ("two"))
        return 2;
    if (t.contains ("1") || t.contains ("one"))
        return 1;
    // A bare "type" or "on" means Type 1, but only after the digits were looked for, or "type 2"
    // would end here.
    if (t.startsWith ("on") || t.startsWith ("type"))
        return 1;
    if (t == "0")
        return 0;
    return current;
}

int parseShaping (const juce::String& text, int current)
{
    const auto t = qmfx::normaliseValueText (text);
    // "no" is compared whole because "normal" begins with it.
    if (t.startsWith ("none") || t.startsWith ("off") || t == "0" || t == "no")
        return 0;
    if (t.startsWith ("mod") || t == "1")
        return 1;
    if (t.startsWith ("nor") || t == "2" || t.startsWith ("on"))
        return 2;
    if (t.startsWith ("ult") || t == "3" || t.startsWith ("max"))
        return 3;
    return current;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& rows = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (qmfx::rowValue (rows[thresholdSlot], levelText, parseLevel));
    layout.add (qmfx::rowValue (rows[ceilingSlot], levelText, parseLevel));
    layout.add (qmfx::rowValue (rows[releaseSlot], releaseRange(), releaseText, parseRelease));
    layout.add (qmfx::rowOnOff (rows[autoReleaseSlot], parseAutoRelease));
    layout.add (qmfx::rowSwitch (rows[linkSlot]));
    layout.add (qmfx::rowSwitch (rows[powerSlot]));
    layout.add (qmfx::rowChoice (rows[quantizeSlot], wordLengthChoices(), wordLengthText, parseWordLength));
    layout.add (qmfx::rowChoice (rows[ditherSlot], ditherChoices(), ditherText, parseDither));
    layout.add (qmfx::rowChoice (rows[noiseShapingSlot], shapingChoices(), shapingText, parseShaping));
    return layout;
}
} // namespace parrindel
