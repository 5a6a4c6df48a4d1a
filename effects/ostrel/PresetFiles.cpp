#include "effects/ostrel/PresetFiles.h"

#include "effects/ostrel/ParameterText.h"
#include "effects/ostrel/Parameters.h"

#include <charconv>
#include <cstdlib>

namespace ostrel
{
qmfx::PresetStore& presetStore()
{
    static qmfx::PresetStore store ("Ostrel", "OstrelPreset");
    return store;
}

namespace
{
// The double nearest to the float's shortest decimal form: a raw parameter value of 0.6f x 100
// is written "60.0", not "60.00000381469727".
double decimalOf (float value)
{
    char text[32];
    const auto result = std::to_chars (text, text + sizeof (text), value);
    *result.ptr = 0;
    return std::strtod (text, nullptr);
}
} // namespace

void presetToXml (juce::XmlElement& element, const PresetSettings& settings)
{
    element.setAttribute (ids::threshold, decimalOf (settings.threshold));
    element.setAttribute (ids::reduction, decimalOf (settings.reduction));
    element.setAttribute (ids::monitor, monitorModeText (settings.monitor));
}

void presetFromXml (const juce::XmlElement& element, PresetSettings& settings)
{
    auto amount = [&] (const char* id)
    {
        const double v = element.hasAttribute (id) ? element.getDoubleAttribute (id) : 0.0;
        return (float) juce::jlimit (0.0, 100.0, std::isfinite (v) ? v : 0.0);
    };
    settings.threshold = amount (ids::threshold);
    settings.reduction = amount (ids::reduction);
    settings.monitor = element.hasAttribute (ids::monitor)
                           ? textToMonitorMode (element.getStringAttribute (ids::monitor), 0)
                           : 0;
}

std::unique_ptr<juce::XmlElement> presetElement (const PresetSettings& settings, const juce::String& name)
{
    auto element = std::make_unique<juce::XmlElement> ("OstrelPreset");
    element->setAttribute ("version", "1");
    if (name.isNotEmpty())
        element->setAttribute ("name", name);
    presetToXml (*element, settings);
    return element;
}

bool writePresetFile (const juce::String& name, const PresetSettings& settings)
{
    const auto sanitised = qmfx::PresetStore::sanitiseName (name);
    if (sanitised.isEmpty())
        return false;
    return presetStore().writeUserPreset (name, *presetElement (settings, sanitised));
}
} // namespace ostrel
