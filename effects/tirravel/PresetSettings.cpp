/*
 * Carries three decibel levels between a record and XML attributes, and compares two records.
 * Reading, writing and comparing take their attribute ids from the same parameter table, so the
 * keys agree. Ranges and defaults from that table are applied here on reading only; writing passes
 * the record's values on as they are.
 */
#include "effects/tirravel/PresetSettings.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace tirravel
{
namespace
{
// Half of the parameters' 0.1 dB step: -12.0 against -12.1 counts as edited, while small float
// differences do not.
constexpr float editTolerance = 0.05f;

float readDecibels (const juce::XmlElement& element, ParameterIndex index)
{
    const auto& row = parameterTable[index];
    if (! element.hasAttribute (row.id))
        return row.defaultValue;
    // The library's reader takes the leading number (0 for none) but also reads "nan" and "inf",
    // which would pass any clamp: those count as absent.
    const double value = element.getDoubleAttribute (row.id, row.defaultValue);
    if (! std::isfinite (value))
        return row.defaultValue;
    // Clamped as a double before the narrowing, so a huge finite value such as 1e300 becomes the
    // maximum and never overflows the float.
    return (float) juce::jlimit ((double) row.minimum, (double) row.maximum, value);
}

constexpr qmfx::PresetField<PresetSettings> fields[] {
    qmfx::presetField<&PresetSettings::gate> (parameterTable[gateIndex].id, editTolerance),
    qmfx::presetField<&PresetSettings::comp> (parameterTable[compIndex].id, editTolerance),
    qmfx::presetField<&PresetSettings::gain> (parameterTable[gainIndex].id, editTolerance),
};
} // namespace

qmfx::PresetFieldList<PresetSettings> presetFields() noexcept { return qmfx::fieldList (fields); }

bool PresetSettings::matches (const PresetSettings& other) const noexcept { return qmfx::presetFieldsEqual (presetFields(), *this, other); }

void presetToXml (juce::XmlElement& element, const PresetSettings& settings)
{
    qmfx::setFloatAttribute (element, parameterTable[gateIndex].id, settings.gate);
    qmfx::setFloatAttribute (element, parameterTable[compIndex].id, settings.comp);
    qmfx::setFloatAttribute (element, parameterTable[gainIndex].id, settings.gain);
}

PresetSettings presetFromXml (const juce::XmlElement& element)
{
    PresetSettings settings;
    settings.gate = readDecibels (element, gateIndex);
    settings.comp = readDecibels (element, compIndex);
    settings.gain = readDecibels (element, gainIndex);
    return settings;
}
} // namespace tirravel
