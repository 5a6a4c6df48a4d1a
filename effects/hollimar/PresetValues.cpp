#include "effects/hollimar/PresetValues.h"

#include "framework/PlainValues.h"

#include <cmath>

namespace hollimar
{
bool PresetValues::nearlyEquals (const PresetValues& o) const noexcept
{
    return std::abs (peak - o.peak) <= 0.005f && std::abs (gain - o.gain) <= 0.005f && mode == o.mode
           && std::abs (emphasis - o.emphasis) <= 0.05f && std::abs (mix - o.mix) <= 0.05f && std::abs (trim - o.trim) <= 0.05f;
}

void presetToXml (juce::XmlElement& element, const PresetValues& values)
{
    element.setAttribute ("peak", (double) values.peak);
    element.setAttribute ("gain", (double) values.gain);
    element.setAttribute ("mode", values.mode == 1 ? "Limit" : "Compress");
    element.setAttribute ("emphasis", (double) values.emphasis);
    element.setAttribute ("mix", (double) values.mix);
    element.setAttribute ("trim", (double) values.trim);
}

PresetValues presetFromXml (const juce::XmlElement& element)
{
    PresetValues v;
    // A NaN attribute counts as missing.
    const auto number = [&element] (const char* name, float fallback, float low, float high)
    { return qmfx::floatAttribute (element, name, fallback, low, high); };
    v.peak = number ("peak", 0.0f, 0.0f, 10.0f);
    v.gain = number ("gain", 4.08f, 0.0f, 10.0f);
    v.mode = element.getStringAttribute ("mode").equalsIgnoreCase ("Limit") ? 1 : 0;
    v.emphasis = number ("emphasis", 0.0f, 0.0f, 100.0f);
    v.mix = number ("mix", 100.0f, 0.0f, 100.0f);
    v.trim = number ("trim", 0.0f, -18.0f, 18.0f);
    return v;
}
} // namespace hollimar
