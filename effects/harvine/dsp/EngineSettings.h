#pragma once

#include "effects/harvine/ParameterTable.h"
#include "effects/harvine/dsp/BandTypes.h"

#include <array>

namespace harvine::dsp
{
/** One band as the engine sees it: the type is the engine's code (bandTypeForChoice), not the
    band's choice index. Gain dB, freq Hz. */
struct BandSettings
{
    bool on = false;
    int type = bell;
    double gain = 0.0, freq = 1000.0, q = 0.8;
};

/** The band's defaults from the parameter table. */
inline BandSettings defaultBandSettings (int band) noexcept
{
    BandSettings b;
    b.on = bandRow (band, fieldOn, false).defaultValue > 0.5f;
    b.type = bandTypeForChoice (band, (int) bandRow (band, fieldType, false).defaultValue);
    b.gain = bandRow (band, fieldGain, false).defaultValue;
    b.freq = bandRow (band, fieldFreq, false).defaultValue;
    b.q = bandRow (band, fieldQ, false).defaultValue;
    return b;
}

/** The snapshot the processor hands the engine once per block. Both channels default to the
    parameter table's bands; output gains in dB. */
struct EngineSettings
{
    std::array<BandSettings, numBands> left, right;
    double leftOutput = 0.0, rightOutput = 0.0;
    bool active = true;

    EngineSettings() noexcept
    {
        for (int b = 0; b < numBands; ++b)
            left[(size_t) b] = right[(size_t) b] = defaultBandSettings (b);
    }

    const std::array<BandSettings, numBands>& bands (int channel) const noexcept { return channel == 0 ? left : right; }
};
} // namespace harvine::dsp
