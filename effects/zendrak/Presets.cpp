/*
 * Holds the factory presets and moves preset records to and from XML. Writing and reading walk the
 * same key arrays, paired by index with the member pointers in PresetRecord, so each key meets the
 * same field both ways. Colours are stored by name and turned back into indices by the typed-text
 * parser. A separate field list ties the record's members to parameter ids for the build in use.
 */
#include "effects/zendrak/Presets.h"

#include "framework/NamedPresetFile.h"
#include "framework/PlainValues.h"

namespace zendrak
{
namespace
{
// inputSens, bass, treble, compress, sub, distortion, pitch, output, balance, then the colours
// bass, treble, compress, sub, distortion, pitch.
PresetRecord row (float bass, int bassC, float treble, int trebleC, float compress, int compressC, float sub, int subC,
                  float distortion, int distortionC, float pitch, int pitchC, float output)
{
    // Fills the record by position, so the order must match its members: nine floats, then six
    // colours. Two swapped floats would still compile. Input sensitivity and balance are 0 in
    // every factory preset.
    return { 0.0f, bass, treble, compress, sub, distortion, pitch, output, 0.0f, bassC, trebleC, compressC, subC, distortionC, pitchC };
}

// Index i here must name the same value as PresetRecord::floats[i], and likewise for colourKeys
// and colours. These are file keys, separate from the parameter ids; changing one makes stored
// values under the old key go unread.
const char* const floatKeys[] { "inputSens", "bass", "treble", "compress", "sub", "distortion", "pitch", "output" };
const char* const colourKeys[] { "bassColor", "trebleColor", "compressColor", "subColor", "distortionColor", "pitchColor" };
} // namespace

// Each amount is followed by its colour index. "Bass - Pick Attack" has treble 4 with colour 2,
// "Bite", and compress 3 with colour 2, "Punch", then output 0.5.
const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {
    { "Default", row (0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0.0f) },
    { "Bass - Solid Foundation", row (0, 1, 0, 1, 3, 1, 0, 1, 0, 1, 0, 1, 0.0f) },
    { "Bass - Deep Sub", row (4, 1, 0, 1, 3, 1, 0, 1, 0, 1, 0, 1, 0.0f) },
    { "Bass - Pick Attack", row (0, 1, 4, 2, 3, 2, 0, 1, 0, 1, 0, 1, 0.5f) },
    { "Bass - Fingerstyle Warm", row (2, 2, -2, 1, 1, 1, 0, 1, 0, 0, 0, 1, -1.3f) },
    { "Bass - Rock Growl", row (0, 1, 2, 1, 3, 1, 0, 1, 2, 2, 0, 1, -3.4f) },
    { "Bass - Fuzz Lead", row (0, 1, 2, 2, 3, 1, 0, 0, 3, 3, 0, 1, -2.5f) },
    { "Bass - Wide Chorus", row (0, 1, 0, 1, 3, 1, 0, 1, 0, 1, 5, 2, -1.0f) },
    { "Bass DI - Even Level", row (0, 1, 0, 1, 3, 1, 0, 1, 0, 0, 0, 0, -0.9f) },
    { "Synth Bass - Thick", row (0, 1, 0, 1, 2, 1, 5, 1, 0, 1, 4, 3, -1.6f) },
    { "808 - Long Tail", row (2, 1, 0, 1, 3, 3, 5, 1, -5, 1, 0, 0, -2.2f) },
    { "Upright - Wood", row (3, 3, 2, 1, -3, 1, -5, 1, -10, 0, 0, 0, 1.7f) },
    { "Slap - Tight", row (0, 1, 5, 3, 4, 2, 0, 1, 0, 1, 0, 1, 0.2f) },
    { "Reggae - Round", row (6, 1, -5, 1, 2, 1, 2, 1, -5, 1, 0, 0, -2.1f) },
    { "Motown - Thump", row (4, 3, -3, 1, 3, 1, 0, 0, 0, 1, 0, 0, -0.1f) },
    { "Metal - Clank", row (0, 1, 6, 1, 4, 2, 0, 1, 4, 3, 0, 1, -2.9f) },
} };

// Created on the first call; later callers share the same store.
qmfx::PresetStore& presetStore()
{
    static qmfx::PresetStore store ("Zendrak", "ZendrakPreset");
    return store;
}

void presetToXml (juce::XmlElement& e, const PresetRecord& v)
{
    // File order: each amount followed by its colour.
    e.setAttribute ("inputSens", v.inputSens);
    // The offset skips inputSens, which has no colour: i = 2 writes floats[3], compress, and then
    // colours[2], its colour. Output, floats[7], lies past the loop and is written after it.
    for (int i = 0; i < 6; ++i)
    {
        e.setAttribute (floatKeys[i + 1], v.*PresetRecord::floats[i + 1]);
        // The clamp keeps a record with an index outside the list from writing an empty name.
        e.setAttribute (colourKeys[i], colourChoices (i)[juce::jlimit (0, colourChoices (i).size() - 1, v.*PresetRecord::colours[i])]);
    }
    e.setAttribute ("output", v.output);
    e.setAttribute ("balance", v.balance);
}

PresetRecord presetFromXml (const juce::XmlElement& e)
{
    // Limits repeat the ranges in parameterTable: 10 either way for the amounts, 6 for balance.
    PresetRecord v;
    for (int i = 0; i < 8; ++i)
        v.*PresetRecord::floats[i] = qmfx::floatAttribute (e, floatKeys[i], 0.0f, -10.0f, 10.0f);
    v.balance = qmfx::floatAttribute (e, "balance", 0.0f, -6.0f, 6.0f);
    // A missing colour and an unknown name both give entry 1, the parameter's default, not "Off".
    // The parser also takes a plain index, so "2" reads as entry 2.
    for (int i = 0; i < 6; ++i)
        v.*PresetRecord::colours[i] = e.hasAttribute (colourKeys[i]) ? textToChoiceIndex (i, e.getStringAttribute (colourKeys[i]), 1) : 1;
    return v;
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetRecord& values, const juce::String& name)
{
    return qmfx::namedPresetElement (presetStore(), name, [&values] (juce::XmlElement& e) { presetToXml (e, values); });
}

qmfx::PresetFieldList<PresetRecord> presetFields (int channelMode)
{
    using R = PresetRecord;
    // Balance last: the Mono-Stereo build has all but it.
    static constexpr qmfx::PresetField<R> fields[] {
        // The 0.05 beside each float is half the parameters' step of 0.1. Power has no entry in
        // this list.
        qmfx::presetField<&R::inputSens> (ids::inputSens, 0.05f),
        qmfx::presetField<&R::bass> (ids::bass, 0.05f),
        qmfx::presetField<&R::bassColour> (ids::bassColour),
        qmfx::presetField<&R::treble> (ids::treble, 0.05f),
        qmfx::presetField<&R::trebleColour> (ids::trebleColour),
        qmfx::presetField<&R::compress> (ids::compress, 0.05f),
        qmfx::presetField<&R::compressColour> (ids::compressColour),
        qmfx::presetField<&R::sub> (ids::sub, 0.05f),
        qmfx::presetField<&R::subColour> (ids::subColour),
        qmfx::presetField<&R::distortion> (ids::distortion, 0.05f),
        qmfx::presetField<&R::distortionColour> (ids::distortionColour),
        qmfx::presetField<&R::pitch> (ids::pitch, 0.05f),
        qmfx::presetField<&R::pitchColour> (ids::pitchColour),
        qmfx::presetField<&R::output> (ids::output, 0.05f),
        qmfx::presetField<&R::balance> (ids::balance, 0.05f),
    };
    // The array is static, so the returned list may point into it after the function ends.
    // Dropping one from the size hides balance, giving 14 fields instead of 15; a field added
    // after balance would break this.
    const auto all = qmfx::fieldList (fields);
    return { all.fields, channelMode == 2 ? all.size : all.size - 1 };
}
} // namespace zendrak
