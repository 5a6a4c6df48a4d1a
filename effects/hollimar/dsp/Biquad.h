#pragma once

#include "framework/dsp/Biquad.h"

namespace hollimar
{
// The compressor's detector and emphasis stages are the framework's second-order sections.
using qmfx::dsp::AnalogPrototype;
using qmfx::dsp::bilinear;
using qmfx::dsp::Biquad;
using qmfx::dsp::BiquadState;
using qmfx::dsp::cascadeResponse;
using qmfx::dsp::ShelfType;
using qmfx::dsp::stagePrototype;
} // namespace hollimar
