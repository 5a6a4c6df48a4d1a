#pragma once

#include "effects/gorvath/dsp/HumSettings.h"

#include <complex>

namespace gorvath::ui
{
/** The analytic response of the whole chain (input gain, high-pass, harmonic cuts) at f Hz, from
    the same section designs as the engine; what the display draws. Power off gives 1. */
std::complex<double> bankResponse (const dsp::HumSettings& settings, double sampleRate, double f);

/** 20 log10 of the magnitude, floored at -240 dB. */
double bankResponseDb (const dsp::HumSettings& settings, double sampleRate, double f);
} // namespace gorvath::ui
