/*
 * Holds the preset data and moves it between three forms: compact factory rows, the Preset record,
 * and XML. Factory rows are expanded once into records, and a table of field accessors links each
 * record member to its parameter id for applying and comparing. XML is written with short
 * attribute names of its own and read back onto the default preset, so an incomplete element still
 * gives a complete record. Row 0 of the factory table is that default, which ties reading, the
 * factory list and the parameter table together.
 */
#include "effects/tavrik/Presets.h"
#include "framework/PlainValues.h"

#include "effects/tavrik/ParameterText.h"
#include "effects/tavrik/Parameters.h"

#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

namespace tavrik
{
namespace
{
// The XML names of a band's float values. This order is shared by bandValue, bandLimits and the
// inner arrays of Row, so all four must change together. It is not the BandPosition order, where
// solo and in stand before the threshold.
const std::array<const char*, 5> valueSuffixes { "gain", "range", "attack", "release", "threshold" };

// Lets loops reach the five floats by index. Any index other than 0..3 gives the threshold, so
// callers keep to 0..4; solo and in are not reachable this way.
float& bandValue (PresetBand& b, int i)
{
    switch (i)
    {
        case 0: return b.gain;
        case 1: return b.range;
        case 2: return b.attack;
        case 3: return b.release;
        default: return b.threshold;
    }
}

float bandValueOf (const PresetBand& b, int i)
{
    // Reuses the switch above for a const band. The cast is sound because the reference is only
    // read, never written.
    return bandValue (const_cast<PresetBand&> (b), i);
}

// Clamps of the band values, in the order of valueSuffixes.
constexpr std::array<std::array<float, 2>, 5> bandLimits { { { -18, 18 }, { -24, 18 }, { 0.5f, 500 }, { 5, 5000 }, { -80, 0 } } };

struct Row
{
    const char* name;
    int mode, behavior;
    float knee, output, low, mid, high, q;
    // The outer index is the 0-based band. Solo and in have no column, so a factory preset leaves
    // them at the PresetBand defaults.
    std::array<std::array<float, 5>, 4> bands; // gain, range, attack, release, threshold
};

// clang-format off
const Row factoryRows[] = {
    { "Default", 0, 0, 0.5f, 0, 92, 4000, 11071, 0.6f, { { { 0, -8, 34.99f, 40.27f, -27 }, { 0, -8, 16.03f, 25, -19.2f }, { 0, -8, 4.99f, 9.98f, -30.1f }, { 0, -8, 2, 5, -35.3f } } } },
    { "Mix Bus - Gentle Glue", 0, 0, 0.5f, 0, 120, 2500, 9000, 0.6f, { { { 2.5f, -5, 40, 120, -32 }, { 2.5f, -5, 25, 90, -22 }, { 2.5f, -5, 12, 60, -30 }, { 2.5f, -5, 6, 40, -38 } } } },
    { "Mix Bus - Dense", 0, 0, 0.75f, 0, 100, 700, 6000, 0.75f, { { { 4, -12, 60, 45, -32 }, { 4, -12, 40, 30, -26 }, { 4, -12, 25, 20, -24 }, { 4, -12, 15, 8, -30 } } } },
    { "Mix Bus - Quiet Detail Lift", 0, 0, 0.5f, 0, 80, 4000, 12000, 0.5f, { { { 4, -4, 4, 45, -48 }, { 4, -4, 2, 22, -42 }, { 4, -4, 1, 11, -44 }, { 4, -4, 0.5f, 6, -46 } } } },
    { "Master - Slow Optical", 1, 1, 0, 0, 100, 600, 6500, 0.3f, { { { 2, -4.5f, 280, 850, -33 }, { 2, -4.5f, 180, 650, -31 }, { 2, -4.5f, 90, 320, -30 }, { 2, -4.5f, 45, 100, -40 } } } },
    { "Master - Fast Electro", 0, 0, 0.75f, 0, 95, 4500, 10500, 0.6f, { { { 2, -9, 18, 60, -22 }, { 2, -9, 9, 55, -17 }, { 2, -9, 4.5f, 50, -26 }, { 2, -9, 2, 45, -27 } } } },
    { "Bass - Tight Low End", 0, 0, 0.5f, 0, 90, 700, 3000, 0.6f, { { { 2, -8, 40, 60, -30 }, { 1, -6, 20, 40, -28 }, { 1, -3, 8, 20, -30 }, { 0, 0, 2, 5, -35 } } } },
    { "Kick And Bass - Control", 0, 0, 0.5f, 0, 70, 250, 2500, 0.6f, { { { 1, -9, 25, 80, -30 }, { 0, -7, 12, 50, -28 }, { 0, -2, 5, 15, -30 }, { 1, 0, 2, 5, -35 } } } },
    { "Vocal - Smooth And Bright", 0, 0, 0.6f, 0, 120, 2800, 9500, 0.7f, { { { 1, -6, 5, 45, -45 }, { 2, -5, 3, 25, -28 }, { 3.5f, -6, 10, 8, -40 }, { 5, -5, 1, 6, -50 } } } },
    { "Vocal - Sibilance And Air", 0, 0, 0.25f, 0, 150, 5000, 10000, 0.7f, { { { 0, -4, 30, 60, -38 }, { 0, -3, 10, 30, -30 }, { 0, -10, 1, 12, -36 }, { 3, -4, 0.5f, 8, -45 } } } },
    { "Spoken Word - Broadcast", 0, 0, 0.65f, 0, 110, 2600, 8500, 0.7f, { { { 3, -10, 6, 50, -38 }, { 2.5f, -10, 3, 30, -24 }, { 3.5f, -10, 8, 10, -38 }, { 4, -10, 1, 6, -48 } } } },
    { "Drums - Punch", 0, 0, 0.5f, 0, 100, 1200, 7000, 0.6f, { { { 3, -8, 30, 60, -24 }, { 1, -6, 25, 40, -26 }, { 2, -6, 15, 20, -28 }, { 1, -4, 3, 10, -34 } } } },
    { "Guitar - Tame Harshness", 0, 0, 0.5f, 0, 120, 1800, 5000, 0.7f, { { { 0, -3, 30, 60, -30 }, { 0, -2, 15, 40, -28 }, { -1, -8, 3, 25, -32 }, { 0, -3, 1, 8, -38 } } } },
    { "Hiss Gate - High Bands", 0, 0, 0.25f, 0, 150, 2000, 8000, 0.3f, { { { 0, 0, 5, 40, -60 }, { 0, 0, 2, 20, -60 }, { -8, 8, 0.5f, 140, -60 }, { -10, 10, 0.5f, 120, -62 } } } },
    { "Expander - Restore Dynamics", 0, 0, 0.5f, -3, 110, 800, 6000, 0.7f, { { { 0, 5, 60, 140, -28 }, { 0, 5, 40, 120, -22 }, { 0, 5, 25, 100, -26 }, { 0, 5, 15, 80, -36 } } } },
    { "Loudness - Heavy Radio", 0, 0, 0.75f, -1, 100, 900, 6000, 0.7f, { { { 11, -18, 6, 35, -27 }, { 11, -18, 1.5f, 22, -23 }, { 11, -18, 1, 12, -21 }, { 11, -18, 0.5f, 6, -28 } } } },
};
// clang-format on

Preset fromRow (const Row& r)
{
    Preset p;
    p.releaseMode = (std::uint8_t) r.mode;
    p.behavior = (std::uint8_t) r.behavior;
    p.knee = r.knee;
    p.outputGain = r.output;
    p.lowCrossover = r.low;
    p.midCrossover = r.mid;
    p.highCrossover = r.high;
    p.crossoverQ = r.q;
    // Only the five floats are copied; solo stays 0 and in stays 1 from the record's own
    // initialisers.
    for (size_t b = 0; b < 4; ++b)
        for (int i = 0; i < 5; ++i)
            bandValue (p.band[b], i) = r.bands[b][(size_t) i];
    return p;
}

} // namespace

Preset defaultPreset()
{
    // The "Default" row has to stay first and equal to the defaults in the parameter table, since
    // presetFromXml also fills gaps from it.
    return fromRow (factoryRows[0]);
}

const std::vector<FactoryPreset>& factoryPresets()
{
    // The lambda runs on the first call only, and later calls return the same vector in the order
    // of factoryRows.
    static const std::vector<FactoryPreset> presets = []
    {
        std::vector<FactoryPreset> list;
        for (const auto& row : factoryRows)
            list.push_back ({ row.name, fromRow (row) });
        return list;
    }();
    return presets;
}

namespace
{
using qmfx::presetField;
using Field = qmfx::PresetField<Preset>;

constexpr float levelTolerance = 0.05f, frequencyTolerance = 0.5f, fineTolerance = 0.005f;

// Builds the accessor pair for one member of one band. Band and member are template parameters, so
// the two lambdas need no captures and the entry can be a compile-time constant. The default
// tolerance of 0 is what solo and in use.
template <size_t band, auto member>
constexpr Field bandField (int position, float tolerance = 0.0f)
{
    using Type = std::remove_reference_t<decltype (std::declval<PresetBand&>().*member)>;
    return { parameterTable[bandSlot ((int) band, position)].id, [] (const Preset& p) { return (float) (p.band[band].*member); },
             [] (Preset& p, float plain)
             {
                 // The float members take the plain value as it is; solo and in are 8-bit
                 // integers, so the value is rounded to a choice before the cast.
                 if constexpr (std::is_floating_point_v<Type>)
                     p.band[band].*member = plain;
                 else
                     p.band[band].*member = (Type) qmfx::roundChoiceValue (plain);
             },
             tolerance };
}

template <size_t band>
constexpr std::array<Field, numBandPositions> bandFields()
{
    // Listed in BandPosition order, so that the entries joined below follow the slots. The
    // position picks the id and the member picks the data; a mismatched pair would compile and
    // send a value to the wrong parameter.
    return { bandField<band, &PresetBand::gain> (gainPosition, levelTolerance),
             bandField<band, &PresetBand::range> (rangePosition, levelTolerance),
             bandField<band, &PresetBand::attack> (attackPosition, fineTolerance),
             bandField<band, &PresetBand::release> (releasePosition, fineTolerance),
             bandField<band, &PresetBand::solo> (soloPosition),
             bandField<band, &PresetBand::in> (inPosition),
             bandField<band, &PresetBand::threshold> (thresholdPosition, levelTolerance) };
}

// Every parameter but power, in layout order.
constexpr std::array<Field, numParameters - 1> fields = []
{
    // Eight globals and 4 * 7 band entries fill the 36 places exactly. Writing past the end would
    // stop compilation, because the lambda is evaluated as a constant, but a forgotten entry would
    // leave an empty field at the end.
    std::array<Field, numParameters - 1> all {};
    const Field globals[] {
        presetField<&Preset::releaseMode> (parameterTable[releaseModeSlot].id),
        presetField<&Preset::behavior> (parameterTable[behaviorSlot].id),
        presetField<&Preset::knee> (parameterTable[kneeSlot].id, fineTolerance),
        presetField<&Preset::outputGain> (parameterTable[outputGainSlot].id, levelTolerance),
        presetField<&Preset::lowCrossover> (parameterTable[lowCrossoverSlot].id, frequencyTolerance),
        presetField<&Preset::midCrossover> (parameterTable[midCrossoverSlot].id, frequencyTolerance),
        presetField<&Preset::highCrossover> (parameterTable[highCrossoverSlot].id, frequencyTolerance),
        presetField<&Preset::crossoverQ> (parameterTable[crossoverQSlot].id, fineTolerance),
    };
    size_t n = 0;
    for (const auto& field : globals)
        all[n++] = field;
    // The bands are spelled out because the band is a template argument, which a run-time loop
    // variable cannot supply.
    for (const auto& band : { bandFields<0>(), bandFields<1>(), bandFields<2>(), bandFields<3>() })
        for (const auto& field : band)
            all[n++] = field;
    return all;
}();
} // namespace

// Hands out a pointer and a count into the static array, so the list stays usable for the
// program's life and nothing is copied.
qmfx::PresetFieldList<Preset> presetFields() noexcept { return { fields.data(), fields.size() }; }

bool presetsEqual (const Preset& a, const Preset& b) { return qmfx::presetFieldsEqual (presetFields(), a, b); }

void writePresetContent (juce::XmlElement& e, const Preset& p)
{
    // Modes are stored as their words rather than numbers, so the texts must remain readable by
    // parseReleaseMode and parseBehavior.
    e.setAttribute ("releaseMode", releaseModeText (p.releaseMode));
    e.setAttribute ("behavior", behaviorText (p.behavior));
    // These names differ from the parameter ids ("low" against "low_crossover"). presetFromXml
    // looks for the same spellings, and a name changed on one side only would silently read as the
    // default.
    qmfx::setFloatAttribute (e, "knee", p.knee);
    qmfx::setFloatAttribute (e, "output", p.outputGain);
    qmfx::setFloatAttribute (e, "low", p.lowCrossover);
    qmfx::setFloatAttribute (e, "mid", p.midCrossover);
    qmfx::setFloatAttribute (e, "high", p.highCrossover);
    qmfx::setFloatAttribute (e, "q", p.crossoverQ);
    for (int b = 1; b <= 4; ++b)
    {
        const auto& band = p.band[(size_t) b - 1];
        auto* child = e.createNewChildElement ("Band");
        // Bands are matched by this 1-based index when read, not by the order of the children.
        child->setAttribute ("index", b);
        qmfx::setFloatAttribute (*child, "gain", band.gain);
        qmfx::setFloatAttribute (*child, "range", band.range);
        qmfx::setFloatAttribute (*child, "attack", band.attack);
        qmfx::setFloatAttribute (*child, "release", band.release);
        qmfx::setFloatAttribute (*child, "threshold", band.threshold);
        child->setAttribute ("solo", band.solo != 0 ? "1" : "0");
        child->setAttribute ("in", band.in != 0 ? "1" : "0");
    }
}

float readClampedAttribute (const juce::XmlElement& element, const juce::String& name, float defaultValue, float min, float max)
{
    // The finite test is needed because a NaN compares false with both limits and would pass
    // through jlimit unchanged; such a value becomes the default. Plain words read as 0 and are
    // then clamped, so a "low" of "abc" gives 40, not 92.
    const double v = element.hasAttribute (name) ? element.getDoubleAttribute (name) : (double) defaultValue;
    // A text that is not a number reads as 0, as JUCE reads it; never NaN.
    return (float) juce::jlimit ((double) min, (double) max, std::isfinite (v) ? v : (double) defaultValue);
}

Preset presetFromXml (const juce::XmlElement& e)
{
    const Preset d = defaultPreset();
    Preset p = d;
    // Anything absent or not recognised as the second word becomes 0, so the record holds 0 or 1
    // only.
    p.releaseMode = e.hasAttribute ("releaseMode") && parseReleaseMode (e.getStringAttribute ("releaseMode"), 0) == 1 ? 1 : 0;
    p.behavior = e.hasAttribute ("behavior") && parseBehavior (e.getStringAttribute ("behavior"), 0) == 1 ? 1 : 0;
    p.knee = readClampedAttribute (e, "knee", 0.5f, 0, 0.75f);
    p.outputGain = readClampedAttribute (e, "output", 0, -18, 18);
    // Rounding after the clamp cannot leave the range, as the limits are whole numbers: 92.4
    // becomes 92 and 300 becomes 250.
    p.lowCrossover = std::round (readClampedAttribute (e, "low", 92, 40, 250));
    p.midCrossover = std::round (readClampedAttribute (e, "mid", 4000, 100, 6000));
    p.highCrossover = std::round (readClampedAttribute (e, "high", 11071, 1000, 16000));
    p.crossoverQ = readClampedAttribute (e, "q", 0.6f, 0.1f, 0.75f);

    for (auto* child : e.getChildWithTagNameIterator ("Band"))
    {
        if (! child->hasAttribute ("index"))
            continue;
        // Text without a leading number reads as 0 and is dropped by the range test, which also
        // protects the array access below.
        const int index = child->getIntAttribute ("index");
        if (index < 1 || index > 4)
            continue;
        // Missing values come from the same band of the default preset, not from PresetBand's
        // initialisers: band 4 without a threshold gets -35.3, not -27.
        const auto& def = d.band[(size_t) index - 1];
        PresetBand band;
        for (int i = 0; i < 5; ++i)
            bandValue (band, i) = readClampedAttribute (*child, valueSuffixes[(size_t) i], bandValueOf (def, i),
                                                        bandLimits[(size_t) i][0], bandLimits[(size_t) i][1]);
        band.solo = child->hasAttribute ("solo") ? (child->getIntAttribute ("solo") != 0 ? 1 : 0) : def.solo;
        band.in = child->hasAttribute ("in") ? (child->getIntAttribute ("in") != 0 ? 1 : 0) : def.in;
        // Replaces the whole band. If two children carry the same index the last one wins, and
        // whatever it lacks comes from the defaults rather than from the earlier child.
        p.band[(size_t) index - 1] = band;
    }
    return p;
}

std::unique_ptr<juce::XmlElement> makePresetFile (const juce::String& name, const Preset& p)
{
    // The root tag is asked from the store, so the file and the store agree on it.
    auto e = std::make_unique<juce::XmlElement> (presetStore().getRootTag());
    e->setAttribute ("version", "1");
    e->setAttribute ("name", qmfx::PresetStore::sanitiseName (name));
    writePresetContent (*e, p);
    return e;
}

bool writePresetFile (const juce::String& name, const Preset& p)
{
    // Checked before the element is built, so a name with nothing left after sanitising never
    // reaches the store.
    if (qmfx::PresetStore::sanitiseName (name).isEmpty())
        return false;
    return presetStore().writeUserPreset (name, *makePresetFile (name, p));
}

qmfx::PresetStore& presetStore()
{
    // Created on first use, so every caller shares one store.
    static qmfx::PresetStore store ("Tavrik", "TavrikPreset");
    return store;
}
} // namespace tavrik
