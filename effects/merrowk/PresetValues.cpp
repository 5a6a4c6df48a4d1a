#include "effects/merrowk/PresetValues.h"

#include "effects/merrowk/ParameterText.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace merrowk
{
bool PresetValues::nearlyEquals (const PresetValues& o) const noexcept
{
    return std::abs (input - o.input) <= 0.05f && std::abs (output - o.output) <= 0.05f && std::abs (mix - o.mix) <= 0.05f
           && std::abs (trim - o.trim) <= 0.05f && std::abs (attack - o.attack) <= 0.005f
           && std::abs (release - o.release) <= 0.005f && ratio == o.ratio && revision == o.revision
           && compression == o.compression;
}

void presetToXml (juce::XmlElement& element, const PresetValues& values)
{
    element.setAttribute ("input", (double) values.input);
    element.setAttribute ("output", (double) values.output);
    element.setAttribute ("attack", (double) values.attack);
    element.setAttribute ("release", (double) values.release);
    element.setAttribute ("ratio", ratioToText (values.ratio));
    element.setAttribute ("revision", values.revision == 0 ? "Early" : "Late");
    element.setAttribute ("compression", values.compression ? "On" : "Off");
    element.setAttribute ("mix", (double) values.mix);
    element.setAttribute ("trim", (double) values.trim);
}

PresetValues presetFromXml (const juce::XmlElement& element)
{
    PresetValues v;
    // A NaN attribute counts as missing.
    const auto number = [&element] (const char* name, float fallback, float low, float high)
    { return qmfx::floatAttribute (element, name, fallback, low, high); };
    v.input = number ("input", -30.0f, -60.0f, 0.0f);
    v.output = number ("output", -18.0f, -60.0f, 0.0f);
    v.attack = number ("attack", 4.0f, 1.0f, 7.0f);
    v.release = number ("release", 4.0f, 1.0f, 7.0f);
    v.ratio = element.hasAttribute ("ratio") ? parseRatioText (element.getStringAttribute ("ratio"), 0) : 0;
    v.revision = element.hasAttribute ("revision") ? parseRevisionText (element.getStringAttribute ("revision"), 1) : 1;
    v.compression = element.getStringAttribute ("compression", "On") != "Off";
    v.mix = number ("mix", 100.0f, 0.0f, 100.0f);
    v.trim = number ("trim", 0.0f, -18.0f, 18.0f);
    return v;
}
} // namespace merrowk
