#include "effects/hollimar/Parameters.h"

#include "framework/DynamicsTexts.h"
#include "framework/FetTexts.h"
#include "framework/ValueText.h"

#include <cmath>

namespace hollimar
{
namespace
{
double roundTo (double v, double step) { return std::round (v / step) * step; }

float readKnob (const juce::String& text, double fallback)
{
    const auto n = qmfx::fet::parseNumberOr (text, fallback);
    return (float) juce::jlimit (0.0, 10.0, roundTo (n, 0.01));
}
} // namespace

const std::array<const char*, numParameters> parameterIds { ids::peak, ids::gain,  ids::mode, ids::emphasis, ids::hum,
                                                            ids::meter, ids::mix,  ids::trim, ids::power };

std::unique_ptr<juce::AudioParameterFloat> floatParam (const juce::String& id, const juce::String& name, double minimum,
                                                       double maximum, double interval, double defaultValue,
                                                       const juce::String& label, std::function<juce::String (float)> valueToText,
                                                       std::function<float (const juce::String&)> textToValue)
{
    return qmfx::floatParam (id, name, juce::NormalisableRange<float> ((float) minimum, (float) maximum, (float) interval),
                                (float) defaultValue, label, std::move (valueToText), std::move (textToValue));
}

juce::String modeText (int index) { return index == 1 ? "Limit" : "Compress"; }

float parsePeakText (const juce::String& text) { return readKnob (text, 0.0); }

float parseGainText (const juce::String& text) { return readKnob (text, 4.08); }

int parseModeText (const juce::String& text, int fallback) { return qmfx::dynamics::parseCompressLimitText (text, fallback); }

float parseEmphasisText (const juce::String& text)
{
    const auto t = qmfx::normaliseValueText (text);
    if (t.startsWith ("flat"))
        return 0.0f;
    const auto n = qmfx::fet::parseNumberOr (t, 0.0);
    return (float) juce::jlimit (0.0, 100.0, roundTo (n, 0.1));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (floatParam (ids::peak, "Peak Reduction", 0.0, 10.0, 0.01, 0.0, "", qmfx::dynamics::percentText, parsePeakText));
    layout.add (floatParam (ids::gain, "Gain", 0.0, 10.0, 0.01, 4.08, "", qmfx::dynamics::percentText, parseGainText));
    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::mode, 1 }, "Mode", juce::StringArray { "Compress", "Limit" },
                                                   0, modeText, parseModeText));
    layout.add (floatParam (ids::emphasis, "Emphasis", 0.0, 100.0, 0.1, 0.0, "%", qmfx::fet::mixToText, parseEmphasisText));
    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::hum, 1 }, "Hum", juce::StringArray { "Off", "50 Hz", "60 Hz" },
                                                   0, qmfx::fet::humToText, qmfx::fet::parseHumText));
    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::meter, 1 }, "Meter",
                                                   juce::StringArray { "Input", "GR", "Output" }, 1, qmfx::fet::meterToText,
                                                   qmfx::fet::parseMeterText));
    layout.add (floatParam (ids::mix, "Mix", 0.0, 100.0, 0.1, 100.0, "%", qmfx::fet::mixToText, qmfx::fet::parseMixText));
    layout.add (floatParam (ids::trim, "Trim", -18.0, 18.0, 0.1, 0.0, "dB", qmfx::fet::trimToText, qmfx::fet::parseTrimDecibels));
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { ids::power, 1 }, "Power", true));
    return layout;
}
} // namespace hollimar
