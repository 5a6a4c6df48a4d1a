/*
 * Builds the parameter layout from the table and turns decibel values into text and back. dbParam
 * binds both directions to one table row, so the range, the default and the "Off" rule come from
 * the same place.
 */
#include "effects/tirravel/Parameters.h"

#include "framework/ParameterText.h"
#include "framework/RowParameters.h"
#include "framework/ValueText.h"

#include <cmath>

namespace tirravel
{
namespace
{
// Half a step above -80, so -80 reads "Off" while -79.9 still shows as a number.
constexpr float offThreshold = -79.95f;

float roundToTenth (double value) { return (float) (std::round (value * 10.0) / 10.0); }
} // namespace

juce::String decibelText (float value, bool offAtMinimum)
{
    if (offAtMinimum && value <= offThreshold)
        return "Off";
    return qmfx::roundedText (value, 1, "dB");
}

float decibelFromText (const juce::String& text, bool offAtMinimum, float start, float end, float defaultValue)
{
    const auto normalised = qmfx::normaliseValueText (text);
    if (offAtMinimum && (normalised.startsWith ("off") || normalised.startsWith ("0ff") || normalised.contains ("inf")))
        return start;
    double number = 0.0;
    if (! qmfx::parseNumber (normalised, number) || ! std::isfinite (number))
        return defaultValue;
    // The typed sign is ignored, as the ranges end at 0: for -36 to 0, "12" and "-12" both give
    // -12, and "40" gives -36.
    return juce::jlimit (start, end, roundToTenth (-std::abs (number)));
}

std::unique_ptr<qmfx::ValueParameter> dbParam (ParameterIndex index)
{
    const auto& row = parameterTable[index];
    const bool off = offAtMinimum (index);
    return qmfx::rowValue (
        row, [off] (float v) { return decibelText (v, off); },
        [off, &row] (const juce::String& text, float) { return decibelFromText (text, off, row.minimum, row.maximum, row.defaultValue); });
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // Added in the order of ParameterIndex, which doubles as the position in the layout.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (dbParam (gateIndex));
    layout.add (dbParam (compIndex));
    layout.add (dbParam (gainIndex));
    layout.add (qmfx::rowSwitch (parameterTable[powerIndex]));
    return layout;
}
} // namespace tirravel
