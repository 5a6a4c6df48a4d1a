/*
 * Converts preset settings to and from XML attributes named by the parameter ids, and owns the
 * store that keeps the preset files. The writer and the reader must use the same ids and the same
 * monitor words.
 */
#include "effects/ostrel/PresetFiles.h"

#include "effects/ostrel/ParameterText.h"
#include "effects/ostrel/Parameters.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace ostrel
{
qmfx::PresetStore& presetStore()
{
    // Built on the first call and shared by later ones.
    static qmfx::PresetStore store ("Ostrel", "OstrelPreset");
    return store;
}

void presetToXml (juce::XmlElement& element, const PresetSettings& settings)
{
    qmfx::setFloatAttribute (element, ids::threshold, settings.threshold);
    qmfx::setFloatAttribute (element, ids::reduction, settings.reduction);
    element.setAttribute (ids::monitor, monitorModeText (settings.monitor));
}

void presetFromXml (const juce::XmlElement& element, PresetSettings& settings)
{
    auto amount = [&] (const char* id)
    {
        const double v = element.hasAttribute (id) ? element.getDoubleAttribute (id) : 0.0;
        // The finite test comes before the clamp, because NaN would pass through jlimit. So 150
        // becomes 100, but infinity becomes 0.
        return (float) juce::jlimit (0.0, 100.0, std::isfinite (v) ? v : 0.0);
    };
    settings.threshold = amount (ids::threshold);
    settings.reduction = amount (ids::reduction);
    // A missing monitor sets 0, so no earlier setting survives a load.
    settings.monitor = element.hasAttribute (ids::monitor)
                           ? textToMonitorMode (element.getStringAttribute (ids::monitor), 0)
                           : 0;
}

std::unique_ptr<juce::XmlElement> presetElement (const PresetSettings& settings)
{
    auto element = presetStore().makePresetRoot (1);
    presetToXml (*element, settings);
    return element;
}
} // namespace ostrel
