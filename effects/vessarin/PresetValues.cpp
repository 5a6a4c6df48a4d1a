/*
 * Holds the conversions and comparison of a reverb preset's values. The list from
 * presetFloatFields ties each float member to its XML key and parameter id, and reading, writing
 * and comparing all loop over it. The two integers, type and decorrelation, stand outside the list
 * and are handled by hand before and after the loop. A new float field therefore needs an entry in
 * the list as well as a member.
 */
#include "effects/vessarin/PresetValues.h"

#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/Parameters.h"
#include "framework/PlainValues.h"

namespace vessarin
{
// The arguments are positional and seventeen of them are adjacent floats, so two swapped values
// still compile; callers must keep the field order.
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

namespace
{
// Key and id come from the same index, so they cannot name different parameters; the member must
// be matched to the index by hand.
constexpr PresetFloatField floatField (ParameterIndex index, float PresetValues::*member) noexcept
{
    return { presetKeys[index].key, parameterTable[index].id, member };
}
} // namespace

const std::array<PresetFloatField, 17>& presetFloatFields()
{
    // Seventeen entries are the table's twenty rows without type, power and decorrelation. Their
    // order is also the order in which attributes are written and parameters are set.
    static const std::array<PresetFloatField, 17> fields { {
        floatField (predelayIndex, &PresetValues::predelay),
        floatField (timeIndex, &PresetValues::time),
        floatField (sizeIndex, &PresetValues::size),
        floatField (diffusionIndex, &PresetValues::diffusion),
        floatField (earlyIndex, &PresetValues::early),
        floatField (tailIndex, &PresetValues::tail),
        floatField (wetdryIndex, &PresetValues::wetdry),
        floatField (bassFreqIndex, &PresetValues::bassFreq),
        floatField (bassDecayIndex, &PresetValues::bassDecay),
        floatField (trebleFreqIndex, &PresetValues::trebleFreq),
        floatField (trebleDecayIndex, &PresetValues::trebleDecay),
        floatField (lowEqFreqIndex, &PresetValues::lowEqFreq),
        floatField (lowEqGainIndex, &PresetValues::lowEqGain),
        floatField (highEqFreqIndex, &PresetValues::highEqFreq),
        floatField (highEqGainIndex, &PresetValues::highEqGain),
        floatField (outputIndex, &PresetValues::output),
        floatField (decayIndex, &PresetValues::decay),
    } };
    return fields;
}

PresetValues defaultPresetValues()
{
    // The factory list must not be empty, as front() has no valid result then.
    return factoryPresets().front().values;
}

bool presetsEqual (const PresetValues& current, const PresetValues& reference, bool compareDecorrelation) noexcept
{
    if (current.type != reference.type)
        return false;

    // Floats are compared with a tolerance because a trip through a parameter's 0..1 form can
    // change the last digits.
    for (const auto& field : presetFloatFields())
        if (! qmfx::nearlyEqual (current.*(field.member), reference.*(field.member)))
            return false;

    // A mono build reads decorrelation as 0, so comparing it with a reference that holds, say, 2
    // would report an edit nobody made.
    return ! compareDecorrelation || current.decorrelation == reference.decorrelation;
}

void presetFromXml (const juce::XmlElement& element, PresetValues& values)
{
    // Absent keys take these values and not what the record held before, so nothing of an earlier
    // preset remains.
    const auto defaults = defaultPresetValues();

    values.type = qmfx::integerAttribute (element, typeKey, defaults.type, 0, numTypes - 1);
    for (const auto& field : presetFloatFields())
        values.*(field.member) = qmfx::floatAttribute (element, field.key, defaults.*(field.member));
    // The limit comes from the parameter table, as for type, so an attribute of 9 becomes 6.
    values.decorrelation = qmfx::integerAttribute (element, decorrelationKey, defaults.decorrelation, 0, maxDecorrelation);
}

void presetToXml (juce::XmlElement& element, const PresetValues& values)
{
    element.setAttribute (typeKey, values.type);
    for (const auto& field : presetFloatFields())
        qmfx::setFloatAttribute (element, field.key, values.*(field.member));
    // Written in mono builds too, so the set of attributes does not depend on the channel layout.
    element.setAttribute (decorrelationKey, values.decorrelation);
}
} // namespace vessarin
