#pragma once

#include "effects/dremmet/ParameterTable.h"
#include "effects/dremmet/dsp/EngineSettings.h"

#include <array>

namespace dremmet
{
/** A band point of a preset: the five parameters of one profile-equalizer band. */
struct PresetBand
{
    bool on = false;
    int type = 2;      // 0 Low Shelf, 1 Notch, 2 Bell, 3 High Shelf
    float freq = 1000.0f;
    float gain = 0.0f;
    float q = bandDefaultQ;
};

/** What a preset stores: every parameter but "learn", "extract", "monitor" and "power", which
    presets never change. The defaults are the parameters' defaults. */
struct PresetSettings
{
    PresetSettings() noexcept
    {
        for (size_t b = 0; b < (size_t) numBands; ++b)
            bands[b] = { false, bandDefaultTypes[b], bandDefaultFrequencies[b], 0.0f, bandDefaultQ };
    }

    float threshold = 0.0f;
    float reduction = 0.0f;
    float attack = attackMin;
    float release = releaseDefault;
    float transients = transientsDefault;
    float knee = kneeDefault;
    int optimize = optimizeDefault;
    bool adaptive = false;
    std::array<PresetBand, numBands> bands;
};

/** The edited test: the numbers within their tolerances (a difference at the tolerance still
    counts as equal), the choices and switches exactly. */
bool operator== (const PresetSettings& a, const PresetSettings& b) noexcept;
inline bool operator!= (const PresetSettings& a, const PresetSettings& b) noexcept { return ! (a == b); }

/** The engine snapshot of a preset with learn, extract and the difference monitor off and power on
    (what a fresh instance on that preset runs). */
dsp::EngineSettings engineSettingsOf (const PresetSettings& preset) noexcept;
} // namespace dremmet
