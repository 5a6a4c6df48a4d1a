#pragma once

#include "framework/dsp/Fft.h"

namespace elkmoor::dsp
{
/** The breath remover's transforms run in double precision on the framework's radix-2 FFT. */
using Fft = qmfx::dsp::Fft<double>;
} // namespace elkmoor::dsp
