#pragma once

#include "effects/vessarin/dsp/DataPack.h"

#include <string>
#include <vector>

namespace vessarin::dsp
{
/** The early reflections of one tap set of the pack as a stereo 2x2 set of impulse responses of
    `length` samples: left-to-left S, left-to-right X, right-to-left X, right-to-right -S, where S
    and X are the same-side and cross tap trains, each filtered by a minimum-phase filter that
    follows the set's 26-band shape (per time segment for segmented sets) plus, unless
    `skipLaw`, the high-frequency law of `lawKey` at the treble frequency. False, when a tap,
    shape or segment entry of the set is missing. Build threads only: it allocates. */
bool buildEarlyReflections (const std::string& setName, const std::string& lawKey, double trebleFreqHz, bool skipLaw,
                            double sampleRate, int length, std::vector<double>& leftToLeft,
                            std::vector<double>& leftToRight, std::vector<double>& rightToLeft,
                            std::vector<double>& rightToRight, const DataPack& pack = DataPack::instance());

/** Adds a tap train, filtered, into `accumulator`: each tap at the nearest sample (halves to even)
    of its time in ms, scaled by its amplitude and optional weight (`weights` may be null); taps
    outside the accumulator are dropped. */
void placeTaps (const double* timesMs, const float* amplitudes, size_t count, const double* weights,
                double sampleRate, const std::vector<double>& filter, std::vector<double>& accumulator);

/** Adds the convolution of a sparse signal with a filter, cut to the accumulator's length, into
    the accumulator: directly while nonzero samples x filter length stay below 3,000,000, else by
    FFT. */
void convolveInto (const std::vector<double>& sparse, const std::vector<double>& filter, std::vector<double>& accumulator);
} // namespace vessarin::dsp
