#pragma once

#include "effects/kolvane/PresetSettings.h"

#include <juce_core/juce_core.h>

#include <array>
#include <initializer_list>

namespace kolvane
{
inline constexpr int numFactoryPresets = 16;

struct FactoryPreset
{
    juce::String name;
    PresetSettings settings;
};

/** A band of a factory preset: band number 1..6 and the values that differ from the defaults. */
struct BandSpec
{
    int band;
    int type;
    float freq, q, gain;
    float range = 0.0f, threshold = 0.0f, attack = 16.0f, release = 160.0f;
    bool external = false, wide = false;
    int mode = 0;
};

/** A filter of a factory preset: a frequency above 0 switches it on. */
struct FilterSpec
{
    float freq = 0.0f;
    float slopeDb = 12.0f;
    int mode = 0;
};

/** A preset from the default record with every band off, then the listed bands on with their
    values, and the filters with a frequency switched on (slope 6, 12, 18 or 24 dB/Oct by the
    nearest step at or above the given one). */
PresetSettings makePreset (bool releaseManual, float outputDb, std::initializer_list<BandSpec> bands, FilterSpec hpf, FilterSpec lpf);

/** The sixteen factory presets; built once on first use (thread-safe) and never changed. */
const std::array<FactoryPreset, numFactoryPresets>& factoryPresets();
} // namespace kolvane
