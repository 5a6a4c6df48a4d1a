/*
 * Moves an equalizer preset between three forms: the PresetRecord struct, the attributes of an XML
 * element, and a field list that ties record members to parameter ids. Reading and writing are
 * mirror images that share attribute names, so a rename on one side has to be made on the other.
 * Both ways of producing a preset, the element and the saved file, go through writePresetRecord
 * and the one static store. The field list drives the comparison of two records, and the factory
 * table is built once from compact positional rows.
 */
#include "effects/quenlar/PresetRecord.h"

#include "framework/NamedPresetFile.h"
#include "effects/quenlar/ParameterTable.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace quenlar
{
namespace
{
// `absent` counts only when the attribute is missing. One that is present but spelt differently
// reads as off, because the comparison is case-sensitive: eqIn="on" gives false, while no eqIn at
// all gives the true that readPresetRecord passes.
bool readSwitchAttribute (const juce::XmlElement& e, const char* key, bool absent)
{
    return e.hasAttribute (key) ? e.getStringAttribute (key) == "On" : absent;
}

float readClampedAttribute (const juce::XmlElement& e, const char* key, float fallback, float lo, float hi)
{
    return qmfx::floatAttribute (e, key, fallback, lo, hi);
}

// "On" must stay spelt exactly as readSwitchAttribute compares it, or a saved switch would read
// back as off.
void writeSwitch (juce::XmlElement& e, const char* key, bool on) { e.setAttribute (key, on ? "On" : "Off"); }
// Widening keeps the float's exact value and rounds nothing to the control's step: 1.2f is handed
// over as about 1.20000005.
void writeNumber (juce::XmlElement& e, const char* key, float v) { e.setAttribute (key, (double) v); }

// The member is a template argument, so its type, bool or float, is known at compile time. The
// default tolerance of 0 suits the switches, which have no noise to absorb.
template <auto Member>
constexpr qmfx::PresetField<PresetRecord> field (ParameterIndex index, float tolerance = 0.0f)
{
    // The id comes from the parameter table and is not typed again here, so the list follows a
    // renamed parameter by itself.
    return qmfx::presetField<Member> (parameterTable[index].id, tolerance);
}

// Switches exactly; frequencies within half a hertz or 5 Hz, gains and Qs within 0.005, the
// output within 0.05 dB.
constexpr qmfx::PresetField<PresetRecord> fields[] {
    // Each row must pair a member with the index of the same setting. Swapping the indexes of two
    // float rows would still compile, and would tie one control's value to another's parameter.
    // Row order matters too, since it is the order of application.
    field<&PresetRecord::filterIn> (filterInIndex),
    field<&PresetRecord::filterFreq> (filterFreqIndex, 0.5f),
    field<&PresetRecord::lowGain> (lowGainIndex, 0.005f),
    field<&PresetRecord::lowFreq> (lowFreqIndex, 0.5f),
    field<&PresetRecord::lowmidGain> (lowmidGainIndex, 0.005f),
    field<&PresetRecord::lowmidFreq> (lowmidFreqIndex, 5.0f),
    field<&PresetRecord::lowmidQ> (lowmidQIndex, 0.005f),
    field<&PresetRecord::lowmidDiv3> (lowmidDiv3Index),
    field<&PresetRecord::highmidGain> (highmidGainIndex, 0.005f),
    field<&PresetRecord::highmidFreq> (highmidFreqIndex, 5.0f),
    field<&PresetRecord::highmidQ> (highmidQIndex, 0.005f),
    field<&PresetRecord::highmidTimes3> (highmidTimes3Index),
    field<&PresetRecord::highGain> (highGainIndex, 0.005f),
    field<&PresetRecord::highFreq> (highFreqIndex, 5.0f),
    field<&PresetRecord::eqIn> (eqInIndex),
    field<&PresetRecord::output> (outputIndex, 0.05f),
};
} // namespace

// The arguments are positional and nearly all floats, so the compiler won't notice two that are
// swapped. They run low to high through the bands, each as gain then frequency, with Q and the
// range switch added for the two mids.
FactoryPreset makeFactoryPreset (const char* name, float highPass, float lowGain, float lowFreq, float lowmidGain, float lowmidFreq,
                                 float lowmidQ, bool div3, float highmidGain, float highmidFreq, float highmidQ, bool times3,
                                 float highGain, float highFreq, float output)
{
    PresetRecord r;
    // One number carries both the switch and the frequency: 90 gives an engaged filter at 90 Hz,
    // and 0 gives a disengaged one.
    r.filterIn = highPass > 0.0f;
    // 16 is both the record's default and the lowest frequency readPresetRecord accepts, so a row
    // with the filter off survives a write and a read unchanged.
    r.filterFreq = highPass > 0.0f ? highPass : 16.0f;
    r.lowGain = lowGain;
    r.lowFreq = lowFreq;
    r.lowmidGain = lowmidGain;
    r.lowmidFreq = lowmidFreq;
    r.lowmidQ = lowmidQ;
    r.lowmidDiv3 = div3;
    r.highmidGain = highmidGain;
    r.highmidFreq = highmidFreq;
    r.highmidQ = highmidQ;
    r.highmidTimes3 = times3;
    r.highGain = highGain;
    r.highFreq = highFreq;
    r.eqIn = true;
    r.output = output;
    return { name, r };
}

const std::array<FactoryPreset, numFactoryPresets>& factoryPresets()
{
    // Built on the first call and kept until the program ends, so the returned reference and the
    // name pointers stay valid. The row count must match numFactoryPresets: an extra row does not
    // compile, but a missing one would leave a last entry with a null name. The "Default" row
    // gives the same values as defaultPresetRecord.
    static const std::array<FactoryPreset, numFactoryPresets> table {
        makeFactoryPreset ("Default", 0, 0, 60, 0, 500, 2.5f, false, 0, 3500, 1.5f, false, 0, 8000, 0),
        makeFactoryPreset ("Vocal - Presence", 90, 0, 100, -3, 300, 1.2f, false, 3, 3500, 0.8f, false, 2, 10000, -2.5f),
        makeFactoryPreset ("Vocal - Air", 80, 0, 100, -2, 250, 1, false, 0, 3000, 1, false, 5, 12000, -1),
        makeFactoryPreset ("Vocal - Clean Up Mud", 100, 0, 100, -4, 350, 1.4f, false, 1.5f, 4000, 0.8f, false, 0, 8000, -0.5f),
        makeFactoryPreset ("Kick - Punch", 30, 4, 60, -5, 400, 1.5f, false, 4, 3500, 1.2f, false, 0, 8000, -2),
        makeFactoryPreset ("Kick - Sub and Click", 0, 5, 50, -6, 300, 1.2f, false, 5, 5000, 1.5f, false, 2, 8000, -3),
        makeFactoryPreset ("Snare - Crack", 90, 0, 100, 3, 200, 1, false, 4, 5000, 1, false, 3, 10000, -4),
        makeFactoryPreset ("Snare - Fat", 70, 0, 100, 4, 220, 0.9f, false, -2, 800, 1.2f, false, 2, 8000, -2),
        makeFactoryPreset ("Toms - Full", 50, 3, 100, -5, 450, 1.3f, false, 4, 4000, 1, false, 0, 8000, -2),
        makeFactoryPreset ("Overheads - Sheen", 200, 0, 100, -2, 400, 0.8f, false, 1.5f, 5000, 0.6f, true, 4, 12000, -1.5f),
        makeFactoryPreset ("Bass - Definition", 35, 2, 80, -3, 250, 1.2f, false, 3, 900, 1, false, 0, 8000, -1.5f),
        makeFactoryPreset ("Bass - Round", 30, 4, 70, 2, 360, 0.9f, true, -3, 2500, 0.7f, false, -2, 6000, 0),
        makeFactoryPreset ("Acoustic Guitar - Sparkle", 100, -2, 150, -3, 250, 1.2f, false, 2, 5000, 0.8f, false, 4, 12000, -2),
        makeFactoryPreset ("Electric Guitar - Bite", 90, 0, 100, -2, 400, 1, false, 4, 2800, 1.2f, false, -1, 9000, -1.5f),
        makeFactoryPreset ("Piano - Clear", 60, 0, 100, -3, 300, 1, false, 2, 3000, 0.7f, false, 2.5f, 10000, -2),
        makeFactoryPreset ("Mix Bus - Smile", 0, 1.5f, 60, -1, 500, 0.5f, false, 0, 3000, 1, false, 2, 12000, -0.5f),
    };
    return table;
}

qmfx::PresetStore& presetStore()
{
    // One store for the whole program, created on first use; the element maker and the file writer
    // both go through it.
    static qmfx::PresetStore store ("Quenlar", "QuenlarPreset");
    return store;
}

void readPresetRecord (const juce::XmlElement& e, PresetRecord& out)
{
    // Every member of `out` is assigned below, so nothing from its earlier contents survives a
    // load. The limits are literals separate from the parameter table, so a range changed there
    // has to be changed here as well. For example, a lowGain of 25 is read as 17, and a highFreq
    // of 500 as 1500.
    const auto& d = defaultPresetRecord;
    out.filterIn = readSwitchAttribute (e, "filterIn", false);
    out.filterFreq = readClampedAttribute (e, "filterFreq", d.filterFreq, 16.0f, 350.0f);
    out.lowGain = readClampedAttribute (e, "lowGain", d.lowGain, -17.0f, 17.0f);
    out.lowFreq = readClampedAttribute (e, "lowFreq", d.lowFreq, 30.0f, 450.0f);
    // The attributes spell "lowMid" and "highMid" with a capital M, unlike the members. Attribute
    // names are case-sensitive, so this spelling must match the writer's.
    out.lowmidGain = readClampedAttribute (e, "lowMidGain", d.lowmidGain, -20.0f, 20.0f);
    out.lowmidFreq = readClampedAttribute (e, "lowMidFreq", d.lowmidFreq, 200.0f, 2500.0f);
    out.lowmidQ = readClampedAttribute (e, "lowMidQ", d.lowmidQ, 0.1f, 3.5f);
    out.lowmidDiv3 = readSwitchAttribute (e, "lowMidDiv3", false);
    out.highmidGain = readClampedAttribute (e, "highMidGain", d.highmidGain, -20.0f, 20.0f);
    out.highmidFreq = readClampedAttribute (e, "highMidFreq", d.highmidFreq, 600.0f, 7000.0f);
    out.highmidQ = readClampedAttribute (e, "highMidQ", d.highmidQ, 0.1f, 3.5f);
    out.highmidTimes3 = readSwitchAttribute (e, "highMidTimes3", false);
    out.highGain = readClampedAttribute (e, "highGain", d.highGain, -17.0f, 17.0f);
    out.highFreq = readClampedAttribute (e, "highFreq", d.highFreq, 1500.0f, 16000.0f);
    out.eqIn = readSwitchAttribute (e, "eqIn", true);
    out.output = readClampedAttribute (e, "output", d.output, -24.0f, 12.0f);
}

void writePresetRecord (juce::XmlElement& e, const PresetRecord& r)
{
    // setAttribute replaces a value already stored under the same name, so writing twice into one
    // element leaves the second record's settings. Other attributes on the element are left alone.
    writeSwitch (e, "filterIn", r.filterIn);
    writeNumber (e, "filterFreq", r.filterFreq);
    writeNumber (e, "lowGain", r.lowGain);
    writeNumber (e, "lowFreq", r.lowFreq);
    writeNumber (e, "lowMidGain", r.lowmidGain);
    writeNumber (e, "lowMidFreq", r.lowmidFreq);
    writeNumber (e, "lowMidQ", r.lowmidQ);
    writeSwitch (e, "lowMidDiv3", r.lowmidDiv3);
    writeNumber (e, "highMidGain", r.highmidGain);
    writeNumber (e, "highMidFreq", r.highmidFreq);
    writeNumber (e, "highMidQ", r.highmidQ);
    writeSwitch (e, "highMidTimes3", r.highmidTimes3);
    writeNumber (e, "highGain", r.highGain);
    writeNumber (e, "highFreq", r.highFreq);
    writeSwitch (e, "eqIn", r.eqIn);
    writeNumber (e, "output", r.output);
}

std::unique_ptr<juce::XmlElement> makePresetElement (const PresetRecord& record, const juce::String& name)
{
    // The callback holds `record` by reference, so it must not be kept beyond this call.
    return qmfx::namedPresetElement (presetStore(), name, [&record] (juce::XmlElement& e) { writePresetRecord (e, record); });
}

bool writeUserPreset (const juce::String& name, const PresetRecord& record)
{
    // Uses the same writer as makePresetElement, so a saved file and an in-memory element carry
    // identical setting attributes.
    return qmfx::saveNamedPresetFile (presetStore(), name, [&record] (juce::XmlElement& e) { writePresetRecord (e, record); });
}

// `fields` has static storage, so a list that refers to it outlives this call.
qmfx::PresetFieldList<PresetRecord> presetFields() noexcept { return qmfx::fieldList (fields); }

// Because of the tolerances, a lowGain of 3.004 still equals 3.00, while 3.01 counts as an edit.
bool presetRecordsEqual (const PresetRecord& a, const PresetRecord& b) noexcept { return qmfx::presetFieldsEqual (presetFields(), a, b); }
} // namespace quenlar
