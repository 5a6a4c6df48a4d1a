#include "effects/umbrel/PresetFiles.h"

#include "effects/umbrel/Parameters.h"
#include "framework/NamedPresetFile.h"

#include <cmath>

namespace umbrel
{
namespace
{
// The attribute's number, or the fallback when it is absent or not a number at all ("nan").
float number (const juce::XmlElement& e, const juce::String& key, float fallback, float lo, float hi)
{
    if (! e.hasAttribute (key))
        return fallback;
    const double v = e.getDoubleAttribute (key);
    if (std::isnan (v))
        return fallback;
    return (float) juce::jlimit ((double) lo, (double) hi, v);
}
} // namespace

qmfx::PresetStore& presetStore()
{
    static qmfx::PresetStore store ("Umbrel", "UmbrelPreset");
    return store;
}

void writeChannelXml (juce::XmlElement& element, const juce::String& prefix, const ChannelRecord& c)
{
    element.setAttribute (prefix + "threshold", (double) c.threshold);
    element.setAttribute (prefix + "compression", (double) c.compression);
    element.setAttribute (prefix + "output", (double) c.output);
    element.setAttribute (prefix + "input", (double) c.input);
    element.setAttribute (prefix + "mix", (double) c.mix);
    element.setAttribute (prefix + "scFilter", c.scFilter != 0 ? "On" : "Off");
}

void presetToXml (juce::XmlElement& element, const PresetRecord& record)
{
    writeChannelXml (element, {}, record.left);
    writeChannelXml (element, "right_", record.right);
    element.setAttribute ("noise", (double) record.noise);
    element.setAttribute ("stereoMode", stereoModeText (record.stereoMode));
}

ChannelRecord readChannelXml (const juce::XmlElement& e, const juce::String& prefix, const ChannelRecord& d)
{
    ChannelRecord c;
    c.threshold = number (e, prefix + "threshold", d.threshold, 0.01f, 3.0f);
    c.compression = number (e, prefix + "compression", d.compression, 1.0f, 100.0f);
    c.output = number (e, prefix + "output", d.output, -20.0f, 20.0f);
    c.input = number (e, prefix + "input", d.input, -20.0f, 20.0f);
    c.mix = number (e, prefix + "mix", d.mix, 0.0f, 100.0f);
    const auto sc = prefix + "scFilter";
    c.scFilter = e.hasAttribute (sc) ? (e.getStringAttribute (sc).equalsIgnoreCase ("On") ? 1 : 0) : d.scFilter;
    return c;
}

PresetRecord presetFromXml (const juce::XmlElement& element)
{
    const auto defaults = defaultPresetRecord();
    PresetRecord r;
    r.left = readChannelXml (element, {}, defaults.left);
    r.right = readChannelXml (element, "right_", element.hasAttribute ("right_threshold") ? defaults.right : r.left);
    r.noise = number (element, "noise", 0.0f, 0.0f, 100.0f);
    r.stereoMode = element.hasAttribute ("stereoMode") ? parseStereoModeText (element.getStringAttribute ("stereoMode"), 0) : 0;
    return r;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetRecord& record, const juce::String& name)
{
    return qmfx::namedPresetElement (presetStore(), name, [&record] (juce::XmlElement& e) { presetToXml (e, record); });
}

bool savePresetFile (const juce::String& name, const PresetRecord& record)
{
    return qmfx::saveNamedPresetFile (presetStore(), name, [&record] (juce::XmlElement& e) { presetToXml (e, record); });
}
} // namespace umbrel
