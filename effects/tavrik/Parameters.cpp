#include "effects/tavrik/Parameters.h"

#include "effects/tavrik/ParameterText.h"

#include <array>

namespace tavrik
{
namespace
{
const std::array<const char*, numBandPositions> bandSuffixes { "gain", "range", "attack", "release", "solo", "in", "threshold" };
const std::array<const char*, numBandPositions> bandWords { "Gain", "Range", "Attack", "Release", "Solo", "In", "Threshold" };

constexpr std::array<std::array<float, numBands>, 3> bandDefaults { {
    { 34.99f, 16.03f, 4.99f, 2.0f },   // attack (ms)
    { 40.27f, 25.0f, 9.98f, 5.0f },    // release (ms)
    { -27.0f, -19.2f, -30.1f, -35.3f } // threshold (dB)
} };

juce::ParameterID pid (const juce::String& id)
{
    return { id, 1 };
}

juce::NormalisableRange<float> linear (float start, float end, float step)
{
    return qmfx::steppedRange (start, end, step);
}

void addValue (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
               const juce::String& id,
               const juce::String& name,
               juce::NormalisableRange<float> range,
               float defaultValue,
               const juce::String& label,
               ValueParameter::ToText toText,
               qmfx::TextReader reader)
{
    layout.add (std::make_unique<ValueParameter> (pid (id), name, std::move (range), defaultValue, std::move (toText),
                                                  std::move (reader), label));
}

void addSwitch (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                const juce::String& id,
                const juce::String& name,
                bool defaultOn,
                const juce::String& offText,
                const juce::String& onText)
{
    layout.add (std::make_unique<SwitchParameter> (pid (id), name, defaultOn, onText, offText));
}

qmfx::TextReader frequencyReader (float min, float max)
{
    return [min, max] (const juce::String& text, float fallback) { return parseFrequency (text, fallback, min, max); };
}
} // namespace

juce::String bandParameterId (int band, const juce::String& suffix)
{
    return "band" + juce::String (band) + "_" + suffix;
}

const juce::StringArray& parameterIds()
{
    static const juce::StringArray ids = []
    {
        juce::StringArray list { "release_mode", "behavior", "knee", "output_gain", "low_crossover", "mid_crossover",
                                 "high_crossover", "crossover_q" };
        for (int b = 1; b <= numBands; ++b)
            for (const char* suffix : bandSuffixes)
                list.add (bandParameterId (b, suffix));
        list.add ("power");
        return list;
    }();
    return ids;
}

juce::String parameterIdForIndex (int slot)
{
    return parameterIds()[slot];
}

float defaultValueForIndex (int slot)
{
    switch (slot)
    {
        case releaseModeSlot: case behaviorSlot: case outputGainSlot: return 0.0f;
        case kneeSlot: return 0.5f;
        case lowCrossoverSlot: return 92.0f;
        case midCrossoverSlot: return 4000.0f;
        case highCrossoverSlot: return 11071.0f;
        case crossoverQSlot: return 0.6f;
        case powerSlot: return 1.0f;
        default: break;
    }
    const int band0 = (slot - firstBandSlot) / numBandPositions;
    switch ((slot - firstBandSlot) % numBandPositions)
    {
        case gainPosition: return 0.0f;
        case rangePosition: return -8.0f;
        case attackPosition: return bandDefaults[0][(size_t) band0];
        case releasePosition: return bandDefaults[1][(size_t) band0];
        case soloPosition: return 0.0f;
        case inPosition: return 1.0f;
        default: return bandDefaults[2][(size_t) band0];
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<ChoiceParameter> (pid ("release_mode"), "Release Mode", juce::StringArray { "Auto", "Manual" }, 0,
                                                   parseReleaseMode, releaseModeText));
    layout.add (std::make_unique<ChoiceParameter> (pid ("behavior"), "Behavior", juce::StringArray { "Electro", "Opto" }, 0,
                                                   parseBehavior, behaviorText));
    addValue (layout, "knee", "Knee", linear (0.0f, 0.75f, 0.0f), 0.5f, "", kneeText, parseKnee);
    addValue (layout, "output_gain", "Output Gain", linear (-18.0f, 18.0f, 0.1f), 0.0f, "dB", decibelText, parseGainDb);
    addValue (layout, "low_crossover", "Low Crossover", logRange (40.0f, 250.0f, 1.0f), 92.0f, "Hz", frequencyText,
              frequencyReader (40.0f, 250.0f));
    addValue (layout, "mid_crossover", "Mid Crossover", logRange (100.0f, 6000.0f, 1.0f), 4000.0f, "Hz", frequencyText,
              frequencyReader (100.0f, 6000.0f));
    addValue (layout, "high_crossover", "High Crossover", logRange (1000.0f, 16000.0f, 1.0f), 11071.0f, "Hz", frequencyText,
              frequencyReader (1000.0f, 16000.0f));
    addValue (layout, "crossover_q", "Crossover Q", linear (0.1f, 0.75f, 0.01f), 0.6f, "", percentText, parseQ);

    for (int b = 1; b <= numBands; ++b)
    {
        const auto id = [b] (int position) { return bandParameterId (b, bandSuffixes[(size_t) position]); };
        const auto name = [b] (int position) { return "Band " + juce::String (b) + " " + bandWords[(size_t) position]; };
        const auto def = [b] (int position) { return defaultValueForIndex (bandSlot (b - 1, position)); };
        addValue (layout, id (gainPosition), name (gainPosition), linear (-18.0f, 18.0f, 0.1f), def (gainPosition), "dB",
                  decibelText, parseGainDb);
        addValue (layout, id (rangePosition), name (rangePosition), linear (-24.0f, 18.0f, 0.1f), def (rangePosition), "dB",
                  decibelText, parseRangeDb);
        addValue (layout, id (attackPosition), name (attackPosition), logRange (0.5f, 500.0f, 0.01f), def (attackPosition),
                  "ms", msText, parseAttackMs);
        addValue (layout, id (releasePosition), name (releasePosition), logRange (5.0f, 5000.0f, 0.01f),
                  def (releasePosition), "ms", msText, parseReleaseMs);
        addSwitch (layout, id (soloPosition), name (soloPosition), false, "Off", "On");
        addSwitch (layout, id (inPosition), name (inPosition), true, "Out", "In");
        addValue (layout, id (thresholdPosition), name (thresholdPosition), linear (-80.0f, 0.0f, 0.1f),
                  def (thresholdPosition), "dB", decibelText, parseThresholdDb);
    }
    addSwitch (layout, "power", "Power", true, "Off", "On");
    return layout;
}
} // namespace tavrik
