/*
 * Ties the imager's preset record to its parameters, its factory table and its XML form. The field
 * table pairs record members with parameter ids, and presetFields hands it out so that applying
 * and comparing presets share one list. Saving goes through makePresetElement, which lets
 * presetToXml fill an element made for the shared store; presetFromXml reads the same attribute
 * names back. The writer and the reader spell those names separately, so they have to change
 * together.
 */
#include "effects/cobrevin/Presets.h"

#include "effects/cobrevin/Parameters.h"
#include "framework/NamedPresetFile.h"
#include "framework/PlainValues.h"
#include "framework/PresetFieldKinds.h"

namespace cobrevin
{
namespace
{
using R = PresetRecord;

// The second argument is the distance within which a value still counts as the preset's own: a
// width of 1.2004 matches a stored 1.2, while 1.201 does not.
constexpr qmfx::PresetField<R> fields[] {
    qmfx::presetField<&R::gain> (ids::gain, 0.005f),
    qmfx::presetField<&R::width> (ids::width, 0.0005f),
    qmfx::presetField<&R::rotation> (ids::rotation, 0.005f),
    qmfx::presetField<&R::asymmetry> (ids::asymmetry, 0.005f),
    qmfx::presetField<&R::swap> (ids::swap),
    qmfx::presetField<&R::invertLeft> (ids::invertLeft),
    qmfx::presetField<&R::invertRight> (ids::invertRight),
    qmfx::halfChoiceField<&R::inputMode> (ids::inputMode),
};
} // namespace

qmfx::PresetFieldList<PresetRecord> presetFields() { return qmfx::fieldList (fields); }

const std::array<FactoryPreset, numFactoryPresets>& factoryPresets()
{
    // Each record lists gain, width, rotation, asymmetry, swap, invert left, invert right and
    // input mode, in the member order of PresetRecord. A row's position is its program number, so
    // inserting one renumbers those after it. The array size comes from numFactoryPresets: with
    // too few rows the code still compiles and leaves entries whose name is null.
    static const std::array<FactoryPreset, numFactoryPresets> presets { {
        { "Default", { 0.0f, 1.0f, 0.0f, 0.0f, false, false, false, 0 } },
        { "Wider - Subtle", { 0.0f, 1.2f, 0.0f, 0.0f, false, false, false, 0 } },
        { "Wider - Mix Bus", { -1.0f, 1.35f, 0.0f, 0.0f, false, false, false, 0 } },
        { "Extra Wide - Pads", { -2.0f, 2.2f, 0.0f, 0.0f, false, false, false, 0 } },
        { "Narrow - Tight Center", { 0.0f, 0.6f, 0.0f, 0.0f, false, false, false, 0 } },
        { "Mono Check", { 0.0f, 0.0f, 0.0f, 0.0f, false, false, false, 0 } },
        { "Overheads - Turn Left", { 0.0f, 1.0f, -10.0f, 0.0f, false, false, false, 0 } },
        { "Overheads - Turn Right", { 0.0f, 1.0f, 10.0f, 0.0f, false, false, false, 0 } },
        { "Left Side Up", { 0.0f, 1.3f, 0.0f, -18.0f, false, false, false, 0 } },
        { "Right Side Up", { 0.0f, 1.3f, 0.0f, 18.0f, false, false, false, 0 } },
        { "Swap Sides", { 0.0f, 1.0f, 0.0f, 0.0f, true, false, false, 0 } },
        { "M-S Decode", { 0.0f, 1.0f, 0.0f, 0.0f, false, false, false, 1 } },
    } };
    return presets;
}

qmfx::PresetStore& presetStore()
{
    // A function-local static, so the callers share one store and its construction is thread-safe.
    static qmfx::PresetStore store ("Cobrevin", "CobrevinPreset");
    return store;
}

void presetToXml (juce::XmlElement& element, const PresetRecord& r)
{
    element.setAttribute ("gain", (double) r.gain);
    element.setAttribute ("width", (double) r.width);
    element.setAttribute ("rotation", (double) r.rotation);
    element.setAttribute ("asymmetry", (double) r.asymmetry);
    // These attribute names are not the parameter ids ("invertLeft" here, "invert_left" there), so
    // renaming a parameter leaves the file format alone.
    element.setAttribute ("swap", r.swap ? "1" : "0");
    element.setAttribute ("invertLeft", r.invertLeft ? "1" : "0");
    element.setAttribute ("invertRight", r.invertRight ? "1" : "0");
    element.setAttribute ("inputMode", r.inputMode == 1 ? "M-S" : "L-R");
}

void presetFromXml (const juce::XmlElement& element, PresetRecord& r)
{
    // floatAttribute reads a NaN as absent: one bad number never reaches the engine's glide.
    const auto number = [&element] (const char* key, float fallback, float low, float high)
    { return qmfx::floatAttribute (element, key, fallback, low, high); };
    // A missing flag is false, and a nonzero integer is true, so "2" reads like "1".
    const auto flag = [&element] (const char* key)
    { return element.hasAttribute (key) && qmfx::readIntegerText (element.getStringAttribute (key)) != 0; };

    // The fallbacks and limits repeat the parameter table by hand and must follow it when a range
    // changes. Every field is assigned, so nothing the record held before survives.
    r.gain = number ("gain", 0.0f, -24.0f, 0.0f);
    r.width = number ("width", 1.0f, 0.0f, 3.0f);
    r.rotation = number ("rotation", 0.0f, -45.0f, 45.0f);
    r.asymmetry = number ("asymmetry", 0.0f, -90.0f, 90.0f);
    r.swap = flag ("swap");
    r.invertLeft = flag ("invertLeft");
    r.invertRight = flag ("invertRight");
    // Mode 0 (L-R) results both from a missing attribute and from text the parser cannot read.
    r.inputMode = element.hasAttribute ("inputMode") ? parseInputModeText (element.getStringAttribute ("inputMode"), 0) : 0;
}

PresetRecord presetFromXml (const juce::XmlElement& element)
{
    PresetRecord r;
    presetFromXml (element, r);
    return r;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetRecord& record, const juce::String& name)
{
    // The callback holds the record by reference and may only run while this call lasts.
    return qmfx::namedPresetElement (presetStore(), name, [&record] (juce::XmlElement& e) { presetToXml (e, record); });
}
} // namespace cobrevin
