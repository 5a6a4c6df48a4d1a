/*
 * Holds the factory presets and defines how a preset record is compared, written and read. The
 * field list drives the comparison, while the XML functions name each attribute themselves, so a
 * new field must be added to both. Reading snaps every number, so a loaded record stays within the
 * parameters' ranges and steps.
 */
#include "effects/rusbane/PresetRecord.h"

#include "effects/rusbane/Parameters.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace rusbane
{
// Values run threshold, shape, monitor. The array's size is `numFactoryPresets`, so the constant
// must change with the rows: an extra row does not compile, and a lacking one would leave an entry
// with a null name.
const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {
    { "Default", { 0.0f, 50.0f, 0 } },
    { "Switching Noise", { 40.0f, 20.0f, 0 } },
    { "Edit Pops", { 30.0f, 40.0f, 0 } },
    { "Glitch Clicks - Light", { 30.0f, 10.0f, 0 } },
    { "Glitch Clicks - Strong", { 55.0f, 15.0f, 0 } },
    { "Record - Light", { 35.0f, 60.0f, 0 } },
    { "Record - Medium", { 50.0f, 70.0f, 0 } },
    { "Record - Heavy", { 65.0f, 80.0f, 0 } },
    { "Shellac 78 - Medium", { 50.0f, 25.0f, 0 } },
    { "Shellac 78 - Heavy", { 65.0f, 35.0f, 0 } },
    { "Voice - Mouth Clicks", { 35.0f, 20.0f, 0 } },
    { "Voice - Plosive Pops", { 30.0f, 50.0f, 0 } },
    { "Guitar - Pick Clicks Keep", { 20.0f, 10.0f, 0 } },
    { "Drums - Safe", { 15.0f, 5.0f, 0 } },
    { "Old Tape - Dropouts", { 40.0f, 90.0f, 0 } },
    { "Find The Clicks", { 50.0f, 50.0f, 1 } },
} };

namespace
{
using qmfx::presetField;

constexpr qmfx::PresetField<PresetRecord> fields[] {
    // Each tolerance is half the parameter's step, 0.1 here and 1 for the shape, so rounding alone
    // does not mark a preset as edited.
    presetField<&PresetRecord::threshold> (ids::threshold, 0.05f),
    presetField<&PresetRecord::shape> (ids::shape, 0.5f),
    presetField<&PresetRecord::monitor> (ids::monitor),
};
} // namespace

qmfx::PresetFieldList<PresetRecord> presetFields() noexcept { return qmfx::fieldList (fields); }

bool PresetRecord::nearlyEqual (const PresetRecord& o) const noexcept { return qmfx::presetFieldsEqual (presetFields(), *this, o); }

void presetToXml (juce::XmlElement& element, const PresetRecord& record)
{
    element.setAttribute ("threshold", (double) record.threshold);
    element.setAttribute ("shape", (double) record.shape);
    // Stored as a word, which `monitorFromText` turns back into the index.
    element.setAttribute ("monitor", monitorModeText (record.monitor));
}

PresetRecord presetFromXml (const juce::XmlElement& element)
{
    PresetRecord r;
    // A hand-edited 12.34 loads as 12.3, and 150 as 100.
    r.threshold = snapThreshold (qmfx::floatAttribute (element, "threshold", 0.0f));
    r.shape = snapShape (qmfx::floatAttribute (element, "shape", 50.0f));
    // A missing attribute and an unknown word both end as 0.
    r.monitor = element.hasAttribute ("monitor") ? monitorFromText (element.getStringAttribute ("monitor"), 0) : 0;
    return r;
}
} // namespace rusbane
