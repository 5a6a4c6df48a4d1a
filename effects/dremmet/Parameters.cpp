#include "effects/dremmet/Parameters.h"

#include "framework/ValueText.h"

#include <cmath>

namespace dremmet
{
namespace
{
double roundTo (double v, double step) { return std::round (v / step) * step; }

juce::ParameterID pid (const juce::String& id) { return { id, 1 }; }

juce::NormalisableRange<float> linear (float start, float end, float step) { return { start, end, step, 1.0f }; }

float readRounded (const juce::String& text, float fallback, double step, double min, double max, bool magnitude)
{
    double v = 0.0;
    if (! qmfx::parseNumber (qmfx::normaliseValueText (text), v))
        return fallback;
    return (float) juce::jlimit (min, max, roundTo (magnitude ? std::abs (v) : v, step));
}

/** A choice word cleaned for comparison: normalised, without blanks, "-" and "_". */
juce::String choiceKey (const juce::String& text)
{
    return qmfx::normaliseValueText (text).removeCharacters (" \t-_");
}

const juce::StringArray optimizeChoices { "Punch", "Norm", "Smooth" };
const juce::StringArray monitorChoices { "Audio", "Difference" };
const juce::StringArray bandTypeChoices { "Low Shelf", "Notch", "Bell", "High Shelf" };
} // namespace

juce::String transientsText (float db)
{
    return std::abs (roundTo (db, 0.1)) < 0.05 ? juce::String ("Off") : qmfx::roundedText (db, 1, "dB");
}
juce::String kneeText (float percent) { return qmfx::roundedText (percent, 1, "%"); }
juce::String frequencyText (float hz) { return qmfx::roundedText (hz, 0, "Hz"); }
juce::String qText (float q) { return qmfx::roundedText (q, 2, {}); }
juce::String optimizeText (int index) { return index == 0 ? "Punch" : (index == 2 ? "Smooth" : "Norm"); }
juce::String monitorText (int index) { return index == 1 ? "Difference" : "Audio"; }
juce::String bandTypeText (int index)
{
    return index == 0 ? "Low Shelf" : (index == 1 ? "Notch" : (index == 3 ? "High Shelf" : "Bell"));
}

float parseThresholdText (const juce::String& text, float fallback)
{
    return qmfx::dynamics::parseDecibels (text, fallback, thresholdMin, thresholdMax);
}

float parseReductionText (const juce::String& text, float fallback)
{
    if (qmfx::startsWithAny (qmfx::normaliseValueText (text), { "max", "full" }))
        return reductionMax;
    return readRounded (text, fallback, 0.5, 0.0, reductionMax, true);
}

float parseTransientsText (const juce::String& text, float fallback)
{
    if (qmfx::startsWithAny (qmfx::normaliseValueText (text), { "off", "none" }))
        return 0.0f;
    return readRounded (text, fallback, 0.1, 0.0, transientsMax, true);
}

float parseKneeText (const juce::String& text, float fallback)
{
    const auto t = qmfx::normaliseValueText (text);
    if (t.startsWith ("hard"))
        return kneeMax;
    if (t.startsWith ("soft"))
        return 0.0f;
    return readRounded (text, fallback, 0.1, 0.0, kneeMax, false);
}

float parseGainText (const juce::String& text, float fallback)
{
    return qmfx::dynamics::parseDecibels (text, fallback, gainMin, gainMax);
}

float parseQText (const juce::String& text, float fallback)
{
    return readRounded (text, fallback, 0.01, qMin, qMax, true);
}

int parseOptimizeText (const juce::String& text, int fallback)
{
    const auto key = choiceKey (text);
    if (qmfx::startsWithAny (key, { "p", "time", "attack" }) || key == "0")
        return 0;
    if (qmfx::startsWithAny (key, { "s", "freq" }) || key == "2")
        return 2;
    if (qmfx::startsWithAny (key, { "n", "default", "med" }) || key == "1")
        return 1;
    return fallback;
}

int parseMonitorText (const juce::String& text, int fallback)
{
    const auto key = qmfx::normaliseValueText (text);
    if (qmfx::startsWithAny (key, { "diff", "delta", "removed", "noise" }) || key == "1")
        return 1;
    if (qmfx::startsWithAny (key, { "audio", "out", "normal", "clean" }) || key == "0")
        return 0;
    return fallback;
}

int parseBandTypeText (const juce::String& text, int fallback)
{
    const auto key = choiceKey (text);
    if (key.startsWith ("low") || key == "ls" || key.startsWith ("lshelf") || key == "0")
        return 0;
    if (key.startsWith ("notch") || key == "1")
        return 1;
    if (key.startsWith ("bell") || key.startsWith ("peak") || key == "2")
        return 2;
    if (key.startsWith ("hi") || key == "hs" || key.startsWith ("hshelf") || key == "3")
        return 3;
    return fallback;
}

void addSwitchParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                         const juce::String& name, bool defaultOn)
{
    layout.add (std::make_unique<SwitchParameter> (pid (id), name, defaultOn));
}

void addValueParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const juce::String& id,
                        const juce::String& name, juce::NormalisableRange<float> range, float defaultValue,
                        const juce::String& unit, ValueParameter::ValueToText toText, ValueParameter::TextToValue reader)
{
    layout.add (std::make_unique<ValueParameter> (pid (id), name, range, defaultValue, unit, std::move (toText), std::move (reader)));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    const auto timeReader = [] (float min, float max)
    { return [min, max] (const juce::String& text, float fallback) { return parseTimeText (text, fallback, min, max); }; };

    addValueParameter (layout, "threshold", "Threshold", linear (thresholdMin, thresholdMax, 0.1f), 0.0f, "dB", decibelText,
                       parseThresholdText);
    addValueParameter (layout, "reduction", "Reduction", linear (0.0f, reductionMax, 0.5f), 0.0f, "dB", decibelText,
                       parseReductionText);
    addValueParameter (layout, "attack", "Attack", logRange (attackMin, attackMax, 0.01f), attackMin, "ms", timeText,
                       timeReader (attackMin, attackMax));
    addValueParameter (layout, "release", "Release", logRange (releaseMin, releaseMax, 0.01f), releaseDefault, "ms", timeText,
                       timeReader (releaseMin, releaseMax));
    addValueParameter (layout, "transients", "Transients", linear (0.0f, transientsMax, 0.1f), transientsDefault, "dB",
                       transientsText, parseTransientsText);
    addValueParameter (layout, "knee", "Knee", linear (0.0f, kneeMax, 0.1f), kneeDefault, "%", kneeText, parseKneeText);
    layout.add (std::make_unique<ChoiceParameter> (pid ("optimize"), "Optimize", optimizeChoices, optimizeDefault, optimizeText,
                                                   parseOptimizeText));
    addSwitchParameter (layout, "learn", "Learn", false);
    addSwitchParameter (layout, "extract", "Extract", false);
    addSwitchParameter (layout, "adaptive", "Adaptive", false);
    layout.add (std::make_unique<ChoiceParameter> (pid ("monitor"), "Monitor", monitorChoices, 0, monitorText, parseMonitorText));

    for (int b = 1; b <= numBands; ++b)
    {
        const auto id = [b] (int field) { return bandParamId (b, bandFieldIds[(size_t) field]); };
        const auto name = [b] (int field) { return "Band " + juce::String (b) + " " + bandFieldTitles[(size_t) field]; };
        addSwitchParameter (layout, id (bandOn), name (bandOn), false);
        layout.add (std::make_unique<ChoiceParameter> (pid (id (bandType)), name (bandType), bandTypeChoices,
                                                       bandDefaultTypes[(size_t) b - 1], bandTypeText, parseBandTypeText));
        addValueParameter (layout, id (bandFreq), name (bandFreq), logRange (freqMin, freqMax, 1.0f),
                           bandDefaultFrequencies[(size_t) b - 1], "Hz", frequencyText, parseFrequencyText);
        addValueParameter (layout, id (bandGain), name (bandGain), linear (gainMin, gainMax, 0.1f), 0.0f, "dB", decibelText,
                           parseGainText);
        addValueParameter (layout, id (bandQ), name (bandQ), logRange (qMin, qMax, 0.01f), bandDefaultQ, {}, qText, parseQText);
    }
    addSwitchParameter (layout, "power", "Power", true);
    return layout;
}
} // namespace dremmet
