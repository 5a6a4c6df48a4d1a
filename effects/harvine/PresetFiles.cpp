/*
 * Turns preset records into flat XML attributes and back. Writing runs from writeSettingsXml to
 * writeChannelXml for each channel, and both the in-memory element and the saved file are filled
 * by that same function, so they carry the same settings. Reading starts from the flat channel and
 * replaces a value only where its attribute can be used, so a partial element still gives a
 * complete record.
 */
#include "effects/harvine/PresetFiles.h"

#include "effects/harvine/Parameters.h"
#include "effects/harvine/dsp/BandTypes.h"
#include "framework/NamedPresetFile.h"
#include "framework/PlainValues.h"
#include "framework/ValueText.h"

#include <cmath>

namespace harvine
{
namespace
{
// A number attribute clamped to lo..hi; missing, unreadable or non-finite text gives `flat`.
float numberAttribute (const juce::XmlElement& e, const juce::String& key, float flat, double lo, double hi)
{
    double v = 0.0;
    // The finite test must come before the clamp: a NaN compares false with both limits, so jlimit
    // would hand it on unchanged.
    if (! e.hasAttribute (key) || ! qmfx::parseNumber (e.getStringAttribute (key), v) || ! std::isfinite (v))
        return flat;
    return (float) juce::jlimit (lo, hi, v);
}

// Prefix "b", band 0 and "on" give "b1_on": the band counts from 0 in code and from 1 in the
// attribute.
juce::String key (const juce::String& prefix, int band, const char* field) { return prefix + juce::String (band + 1) + "_" + field; }
} // namespace

qmfx::PresetStore& presetStore()
{
    static qmfx::PresetStore store ("Harvine", "HarvinePreset");
    return store;
}

void writeChannelXml (juce::XmlElement& e, const juce::String& prefix, const ChannelSettings& c)
{
    for (int b = 0; b < numBands; ++b)
    {
        const auto& band = c.bands[(size_t) b];
        e.setAttribute (key (prefix, b, "on"), band.on ? "On" : "Off");
        // The choice becomes a name because an index means different types in different bands:
        // choice 2 is "Low Cut" in band 0 but "High Cut" in band 5.
        e.setAttribute (key (prefix, b, "type"), bandTypeName (bandTypeForChoice (b, band.type)));
        qmfx::setFloatAttribute (e, key (prefix, b, "gain"), band.gain);
        qmfx::setFloatAttribute (e, key (prefix, b, "freq"), band.freq);
        qmfx::setFloatAttribute (e, key (prefix, b, "q"), band.q);
    }
    qmfx::setFloatAttribute (e, prefix + "output", c.output);
}

void writeSettingsXml (juce::XmlElement& e, const PresetSettings& s)
{
    writeChannelXml (e, "b", s.left);
    if (s.stereo)
    {
        e.setAttribute ("link", s.link ? "On" : "Off");
        writeChannelXml (e, "r", s.right);
    }
}

ChannelSettings channelFromXml (const juce::XmlElement& e, const juce::String& prefix)
{
    auto c = flatChannel();
    for (int b = 0; b < numBands; ++b)
    {
        auto& band = c.bands[(size_t) b];
        // Once the attribute is present, text other than "On" switches the band off.
        if (e.hasAttribute (key (prefix, b, "on")))
            band.on = e.getStringAttribute (key (prefix, b, "on")).equalsIgnoreCase ("On");
        if (e.hasAttribute (key (prefix, b, "type")))
        {
            const int index = parseBandType (b, e.getStringAttribute (key (prefix, b, "type")));
            if (index >= 0)
                band.type = index;
        }
        band.gain = numberAttribute (e, key (prefix, b, "gain"), band.gain, -18.0, 18.0);
        band.freq = numberAttribute (e, key (prefix, b, "freq"), band.freq, 16.0, 21357.0);
        // The clamp runs first, then snapQ restores the exact shelf limits that short text loses:
        // "0.707" comes back as 1/sqrt 2.
        band.q = (float) snapQ (numberAttribute (e, key (prefix, b, "q"), band.q, 0.26, 6.5));
    }
    c.output = numberAttribute (e, prefix + "output", c.output, -24.0, 12.0);
    return c;
}

PresetSettings presetFromXml (const juce::XmlElement& e)
{
    PresetSettings s;
    s.left = channelFromXml (e, "b");
    s.stereo = e.hasAttribute ("r1_on") || e.hasAttribute ("routput");
    s.link = ! e.getStringAttribute ("link", "On").equalsIgnoreCase ("Off");
    // A mono record never looks for "r" attributes, so both channels hold usable values either
    // way.
    s.right = s.stereo ? channelFromXml (e, "r") : s.left;
    return s;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetSettings& settings, const juce::String& name)
{
    return qmfx::namedPresetElement (presetStore(), name, [&settings] (juce::XmlElement& e) { writeSettingsXml (e, settings); });
}

bool writePresetFile (const juce::String& name, const PresetSettings& settings)
{
    return qmfx::saveNamedPresetFile (presetStore(), name, [&settings] (juce::XmlElement& e) { writeSettingsXml (e, settings); });
}
} // namespace harvine
