#include "effects/ostrel/Parameters.h"

#include "effects/ostrel/ParameterKinds.h"
#include "effects/ostrel/ParameterText.h"

namespace ostrel
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const juce::NormalisableRange<float> amountRange (0.0f, 100.0f, 0.0f, 1.0f);
    layout.add (std::make_unique<ValueParameter> (juce::ParameterID { ids::threshold, 1 }, "Threshold", amountRange,
                                                  0.0f, "", amountToText, textToAmount));
    layout.add (std::make_unique<ValueParameter> (juce::ParameterID { ids::reduction, 1 }, "Reduction", amountRange,
                                                  0.0f, "", amountToText, textToAmount));
    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::monitor, 1 }, "Monitor",
                                                   juce::StringArray { "Audio", "Difference" }, 0, monitorModeText,
                                                   textToMonitorMode));
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { ids::power, 1 }, "Power", true));
    return layout;
}
} // namespace ostrel
