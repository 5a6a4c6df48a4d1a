#pragma once

#include "effects/vessarin/dsp/DataPack.h"

#include <utility>
#include <vector>

namespace vessarin::dsp
{
/** One stage of the resonant taps: n pairs (x, y). */
struct ResonantStage
{
    std::vector<double> x, y;
};

/** The early impulse responses of the resonant type from the meta's "reso" model: a row of taps
    spaced by size, each followed by a comb train every 1.5 ms in which a fitted 2x2 matrix turns
    and damps every echo (scaled from 2.4 s to `time`), later taps coloured by one or two one-pole
    filters (refitted for the treble frequency), minus rotated copies of the late taps. Outputs of
    `length` samples: left-to-left x, left-to-right y, right-to-left y, right-to-right -x. Cannot
    fail; missing model members read as 0. Build threads only: it allocates. */
void buildResonantTaps (double size, double time, double trebleFreqHz, double sampleRate, int length,
                        std::vector<double>& leftToLeft, std::vector<double>& leftToRight,
                        std::vector<double>& rightToLeft, std::vector<double>& rightToRight,
                        const DataPack& pack = DataPack::instance());

/** The pack's 48 kHz colour filter y[k] = gain (x[k] + c' sum_{m>=1} q^(m-1) x[k-m]), rescaled to
    the sample rate (q = p^(48000 / rate)) with its DC gain kept, on both components in place. */
void resonanceFilter (double sampleRate, ResonantStage& stage, double c, double p, double gain);
} // namespace vessarin::dsp
