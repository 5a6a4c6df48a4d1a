/*
 * Carries a preset record to and from XML attributes and lists the fields a preset sets. Choices
 * are stored as their display texts and read back through the parameter readers, so a file holds
 * no bare indices. The attribute names are spelled once for writing and once for reading, and the
 * two must agree.
 */
#include "effects/fenwitch/PresetValues.h"

#include "effects/fenwitch/Parameters.h"
#include "framework/PlainValues.h"

namespace fenwitch
{
namespace
{
constexpr qmfx::PresetField<PresetValues> fields[] {
    // The tolerance 0.05 is half the dial's 0.1 step, so float rounding does not count as an edit
    // while one full step does.
    qmfx::presetField<&PresetValues::threshold> (ids::threshold, 0.05f),
    qmfx::presetField<&PresetValues::ratio> (ids::ratio),
    qmfx::presetField<&PresetValues::attack> (ids::attack),
    qmfx::presetField<&PresetValues::release> (ids::release),
    qmfx::presetField<&PresetValues::makeup> (ids::makeup, 0.05f),
    qmfx::presetField<&PresetValues::scHpf> (ids::scHpf),
};
} // namespace

qmfx::PresetFieldList<PresetValues> presetFields() { return qmfx::fieldList (fields); }

void presetToXml (juce::XmlElement& element, const PresetValues& values)
{
    qmfx::setFloatAttribute (element, "threshold", values.threshold);
    element.setAttribute ("ratio", ratioText (values.ratio));
    element.setAttribute ("attack", attackText (values.attack));
    element.setAttribute ("release", releaseText (values.release));
    qmfx::setFloatAttribute (element, "makeup", values.makeup);
    element.setAttribute ("sidechainHpf", scHpfText (values.scHpf));
}

// The fallbacks come from a fresh PresetValues, so whatever the passed-in record held before is
// overwritten in all six fields.
void presetFromXml (const juce::XmlElement& element, PresetValues& values)
{
    const PresetValues defaults;
    const auto choice = [&element] (const char* name, int fallback, int (*read) (const juce::String&, int))
    { return element.hasAttribute (name) ? read (element.getStringAttribute (name), fallback) : fallback; };

    // The limits repeat parameterTable's ranges and have to change with them.
    values.threshold = juce::jlimit (-15.0f, 15.0f, qmfx::floatAttribute (element, "threshold", defaults.threshold));
    values.ratio = juce::jlimit (0, 2, choice ("ratio", defaults.ratio, parseRatioText));
    values.attack = juce::jlimit (0, 5, choice ("attack", defaults.attack, parseAttackText));
    values.release = juce::jlimit (0, 4, choice ("release", defaults.release, parseReleaseText));
    values.makeup = juce::jlimit (-5.0f, 15.0f, qmfx::floatAttribute (element, "makeup", defaults.makeup));
    values.scHpf = juce::jlimit (0, 4, choice ("sidechainHpf", defaults.scHpf, parseScHpfText));
}

PresetValues presetFromXml (const juce::XmlElement& element)
{
    PresetValues v;
    presetFromXml (element, v);
    return v;
}
} // namespace fenwitch
