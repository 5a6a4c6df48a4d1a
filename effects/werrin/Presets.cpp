/*
 * Holds the factory presets and moves user presets between values and XML. Writing, whether to an
 * element or to a file, goes through presetToXml, and reading through presetFromXml, so these two
 * must agree on attribute names and mode words. Both use the one shared store. Hum, meter and
 * power are not written to a preset.
 */
#include "effects/werrin/Presets.h"

#include "framework/NamedPresetFile.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace werrin
{
namespace
{
// The same indices as the "mode" parameter's choices, so they can stand directly in the preset
// values.
constexpr int compress = 0, limit = 1;
} // namespace

// Values are in the order peak, gain, mode, emphasis, and have to stay within the ranges of
// `parameterTable`.
const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {
    { "First Light", { 47.0f, 8.6f, compress, 50.0f } },
    { "Default", { 0.0f, 0.0f, compress, 0.0f } },
    { "Vocal - Gentle Leveling", { 42.5f, 3.2f, compress, 0.0f } },
    { "Vocal - Lead Up Front", { 46.0f, 6.6f, compress, 15.0f } },
    { "Vocal - Smooth Sibilance", { 46.5f, 4.5f, compress, 60.0f } },
    { "Backing Vocals - Tight", { 47.0f, 7.6f, compress, 20.0f } },
    { "Bass - Solid", { 44.5f, 5.6f, compress, 0.0f } },
    { "Bass - Pinned", { 46.0f, 8.8f, limit, 0.0f } },
    { "Acoustic Guitar - Even", { 44.5f, 4.0f, compress, 25.0f } },
    { "Electric Guitar - Sustain", { 45.0f, 6.2f, compress, 0.0f } },
    { "Piano - Natural", { 42.0f, 2.7f, compress, 0.0f } },
    { "Kick - Round", { 43.5f, 4.3f, compress, 0.0f } },
    { "Snare - Body", { 44.5f, 4.9f, compress, 10.0f } },
    { "Drum Room - Squash", { 49.0f, 14.2f, limit, 0.0f } },
    { "Mix Bus - Glue", { 41.0f, 1.9f, compress, 0.0f } },
    { "Voice Over - Broadcast", { 47.0f, 7.0f, compress, 30.0f } },
    { "Peak Limiter - Safety", { 40.0f, 1.6f, limit, 0.0f } },
} };

bool isSamePreset (const PresetValues& a, const PresetValues& b) noexcept
{
    // The tolerances are half a parameter step: 0.1 for peak and gain, 1 for emphasis. A peak of
    // 47.04 still matches 47.0, while the next step, 47.1, does not. This absorbs float rounding
    // without merging neighbouring settings.
    return std::abs (a.peak - b.peak) < 0.05f && std::abs (a.gain - b.gain) < 0.05f && (a.mode > 0) == (b.mode > 0)
           && std::abs (a.emphasis - b.emphasis) < 0.5f;
}

PresetValues presetFromXml (const juce::XmlElement& e)
{
    PresetValues v;
    v.peak = qmfx::floatAttribute (e, "peak", 0.0f, 0.0f, 100.0f);
    v.gain = qmfx::floatAttribute (e, "gain", 0.0f, -12.0f, 24.0f);
    // Only the exact word "Limit" selects limiting; a missing attribute or another spelling, such
    // as "limit", reads as Compress.
    v.mode = e.getStringAttribute ("mode") == "Limit" ? limit : compress;
    v.emphasis = qmfx::floatAttribute (e, "emphasis", 0.0f, 0.0f, 100.0f);
    return v;
}

void presetToXml (juce::XmlElement& e, const PresetValues& v)
{
    qmfx::setFloatAttribute (e, "peak", v.peak);
    qmfx::setFloatAttribute (e, "gain", v.gain);
    e.setAttribute ("mode", v.mode == limit ? "Limit" : "Compress");
    qmfx::setFloatAttribute (e, "emphasis", v.emphasis);
}

qmfx::PresetStore& presetStore()
{
    // Built on the first call and then shared by all callers; the language makes that first
    // construction thread-safe.
    static qmfx::PresetStore store ("Werrin", "WerrinPreset");
    return store;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetValues& values, const juce::String& name)
{
    // The caller owns the returned element. The lambda holds `values` by reference, so it must not
    // be kept beyond this call.
    return qmfx::namedPresetElement (presetStore(), name, [&values] (juce::XmlElement& e) { presetToXml (e, values); });
}

bool writeUserPreset (const juce::String& name, const PresetValues& values)
{
    // Uses the same callback as makePresetElement, so a saved file and an element carry the same
    // attributes. The result of the save is passed on to the caller.
    return qmfx::saveNamedPresetFile (presetStore(), name, [&values] (juce::XmlElement& e) { presetToXml (e, values); });
}

bool readUserPreset (const juce::String& name, PresetValues& values)
{
    const auto element = presetStore().readUserPreset (name);
    // On failure `values` is left untouched, so the caller's current settings survive.
    if (element == nullptr)
        return false;
    // Replaces the whole struct: an attribute absent from the file does not keep the caller's
    // earlier value.
    values = presetFromXml (*element);
    return true;
}
} // namespace werrin
