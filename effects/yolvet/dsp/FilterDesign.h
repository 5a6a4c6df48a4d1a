#pragma once

#include "framework/dsp/Biquad.h"

namespace yolvet::dsp
{
/** The four second-order designs of the de-esser at one frequency, Q and rate: the engine runs
    them and the editor's display draws their responses, so both read this one design. */
struct FilterDesign
{
    qmfx::dsp::Biquad crossoverAllpass; // Linkwitz-Riley allpass of the split
    qmfx::dsp::Biquad crossoverLowPass; // one of the two low-pass stages of the split
    qmfx::dsp::Biquad centreAllpass;    // allpass at the centre (Band Pass rest)
    qmfx::dsp::Biquad bandPass;         // one of the two band-pass stages, 0 dB at the centre
    qmfx::dsp::Biquad detectorHighPass; // one of the two detector high-passes at 0.6 x frequency
};

FilterDesign designFilters (double frequency, double q, double sampleRate) noexcept;
} // namespace yolvet::dsp
