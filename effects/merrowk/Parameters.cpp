#include "effects/merrowk/Parameters.h"

#include "effects/merrowk/ParameterText.h"

namespace merrowk
{
const std::array<const char*, numParameters> parameterIds { ids::input,       ids::output, ids::attack, ids::release,
                                                            ids::ratio,       ids::revision, ids::compression, ids::hum,
                                                            ids::meter,       ids::mix,    ids::trim,   ids::power };

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    const auto knobRange = juce::NormalisableRange<float> (1.0f, 7.0f, 0.01f);
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (floatParam (ids::input, "Input", levelRange(), -30.0f, "dB", levelToText,
                            [] (const juce::String& t) { return parseLevelText (t, -30.0f); }));
    layout.add (floatParam (ids::output, "Output", levelRange(), -18.0f, "dB", levelToText,
                            [] (const juce::String& t) { return parseLevelText (t, -18.0f); }));
    layout.add (floatParam (ids::attack, "Attack", knobRange, 4.0f, "", stepToText,
                            [] (const juce::String& t) { return parseTimeText (t, 4.0f, true); }));
    layout.add (floatParam (ids::release, "Release", knobRange, 4.0f, "", stepToText,
                            [] (const juce::String& t) { return parseTimeText (t, 4.0f, false); }));
    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::ratio, 1 }, "Ratio",
                                                   juce::StringArray { "4:1", "8:1", "12:1", "20:1", "All" }, 0, ratioToText,
                                                   parseRatioText));
    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::revision, 1 }, "Revision",
                                                   juce::StringArray { "Early", "Late" }, 1, revisionToText, parseRevisionText));
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { ids::compression, 1 }, "Compression", true));
    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::hum, 1 }, "Hum",
                                                   juce::StringArray { "Off", "50 Hz", "60 Hz" }, 0, humToText, parseHumText));
    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::meter, 1 }, "Meter",
                                                   juce::StringArray { "Input", "GR", "Output" }, 1, meterToText, parseMeterText));
    layout.add (floatParam (ids::mix, "Mix", juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f), 100.0f, "%", mixToText,
                            parseMixText));
    layout.add (floatParam (ids::trim, "Trim", juce::NormalisableRange<float> (-18.0f, 18.0f, 0.1f), 0.0f, "dB", trimToText,
                            parseTrimDecibels));
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { ids::power, 1 }, "Power", true));
    return layout;
}
} // namespace merrowk
