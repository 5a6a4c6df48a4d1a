#pragma once

#include "framework/dsp/FastMath.h"
#include "framework/dsp/Pair.h"

#include <cstdint>

/** The two curves of the gain computer that run per frame, at the precision the output can use:
    the detector's level in dB and the shelf's DC gain of a reduction. Both feed the gain, never a
    recursion that could gather their error, and both stay some 90 dB under what a -100 dB
    difference would allow. For a stereo pair of frames, the lanes apart. */
namespace werrin::dsp
{
/** 10 log10 (power) for positive power through the framework's rough logarithm: absolute error
    below 1e-8 dB. Zero, negative and non-finite power as the library's log. */
inline qmfx::dsp::Pair levelDbOfPower (qmfx::dsp::Pair power) noexcept
{
    constexpr double decibelsPerNeper = 4.3429448190325182; // 10 / ln 10
    return qmfx::dsp::Pair (decibelsPerNeper) * qmfx::dsp::roughLog (power);
}

/** e^x for a shelf gain (x of a reduction, -700 to 0): fastExp's reduction to |r| <= ln2 / 2 with
    the series cut after r^9, relative error below 1e-11. Any other x goes to fastExp. */
inline qmfx::dsp::Pair reductionGain (qmfx::dsp::Pair x) noexcept
{
    using namespace qmfx::dsp::fastmath;
    using qmfx::dsp::Pair;
    if (! ((x >= Pair (-700.0)) && (x <= Pair (0.0))).all())
        return qmfx::dsp::fastExp (x);
    const Pair k = (x * Pair (log2e) + Pair (roundMagic)) - Pair (roundMagic);
    const Pair r = (x - k * Pair (ln2Hi)) - k * Pair (ln2Lo);
    Pair p (e9);
    for (double c : { e8, e7, e6, e5, e4, e3, e2, 1.0, 1.0 })
        p = p * r + Pair (c);
#if QMFX_PAIR_SSE2
    const Pair scale (_mm_castsi128_pd (_mm_slli_epi64 (_mm_castpd_si128 ((k + Pair (exponentMagic)).v), 52)));
#else
    const Pair scale (fromBits ((uint64_t) (int64_t) (k.first() + 1023.0) << 52),
                      fromBits ((uint64_t) (int64_t) (k.second() + 1023.0) << 52));
#endif
    return p * scale;
}
} // namespace werrin::dsp
