/*
 * Converts preset settings to and from XML attributes and saves them as named files through one
 * shared store. Both ways of producing a preset go through presetToXml, and presetFromXml reads
 * back the same attribute names, so a name changed on one side must change on the other. Reading
 * reports no error: absent or unusable values fall back to defaults and numbers are forced into
 * range.
 */
#include "effects/gorvath/PresetFiles.h"
#include "framework/PlainValues.h"

#include "effects/gorvath/ParameterText.h"
#include "effects/gorvath/Parameters.h"

#include "framework/NamedPresetFile.h"

#include <cmath>

namespace gorvath
{
namespace
{
float readNumber (const juce::XmlElement& e, const char* name, float fallback, float low, float high)
{
    if (! e.hasAttribute (name))
        return fallback;
    const auto v = e.getDoubleAttribute (name, fallback);
    // The finite test comes first because NaN fails both comparisons in jlimit and would pass
    // through it. A stored q of 100 gives 60, while a q of NaN gives the fallback 30.
    return std::isfinite (v) ? juce::jlimit (low, high, (float) v) : fallback;
}

int readChoice (const juce::XmlElement& e, const char* name, int (*parse) (const juce::String&, int))
{
    return e.hasAttribute (name) ? parse (e.getStringAttribute (name), 0) : 0;
}
} // namespace

qmfx::PresetStore& presetStore()
{
    static qmfx::PresetStore store ("Gorvath", "GorvathPreset");
    return store;
}

juce::String cutAttribute (int n) { return cutParameterId (n); }

PresetSettings presetFromXml (const juce::XmlElement& e)
{
    PresetSettings s;
    s.highPass = e.getIntAttribute ("highPass", 0) != 0;
    s.highPassSlope = readChoice (e, "highPassSlope", parseSlope);
    s.highPassFreq = readNumber (e, "highPassFreq", 20.0f, 4.0f, 100.0f);
    s.humFreq = readNumber (e, "humFreq", 60.0f, 20.0f, 400.0f);
    s.q = readNumber (e, "q", 30.0f, 3.0f, 60.0f);
    // The attribute name is a temporary string that lives until the whole statement ends, so the
    // raw pointer stays valid while readNumber uses it. n counts from 1, the array from 0.
    for (int n = 1; n <= numCuts; ++n)
        s.cuts[(size_t) n - 1] = readNumber (e, cutAttribute (n).toRawUTF8(), 0.0f, -60.0f, 0.0f);
    s.link = juce::jlimit (0, 2, readChoice (e, "link", parseLink));
    s.monitor = juce::jlimit (0, 1, readChoice (e, "monitor", parseMonitor));
    s.highPassSlope = juce::jlimit (0, 1, s.highPassSlope);
    return s;
}

void presetToXml (juce::XmlElement& e, const PresetSettings& s)
{
    e.setAttribute ("highPass", s.highPass ? 1 : 0);
    e.setAttribute ("highPassSlope", slopeText (s.highPassSlope));
    qmfx::setFloatAttribute (e, "highPassFreq", s.highPassFreq);
    qmfx::setFloatAttribute (e, "humFreq", s.humFreq);
    qmfx::setFloatAttribute (e, "q", s.q);
    for (int n = 1; n <= numCuts; ++n)
        qmfx::setFloatAttribute (e, cutAttribute (n), s.cuts[(size_t) n - 1]);
    e.setAttribute ("link", linkText (s.link));
    e.setAttribute ("monitor", monitorText (s.monitor));
}

std::unique_ptr<juce::XmlElement> presetFileElement (const PresetSettings& settings)
{
    auto e = presetStore().makePresetRoot (1);
    presetToXml (*e, settings);
    return e;
}

bool writePresetFile (const juce::String& name, const PresetSettings& settings)
{
    return qmfx::saveNamedPresetFile (presetStore(), name, [&settings] (juce::XmlElement& e) { presetToXml (e, settings); });
}
} // namespace gorvath
