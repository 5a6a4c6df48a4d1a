#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace parrindel::dsp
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

    /** Both channels of `count` active samples at once, in place: `samples` holds left and right
        of each sample in turn, `limits` each sample's clip level. The results are those of
        quantize for channel 0 then 1, sample by sample, bit for bit: the two channels run as the
        two lanes of one register, and the dither draws are taken in the same order. */
    void quantizeStereo (double* samples, const double* limits, int count, int wordLength, int dither,
                         int noiseShaping) noexcept;

    /** Bits of a word-length index (clamped to 0..4). */
    static int bitsFor (int wordLength) noexcept;
    /** The grid step of a word-length index, 2^(1 - bits). */
    static double stepFor (int wordLength) noexcept;
    /** The feedback coefficients of shaping filter 1..3 (Moderate, Normal, Ultra), newest error first. */
    static const std::array<double, numTaps>& shapingCoefficients (int noiseShaping) noexcept;

private:
    double nextUniform() noexcept;
    double clip (double y, double limit, std::size_t w) const noexcept;

    // The errors of both channels side by side (left, right), newest first, in grid steps (the
    // scaling by a power of two is exact, so every value is the one the unscaled arithmetic gives,
    // times the grid's inverse step). Kept twice over in a ring of 2 x 32 so that the newest 32 are
    // always one contiguous run and a new error costs two stores, not a shift.
    alignas (16) double errors[2 * numTaps][2] {};
    std::array<int, 2> newest {};
    std::uint32_t rngState = seed;
};
} // namespace parrindel::dsp
