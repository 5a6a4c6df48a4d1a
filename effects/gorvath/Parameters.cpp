#include "effects/gorvath/Parameters.h"

#include "effects/gorvath/ParameterText.h"

#include <cmath>

namespace gorvath
{
namespace
{
juce::ParameterID pid (const juce::String& id) { return { id, 1 }; }

juce::NormalisableRange<float> linear (float start, float end) { return { start, end, 0.0f, 1.0f }; }
} // namespace

juce::String cutParameterId (int n) { return "cut" + juce::String (n); }

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<SwitchParameter> (pid (ids::highPass), "High Pass", false));
    layout.add (std::make_unique<ChoiceParameter> (pid (ids::highPassSlope), "High Pass Slope",
                                                   juce::StringArray { "12 dB/oct", "24 dB/oct" }, 0, slopeText,
                                                   parseSlope));
    layout.add (std::make_unique<ValueParameter> (pid (ids::highPassFreq), "High Pass Freq", linear (4.0f, 100.0f), 20.0f,
                                                  "Hz", frequencyText, parseHighPassFrequency));
    layout.add (std::make_unique<ValueParameter> (pid (ids::humFreq), "Hum Freq", logRange (20.0f, 400.0f), 60.0f, "Hz",
                                                  frequencyText, parseHumFrequency));
    layout.add (std::make_unique<ValueParameter> (pid (ids::q), "Q", linear (3.0f, 60.0f), 30.0f, "", qText, parseQ));
    for (int n = 1; n <= numCuts; ++n)
        layout.add (std::make_unique<ValueParameter> (pid (cutParameterId (n)), "Harmonic " + juce::String (n) + " Cut",
                                                      linear (-60.0f, 0.0f), 0.0f, "dB", decibelText, parseCut));
    layout.add (std::make_unique<ChoiceParameter> (pid (ids::link), "Link",
                                                   juce::StringArray { "Unlinked", "Odd Even", "Linked" }, 0, linkText,
                                                   parseLink));
    layout.add (std::make_unique<ChoiceParameter> (pid (ids::monitor), "Monitor", juce::StringArray { "Audio", "Inverse" },
                                                   0, monitorText, parseMonitor));
    layout.add (std::make_unique<ValueParameter> (pid (ids::inputGain), "Input Gain", linear (-50.0f, 0.0f), 0.0f, "dB",
                                                  decibelText, parseInputGain));
    layout.add (std::make_unique<SwitchParameter> (pid (ids::power), "Power", true));
    return layout;
}
} // namespace gorvath
