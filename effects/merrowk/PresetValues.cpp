/*
 * Describes a preset in two ways: as a table tying record fields to parameter ids, and as a pair
 * of XML converters. The converters write ratio, revision and compression as words, so stored
 * presets do not depend on index numbers. A new field has to be added to the record, the table,
 * the writer and the reader alike.
 */
#include "effects/merrowk/PresetValues.h"

#include "effects/merrowk/ParameterText.h"
#include "effects/merrowk/Parameters.h"
#include "framework/PlainValues.h"
#include "framework/PresetFieldKinds.h"

namespace merrowk
{
namespace
{
constexpr qmfx::PresetField<PresetValues> fields[] {
    // For levels and knobs the tolerance is half the parameter's step: a 0.1 dB step gives 0.05,
    // so an input of -30.04 still matches a preset's -30.0 and -30.1 does not.
    qmfx::presetField<&PresetValues::input> (ids::input, 0.05f),
    qmfx::presetField<&PresetValues::output> (ids::output, 0.05f),
    qmfx::presetField<&PresetValues::attack> (ids::attack, 0.005f),
    qmfx::presetField<&PresetValues::release> (ids::release, 0.005f),
    qmfx::clampedChoiceField<&PresetValues::ratio, 0, 4> (ids::ratio),
    qmfx::halfChoiceField<&PresetValues::revision> (ids::revision),
    qmfx::presetField<&PresetValues::compression> (ids::compression),
    qmfx::presetField<&PresetValues::mix> (ids::mix, 0.05f),
    qmfx::presetField<&PresetValues::trim> (ids::trim, 0.05f),
};
} // namespace

qmfx::PresetFieldList<PresetValues> presetFields() { return qmfx::fieldList (fields); }

void presetToXml (juce::XmlElement& element, const PresetValues& values)
{
    qmfx::setFloatAttribute (element, "input", values.input);
    qmfx::setFloatAttribute (element, "output", values.output);
    qmfx::setFloatAttribute (element, "attack", values.attack);
    qmfx::setFloatAttribute (element, "release", values.release);
    element.setAttribute ("ratio", ratioToText (values.ratio));
    // Any revision other than 0 is written as "Late".
    element.setAttribute ("revision", values.revision == 0 ? "Early" : "Late");
    element.setAttribute ("compression", values.compression ? "On" : "Off");
    qmfx::setFloatAttribute (element, "mix", values.mix);
    qmfx::setFloatAttribute (element, "trim", values.trim);
}

PresetValues presetFromXml (const juce::XmlElement& element)
{
    PresetValues v;
    // A NaN attribute counts as missing.
    const auto number = [&element] (const char* name, float fallback, float low, float high)
    { return qmfx::floatAttribute (element, name, fallback, low, high); };
    // The fallbacks repeat the record's defaults and the level and knob limits repeat the
    // parameter table, so a change there has to be made here too. A missing input gives -30, and
    // an input of 5 is held to 0.
    v.input = number ("input", -30.0f, -60.0f, 0.0f);
    v.output = number ("output", -18.0f, -60.0f, 0.0f);
    v.attack = number ("attack", 4.0f, 1.0f, 7.0f);
    v.release = number ("release", 4.0f, 1.0f, 7.0f);
    v.ratio = element.hasAttribute ("ratio") ? parseRatioText (element.getStringAttribute ("ratio"), 0) : 0;
    v.revision = element.hasAttribute ("revision") ? parseRevisionText (element.getStringAttribute ("revision"), 1) : 1;
    // Only the exact word "Off" switches compression off; a missing attribute or "off" in lower
    // case leaves it on.
    v.compression = element.getStringAttribute ("compression", "On") != "Off";
    v.mix = number ("mix", 100.0f, 0.0f, 100.0f);
    v.trim = number ("trim", 0.0f, -18.0f, 18.0f);
    return v;
}
} // namespace merrowk
