/*
 * Holds the factory presets and converts a preset record to and from the XML attributes used by
 * user-preset files and the host state. One field list names the parameters that are applied and
 * compared, with their tolerances; the filter Q stays outside it, so comparing, clamping and
 * storing treat the Q separately. Numbers are written so that they read back to the same float,
 * and reading brings them into range, so a record with whole hertz and in-range values survives a
 * save and load unchanged.
 */
#include "effects/yolvet/Presets.h"

#include "framework/NamedPresetFile.h"
#include "framework/PlainValues.h"

#include <charconv>
#include <cmath>

namespace yolvet
{
namespace
{
constexpr float q42 = 0.42f;
constexpr int highPass = 0, bandPass = 1, split = 0, wideband = 1;

/** The shortest decimal that reads back to the same float. */
juce::String decimalOf (float value)
{
    // The shortest form of a float fits easily in 32 characters. to_chars writes no terminating
    // zero, so the length comes from result.ptr. 0.42f becomes "0.42", not the longer expansion of
    // its binary value.
    char text[32];
    const auto result = std::to_chars (text, text + sizeof (text), value);
    return juce::String (text, (size_t) (result.ptr - text));
}

// Fields without a tolerance must match exactly. A threshold of -40.04 still counts as -40, while
// -40.1 is an edit.
constexpr qmfx::PresetField<PresetRecord> fields[] {
    qmfx::presetField<&PresetRecord::frequency> (ids::frequency, 0.5f),
    qmfx::presetField<&PresetRecord::filter> (ids::filter),
    qmfx::presetField<&PresetRecord::mode> (ids::mode),
    qmfx::presetField<&PresetRecord::threshold> (ids::threshold, 0.05f),
    qmfx::presetField<&PresetRecord::range> (ids::range, 0.05f),
};
} // namespace

// Rows are filled by position in the order of PresetRecord's members, Q last. The row number is
// also the index by which the processor finds a preset's name when it restores a state.
const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {
    { "Default", { 5506, highPass, split, -40, -16, 0.6f } },
    { "Female Vocal - Focused", { 7155, bandPass, split, -40, -30, q42 } },
    { "Male Vocal - Focused", { 3997, bandPass, split, -46, -42, q42 } },
    { "Female Vocal - High Band", { 5025, highPass, split, -28, -26, q42 } },
    { "Male Vocal - High Band", { 3399, highPass, split, -30, -36, q42 } },
    { "Backing Vocals - Tight", { 6000, highPass, split, -39, -20, q42 } },
    { "Female Vocal - Full Band", { 7760, highPass, wideband, -40, -22, q42 } },
    { "Male Vocal - Full Band", { 3972, highPass, wideband, -30, -18, q42 } },
    { "Sh Tamer", { 4000, bandPass, split, -34.5f, -12, q42 } },
    { "Close Mic - Whisper", { 7500, highPass, split, -41.5f, -14, q42 } },
    { "Podcast - Spoken Voice", { 6000, highPass, wideband, -38.5f, -8, q42 } },
    { "Live - PA Vocal", { 5800, bandPass, split, -6, -14, q42 } },
    { "Hi-Hat Tamer", { 9000, bandPass, split, -39.5f, -10, q42 } },
    { "Cymbals - Soften", { 8000, highPass, split, -38, -8, q42 } },
    { "Acoustic Guitar - Squeak", { 4500, bandPass, split, -47, -10, q42 } },
    { "Mix Bus - Air Control", { 10042, highPass, split, -33, -18, q42 } },
} };

float clampQ (float q) noexcept
{
    // jlimit would let a NaN through, since both of its comparisons fail. Infinity also gives 0.6,
    // not the upper limit.
    return std::isfinite (q) ? juce::jlimit (0.1f, 0.75f, q) : 0.6f;
}

qmfx::PresetFieldList<PresetRecord> presetFields() noexcept { return qmfx::fieldList (fields); }

bool isSamePreset (const PresetRecord& a, const PresetRecord& b) noexcept
{
    return qmfx::presetFieldsEqual (presetFields(), a, b) && std::abs (a.q - b.q) <= 0.001f;
}

PresetRecord presetFromXml (const juce::XmlElement& e)
{
    PresetRecord r;
    r.frequency = std::round (qmfx::floatAttribute (e, "frequency", 5506.0f, 2000.0f, 16000.0f));
    // An absent attribute reads as empty text, so it gives High Pass here and Split below.
    r.filter = e.getStringAttribute ("filter").startsWith ("B") ? 1 : 0;
    r.mode = e.getStringAttribute ("mode").startsWith ("W") ? 1 : 0;
    r.threshold = qmfx::floatAttribute (e, "threshold", -40.0f, -80.0f, 0.0f);
    r.range = qmfx::floatAttribute (e, "range", -16.0f, -48.0f, 0.0f);
    r.q = qmfx::floatAttribute (e, "q", 0.6f, 0.1f, 0.75f);
    return r;
}

void presetToXml (juce::XmlElement& e, const PresetRecord& r)
{
    e.setAttribute ("frequency", decimalOf (r.frequency));
    // presetFromXml tests the first letter of these words, so new wording must keep the leading B
    // and W.
    e.setAttribute ("filter", r.filter == 1 ? "Band Pass" : "High Pass");
    e.setAttribute ("mode", r.mode == 1 ? "Wideband" : "Split");
    e.setAttribute ("threshold", decimalOf (r.threshold));
    e.setAttribute ("range", decimalOf (r.range));
    e.setAttribute ("q", decimalOf (r.q));
}

qmfx::PresetStore& presetStore()
{
    // Built on the first call, so static initialisers in other source files can use it whatever
    // their order.
    static qmfx::PresetStore store ("Yolvet", "YolvetPreset");
    return store;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetRecord& record, const juce::String& name)
{
    return qmfx::namedPresetElement (presetStore(), name, [&record] (juce::XmlElement& e) { presetToXml (e, record); });
}

bool writeUserPresetFile (const juce::String& name, const PresetRecord& record)
{
    return qmfx::saveNamedPresetFile (presetStore(), name, [&record] (juce::XmlElement& e) { presetToXml (e, record); });
}
} // namespace yolvet
