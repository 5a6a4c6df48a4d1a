/*
 * Builds the host-visible parameter list from the constant parameter table. Two local helpers
 * cover the levels and the attack and release knobs, and the other rows go to framework builders.
 * Rows are added in the order of ParameterIndex, which has to stay in step with the table.
 */
#include "effects/merrowk/Parameters.h"

#include "effects/merrowk/ParameterText.h"
#include "framework/FetParameters.h"

namespace merrowk
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto& t = parameterTable;
    const auto level = [] (const qmfx::ParameterRow& row)
    {
        // Captured by value below, since the parameter keeps the text reader after this local is
        // gone.
        const auto fallback = row.defaultValue;
        return qmfx::rowFloat (row, levelRange(), levelToText,
                               [fallback] (const juce::String& text) { return parseLevelText (text, fallback); });
    };
    // No range is passed here, unlike for the levels; the flag tells the shared reader which of
    // the two knobs the text belongs to.
    const auto time = [] (const qmfx::ParameterRow& row, bool attack)
    {
        const auto fallback = row.defaultValue;
        return qmfx::rowFloat (row, stepToText,
                               [fallback, attack] (const juce::String& text) { return parseTimeText (text, fallback, attack); });
    };
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (level (t[inputIndex]));
    layout.add (level (t[outputIndex]));
    layout.add (time (t[attackIndex], true));
    layout.add (time (t[releaseIndex], false));
    // A word's position is its index, from 0 for "4:1" to 4 for "All", and has to match the
    // indices used by presets and makeSettings.
    layout.add (qmfx::rowChoice (t[ratioIndex], { "4:1", "8:1", "12:1", "20:1", "All" }, ratioToText, parseRatioText));
    layout.add (qmfx::rowChoice (t[revisionIndex], { "Early", "Late" }, revisionToText, parseRevisionText));
    layout.add (qmfx::rowSwitch (t[compressionIndex]));
    layout.add (qmfx::fet::humParameter (t[humIndex]));
    layout.add (qmfx::fet::meterParameter (t[meterIndex]));
    layout.add (qmfx::fet::mixParameter (t[mixIndex]));
    layout.add (qmfx::fet::trimParameter (t[trimIndex]));
    layout.add (qmfx::rowSwitch (t[powerIndex]));
    return layout;
}
} // namespace merrowk
