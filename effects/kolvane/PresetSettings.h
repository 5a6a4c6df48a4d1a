#pragma once

#include "effects/kolvane/ParameterTable.h"

#include <array>

namespace kolvane
{
/** A filter section as presets keep it. */
struct FilterRecord
{
    bool on = false;
    int slope = 1; // 0..3: 6, 12, 18, 24 dB/Oct
    float freq = 1000.0f;
    bool solo = false;
    int mode = 0; // 0 Stereo, 1 Mid, 2 Side
};

/** A band as presets keep it. */
struct BandRecord
{
    bool on = true;
    int type = 1; // 0 Low Shelf, 1 Bell, 2 High Shelf
    float freq = 1000.0f;
    float q = 1.0f;
    float gain = 0.0f;
    float range = 0.0f;
    float threshold = 0.0f;
    float attack = 16.0f;
    float release = 160.0f;
    bool scSource = false; // External
    bool scMode = false;   // Wide
    bool solo = false;
    int mode = 0;
};

/** The dynamic equalizer's preset record: what a factory preset, a user preset file and the host
    state's "Loaded" element hold (every parameter but "power"). */
struct PresetSettings
{
    FilterRecord hpf { false, 1, hpfDefaultFrequency, false, 0 };
    FilterRecord lpf { false, 1, lpfDefaultFrequency, false, 0 };
    std::array<BandRecord, numBands> bands = defaultBands();
    bool releaseManual = false;
    float output = 0.0f; // dB
    float mix = 100.0f;  // percent

    static std::array<BandRecord, numBands> defaultBands()
    {
        std::array<BandRecord, numBands> b {};
        for (size_t i = 0; i < b.size(); ++i)
            b[i].freq = bandDefaultFrequencies[i];
        return b;
    }
};

/** The "edited" test: equal within the tolerances a user cannot see (frequencies and Q about
    0.05 %, decibels 0.05 dB, mix half a percent); channel modes only count in the stereo build. */
bool presetSettingsEqual (const PresetSettings& a, const PresetSettings& b, bool stereo);
} // namespace kolvane
