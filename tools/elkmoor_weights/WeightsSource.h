#pragma once

#include "effects/elkmoor/dsp/ScoreNetwork.h"

#include <cstdint>
#include <string>

namespace elkmoor::weights
{
/** FNV-1a (64 bit) of the 384 doubles' little-endian bytes, row by row. */
uint64_t weightsChecksum (const dsp::ScoreWeights& w) noexcept;

/** The C++ source defining fittedScoreWeights(), every value printed so it reads back exactly. */
std::string weightsSource (const dsp::ScoreWeights& w);
} // namespace elkmoor::weights
