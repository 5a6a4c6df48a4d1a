#pragma once

// The quantiser as it was before it took both channels of a chunk at once: the limiter copy
// beside it runs this, so the comparison covers the quantiser too.

#include <array>
#include <cstdint>

namespace parrindel::reference
{
/** Word-length reduction of the limiter's output: optional dither (triangular from two draws or
    rectangular from one), optional error-feedback noise shaping with one of three 32-tap filters,
    rounding to the grid of 24 to 16 bits and a clip to the output ceiling.

    The dither sequence is one xorshift32 stream shared by both channels, drawn in channel order
    and reseeded only by reset, so equal preparations give equal output. Audio thread only. */
class Quantizer
{
public:
    static constexpr int numTaps = 32;
    static constexpr int numWordLengths = 5;
    static constexpr std::uint32_t seed = 0x12345678u;
    /** The clip level that means "no clip" (the limiter passes it while crossfading). */
    static constexpr double noClip = 1e30;

    Quantizer() noexcept { reset(); }

    /** Zeros both error histories and reseeds the dither. */
    void reset() noexcept;

    /** One output sample of `channel` (its lowest bit selects the history). `active` is false
        after a long digital silence: no dither, no shaping. `limit` is the clip level; while a clip is in force a positive result is also held to the word's
        largest code, 1 - step, which a 0 dB limit alone would let through as +1.0. */
    double quantize (int channel, double sample, int wordLength, int dither, int noiseShaping, bool active,
                     double limit) noexcept;

    /** Bits of a word-length index (clamped to 0..4). */
    static int bitsFor (int wordLength) noexcept;
    /** The grid step of a word-length index, 2^(1 - bits). */
    static double stepFor (int wordLength) noexcept;
    /** The feedback coefficients of shaping filter 1..3 (Moderate, Normal, Ultra), newest error first. */
    static const std::array<double, numTaps>& shapingCoefficients (int noiseShaping) noexcept;

private:
    double nextUniform() noexcept;

    // Each channel's errors, newest first, kept twice over in a ring of 2 x 32 so that the
    // newest 32 are always one contiguous run and a new error costs two stores, not a shift.
    std::array<std::array<double, 2 * numTaps>, 2> errors {};
    std::array<int, 2> newest {};
    std::uint32_t rngState = seed;
};
} // namespace parrindel::reference
