/*
 * Turns the parameter table into the layout the processor is built with. Each row supplies id,
 * range and default, and is joined here with the text writer and reader that show and parse its
 * values.
 */
#include "effects/gorvath/Parameters.h"

#include "effects/gorvath/ParameterText.h"
#include "framework/RowParameters.h"

namespace gorvath
{
// Takes harmonic numbers 1..8: 1 gives "cut1" and 8 gives "cut8". There is no range check, and 9
// would already name the "link" row.
juce::String cutParameterId (int n) { return parameterTable[(size_t) (cut1Index + n - 1)].id; }

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& rows = parameterTable;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (qmfx::rowSwitch (rows[highPassIndex]));
    // The labels stand in index order and must agree with slopeText() and parseSlope().
    layout.add (qmfx::rowChoice (rows[highPassSlopeIndex], { "12 dB/oct", "24 dB/oct" }, slopeText, parseSlope));
    layout.add (qmfx::rowValue (rows[highPassFreqIndex], frequencyText, parseHighPassFrequency));
    // On the logarithmic range, the middle of the control is sqrt(20 x 400), about 89.4 Hz.
    layout.add (qmfx::rowValue (rows[humFreqIndex], logRange (rows[humFreqIndex].minimum, rows[humFreqIndex].maximum), frequencyText,
                                parseHumFrequency));
    layout.add (qmfx::rowValue (rows[qIndex], qText, parseQ));
    for (size_t n = 0; n < (size_t) numCuts; ++n)
        layout.add (qmfx::rowValue (rows[cut1Index + n], decibelText, parseCut));
    layout.add (qmfx::rowChoice (rows[linkIndex], { "Unlinked", "Odd Even", "Linked" }, linkText, parseLink));
    layout.add (qmfx::rowChoice (rows[monitorIndex], { "Audio", "Inverse" }, monitorText, parseMonitor));
    layout.add (qmfx::rowValue (rows[inputGainIndex], decibelText, parseInputGain));
    layout.add (qmfx::rowSwitch (rows[powerIndex]));
    return layout;
}
} // namespace gorvath
