#include "effects/vessarin/PresetValues.h"

#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/Parameters.h"
#include "framework/PlainValues.h"

namespace vessarin
{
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

bool presetsEqual (const PresetValues& current, const PresetValues& reference, bool compareDecorrelation) noexcept
{
    if (current.type != reference.type)
        return false;

    for (const auto& field : presetFloatFields())
        if (! qmfx::nearlyEqual (current.*(field.member), reference.*(field.member)))
            return false;

    return ! compareDecorrelation || current.decorrelation == reference.decorrelation;
}

void presetFromXml (const juce::XmlElement& element, PresetValues& values)
{
    const auto defaults = defaultPresetValues();

    values.type = qmfx::integerAttribute (element, typeKey, defaults.type, 0, numTypes - 1);
    for (const auto& field : presetFloatFields())
        values.*(field.member) = qmfx::floatAttribute (element, field.key, defaults.*(field.member));
    values.decorrelation = qmfx::integerAttribute (element, decorrelationKey, defaults.decorrelation, 0, maxDecorrelation);
}

void presetToXml (juce::XmlElement& element, const PresetValues& values)
{
    element.setAttribute (typeKey, values.type);
    for (const auto& field : presetFloatFields())
        element.setAttribute (field.key, (double) (values.*(field.member)));
    element.setAttribute (decorrelationKey, values.decorrelation);
}
} // namespace vessarin
