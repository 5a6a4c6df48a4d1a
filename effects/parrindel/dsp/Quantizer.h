#pragma once

#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/Pair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

    /** quantizeStereo on frames made as they are needed: source (i, limit) gives frame i as a pair
        and sets its clip level, sink (i, pair) takes its result. The work of making and taking a
        frame runs beside the error feedback, which waits on the frame before. */
    template <bool wide = false, typename Source, typename Sink>
    void quantizeStereo (int count, int wordLength, int dither, int noiseShaping, Source&& source, Sink&& sink) noexcept;

    /** Bits of a word-length index (clamped to 0..4). */
    static int bitsFor (int wordLength) noexcept;
    /** The grid step of a word-length index, 2^(1 - bits). */
    static double stepFor (int wordLength) noexcept;
    /** The feedback coefficients of shaping filter 1..3 (Moderate, Normal, Ultra), newest error first. */
    static const std::array<double, numTaps>& shapingCoefficients (int noiseShaping) noexcept;

private:
    template <bool shaping, int ditherKind, bool wide, typename Source, typename Sink>
    void runStereo (int count, std::size_t w, const std::array<double, numTaps>& c, Source& source, Sink& sink) noexcept;

    double nextUniform() noexcept;
    /** Takes the error histories to the grid of word-length index `w` (exact: both grids' steps
        are powers of two), so a change of word length feeds back the same errors. */
    void scaleErrorsTo (std::size_t w) noexcept;
    double clip (double y, double limit, std::size_t w) const noexcept;

    // The errors of both channels side by side (left, right), newest first, in grid steps (the
    // scaling by a power of two is exact, so every value is the one the unscaled arithmetic gives,
    // times the grid's inverse step). Kept twice over in a ring of 2 x 32 so that the newest 32 are
    // always one contiguous run and a new error costs two stores, not a shift.
    alignas (16) double errors[2 * numTaps][2] {};
    std::array<int, 2> newest {};
    std::size_t errorsWord = 0; // the word-length index whose grid steps the errors are in
    std::uint32_t rngState = seed;
};
namespace quantizer_detail
{
// Grid steps by word-length index, 2^(1 - bits), and their inverses (exact: powers of two).
inline constexpr std::array<double, Quantizer::numWordLengths> steps { 1.0 / 8388608.0, 1.0 / 2097152.0, 1.0 / 524288.0,
                                                                      1.0 / 131072.0, 1.0 / 32768.0 };
inline constexpr std::array<double, Quantizer::numWordLengths> inverseSteps { 8388608.0, 2097152.0, 524288.0, 131072.0,
                                                                             32768.0 };

// Four doubles as one value: two taps of both channels. Built for AVX2 it is one register; the
// baseline splits each operation in two.
typedef double Quad __attribute__ ((vector_size (32)));
// (Taken and given by reference: a value of it would cross functions in a different way with AVX.)
inline void loadQuad (Quad& q, const double* p) noexcept { std::memcpy (&q, p, sizeof (q)); }
#if QMFX_PAIR_SSE2
inline qmfx::dsp::Pair lowPair (const Quad& q) noexcept { return (__m128d) __builtin_shufflevector (q, q, 0, 1); }
inline qmfx::dsp::Pair highPair (const Quad& q) noexcept { return (__m128d) __builtin_shufflevector (q, q, 2, 3); }
#else
inline qmfx::dsp::Pair lowPair (const Quad& q) noexcept { return { q[0], q[1] }; }
inline qmfx::dsp::Pair highPair (const Quad& q) noexcept { return { q[2], q[3] }; }
#endif
#if QM_HAS_AVX2_KERNELS
// The AVX2 build's forms: the upper half by an extract rather than a lane permute, and rounding to
// the nearest (ties to even) in one instruction rather than an addition and a subtraction of
// 1.5 x 2^52; both are on the error feedback's chain. The rounding gives the same value, except
// that it keeps the sign of a zero, which the chain never passes to a nonzero value.
QM_AVX2_KERNEL inline qmfx::dsp::Pair highPairWide (const Quad& q) noexcept
{
    return _mm256_extractf128_pd ((__m256d) q, 1);
}
QM_AVX2_KERNEL inline qmfx::dsp::Pair roundToEvenWide (qmfx::dsp::Pair x) noexcept
{
    return _mm_round_pd (x.v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}
#endif

// Rounds to the nearest integer, halves away from zero (std::round without the library call:
// truncation is exact below 2^52, and the remainder x - t is exact too).
inline double roundHalfAway (double x) noexcept
{
    if (! (std::abs (x) < 4503599627370496.0))
        return x; // already whole (or not a number)
    double t = (double) (std::int64_t) x;
    const double rest = x - t;
    if (rest >= 0.5)
        t += 1.0;
    else if (rest <= -0.5)
        t -= 1.0;
    return t;
}

// Round half away from zero for a pair of lanes: adding and taking away 1.5 x 2^52 rounds a value
// below 2^51 to the nearest whole number (ties to even, the remainder exact). A tie that went
// towards zero, or a lane out of that range, takes the scalar rounding; both are rare, so the
// branch is predicted and stays off the error feedback's critical path.
template <bool wide = false>
__attribute__ ((always_inline)) inline qmfx::dsp::Pair roundPairHalfAway (qmfx::dsp::Pair x) noexcept
{
    using qmfx::dsp::Pair;
    const Pair magic (6755399441055744.0);
    Pair r;
#if QM_HAS_AVX2_KERNELS
    if constexpr (wide)
        r = roundToEvenWide (x);
    else
#endif
        r = (x + magic) - magic;
    const bool tieOrLarge = (qmfx::dsp::abs (x - r) == Pair (0.5)).any() || ! (qmfx::dsp::abs (x) < Pair (2251799813685248.0)).all();
    if (tieOrLarge) [[unlikely]]
        return Pair (roundHalfAway (x.first()), roundHalfAway (x.second()));
    return r;
}
} // namespace quantizer_detail

template <bool shaping, int ditherKind, bool wide, typename Source, typename Sink>
__attribute__ ((always_inline)) inline void Quantizer::runStereo (int count, std::size_t w, const std::array<double, numTaps>& c, Source& source, Sink& sink) noexcept
{
    // ditherKind: 0 none, 1 triangular (two draws a channel), 2 rectangular (one draw).
    using qmfx::dsp::loadPair;
    using qmfx::dsp::Pair;
    using qmfx::dsp::storePair;
    using namespace quantizer_detail;

    // The taps side by side, so each is one load of a pair.
    alignas (16) double taps[numTaps][2];
    for (int k = 0; k < numTaps; ++k)
        taps[k][0] = taps[k][1] = c[(size_t) k];

    const Pair inverse (inverseSteps[w]);
    const Pair step (steps[w]);
    const double top = 1.0 - steps[w];
    double lastLimit = -1.0;
    Pair lowest (0.0), highest (0.0);
    int pos = newest[0];
    // The newest error stays in a register: the next sample needs it first.
    Pair newestError = loadPair (errors[pos]);
    auto s = rngState;
    // Each draw u = s / 2^32 exactly, so the dither (a sum of draws less its offset) is taken in
    // whole numbers and scaled once: every step is exact either way, and this way converts half
    // as many values.
    const auto draw = [&s]() noexcept -> std::int64_t {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (std::int64_t) s;
    };
    const Pair drawScale (1.0 / 4294967296.0);
    constexpr std::int64_t drawRange = 4294967296;

    for (int i = 0; i < count; ++i)
    {
        double limit = noClip;
        Pair target = source (i, limit) * inverse;
        if constexpr (shaping)
        {
            // Each partial sum starts from its first product rather than from zero: that can only
            // change the sign of a zero sum, which neither the rounding nor the error keeps. The
            // four sums of both channels run as two rows of four lanes (sums 0 and 1, 2 and 3),
            // each lane the same products and additions in the same order.
            const double* e = errors[pos];
            Quad t, v;
            loadQuad (t, taps[0]);
            Quad h01 = t * Quad { newestError.first(), newestError.second(), e[2], e[3] };
            loadQuad (t, taps[2]);
            loadQuad (v, e + 4);
            Quad h23 = t * v;
            for (int k = 4; k < numTaps; k += 4)
            {
                loadQuad (t, taps[k]);
                loadQuad (v, e + 2 * k);
                h01 = h01 + t * v;
                loadQuad (t, taps[k + 2]);
                loadQuad (v, e + 2 * k + 4);
                h23 = h23 + t * v;
            }
            Pair h1, h3;
#if QM_HAS_AVX2_KERNELS
            if constexpr (wide)
                h1 = highPairWide (h01), h3 = highPairWide (h23);
            else
#endif
                h1 = highPair (h01), h3 = highPair (h23);
            const Pair h0 = lowPair (h01), h2 = lowPair (h23);
            target = target - ((h0 + h1) + (h2 + h3));
        }

        Pair x = target;
        if constexpr (ditherKind == 1)
        {
            const std::int64_t l1 = draw(), l2 = draw(), r1 = draw(), r2 = draw();
            x = target + Pair ((double) (l1 + l2 - drawRange), (double) (r1 + r2 - drawRange)) * drawScale;
        }
        else if constexpr (ditherKind == 2)
        {
            const std::int64_t l = draw(), r = draw();
            x = target + Pair ((double) (l - drawRange / 2), (double) (r - drawRange / 2)) * drawScale;
        }

        const Pair r = roundPairHalfAway<wide> (x);

        if constexpr (shaping)
        {
            pos = (pos == 0 ? numTaps : pos) - 1;
            const Pair err = r - target;
            storePair (errors[pos], err);
            storePair (errors[pos + numTaps], err);
            newestError = err;
        }

        Pair y = r * step;
        if constexpr (wide)
            y = (r + Pair (0.0)) * step; // a zero leaves positive, as the baseline's rounding gives it
        if (limit < noClip)
        {
            // y is on the grid and clipTo is the last grid point within the limit, so a y beyond the
            // limit goes to +-clipTo and any other lies within +-clipTo already: two bounds do it.
            if (limit != lastLimit)
            {
                lastLimit = limit;
                const double clipTo = std::floor (limit * inverseSteps[w]) * steps[w];
                lowest = Pair (-clipTo);
                highest = Pair (std::min (clipTo, top));
            }
            y = qmfx::dsp::min (qmfx::dsp::max (y, lowest), highest);
        }
        sink (i, y);
    }
    newest = { pos, pos };
    rngState = s;
}

template <bool wide, typename Source, typename Sink>
__attribute__ ((always_inline)) inline void Quantizer::quantizeStereo (int count, int wordLength, int dither, int noiseShaping, Source&& source, Sink&& sink) noexcept
{
    const auto w = (std::size_t) std::clamp (wordLength, 0, numWordLengths - 1);
    if (w != errorsWord) [[unlikely]]
        scaleErrorsTo (w);
    const bool shaping = noiseShaping > 0 && noiseShaping <= 3;
    if (shaping && newest[0] != newest[1])
    {
        // The histories only part when the channels were fed one at a time: stay with that.
        for (int i = 0; i < count; ++i)
        {
            double limit = noClip;
            const qmfx::dsp::Pair frame = source (i, limit);
            const double left = quantize (0, frame.first(), wordLength, dither, noiseShaping, true, limit);
            const double right = quantize (1, frame.second(), wordLength, dither, noiseShaping, true, limit);
            sink (i, qmfx::dsp::Pair (left, right));
        }
        return;
    }

    const auto& c = shapingCoefficients (noiseShaping);
    if (shaping)
    {
        if (dither == 1)
            runStereo<true, 1, wide> (count, w, c, source, sink);
        else
            runStereo<true, 0, wide> (count, w, c, source, sink);
    }
    else if (dither == 1)
        runStereo<false, 1, wide> (count, w, c, source, sink);
    else if (dither == 2)
        runStereo<false, 2, wide> (count, w, c, source, sink);
    else
        runStereo<false, 0, wide> (count, w, c, source, sink);
}
} // namespace parrindel::dsp
