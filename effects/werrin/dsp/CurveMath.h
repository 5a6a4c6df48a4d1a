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
#if QMFX_PAIR_SSE2
/** ln t of four positive normal floats as two pairs of doubles (lanes 0 and 1, then 2 and 3): the
    exponent's part exact in double, the mantissa's log in single precision (absolute error below
    1e-7). */
inline void logFourLanes (__m128 t, qmfx::dsp::Pair& low, qmfx::dsp::Pair& high) noexcept
{
    using qmfx::dsp::Pair;
    // t = 2^e m, m in [sqrt(1/2), sqrt(2)).
    const __m128i bits = _mm_castps_si128 (t);
    const __m128 unit = _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007FFFFF)), _mm_set1_epi32 (0x3F800000)));
    const __m128 above = _mm_cmpgt_ps (unit, _mm_set1_ps (1.41421356f));
    const __m128 mantissa = _mm_or_ps (_mm_and_ps (above, _mm_mul_ps (unit, _mm_set1_ps (0.5f))), _mm_andnot_ps (above, unit));
    const __m128i exponent = _mm_sub_epi32 (_mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (127)), _mm_castps_si128 (above));
    // log (m) = 2 atanh (s), s = (m - 1) / (m + 1), |s| < 0.1716: the series to s^7 (next term below 4e-8 of s).
    const __m128 f = _mm_sub_ps (mantissa, _mm_set1_ps (1.0f));
    const __m128 s = _mm_div_ps (f, _mm_add_ps (f, _mm_set1_ps (2.0f)));
    const __m128 z = _mm_mul_ps (s, s);
    __m128 poly = _mm_add_ps (_mm_mul_ps (z, _mm_set1_ps (1.0f / 7.0f)), _mm_set1_ps (1.0f / 5.0f));
    poly = _mm_add_ps (_mm_mul_ps (z, poly), _mm_set1_ps (1.0f / 3.0f));
    poly = _mm_add_ps (_mm_mul_ps (z, poly), _mm_set1_ps (1.0f));
    const __m128 logMantissa = _mm_mul_ps (_mm_add_ps (s, s), poly);
    const Pair e0 (_mm_cvtepi32_pd (exponent)), e1 (_mm_cvtepi32_pd (_mm_shuffle_epi32 (exponent, 0xEE)));
    low = e0 * Pair (qmfx::dsp::fastmath::ln2) + Pair (_mm_cvtps_pd (logMantissa));
    high = e1 * Pair (qmfx::dsp::fastmath::ln2) + Pair (_mm_cvtps_pd (_mm_movehl_ps (logMantissa, logMantissa)));
}
#endif

/** 10 log10 (power) for positive power through the framework's rough logarithm: absolute error
    below 1e-8 dB. Zero, negative and non-finite power as the library's log. */
inline qmfx::dsp::Pair levelDbOfPower (qmfx::dsp::Pair power) noexcept
{
    constexpr double decibelsPerNeper = 4.3429448190325182; // 10 / ln 10
    return qmfx::dsp::Pair (decibelsPerNeper) * qmfx::dsp::roughLog (power);
}

/** The levels of four frames' powers at once, the logarithm in four single-precision lanes
    (absolute error below 1e-6 dB); powers outside 1e-30..1e30 take levelDbOfPower. */
inline void levelDbOfPowerFourFrames (const double* power, double* levelDb) noexcept
{
    using qmfx::dsp::Pair;
    constexpr double decibelsPerNeper = 4.3429448190325182; // 10 / ln 10
    const Pair p0 (power[0], power[1]), p1 (power[2], power[3]);
    Pair l0, l1;
#if QMFX_PAIR_SSE2
    const Pair low (1e-30), high (1e30);
    if ((p0 >= low && p0 <= high && p1 >= low && p1 <= high).all())
    {
        logFourLanes (_mm_movelh_ps (_mm_cvtpd_ps (p0.v), _mm_cvtpd_ps (p1.v)), l0, l1);
        l0 = Pair (decibelsPerNeper) * l0;
        l1 = Pair (decibelsPerNeper) * l1;
    }
    else
#endif
    {
        l0 = levelDbOfPower (p0);
        l1 = levelDbOfPower (p1);
    }
    levelDb[0] = l0.first(), levelDb[1] = l0.second(), levelDb[2] = l1.first(), levelDb[3] = l1.second();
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
#if QMFX_PAIR_SSE2
/** The gain cell shelf's two per-frame curves for four frames at once, in single-precision lanes:
    the DC gain e^x of each reduction (x = -reduction in neper, -80 to 0) and the zero's root
    sqrt ((((rate/2) / zero)^2 + 1) * term). Relative error below 1e-6 each, which keeps the output
    far under a -100 dB difference (the pole, the shelf's only recursion, is not touched). Returns
    false, writing nothing, where any x is outside -80..0; the caller then takes the double forms. */
inline bool shelfCurvesFourFrames (const double* x, const double* zero, const double* term, double halfRate,
                                   double* gain, double* root) noexcept
{
    const auto four = [] (const double* v) { return _mm_movelh_ps (_mm_cvtpd_ps (_mm_loadu_pd (v)), _mm_cvtpd_ps (_mm_loadu_pd (v + 2))); };
    const auto store = [] (__m128 v, double* out)
    {
        _mm_storeu_pd (out, _mm_cvtps_pd (v));
        _mm_storeu_pd (out + 2, _mm_cvtps_pd (_mm_movehl_ps (v, v)));
    };
    const __m128 xs = four (x);
    const __m128 inside = _mm_and_ps (_mm_cmpge_ps (xs, _mm_set1_ps (-80.0f)), _mm_cmple_ps (xs, _mm_setzero_ps()));
    if (_mm_movemask_ps (inside) != 0xF)
        return false;

    // e^x = 2^k e^r, |r| <= ln2 / 2; ln2 split so that k * ln2Hi is exact; the series to r^7
    // (next term below 6e-9).
    const __m128i k = _mm_cvtps_epi32 (_mm_mul_ps (xs, _mm_set1_ps (1.44269504f)));
    const __m128 kf = _mm_cvtepi32_ps (k);
    const __m128 r = _mm_sub_ps (_mm_sub_ps (xs, _mm_mul_ps (kf, _mm_set1_ps (0.693359375f))), _mm_mul_ps (kf, _mm_set1_ps (-2.12194440e-4f)));
    __m128 p = _mm_set1_ps (1.0f / 5040.0f);
    for (float c : { 1.0f / 720.0f, 1.0f / 120.0f, 1.0f / 24.0f, 1.0f / 6.0f, 0.5f, 1.0f, 1.0f })
        p = _mm_add_ps (_mm_mul_ps (p, r), _mm_set1_ps (c));
    const __m128 scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (k, _mm_set1_epi32 (127)), 23));
    store (_mm_mul_ps (p, scale), gain);

    const __m128 zr = _mm_div_ps (_mm_set1_ps ((float) halfRate), four (zero));
    const __m128 one = _mm_set1_ps (1.0f);
    store (_mm_sqrt_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (zr, zr), one), four (term))), root);
    return true;
}
#endif
} // namespace werrin::dsp
