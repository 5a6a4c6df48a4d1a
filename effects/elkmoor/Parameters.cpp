#include "effects/elkmoor/Parameters.h"

#include "effects/elkmoor/ParameterText.h"

namespace elkmoor
{
juce::String parameterIdForIndex (int index)
{
    return index >= 0 && index < (int) numParameters ? juce::String (parameterTable[index].id) : juce::String();
}

const juce::StringArray& parameterIds()
{
    static const juce::StringArray ids = [] {
        juce::StringArray list;
        for (const auto& p : parameterTable)
            list.add (p.id);
        return list;
    }();
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto id = [] (size_t index) { return juce::ParameterID { parameterTable[index].id, 1 }; };
    const auto name = [] (size_t index) { return juce::String (parameterTable[index].name); };
    const auto range = [] (size_t index) {
        const auto& p = parameterTable[index];
        return juce::NormalisableRange<float> (p.minimum, p.maximum, p.step);
    };
    const auto value = [&] (size_t index, const char* label, ValueParameter::ToText toText, qmfx::TextReader reader) {
        return std::make_unique<ValueParameter> (id (index), name (index), range (index), parameterTable[index].defaultValue,
                                                 label, std::move (toText), std::move (reader));
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (value (energyIndex, "dB", energyText, parseEnergyText));
    layout.add (value (breathIndex, "", breathText, parseBreathText));
    layout.add (value (reductionIndex, "dB", reductionText, parseReductionText));
    layout.add (value (fadeOutIndex, "ms", fadeText, parseFadeText));
    layout.add (value (fadeInIndex, "ms", fadeText, parseFadeText));
    layout.add (std::make_unique<ChoiceParameter> (id (monitorIndex), name (monitorIndex), juce::StringArray { "Voice", "Breath" },
                                                   0, monitorModeText, parseMonitorText));
    layout.add (std::make_unique<SwitchParameter> (id (roomToneIndex), name (roomToneIndex), false));
    layout.add (std::make_unique<SwitchParameter> (id (powerIndex), name (powerIndex), true));
    return layout;
}
} // namespace elkmoor
