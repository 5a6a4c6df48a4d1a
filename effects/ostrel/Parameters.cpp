/*
 * Builds the host-facing parameter list from the shared table, pairing each row with its text
 * functions.
 */
#include "effects/ostrel/Parameters.h"

#include "effects/ostrel/ParameterText.h"
#include "framework/RowParameters.h"

namespace ostrel
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& rows = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (qmfx::rowValue (rows[thresholdIndex], amountToText, textToAmount));
    layout.add (qmfx::rowValue (rows[reductionIndex], amountToText, textToAmount));
    // The list order fixes the stored index: "Audio" is 0 and "Difference" 1, the numbers
    // textToMonitorMode returns.
    layout.add (qmfx::rowChoice (rows[monitorIndex], { "Audio", "Difference" }, monitorModeText, textToMonitorMode));
    layout.add (qmfx::rowSwitch (rows[powerIndex]));
    return layout;
}
} // namespace ostrel
