#include "effects/tirravel/PresetSettings.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace tirravel
{
namespace
{
constexpr float editTolerance = 0.05f;

float readDecibels (const juce::XmlElement& element, ParameterIndex index)
{
    const auto& row = parameterTable[index];
    if (! element.hasAttribute (row.presetKey))
        return (float) row.defaultValue;
    // The library's reader takes the leading number (0 for none) but also reads "nan" and "inf",
    // which would pass any clamp: those count as absent.
    const double value = element.getDoubleAttribute (row.presetKey, row.defaultValue);
    if (! std::isfinite (value))
        return (float) row.defaultValue;
    return (float) juce::jlimit (row.start, row.end, value);
}
} // namespace

bool PresetSettings::matches (const PresetSettings& other) const noexcept
{
    return std::abs (gate - other.gate) <= editTolerance && std::abs (comp - other.comp) <= editTolerance
           && std::abs (gain - other.gain) <= editTolerance;
}

void presetToXml (juce::XmlElement& element, const PresetSettings& settings)
{
    qmfx::setFloatAttribute (element, parameterTable[gateIndex].presetKey, settings.gate);
    qmfx::setFloatAttribute (element, parameterTable[compIndex].presetKey, settings.comp);
    qmfx::setFloatAttribute (element, parameterTable[gainIndex].presetKey, settings.gain);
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
