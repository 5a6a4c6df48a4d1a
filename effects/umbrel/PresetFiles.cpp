/*
 * Converts preset records to and from XML attributes and hands the result to the framework's
 * named-preset helpers. Writing goes from a record through presetToXml, which calls
 * writeChannelXml once per channel with a different prefix. Reading goes through presetFromXml,
 * which fills the left channel first because the right one may fall back to it. The only shared
 * state is the store returned by presetStore.
 */
#include "effects/umbrel/PresetFiles.h"

#include "effects/umbrel/Parameters.h"
#include "framework/NamedPresetFile.h"
#include "framework/PlainValues.h"

namespace umbrel
{
qmfx::PresetStore& presetStore()
{
    // A function-local static is constructed once even if two threads make the first call, and
    // later calls return that same object.
    static qmfx::PresetStore store ("Umbrel", "UmbrelPreset");
    return store;
}

// Numbers are written as the shortest text that reads back to the same float; files written
// with the float widened to double ("0.6199999451637268") read back to the same float too.
void writeChannelXml (juce::XmlElement& element, const juce::String& prefix, const ChannelRecord& c)
{
    qmfx::setFloatAttribute (element, prefix + "threshold", c.threshold);
    qmfx::setFloatAttribute (element, prefix + "compression", c.compression);
    qmfx::setFloatAttribute (element, prefix + "output", c.output);
    qmfx::setFloatAttribute (element, prefix + "input", c.input);
    qmfx::setFloatAttribute (element, prefix + "mix", c.mix);
    element.setAttribute (prefix + "scFilter", c.scFilter != 0 ? "On" : "Off");
}

void presetToXml (juce::XmlElement& element, const PresetRecord& record)
{
    // The empty prefix gives the left channel the plain attribute names, which presetFromXml
    // relies on for files that describe one channel.
    writeChannelXml (element, {}, record.left);
    writeChannelXml (element, "right_", record.right);
    qmfx::setFloatAttribute (element, "noise", record.noise);
    element.setAttribute ("stereoMode", stereoModeText (record.stereoMode));
}

ChannelRecord readChannelXml (const juce::XmlElement& e, const juce::String& prefix, const ChannelRecord& d)
{
    ChannelRecord c;
    // Missing attributes (and "nan") take the defaults; numbers are clamped to the table's ranges.
    auto read = [&] (const char* key, size_t control, float fallback)
    {
        // The row is looked up with false whichever prefix is read, so both channels are clamped
        // to the same ranges.
        const auto& row = channelRow (false, control);
        return qmfx::floatAttribute (e, prefix + key, fallback, row.minimum, row.maximum);
    };
    c.threshold = read ("threshold", 0, d.threshold);
    c.compression = read ("compression", 1, d.compression);
    c.output = read ("output", 2, d.output);
    c.input = read ("input", 3, d.input);
    c.mix = read ("mix", 4, d.mix);
    const auto sc = prefix + "scFilter";
    c.scFilter = e.hasAttribute (sc) ? (e.getStringAttribute (sc).equalsIgnoreCase ("On") ? 1 : 0) : d.scFilter;
    return c;
}

PresetRecord presetFromXml (const juce::XmlElement& element)
{
    const auto defaults = defaultPresetRecord();
    PresetRecord r;
    r.left = readChannelXml (element, {}, defaults.left);
    // The presence of "right_threshold" alone picks the fallback. Without it, a file with
    // threshold 0.5 gives 0.5 on both sides, though any other right_ attribute present is still
    // read. With it, a missing "right_mix" takes the default mix, not the left one.
    r.right = readChannelXml (element, "right_", element.hasAttribute ("right_threshold") ? defaults.right : r.left);
    const auto& noise = parameterTable[noiseIndex];
    // Noise falls back to a literal 0 and not to the default record's value.
    r.noise = qmfx::floatAttribute (element, "noise", 0.0f, noise.minimum, noise.maximum);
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
