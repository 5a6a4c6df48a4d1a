/*
 * Describes the preset record in two ways: as a table tying struct members to parameter ids, and
 * as XML attributes written and read by a pair of converters. Both cover the same six values, so a
 * new one must join the struct, the table and both converters, or it is dropped on one of those
 * paths.
 */
#include "effects/hollimar/PresetValues.h"

#include "effects/hollimar/Parameters.h"
#include "framework/PlainValues.h"
#include "framework/PresetFieldKinds.h"

namespace hollimar
{
namespace
{
constexpr qmfx::PresetField<PresetValues> fields[] {
    // The tolerance is half the parameter's 0.01 step, so a neighbouring step counts as an edit.
    qmfx::presetField<&PresetValues::peak> (ids::peak, 0.005f),
    qmfx::presetField<&PresetValues::gain> (ids::gain, 0.005f),
    qmfx::halfChoiceField<&PresetValues::mode> (ids::mode),
    qmfx::presetField<&PresetValues::emphasis> (ids::emphasis, 0.05f),
    qmfx::presetField<&PresetValues::mix> (ids::mix, 0.05f),
    qmfx::presetField<&PresetValues::trim> (ids::trim, 0.05f),
};
} // namespace

qmfx::PresetFieldList<PresetValues> presetFields() { return qmfx::fieldList (fields); }

void presetToXml (juce::XmlElement& element, const PresetValues& values)
{
    // Attribute names are literals here and in presetFromXml; renaming one makes existing presets
    // read that value as its default.
    qmfx::setFloatAttribute (element, "peak", values.peak);
    qmfx::setFloatAttribute (element, "gain", values.gain);
    element.setAttribute ("mode", values.mode == 1 ? "Limit" : "Compress");
    qmfx::setFloatAttribute (element, "emphasis", values.emphasis);
    qmfx::setFloatAttribute (element, "mix", values.mix);
    qmfx::setFloatAttribute (element, "trim", values.trim);
}

PresetValues presetFromXml (const juce::XmlElement& element)
{
    PresetValues v;
    // A NaN attribute counts as missing.
    const auto number = [&element] (const char* name, float fallback, float low, float high)
    { return qmfx::floatAttribute (element, name, fallback, low, high); };
    // Defaults repeat the initialisers in PresetValues, and limits such as 0..10 repeat the
    // parameter table: change them together.
    v.peak = number ("peak", 0.0f, 0.0f, 10.0f);
    v.gain = number ("gain", 4.08f, 0.0f, 10.0f);
    v.mode = element.getStringAttribute ("mode").equalsIgnoreCase ("Limit") ? 1 : 0;
    v.emphasis = number ("emphasis", 0.0f, 0.0f, 100.0f);
    v.mix = number ("mix", 100.0f, 0.0f, 100.0f);
    v.trim = number ("trim", 0.0f, -18.0f, 18.0f);
    return v;
}
} // namespace hollimar
