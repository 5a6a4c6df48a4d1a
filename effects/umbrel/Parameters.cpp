#include "effects/umbrel/Parameters.h"

#include "effects/umbrel/Tapers.h"
#include "framework/ParameterText.h"
#include "framework/ValueText.h"

#include <cmath>

namespace umbrel
{
namespace
{
double roundToTenth (double v) { return std::round (v * 10.0) / 10.0; }

double numberOr (const juce::String& text, double fallback)
{
    double v = 0.0;
    return qmfx::parseNumber (text, v) && ! std::isnan (v) ? v : fallback;
}

juce::String text (const juce::String& typed) { return qmfx::normaliseValueText (typed); }

const juce::StringArray meterChoices { "Input", "GR", "Output" };
const juce::StringArray stereoModeChoices { "Stereo", "Duo", "MS" };
const juce::StringArray monitorChoices { "Left", "Mono", "Stereo", "Right" };
} // namespace

const std::array<const char*, numParameters> parameterIds {
    ids::threshold,  ids::compression, ids::output,     ids::input,        ids::mix,     ids::scFilter,
    ids::noise,      ids::meter,       ids::vuHeadroom, ids::power,        ids::stereoMode, ids::monitor,
    ids::rThreshold, ids::rCompression, ids::rOutput,   ids::rInput,       ids::rMix,    ids::rScFilter,
};

const std::array<const char*, 6>& channelIds (bool right)
{
    static const std::array<const char*, 6> left { ids::threshold, ids::compression, ids::output, ids::input, ids::mix, ids::scFilter };
    static const std::array<const char*, 6> rightIds { ids::rThreshold, ids::rCompression, ids::rOutput, ids::rInput, ids::rMix, ids::rScFilter };
    return right ? rightIds : left;
}

juce::NormalisableRange<float> thresholdRange()
{
    return { 0.01f, 3.0f, [] (float, float, float p) { return (float) proportionToThreshold (juce::jlimit (0.0f, 1.0f, p)); },
             [] (float, float, float v) { return (float) thresholdToProportion (v); },
             [] (float, float, float v) { return juce::jlimit (0.01f, 3.0f, v); } };
}

juce::NormalisableRange<float> compressionRange()
{
    return { 1.0f, 100.0f, [] (float, float, float p) { return (float) proportionToCompression (juce::jlimit (0.0f, 1.0f, p)); },
             [] (float, float, float v) { return (float) compressionToProportion (v); },
             [] (float, float, float v) { return juce::jlimit (1.0f, 100.0f, v); } };
}

juce::String thresholdText (float volts) { return juce::String (volts, 3) + " V"; }

juce::String compressionText (float ratio)
{
    if (ratio >= 99.999f)
        return "inf:1";
    return juce::String (ratio, ratio < 10.0f ? 2 : 1) + ":1";
}

juce::String gainText (float db)
{
    const double a = roundToTenth ((double) db);
    if (std::abs (a) < 0.05)
        return "0.0 dB";
    return (a > 0.0 ? "+" : "") + juce::String (a, 1) + " dB";
}

juce::String mixText (float percent) { return qmfx::roundedText (percent, 1, "%"); }
juce::String noiseText (float value) { return value < 0.05f ? juce::String ("Off") : qmfx::roundedText (value, 1, {}); }
juce::String headroomText (float db) { return juce::String (juce::roundToInt (db)) + " dB"; }
juce::String meterText (int index) { return index == 0 ? "Input" : (index == 2 ? "Output" : "GR"); }
juce::String stereoModeText (int index) { return index == 1 ? "Duo" : (index == 2 ? "MS" : "Stereo"); }

juce::String monitorText (int index)
{
    switch (index)
    {
        case 0: return "Left";
        case 1: return "Mono";
        case 3: return "Right";
        default: return "Stereo";
    }
}

float parseThresholdText (const juce::String& typed)
{
    const auto t = text (typed);
    double v = 0.0;
    if (! qmfx::parseNumber (t, v) || std::isnan (v))
        return 1.0f;
    // A level in dB (or any negative number) is the detector level the threshold stands for.
    if (t.contains ("db") || v < 0.0)
        return (float) proportionToThreshold (levelToThresholdProportion (v));
    return (float) juce::jlimit (0.01, 3.0, v);
}

float parseCompressionText (const juce::String& typed)
{
    const auto t = text (typed);
    if (t.startsWith ("inf") || t.startsWith ("lim") || t.contains (juce::CharPointer_UTF8 ("\xe2\x88\x9e")))
        return 100.0f;
    return (float) juce::jlimit (1.0, 100.0, numberOr (t, 4.0));
}

float parseGainText (const juce::String& typed) { return (float) juce::jlimit (-20.0, 20.0, roundToTenth (numberOr (text (typed), 0.0))); }

float parseMixText (const juce::String& typed)
{
    const auto t = text (typed);
    if (t.startsWith ("dry"))
        return 0.0f;
    if (t.startsWith ("wet"))
        return 100.0f;
    return (float) juce::jlimit (0.0, 100.0, roundToTenth (numberOr (t, 100.0)));
}

float parseNoiseText (const juce::String& typed)
{
    const auto t = text (typed);
    if (t.startsWith ("off") || t.startsWith ("no"))
        return 0.0f;
    return (float) juce::jlimit (0.0, 100.0, roundToTenth (numberOr (t, 0.0)));
}

float parseHeadroomText (const juce::String& typed) { return (float) juce::jlimit (0.0, 24.0, std::round (numberOr (text (typed), 18.0))); }

int parseScFilterText (const juce::String& typed, int fallback)
{
    const auto t = text (typed);
    if (t.startsWith ("hp") || t == "high pass" || t == "highpass")
        return 1;
    return qmfx::parseSwitchText (typed, fallback);
}

int parseMeterText (const juce::String& typed, int fallback)
{
    const auto t = text (typed);
    if (t == "0" || t.startsWith ("in"))
        return 0;
    if (t == "1" || t.startsWith ("gr") || t.contains ("reduction") || t.contains ("gain change"))
        return 1;
    if (t == "2" || t.startsWith ("out"))
        return 2;
    return fallback;
}

int parseStereoModeText (const juce::String& typed, int fallback)
{
    const auto t = text (typed);
    if (t == "ms" || t.startsWith ("mid") || t.startsWith ("m/s") || t.startsWith ("m s"))
        return 2;
    if (t.startsWith ("d"))
        return 1;
    if (t.startsWith ("s") || t.startsWith ("link"))
        return 0;
    if (t == "0" || t == "1" || t == "2")
        return t.getIntValue();
    return fallback;
}

int parseMonitorText (const juce::String& typed, int fallback)
{
    const auto t = text (typed);
    if (t.startsWith ("mono") || t.startsWith ("sum"))
        return 1;
    if (t.startsWith ("l"))
        return 0;
    if (t.startsWith ("r"))
        return 3;
    if (t.startsWith ("s"))
        return 2;
    return fallback;
}

void addChannelParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, bool right)
{
    const auto& id = channelIds (right);
    const auto gainRange = juce::NormalisableRange<float> (-20.0f, 20.0f, 0.1f);
    layout.add (floatParam (id[0], right ? "Right Thresh" : "Threshold", thresholdRange(), 1.0f, "V", thresholdText, parseThresholdText));
    layout.add (floatParam (id[1], right ? "Right Comp" : "Compression", compressionRange(), 4.0f, {}, compressionText, parseCompressionText));
    layout.add (floatParam (id[2], right ? "Right Out" : "Output", gainRange, 0.0f, "dB", gainText, parseGainText));
    layout.add (floatParam (id[3], right ? "Right In" : "Input", gainRange, 0.0f, "dB", gainText, parseGainText));
    layout.add (floatParam (id[4], right ? "Right Blend" : "Mix", juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f), 100.0f, "%", mixText,
                            parseMixText));
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { id[5], 1 }, right ? "Right SC" : "SC Filter", false, parseScFilterText));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int channelMode)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    addChannelParameters (layout, false);
    layout.add (floatParam (ids::noise, "Noise", juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f), 0.0f, {}, noiseText, parseNoiseText));
    layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::meter, 1 }, "Meter", meterChoices, 1, meterText, parseMeterText));
    layout.add (floatParam (ids::vuHeadroom, "VU Headroom", juce::NormalisableRange<float> (0.0f, 24.0f, 1.0f), 18.0f, "dB", headroomText,
                            parseHeadroomText));
    layout.add (std::make_unique<SwitchParameter> (juce::ParameterID { ids::power, 1 }, "Power", true, nullptr));
    if (channelMode == 2)
    {
        layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::stereoMode, 1 }, "Stereo Mode", stereoModeChoices, 0,
                                                       stereoModeText, parseStereoModeText));
        layout.add (std::make_unique<ChoiceParameter> (juce::ParameterID { ids::monitor, 1 }, "Monitor", monitorChoices, 2, monitorText,
                                                       parseMonitorText));
        addChannelParameters (layout, true);
    }
    return layout;
}
} // namespace umbrel
