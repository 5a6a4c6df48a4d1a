#include "effects/vessarin/PresetValues.h"

#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/Parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vessarin
{
namespace
{
constexpr float editedTolerance = 0.0001f;

int intAttribute (const juce::XmlElement& element, const char* key, int defaultValue, int maxValue)
{
    const int value = element.hasAttribute (key) ? readIntegerText (element.getStringAttribute (key)) : defaultValue;
    return juce::jlimit (0, maxValue, value);
}
} // namespace

// Saturates instead of overflowing on absurdly long digit runs from a hand-edited file.
int readIntegerText (const juce::String& text)
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    juce::int64 value = 0;
    constexpr juce::int64 limit = std::numeric_limits<int>::max();
    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin (limit + 1, value * 10 + (juce::int64) (*p - '0'));

    if (negative)
        value = -value;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), limit, value);
}

PresetValues::PresetValues (int32_t typeIn, float predelayIn, float timeIn, float sizeIn, float diffusionIn,
                            float earlyIn, float tailIn, float wetdryIn, float bassFreqIn, float bassDecayIn,
                            float trebleFreqIn, float trebleDecayIn, float lowEqFreqIn, float lowEqGainIn,
                            float highEqFreqIn, float highEqGainIn, float outputIn, float decayIn,
                            int32_t decorrelationIn) noexcept
    : type (typeIn), predelay (predelayIn), time (timeIn), size (sizeIn), diffusion (diffusionIn), early (earlyIn),
      tail (tailIn), wetdry (wetdryIn), bassFreq (bassFreqIn), bassDecay (bassDecayIn), trebleFreq (trebleFreqIn),
      trebleDecay (trebleDecayIn), lowEqFreq (lowEqFreqIn), lowEqGain (lowEqGainIn), highEqFreq (highEqFreqIn),
      highEqGain (highEqGainIn), output (outputIn), decay (decayIn), decorrelation (decorrelationIn)
{
}

const std::array<PresetFloatField, 17>& presetFloatFields()
{
    static const std::array<PresetFloatField, 17> fields { {
        { "predelay", ids::predelay, &PresetValues::predelay },
        { "time", ids::time, &PresetValues::time },
        { "size", ids::size, &PresetValues::size },
        { "diffusion", ids::diffusion, &PresetValues::diffusion },
        { "early", ids::early, &PresetValues::early },
        { "tail", ids::tail, &PresetValues::tail },
        { "wetdry", ids::wetdry, &PresetValues::wetdry },
        { "bassFreq", ids::bassFreq, &PresetValues::bassFreq },
        { "bassDecay", ids::bassDecay, &PresetValues::bassDecay },
        { "trebleFreq", ids::trebleFreq, &PresetValues::trebleFreq },
        { "trebleDecay", ids::trebleDecay, &PresetValues::trebleDecay },
        { "lowEqFreq", ids::lowEqFreq, &PresetValues::lowEqFreq },
        { "lowEqGain", ids::lowEqGain, &PresetValues::lowEqGain },
        { "highEqFreq", ids::highEqFreq, &PresetValues::highEqFreq },
        { "highEqGain", ids::highEqGain, &PresetValues::highEqGain },
        { "output", ids::output, &PresetValues::output },
        { "decay", ids::decay, &PresetValues::decay },
    } };
    return fields;
}

PresetValues defaultPresetValues()
{
    return factoryPresets().front().values;
}

bool nearlyEqual (float value, float reference) noexcept
{
    return std::abs (value - reference) <= std::max (std::abs (reference), 1.0f) * editedTolerance;
}

bool presetsEqual (const PresetValues& current, const PresetValues& reference, bool compareDecorrelation) noexcept
{
    if (current.type != reference.type)
        return false;

    for (const auto& field : presetFloatFields())
        if (! nearlyEqual (current.*(field.member), reference.*(field.member)))
            return false;

    return ! compareDecorrelation || current.decorrelation == reference.decorrelation;
}

float floatAttribute (const juce::XmlElement& element, const juce::String& key, float defaultValue)
{
    if (! element.hasAttribute (key))
        return defaultValue;

    // The library's reader also accepts "nan" and "inf"; a NaN must never reach a parameter.
    const double value = element.getDoubleAttribute (key, (double) defaultValue);
    if (std::isnan (value))
        return defaultValue;

    constexpr double largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, value);
}

void presetFromXml (const juce::XmlElement& element, PresetValues& values)
{
    const auto defaults = defaultPresetValues();

    values.type = intAttribute (element, typeKey, defaults.type, numTypes - 1);
    for (const auto& field : presetFloatFields())
        values.*(field.member) = floatAttribute (element, field.key, defaults.*(field.member));
    values.decorrelation = intAttribute (element, decorrelationKey, defaults.decorrelation, maxDecorrelation);
}

void presetToXml (juce::XmlElement& element, const PresetValues& values)
{
    element.setAttribute (typeKey, values.type);
    for (const auto& field : presetFloatFields())
        element.setAttribute (field.key, (double) (values.*(field.member)));
    element.setAttribute (decorrelationKey, values.decorrelation);
}
} // namespace vessarin
