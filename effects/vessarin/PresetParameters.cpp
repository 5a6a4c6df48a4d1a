#include "effects/vessarin/PresetParameters.h"

#include "effects/vessarin/Parameters.h"

#include <cmath>

namespace vessarin
{
int roundChoiceValue (float raw) noexcept
{
    if (! std::isfinite (raw))
        return 0;
    return (int) juce::jlimit (-2147483648.0, 2147483647.0, std::round ((double) raw));
}

void setPlainValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float plain)
{
    auto* parameter = parameters.getParameter (id);
    if (parameter == nullptr || std::isnan (plain))
        return;

    const auto& range = parameter->getNormalisableRange();
    const float normalised = range.convertTo0to1 (range.snapToLegalValue (plain));
    const float current = parameter->getValue();
    // An unordered comparison (a NaN on either side) counts as a difference.
    if (! (normalised == current))
        parameter->setValueNotifyingHost (normalised);
}

PresetValues readPresetValues (const juce::AudioProcessorValueTreeState& parameters)
{
    PresetValues values;
    const auto raw = [&parameters] (const char* id) { return parameters.getRawParameterValue (id); };

    if (auto* type = raw (ids::type))
        values.type = roundChoiceValue (type->load());
    for (const auto& field : presetFloatFields())
        if (auto* value = raw (field.parameterId))
            values.*(field.member) = value->load();
    values.decorrelation = 0;
    if (auto* decorrelation = raw (ids::decorrelation))
        values.decorrelation = roundChoiceValue (decorrelation->load());
    return values;
}

void applyPresetValues (juce::AudioProcessorValueTreeState& parameters, const PresetValues& values)
{
    setPlainValue (parameters, ids::type, (float) values.type);
    for (const auto& field : presetFloatFields())
        setPlainValue (parameters, field.parameterId, values.*(field.member));
    setPlainValue (parameters, ids::decorrelation, (float) values.decorrelation);
}
} // namespace vessarin
