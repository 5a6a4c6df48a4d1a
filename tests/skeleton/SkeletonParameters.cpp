/*
 * Turns the parameter table into the id list and the host's parameter layout, with number giving
 * the value rows their text conversion.
 */
#include "tests/skeleton/SkeletonParameters.h"

#include "framework/ParameterText.h"
#include "framework/RawValueTable.h"
#include "framework/RowParameters.h"

namespace skeleton
{
namespace
{
std::unique_ptr<qmfx::ValueParameter> number (ParameterIndex index, int decimals)
{
    return qmfx::rowValue (
        parameterTable[index], [decimals] (float v) { return qmfx::roundedText (v, decimals, {}); }, qmfx::withoutFallback (qmfx::readNumber));
}
} // namespace

const juce::StringArray& parameterIds()
{
    static const juce::StringArray list = qmfx::tableIds (parameterTable);
    return list;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Must be added in ParameterIndex order, since the raw value table is read by those indices.
    layout.add (qmfx::rowSwitch (parameterTable[powerIndex]));
    // Decimals match the table's steps, 0.01 and 0.001.
    layout.add (number (gainIndex, 2));
    layout.add (number (mixIndex, 3));
    return layout;
}
} // namespace skeleton
