#include "tests/skeleton/SkeletonParameters.h"

#include "framework/ParameterText.h"
#include "framework/RawValueTable.h"
#include "framework/SwitchParameter.h"
#include "framework/ValueParameter.h"

namespace skeleton
{
namespace
{
juce::ParameterID parameterId (ParameterIndex index) { return { parameterTable[index].id, 1 }; }

std::unique_ptr<qmfx::ValueParameter> number (ParameterIndex index, juce::NormalisableRange<float> range, int decimals,
                                              const juce::String& label)
{
    const auto& info = parameterTable[index];
    return std::make_unique<qmfx::ValueParameter> (
        parameterId (index), info.name, range, info.defaultValue,
        [decimals] (float v) { return qmfx::roundedText (v, decimals, {}); },
        qmfx::withoutFallback (qmfx::readNumber), label);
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
    layout.add (std::make_unique<qmfx::SwitchParameter> (parameterId (powerIndex), parameterTable[powerIndex].name,
                                                         parameterTable[powerIndex].defaultValue >= 0.5f));
    layout.add (number (gainIndex, { -24.0f, 24.0f, 0.01f }, 2, "dB"));
    layout.add (number (mixIndex, { 0.0f, 1.0f, 0.001f }, 3, {}));
    return layout;
}
} // namespace skeleton
