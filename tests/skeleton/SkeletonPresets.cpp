/*
 * Converts the two-value preset record to and from XML and supplies the factory list and the
 * shared store. Reading, writing and the field list all take their ids from parameterTable, so
 * changing an id there makes presets saved under the old one read back as defaults. A new record
 * field has to be added by hand to the field list, the comparison and both XML functions.
 */
#include "tests/skeleton/SkeletonPresets.h"

#include "framework/PlainValues.h"

namespace skeleton
{
const std::array<FactoryPreset, 3>& factoryPresets()
{
    // Values are positional, gainDb then mix; empty braces keep the record's member initialisers,
    // so Unity follows the parameter table.
    static const std::array<FactoryPreset, 3> presets { {
        { "Unity", {} },
        { "Quiet", { -12.0f, 1.0f } },
        { "Blend", { 6.0f, 0.5f } },
    } };
    return presets;
}

qmfx::PresetStore& presetStore()
{
    // Built on the first call, so use during another file's static initialisation is fine.
    static qmfx::PresetStore store ("Skeleton", "SkeletonPreset");
    return store;
}

qmfx::PresetFieldList<PresetValues> presetFields()
{
    static constexpr qmfx::PresetField<PresetValues> fields[] {
        qmfx::presetField<&PresetValues::gainDb> (parameterTable[gainIndex].id),
        qmfx::presetField<&PresetValues::mix> (parameterTable[mixIndex].id),
    };
    return qmfx::fieldList (fields);
}

bool presetsEqual (const PresetValues& current, const PresetValues& reference) noexcept
{
    // Both fields must match; a field left out here could change without the preset counting as
    // edited.
    return qmfx::nearlyEqual (current.gainDb, reference.gainDb) && qmfx::nearlyEqual (current.mix, reference.mix);
}

PresetValues presetFromXml (const juce::XmlElement& element)
{
    PresetValues values;
    // The fresh record's own default is passed as the fallback.
    values.gainDb = qmfx::floatAttribute (element, parameterTable[gainIndex].id, values.gainDb);
    values.mix = qmfx::floatAttribute (element, parameterTable[mixIndex].id, values.mix);
    return values;
}

void presetToXml (juce::XmlElement& element, const PresetValues& values)
{
    element.setAttribute (parameterTable[gainIndex].id, (double) values.gainDb);
    element.setAttribute (parameterTable[mixIndex].id, (double) values.mix);
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values)
{
    // The tag comes from the store, so the two cannot drift apart.
    auto element = std::make_unique<juce::XmlElement> (presetStore().getRootTag());
    presetToXml (*element, values);
    return element;
}
} // namespace skeleton
