/*
 * Turns the noise reducer's values into display text, reads typed text back, and builds the
 * parameter layout from the rows of parameterTable. createParameterLayout hands each value and
 * choice row a pair of functions, one for each direction, so text for those rows passes through
 * this code. Number readers clean the text, parse it, round it to a step and clamp it. Choice
 * readers match the start of a cleaned word or accept the bare index. Text that no reader
 * recognises gives back the fallback, which keeps the parameter where it was.
 */
#include "effects/dremmet/Parameters.h"

#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace dremmet
{
namespace
{
double roundTo (double v, double step) { return std::round (v / step) * step; }

// Rounds before clamping, so a value rounded past a limit still ends on that limit. With magnitude
// set the sign is dropped first: "-12.3" at step 0.5 becomes 12.3, then 24.6 steps, rounded to 25,
// which gives 12.5. The clamp is done in double and narrowed to float last.
float readRounded (const juce::String& text, float fallback, double step, double min, double max, bool magnitude)
{
    double v = 0.0;
    if (! qmfx::parseNumber (qmfx::normaliseValueText (text), v))
        return fallback;
    return (float) juce::jlimit (min, max, roundTo (magnitude ? std::abs (v) : v, step));
}

/** A choice word cleaned for comparison: normalised, without blanks, "-" and "_". */
juce::String choiceKey (const juce::String& text)
{
    return qmfx::normaliseValueText (text).removeCharacters (" \t-_");
}

// A word's position in these lists is the index that the matching text function takes and the
// matching parser returns, so reordering a list means changing both functions too.
const juce::StringArray optimizeChoices { "Punch", "Norm", "Smooth" };
const juce::StringArray monitorChoices { "Audio", "Difference" };
const juce::StringArray bandTypeChoices { "Low Shelf", "Notch", "Bell", "High Shelf" };
} // namespace

juce::String transientsText (float db)
{
    // The value is rounded to the displayed step before the test, so the text is "Off" exactly
    // when it would otherwise show zero: 0.04 rounds to 0.0 and reads "Off", 0.06 rounds to 0.1
    // and is shown as a number. The 0.05 margin absorbs floating-point error in the rounded
    // multiple.
    return std::abs (roundTo (db, 0.1)) < 0.05 ? juce::String ("Off") : qmfx::roundedText (db, 1, "dB");
}
juce::String kneeText (float percent) { return qmfx::roundedText (percent, 1, "%"); }
juce::String frequencyText (float hz) { return qmfx::roundedText (hz, 0, "Hz"); }
juce::String qText (float q) { return qmfx::roundedText (q, 2, {}); }
juce::String optimizeText (int index) { return index == 0 ? "Punch" : (index == 2 ? "Smooth" : "Norm"); }
juce::String monitorText (int index) { return index == 1 ? "Difference" : "Audio"; }
juce::String bandTypeText (int index)
{
    // An index outside 0..3 falls through to "Bell", so a bad index still yields a word that
    // parseBandTypeText can read.
    return index == 0 ? "Low Shelf" : (index == 1 ? "Notch" : (index == 3 ? "High Shelf" : "Bell"));
}

float parseThresholdText (const juce::String& text, float fallback)
{
    return qmfx::dynamics::parseDecibels (text, fallback, thresholdMin, thresholdMax);
}

float parseReductionText (const juce::String& text, float fallback)
{
    // Words are tried before numbers, because the number reader would only return the fallback for
    // them.
    if (qmfx::startsWithAny (qmfx::normaliseValueText (text), { "max", "full" }))
        return reductionMax;
    // Reduction is kept as a positive amount, so "-20" and "20" both mean 20, subject to the upper
    // limit.
    return readRounded (text, fallback, 0.5, 0.0, reductionMax, true);
}

float parseTransientsText (const juce::String& text, float fallback)
{
    if (qmfx::startsWithAny (qmfx::normaliseValueText (text), { "off", "none" }))
        return 0.0f;
    return readRounded (text, fallback, 0.1, 0.0, transientsMax, true);
}

float parseKneeText (const juce::String& text, float fallback)
{
    const auto t = qmfx::normaliseValueText (text);
    if (t.startsWith ("hard"))
        return kneeMax;
    if (t.startsWith ("soft"))
        return 0.0f;
    // The sign is kept here, unlike for reduction and transients: "-5" clamps to 0 instead of
    // turning into 5.
    return readRounded (text, fallback, 0.1, 0.0, kneeMax, false);
}

float parseGainText (const juce::String& text, float fallback)
{
    return qmfx::dynamics::parseDecibels (text, fallback, gainMin, gainMax);
}

float parseQText (const juce::String& text, float fallback)
{
    return readRounded (text, fallback, 0.01, qMin, qMax, true);
}

int parseOptimizeText (const juce::String& text, int fallback)
{
    const auto key = choiceKey (text);
    // Words match by prefix but digits only as a whole key, so "10" picks nothing and returns the
    // fallback. The "p", "s" and "n" prefixes differ in their first letter, so the order of these
    // tests does not decide between the three displayed words.
    if (qmfx::startsWithAny (key, { "p", "time", "attack" }) || key == "0")
        return 0;
    if (qmfx::startsWithAny (key, { "s", "freq" }) || key == "2")
        return 2;
    if (qmfx::startsWithAny (key, { "n", "default", "med" }) || key == "1")
        return 1;
    return fallback;
}

int parseMonitorText (const juce::String& text, int fallback)
{
    const auto key = qmfx::normaliseValueText (text);
    if (qmfx::startsWithAny (key, { "diff", "delta", "removed", "noise" }) || key == "1")
        return 1;
    if (qmfx::startsWithAny (key, { "audio", "out", "normal", "clean" }) || key == "0")
        return 0;
    return fallback;
}

int parseBandTypeText (const juce::String& text, int fallback)
{
    const auto key = choiceKey (text);
    // choiceKey has removed blanks, "-" and "_", so "l-shelf" arrives as "lshelf". The two-letter
    // forms must match the whole key, while the longer ones match as prefixes and so accept "low"
    // as well as the full name.
    if (key.startsWith ("low") || key == "ls" || key.startsWith ("lshelf") || key == "0")
        return 0;
    if (key.startsWith ("notch") || key == "1")
        return 1;
    if (key.startsWith ("bell") || key.startsWith ("peak") || key == "2")
        return 2;
    if (key.startsWith ("hi") || key == "hs" || key.startsWith ("hshelf") || key == "3")
        return 3;
    return fallback;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The returned reader captures the limits by value because the parameter keeps it after this
    // function has ended; references to min and max would dangle.
    const auto timeReader = [] (float min, float max)
    { return [min, max] (const juce::String& text, float fallback) { return parseTimeText (text, fallback, min, max); }; };
    // Captures the layout by reference, which is sound only because this helper is called within
    // the function and is not stored. The text functions are moved on into the parameter.
    const auto value = [&layout] (const qmfx::ParameterRow& row, juce::NormalisableRange<float> range, ValueParameter::ValueToText toText,
                                  ValueParameter::TextToValue reader)
    {
        layout.add (std::make_unique<ValueParameter> (qmfx::rowId (row), row.name, range, row.defaultValue, row.label, std::move (toText),
                                                      std::move (reader)));
    };
    // Attack, release, band frequency and band Q use this logarithmic range; the other numeric
    // rows take theirs from rowRange.
    const auto logOf = [] (const qmfx::ParameterRow& row) { return logRange (row.minimum, row.maximum, row.step); };
    const auto& t = parameterTable;

    value (t[thresholdIndex], qmfx::rowRange (t[thresholdIndex]), decibelText, parseThresholdText);
    value (t[reductionIndex], qmfx::rowRange (t[reductionIndex]), decibelText, parseReductionText);
    value (t[attackIndex], logOf (t[attackIndex]), timeText, timeReader (attackMin, attackMax));
    value (t[releaseIndex], logOf (t[releaseIndex]), timeText, timeReader (releaseMin, releaseMax));
    value (t[transientsIndex], qmfx::rowRange (t[transientsIndex]), transientsText, parseTransientsText);
    value (t[kneeIndex], qmfx::rowRange (t[kneeIndex]), kneeText, parseKneeText);
    layout.add (qmfx::rowChoice (t[optimizeIndex], optimizeChoices, optimizeText, parseOptimizeText));
    layout.add (qmfx::rowSwitch (t[learnIndex]));
    layout.add (qmfx::rowSwitch (t[extractIndex]));
    layout.add (qmfx::rowSwitch (t[adaptiveIndex]));
    layout.add (qmfx::rowChoice (t[monitorIndex], monitorChoices, monitorText, parseMonitorText));

    // Bands count from 1 here and in bandIndex. The order of the add calls is the parameter order:
    // 11 globals, then 5 bands of 5 fields, then power, 37 in all. Inserting a call in the middle
    // shifts the position of those after it.
    for (int b = 1; b <= numBands; ++b)
    {
        const auto& row = [&t, b] (int field) -> const qmfx::ParameterRow& { return t[(size_t) bandIndex (b, field)]; };
        layout.add (qmfx::rowSwitch (row (bandOn)));
        layout.add (qmfx::rowChoice (row (bandType), bandTypeChoices, bandTypeText, parseBandTypeText));
        value (row (bandFreq), logOf (row (bandFreq)), frequencyText, parseFrequencyText);
        value (row (bandGain), qmfx::rowRange (row (bandGain)), decibelText, parseGainText);
        value (row (bandQ), logOf (row (bandQ)), qText, parseQText);
    }
    layout.add (qmfx::rowSwitch (t[powerIndex]));
    return layout;
}
} // namespace dremmet
