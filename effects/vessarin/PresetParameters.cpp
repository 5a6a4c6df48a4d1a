/*
 * Carries preset values to and from the parameters by id. Both directions go through callbacks, a
 * visitor for writing and a lookup for reading, so the field walk does not depend on the parameter
 * tree; the tree versions only supply the callback.
 */
#include "effects/vessarin/PresetParameters.h"

#include "effects/vessarin/Parameters.h"
#include "framework/PlainValues.h"

namespace vessarin
{
void forEachPresetValue (const PresetValues& values, const qmfx::PlainValueVisitor& visit)
{
    visit (ids::type, (float) values.type);
    for (const auto& field : presetFloatFields())
        visit (field.parameterId, values.*(field.member));
    visit (ids::decorrelation, (float) values.decorrelation);
}

PresetValues readPresetValues (const qmfx::PlainValueLookup& plainOf)
{
    PresetValues values;
    // The record's own default goes in as the fallback, so a failed lookup leaves the field
    // unchanged.
    values.type = qmfx::roundChoiceValue (plainOf (ids::type, (float) values.type));
    for (const auto& field : presetFloatFields())
        values.*(field.member) = plainOf (field.parameterId, values.*(field.member));
    // The fallback is 0 and not the field's default, so a mono build, which has no such parameter,
    // reads 0.
    values.decorrelation = qmfx::roundChoiceValue (plainOf (ids::decorrelation, 0.0f));
    return values;
}

PresetValues readPresetValues (const juce::AudioProcessorValueTreeState& parameters)
{
    return readPresetValues ([&parameters] (const juce::String& id, float fallback)
                             { return qmfx::plainValue (parameters, id, fallback); });
}

void applyPresetValues (juce::AudioProcessorValueTreeState& parameters, const PresetValues& values)
{
    forEachPresetValue (values, [&parameters] (const juce::String& id, float plain)
                        { qmfx::setPlainValue (parameters, id, plain); });
}
} // namespace vessarin
