/*
 * Builds the host's parameter layout and the id lookups from parameterTable, pairing each value
 * row with its text writer and reader.
 */
#include "effects/elkmoor/Parameters.h"

#include "effects/elkmoor/ParameterText.h"
#include "framework/RawValueTable.h"
#include "framework/RowParameters.h"

namespace elkmoor
{
juce::String parameterIdForIndex (int index)
{
    return index >= 0 && index < (int) numParameters ? juce::String (parameterTable[index].id) : juce::String();
}

const juce::StringArray& parameterIds()
{
    // Built on the first call and shared afterwards, so callers may keep the reference.
    static const juce::StringArray ids = qmfx::tableIds (parameterTable);
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& rows = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The calls follow the ParameterIndex order. A new table row needs its own call here, since
    // nothing loops over the table.
    layout.add (qmfx::rowValue (rows[energyIndex], energyText, parseEnergyText));
    layout.add (qmfx::rowValue (rows[breathIndex], breathText, parseBreathText));
    layout.add (qmfx::rowValue (rows[reductionIndex], reductionText, parseReductionText));
    layout.add (qmfx::rowValue (rows[fadeOutIndex], fadeText, parseFadeText));
    layout.add (qmfx::rowValue (rows[fadeInIndex], fadeText, parseFadeText));
    // The labels stand in index order and must agree with monitorModeText, where 1 is "Breath".
    layout.add (qmfx::rowChoice (rows[monitorIndex], { "Voice", "Breath" }, monitorModeText, parseMonitorText));
    layout.add (qmfx::rowSwitch (rows[roomToneIndex]));
    layout.add (qmfx::rowSwitch (rows[powerIndex]));
    return layout;
}
} // namespace elkmoor
