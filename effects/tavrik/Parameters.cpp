/*
 * Turns the rows of the parameter table into JUCE parameters and answers lookups by slot. Each row
 * supplies id, name, limits and default, while this code adds what the table does not hold: the
 * range shape, the words of choices and switches, and the functions that write and read value
 * texts. Parameters are added in slot order, global ones first, then band by band, then power.
 */
#include "effects/tavrik/Parameters.h"

#include "effects/tavrik/ParameterText.h"
#include "framework/RawValueTable.h"
#include "framework/RowParameters.h"

namespace tavrik
{
namespace
{
// The linear values snap to their row's step; the range itself stays continuous for hosts.
juce::NormalisableRange<float> linearOf (const ParameterRow& row) { return qmfx::steppedRange (row.minimum, row.maximum, row.step); }
juce::NormalisableRange<float> logOf (const ParameterRow& row) { return qmfx::logRange (row.minimum, row.maximum, row.step); }

qmfx::TextReader frequencyReader (const ParameterRow& row)
{
    // Adapts parseFrequency, which also wants limits, to the two-argument reader. The limits are
    // captured by value, so each crossover keeps its own: 40..250 for the low one, 100..6000 for
    // the mid one.
    return [min = row.minimum, max = row.maximum] (const juce::String& text, float fallback)
    { return parseFrequency (text, fallback, min, max); };
}

// A switch with its own on and off words.
std::unique_ptr<qmfx::SwitchParameter> switchOf (const ParameterRow& row, const juce::String& onText, const juce::String& offText)
{
    // The table stores the default as a float, so 0.5 separates off from on: 1.0 for a band's "in"
    // gives true, 0.0 for "solo" gives false.
    return std::make_unique<qmfx::SwitchParameter> (qmfx::rowId (row), row.name, row.defaultValue > 0.5f, onText, offText);
}
} // namespace

// Takes the band counted from 1, as the ids are, whereas bandSlot counts from 0.
juce::String bandParameterId (int band, const juce::String& suffix)
{
    return "band" + juce::String (band) + "_" + suffix;
}

const juce::StringArray& parameterIds()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const juce::StringArray ids = qmfx::tableIds (parameterTable);
    return ids;
}

juce::String parameterIdForIndex (int slot)
{
    // StringArray gives an empty string for an index outside the array.
    return parameterIds()[slot];
}

float defaultValueForIndex (int slot)
{
    // Plain array access without a range check: the slot must be within 0..36.
    return parameterTable[slot].defaultValue;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& rows = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The order of the words fixes the stored number: Auto is 0 and Manual 1, which the preset
    // record and the settings snapshot rely on.
    layout.add (qmfx::rowChoice (rows[releaseModeSlot], { "Auto", "Manual" }, releaseModeText, parseReleaseMode));
    layout.add (qmfx::rowChoice (rows[behaviorSlot], { "Electro", "Opto" }, behaviorText, parseBehavior));
    layout.add (qmfx::rowValue (rows[kneeSlot], linearOf (rows[kneeSlot]), kneeText, parseKnee));
    layout.add (qmfx::rowValue (rows[outputGainSlot], linearOf (rows[outputGainSlot]), decibelText, parseGainDb));
    for (const auto slot : { lowCrossoverSlot, midCrossoverSlot, highCrossoverSlot })
        layout.add (qmfx::rowValue (rows[slot], logOf (rows[slot]), frequencyText, frequencyReader (rows[slot])));
    layout.add (qmfx::rowValue (rows[crossoverQSlot], linearOf (rows[crossoverQSlot]), percentText, parseQ));

    for (int b = 0; b < numBands; ++b)
    {
        // Finds a row of band b by its position: the threshold of b = 2 is 8 + 7 * 2 + 6 = 28, the
        // "band3_threshold" row.
        const auto row = [&rows, b] (int position) -> const ParameterRow& { return rows[bandSlot (b, position)]; };
        layout.add (qmfx::rowValue (row (gainPosition), linearOf (row (gainPosition)), decibelText, parseGainDb));
        layout.add (qmfx::rowValue (row (rangePosition), linearOf (row (rangePosition)), decibelText, parseRangeDb));
        layout.add (qmfx::rowValue (row (attackPosition), logOf (row (attackPosition)), msText, parseAttackMs));
        layout.add (qmfx::rowValue (row (releasePosition), logOf (row (releasePosition)), msText, parseReleaseMs));
        layout.add (switchOf (row (soloPosition), "On", "Off"));
        layout.add (switchOf (row (inPosition), "In", "Out"));
        layout.add (qmfx::rowValue (row (thresholdPosition), linearOf (row (thresholdPosition)), decibelText, parseThresholdDb));
    }
    layout.add (switchOf (rows[powerSlot], "On", "Off"));
    return layout;
}
} // namespace tavrik
