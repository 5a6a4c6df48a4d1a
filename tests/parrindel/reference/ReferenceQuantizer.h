#pragma once

// The quantiser as it was before it took both channels of a chunk at once: the limiter copy
// beside it runs this, so the comparison covers the quantiser too. It shares the shaping filters
// and the grid with the product's quantiser; only the per-sample arithmetic is the old one.

#include "effects/parrindel/dsp/Quantizer.h"

#include <array>
#include <cstdint>

namespace parrindel::reference
{
class Quantizer
{
public:
    static constexpr int numTaps = dsp::Quantizer::numTaps;
    static constexpr double noClip = dsp::Quantizer::noClip;

    Quantizer() noexcept { reset(); }

    void reset() noexcept;
    double quantize (int channel, double sample, int wordLength, int dither, int noiseShaping, bool active,
                     double limit) noexcept;

private:
    double nextUniform() noexcept;

    std::array<std::array<double, 2 * numTaps>, 2> errors {};
    std::array<int, 2> newest {};
    std::uint32_t rngState = dsp::Quantizer::seed;
};
} // namespace parrindel::reference
