/*
 * Builds the reverb's parameter layout by pairing the rows of parameterTable with functions that
 * write and read their value texts. Small helpers cover the recurring kinds of row, and
 * createParameterLayout calls them row by row. Value readers report unreadable text as NaN and go
 * through withoutFallback, while the two choice readers are handed a fallback index to return
 * instead. The id and name lists are made once, on first use, and are read-only afterwards.
 */
#include "effects/vessarin/Parameters.h"

#include "framework/ParameterKinds.h"
#include "framework/ParameterText.h"
#include "framework/RawValueTable.h"
#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace vessarin
{
using qmfx::ChoiceParameter;
using qmfx::ValueParameter;
using qmfx::frequencyText;
using qmfx::levelText;
using qmfx::logRange;
using qmfx::millisecondsText;
using qmfx::numberText;
using qmfx::readFrequency;
using qmfx::readLevel;
using qmfx::readMilliseconds;
using qmfx::readNumber;
using qmfx::readSeconds;
using qmfx::secondsText;
using qmfx::withoutFallback;

namespace
{
constexpr float levelFloorDb = -40.0f;
// Taken from the row (3.5), so the value readDecay returns for "lin" is exactly the top of the
// range.
constexpr float linearDecay = parameterTable[decayIndex].maximum;
// Shown as "Linear" a little below the top so a knob parked at the end still reads as its end.
constexpr float linearDecayShownFrom = 3.4999f;

// Times and frequencies run on a logarithmic range over the row's span.
juce::NormalisableRange<float> logRangeOf (const qmfx::ParameterRow& row)
{
    return logRange (row.minimum, row.maximum);
}

std::unique_ptr<ValueParameter> linear (const qmfx::ParameterRow& row, int decimals, const juce::String& suffix)
{
    return qmfx::rowValue (
        row, [decimals, suffix] (float v) { return numberText (v, decimals, suffix); }, withoutFallback (readNumber));
}

std::unique_ptr<ValueParameter> level (const qmfx::ParameterRow& row)
{
    // The lambdas below use the constant and not the row, so a row with another minimum would show
    // "Off" at the wrong level; debug builds stop here.
    jassert (row.minimum == levelFloorDb);
    return qmfx::rowValue (
        row, [] (float v) { return levelText (v, levelFloorDb); },
        withoutFallback ([] (const juce::String& text) { return readLevel (text, levelFloorDb); }));
}

std::unique_ptr<ValueParameter> frequency (const qmfx::ParameterRow& row)
{
    return qmfx::rowValue (row, logRangeOf (row), frequencyText, withoutFallback (readFrequency));
}

std::unique_ptr<qmfx::TextChoiceParameter> choice (const qmfx::ParameterRow& row, const juce::StringArray& entries,
                                                   ChoiceParameter::IndexReader reader)
{
    // One entry for each index from 0 to the maximum: the type row's maximum of 11 needs 12 names.
    jassert (entries.size() == (int) row.maximum + 1);
    return qmfx::rowChoice (row, entries, nullptr, std::move (reader));
}
} // namespace

const juce::StringArray& parameterIds()
{
    // Built from the whole table, so the list holds "decorrelation" even in the mono build, whose
    // layout lacks it.
    static const juce::StringArray list = qmfx::tableIds (parameterTable);
    return list;
}

bool hasDecorrelation (qmfx::ChannelLayout layout) noexcept
{
    return qmfx::numOutputChannels (layout) == 2;
}

const juce::StringArray& typeNames()
{
    // A name's position is its type index, the number that presets store and readType returns, so
    // reordering the names would change what saved presets mean.
    static const juce::StringArray names { "Hall 1",  "Hall 2", "Room",  "Chamber",    "Church", "Plate 1",
                                           "Plate 2", "Reverse", "Gated", "Non-Linear", "Echo",   "Resonant" };
    return names;
}

juce::String decayText (float value)
{
    if (value >= linearDecayShownFrom)
        return "Linear";
    return numberText (value, 2, {});
}

float readDecay (const juce::String& text)
{
    if (qmfx::normaliseValueText (text).startsWith ("lin"))
        return linearDecay;
    return readNumber (text);
}

int readType (const juce::String& text, int fallback)
{
    struct Alias
    {
        const char* text;
        int index;
    };
    // Order matters: longer names before their prefixes ("hall1" before "hall", "resonant" before "reso").
    static constexpr Alias aliases[] = {
        { "hall1", 0 },    { "hall2", 1 },    { "nonlinear", 9 }, { "plate1", 5 },  { "plate2", 6 },
        { "echoverb", 10 }, { "resoverb", 11 }, { "resonant", 11 }, { "reso", 11 },   { "echo", 10 },
        { "reverse", 7 },  { "gated", 8 },    { "gate", 8 },      { "chamber", 3 }, { "church", 4 },
        { "room", 2 },     { "hall", 0 },     { "plate", 5 },
    };

    const auto t = qmfx::normaliseValueText (text).removeCharacters (" \t-_:'.");
    // The first alias that begins the text wins and whatever follows it is ignored: "hall 2" has
    // become "hall2" and gives 1, while "hall 3" matches only "hall" and gives 0.
    for (const auto& alias : aliases)
        if (t.startsWith (alias.text))
            return alias.index;
    return fallback;
}

int readDecorrelation (const juce::String& text, int fallback)
{
    // Dropping the blanks, the colon and "var" leaves the bare number to parse: "var: 3" becomes
    // "3".
    const auto t = qmfx::normaliseValueText (text).removeCharacters (" \t:").replace ("var", "");
    double value = 0.0;
    if (! qmfx::parseNumber (t, value))
        return fallback;
    // Clamped while still a double, so a huge number cannot overflow the int: 2.5 gives 3, 9 gives
    // 6 and -1 gives 0.
    return (int) juce::jlimit (0.0, (double) maxDecorrelation, std::round (value));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (qmfx::ChannelLayout layout)
{
    const auto& t = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout parameters;

    // The calls must follow ParameterIndex, because an index is also the parameter's position in
    // the layout; one added out of turn would shift those after it.
    parameters.add (choice (t[typeIndex], typeNames(), readType));
    parameters.add (qmfx::rowValue (t[predelayIndex], millisecondsText, withoutFallback (readMilliseconds)));
    parameters.add (qmfx::rowValue (t[timeIndex], logRangeOf (t[timeIndex]), secondsText, withoutFallback (readSeconds)));
    parameters.add (linear (t[sizeIndex], 1, "%"));
    parameters.add (linear (t[diffusionIndex], 1, "%"));
    parameters.add (level (t[earlyIndex]));
    parameters.add (level (t[tailIndex]));
    parameters.add (linear (t[wetdryIndex], 0, "%"));
    parameters.add (frequency (t[bassFreqIndex]));
    parameters.add (linear (t[bassDecayIndex], 2, "x"));
    parameters.add (frequency (t[trebleFreqIndex]));
    parameters.add (linear (t[trebleDecayIndex], 2, "x"));
    parameters.add (frequency (t[lowEqFreqIndex]));
    // The gains and the output use linear and not level: their minimum of -24 is a real setting,
    // not "Off".
    parameters.add (linear (t[lowEqGainIndex], 1, "dB"));
    parameters.add (frequency (t[highEqFreqIndex]));
    parameters.add (linear (t[highEqGainIndex], 1, "dB"));
    parameters.add (linear (t[outputIndex], 1, "dB"));
    parameters.add (qmfx::rowSwitch (t[powerIndex]));
    parameters.add (qmfx::rowValue (t[decayIndex], decayText, withoutFallback (readDecay)));

    // The row is the table's last, so leaving it out of a mono build moves no other parameter's
    // index.
    if (hasDecorrelation (layout))
        parameters.add (choice (t[decorrelationIndex], { "0", "1", "2", "3", "4", "5", "6" }, readDecorrelation));

    return parameters;
}
} // namespace vessarin
