#pragma once

#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/dsp/ReverbSettings.h"

#include <functional>
#include <vector>

/** How long the reverb tail rings per frequency, as a multiple of the nominal decay time: measured
    on the tail network itself, or predicted from the damping laws of one representative line.
    The decay display draws its "DAMPING" curve from these. Both only read the pack and keep no
    state, so they run on any thread. */
namespace vessarin::dsp
{
/** Centres of the eight measured octave bands, Hz. */
inline constexpr double decayBandCentresHz[8] { 63.0, 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0 };

/** Polled between pieces of work; true asks the analysis to give up. */
using StopRequest = std::function<bool()>;

/** Response length of the analysis in samples: max(3.5 × time, 2) seconds (2 when 3.5 × time is
    not a number), at most 14 s, times the rate, truncated. */
int decayResponseLength (double timeSeconds, double sampleRate);

/** Renders the tail network the engine would build for these settings at `sampleRate`, feeds it one
    impulse on the left input and measures the decay time of the left output in the eight octave
    bands (63 Hz .. 8 kHz) from each band's energy decay curve, as ratios to the design's time.
    Empty for the echo type, for a tail network the pack does not hold, and when `stop` returned
    true (the measurement was abandoned; checked between blocks of the render and between bands).
    Allocates its own buffers; runs for up to 14 s of network output. */
std::vector<double> analyseDecay (const ReverbSettings& settings, double sampleRate,
                                  const StopRequest& stop = {});

/** The eight decay-time ratios of one impulse response of `length` samples, as `analyseDecay`
    measures them: each band filtered by two second-order high-passes at centre/√2 and two
    low-passes at centre·√2, its energy decay curve walked to -5, -25 and -35 dB; the -5..-35 slope
    doubled (else the -5..-25 slope tripled) is the decay length. A band without a length repeats
    the previous band's ratio (the first takes 1). Empty when `stop` returned true. */
std::vector<double> measureBandDecays (const double* response, int length, double sampleRate,
                                       double timeSeconds, const StopRequest& stop = {});

/** The predicted decay-time ratio at `frequencyHz`: the pack's damping laws turn the controls into
    the damping of one 71.854 ms line, and the ratio is ln(gain) / ln(gain × |H(f)|). Exactly 1 at
    every frequency when both decay ratios are 1; missing law members read as 0. */
double modelDecayRatio (double frequencyHz, double sampleRate, double timeSeconds,
                        double bassDecay, double bassFreqHz, double trebleDecay, double trebleFreqHz,
                        const DataPack& pack = DataPack::instance());
} // namespace vessarin::dsp
