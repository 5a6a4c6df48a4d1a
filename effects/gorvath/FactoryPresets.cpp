/*
 * Builds the sixteen factory presets and describes how a preset's fields map to parameters. Each
 * table row goes through make() into a PresetSettings, and factoryPresets() hands out the finished
 * array by reference. The field list pairs parameter ids with getters and setters, and both the
 * preset code of the processor and settingsEqual() walk that one list. Input gain and power are
 * not in it, so these fields leave them alone.
 */
#include "effects/gorvath/PresetSettings.h"

#include "effects/gorvath/ParameterTable.h"

#include <cmath>

namespace gorvath
{
namespace
{
using Cuts = std::array<float, 8>;

// Cut sets run from harmonic 1 to harmonic 8 in decibels, within the parameters' -60..0, where 0
// means no cut.
constexpr Cuts none { 0, 0, 0, 0, 0, 0, 0, 0 };
constexpr Cuts light { -24, -20, -18, -16, -14, -12, -10, -10 };
constexpr Cuts medium { -40, -36, -32, -30, -26, -24, -20, -18 };
constexpr Cuts heavy { -60, -56, -52, -48, -44, -40, -36, -32 };
// Index 0 is harmonic 1, so the deep values at even indexes fall on the odd harmonics: -45 dB on
// harmonic 1, but only -12 dB on harmonic 2.
constexpr Cuts oddHarmonics { -45, -12, -42, -12, -38, -10, -34, -10 };
constexpr Cuts amplifierBuzz { -36, -24, -40, -24, -36, -20, -32, -18 };
constexpr Cuts voice { -45, -40, -36, -32, -28, -24, -20, -18 };
constexpr Cuts find { -40, -40, -40, -40, -40, -40, -40, -40 };

constexpr int unlinked = 0, oddEven = 1, linked = 2;

// The slope is given in dB per octave and stored as the choice index: 24 becomes 1, anything else
// 0.
FactoryPreset make (const char* name, bool hp, int slopeDbPerOct, float hpFreq, float hum, float q, const Cuts& cuts,
                    int link, int monitor = 0)
{
    PresetSettings s;
    s.highPass = hp;
    s.highPassSlope = slopeDbPerOct == 24 ? 1 : 0;
    s.highPassFreq = hpFreq;
    s.humFreq = hum;
    s.q = q;
    s.cuts = cuts;
    s.link = link;
    s.monitor = monitor;
    return { name, s };
}
} // namespace

const std::array<FactoryPreset, 16>& factoryPresets()
{
    // Built once, on the first call, so the returned reference stays valid. The position in the
    // array is the program index the processor uses, so reordering rows changes which preset a
    // program number selects.
    static const std::array<FactoryPreset, 16> presets {
        make ("Default", false, 12, 20, 60, 30, none, unlinked),
        make ("Hum 50 Hz - Light", false, 12, 20, 50, 45, light, linked),
        make ("Hum 50 Hz - Medium", false, 12, 20, 50, 30, medium, linked),
        make ("Hum 50 Hz - Heavy", false, 12, 20, 50, 20, heavy, linked),
        make ("Hum 60 Hz - Light", false, 12, 20, 60, 45, light, linked),
        make ("Hum 60 Hz - Medium", false, 12, 20, 60, 30, medium, linked),
        make ("Hum 50 Hz - Odd Harmonics", false, 12, 20, 50, 30, oddHarmonics, oddEven),
        make ("Hum 60 Hz - Heavy", false, 12, 20, 60, 20, heavy, linked),
        make ("Hum 60 Hz - Odd Harmonics", false, 12, 20, 60, 30, oddHarmonics, oddEven),
        make ("Guitar Amp - Buzz 50", true, 12, 40, 50, 25, amplifierBuzz, oddEven),
        make ("Guitar Amp - Buzz 60", true, 12, 40, 60, 25, amplifierBuzz, oddEven),
        make ("Rumble - Turntable", true, 24, 30, 60, 30, none, unlinked),
        make ("DC Offset Only", true, 12, 10, 60, 30, none, unlinked),
        make ("Voice - Hum And Rumble 50", true, 24, 70, 50, 35, voice, linked),
        make ("Voice - Hum And Rumble 60", true, 24, 70, 60, 35, voice, linked),
        make ("Find The Hum", false, 12, 20, 60, 30, find, linked, 1),
    };
    return presets;
}

namespace
{
// The index is a template argument so that the two lambdas need no capture. cutField<2>, for
// example, ties the id "cut3" to cuts[2].
template <size_t index>
constexpr qmfx::PresetField<PresetSettings> cutField()
{
    return { parameterTable[cut1Index + index].id, [] (const PresetSettings& s) { return s.cuts[index]; },
             [] (PresetSettings& s, float plain) { s.cuts[index] = plain; }, 0.005f };
}

using qmfx::presetField;
using R = PresetSettings;

constexpr qmfx::PresetField<PresetSettings> fields[] {
    presetField<&R::highPass> (ids::highPass),
    presetField<&R::highPassSlope> (ids::highPassSlope),
    presetField<&R::highPassFreq> (ids::highPassFreq, 0.05f),
    presetField<&R::humFreq> (ids::humFreq, 0.005f),
    presetField<&R::q> (ids::q, 0.005f),
    presetField<&R::link> (ids::link),
    presetField<&R::monitor> (ids::monitor),
    cutField<0>(),
    cutField<1>(),
    cutField<2>(),
    cutField<3>(),
    cutField<4>(),
    cutField<5>(),
    cutField<6>(),
    cutField<7>(),
};
} // namespace

qmfx::PresetFieldList<PresetSettings> presetFields() noexcept { return qmfx::fieldList (fields); }

bool settingsEqual (const PresetSettings& a, const PresetSettings& b) noexcept
{
    return qmfx::presetFieldsEqual (presetFields(), a, b);
}
} // namespace gorvath
