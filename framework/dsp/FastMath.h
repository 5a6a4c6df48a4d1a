#pragma once

#include "framework/dsp/Pair.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

/** Natural exponential and logarithm written inline for the audio path: within a few ulp of the
    library's (relative error below 1e-15 over the whole range), for one channel or a pair, the
    pair's lanes equal to the scalar results bit for bit. They save the call and let a stereo pair
    share the instructions; a loop of a dozen curves per frame spends most of its time in them.
    Arguments outside the core range (non-finite, zero, negative, subnormal, exp past the double
    range) go to the library, so every edge case behaves as std::exp and std::log do. */
namespace qmfx::dsp
{
namespace fastmath
{
inline constexpr double log2e = 1.4426950408889634;
inline constexpr double ln2 = 0.6931471805599453;
inline constexpr double ln2Hi = 6.93147180369123816490e-01; // trailing zeros: k * ln2Hi is exact
inline constexpr double ln2Lo = 1.90821492927058770002e-10;
inline constexpr double roundMagic = 6755399441055744.0;   // 1.5 * 2^52: adding it rounds to an integer
inline constexpr double exponentMagic = 4503599627371519.0; // 2^52 + 1023: k + this holds k + 1023 in its low bits
inline constexpr double expLow = -708.39, expHigh = 709.0; // k stays within the normal exponents
inline constexpr double sqrt2 = 1.4142135623730951;

// exp (r) for |r| <= ln2 / 2 as its Taylor series to r^12 (truncation below 2e-16).
inline constexpr double e2 = 1.0 / 2, e3 = e2 / 3, e4 = e3 / 4, e5 = e4 / 5, e6 = e5 / 6, e7 = e6 / 7, e8 = e7 / 8,
                        e9 = e8 / 9, e10 = e9 / 10, e11 = e10 / 11, e12 = e11 / 12;

// log (1 + f) = f - f^2/2 + s (f^2/2 + R (s^2)), s = f / (2 + f): the classic minimax R for
// |s| < 0.1716 (error below 2^-58).
inline constexpr double lg1 = 6.666666666666735130e-01, lg2 = 3.999999999940941908e-01, lg3 = 2.857142874366239149e-01,
                        lg4 = 2.222219843214978396e-01, lg5 = 1.818357216161805012e-01, lg6 = 1.531383769920937332e-01,
                        lg7 = 1.479819860511658591e-01;

template <typename T>
inline T expPolynomial (T r) noexcept
{
    T p = T (e12);
    for (double c : { e11, e10, e9, e8, e7, e6, e5, e4, e3, e2, 1.0, 1.0 })
        p = p * r + T (c);
    return p;
}

template <typename T>
inline T logOfReduced (T m, T e) noexcept
{
    const T f = m - T (1.0);
    const T s = f / (T (2.0) + f);
    const T z = s * s;
    const T r = z * (T (lg1) + z * (T (lg2) + z * (T (lg3) + z * (T (lg4) + z * (T (lg5) + z * (T (lg6) + z * T (lg7)))))));
    const T halfSquare = T (0.5) * f * f;
    return e * T (ln2Hi) - ((halfSquare - (s * (halfSquare + r) + e * T (ln2Lo))) - f);
}

inline uint64_t bitsOf (double x) noexcept
{
    uint64_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

inline double fromBits (uint64_t b) noexcept
{
    double x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}
} // namespace fastmath

namespace fastmath
{
// x = 2^e m with m in [sqrt(1/2), sqrt(2)), for positive normal x.
inline void splitForLog (double x, double& m, double& e) noexcept
{
    const uint64_t b = bitsOf (x);
    e = (double) (int64_t) (b >> 52) - 1023.0;
    m = fromBits ((b & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    if (m > sqrt2)
    {
        m = m * 0.5;
        e = e + 1.0;
    }
}

inline void splitForLog (Pair x, Pair& m, Pair& e) noexcept
{
#if QMFX_PAIR_SSE2
    const __m128i b = _mm_castpd_si128 (x.v);
    const __m128i top = _mm_or_si128 (_mm_srli_epi64 (b, 52), _mm_set1_epi64x (0x4330000000000000ll));
    e = (Pair (_mm_castsi128_pd (top)) - Pair (4503599627370496.0)) - Pair (1023.0);
    const __m128i mantissa = _mm_or_si128 (_mm_and_si128 (b, _mm_set1_epi64x (0x000FFFFFFFFFFFFFll)),
                                           _mm_set1_epi64x (0x3FF0000000000000ll));
    m = Pair (_mm_castsi128_pd (mantissa));
#else
    const uint64_t b0 = bitsOf (x.first()), b1 = bitsOf (x.second());
    e = Pair ((double) (int64_t) (b0 >> 52) - 1023.0, (double) (int64_t) (b1 >> 52) - 1023.0);
    m = Pair (fromBits ((b0 & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull),
              fromBits ((b1 & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull));
#endif
    const PairMask high = m > Pair (sqrt2);
    m = select (high, m * Pair (0.5), m);
    e = select (high, e + Pair (1.0), e);
}
} // namespace fastmath

/** e^x. */
inline double fastExp (double x) noexcept
{
    using namespace fastmath;
    if (! (x >= expLow && x <= expHigh))
        return std::exp (x);
    const double k = (x * log2e + roundMagic) - roundMagic;
    const double r = (x - k * ln2Hi) - k * ln2Lo;
    const auto biased = (uint64_t) (int64_t) (k + 1023.0);
    return expPolynomial (r) * fromBits (biased << 52);
}

namespace fastmath
{
// roughLog: the reduced argument's log (1 + f) = 2 atanh (s), s = f / (2 + f), |s| < 0.1716, by its
// series to s^9 (the first term left out is below 7e-10).
template <typename T>
inline T roughLogOfReduced (T m, T e) noexcept
{
    const T f = m - T (1.0);
    const T s = f / (T (2.0) + f);
    const T z = s * s;
    const T p = T (1.0) + z * (T (1.0 / 3.0) + z * (T (1.0 / 5.0) + z * (T (1.0 / 7.0) + z * T (1.0 / 9.0))));
    return e * T (ln2) + T (2.0) * s * p;
}

// ln x for positive normal x through a reduced-argument series; the library's otherwise.
template <bool rough>
inline double logWith (double x) noexcept
{
    if (! (x >= DBL_MIN && x <= DBL_MAX))
        return std::log (x);
    double m, e;
    splitForLog (x, m, e);
    return rough ? roughLogOfReduced (m, e) : logOfReduced (m, e);
}

template <bool rough>
inline Pair logWith (Pair x) noexcept
{
    if (! ((x >= Pair (DBL_MIN)) && (x <= Pair (DBL_MAX))).all())
        return { logWith<rough> (x.first()), logWith<rough> (x.second()) };
    Pair m, e;
    splitForLog (x, m, e);
    return rough ? roughLogOfReduced (m, e) : logOfReduced (m, e);
}
} // namespace fastmath

/** ln x. */
inline double fastLog (double x) noexcept { return fastmath::logWith<false> (x); }

/** ln x where a table position or a weight needs about nine digits, not sixteen: the exponent and
    a short series, absolute error below 1e-9 (measured in the framework's tests), no table and no
    branch for normal positive x. Zero, negative, subnormal and non-finite x go to the library. */
inline double roughLog (double x) noexcept { return fastmath::logWith<true> (x); }

/** e^x for both lanes. */
inline Pair fastExp (Pair x) noexcept
{
    using namespace fastmath;
    if (! ((x >= Pair (expLow)) && (x <= Pair (expHigh))).all())
        return { fastExp (x.first()), fastExp (x.second()) };
    const Pair k = (x * Pair (log2e) + Pair (roundMagic)) - Pair (roundMagic);
    const Pair r = (x - k * Pair (ln2Hi)) - k * Pair (ln2Lo);
#if QMFX_PAIR_SSE2
    const __m128i biased = _mm_castpd_si128 ((k + Pair (exponentMagic)).v);
    const Pair scale (_mm_castsi128_pd (_mm_slli_epi64 (biased, 52)));
#else
    const Pair scale (fromBits ((uint64_t) (int64_t) (k.first() + 1023.0) << 52),
                      fromBits ((uint64_t) (int64_t) (k.second() + 1023.0) << 52));
#endif
    return expPolynomial (r) * scale;
}

/** ln x for both lanes. */
inline Pair fastLog (Pair x) noexcept { return fastmath::logWith<false> (x); }

/** roughLog for both lanes, each equal to the one-lane result bit for bit. */
inline Pair roughLog (Pair x) noexcept { return fastmath::logWith<true> (x); }
namespace fastmath
{
template <typename T>
inline T cosTwoPi (T u) noexcept
{
    const T shift (6755399441055744.0); // adding 1.5 * 2^52 rounds to an integer
    T v = abs (u - ((u + shift) - shift)); // [0, 1/2]
    const auto upper = v > T (0.25);
    v = select (upper, T (0.5) - v, v);
    const T sign = select (upper, T (-1.0), T (1.0));
    const T x = T (6.283185307179586) * v; // [0, pi/2]
    const T z = x * x;
    // Taylor series of cos to z^10 (the first term left out is below 4e-15 at pi/2), summed in
    // Estrin's order: pairs, then pairs of pairs, a short chain of dependent steps.
    const T z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    const T a0 = T (1.0) - T (0.5) * z, a1 = T (1.0 / 24.0) - z * T (1.0 / 720.0);
    const T a2 = T (1.0 / 40320.0) - z * T (1.0 / 3628800.0);
    const T a3 = T (1.0 / 479001600.0) - z * T (1.0 / 87178291200.0);
    const T a4 = T (1.0 / 20922789888000.0) - z * T (1.0 / 6402373705728000.0);
    const T a5 (1.0 / 2432902008176640000.0);
    const T p = (a0 + z2 * a1) + z4 * (a2 + z2 * a3) + z8 * (a4 + z2 * a5);
    return sign * p;
}
} // namespace fastmath

/** cos(2 pi u) for |u| < 2^51, to about 1e-15 absolute. */
inline double fastCosTwoPi (double u) noexcept { return fastmath::cosTwoPi (u); }

/** cos(2 pi u) for both lanes, each equal to the one-lane result bit for bit. */
inline Pair fastCosTwoPi (Pair u) noexcept { return fastmath::cosTwoPi (u); }
namespace fastmath
{
// Series used to fill the quick forms' tables at compile time (both exact to a few ulp here).
constexpr double seriesLog (double v) noexcept
{
    const double s = (v - 1.0) / (v + 1.0), z = s * s; // |s| <= 0.2 for the tables' values
    double term = s, sum = 0.0;
    for (int k = 0; k < 30; ++k, term *= z)
        sum += term / (2 * k + 1);
    return 2.0 * sum;
}

constexpr double seriesExp (double x) noexcept
{
    double term = 1.0, sum = 1.0;
    for (int n = 1; n < 30; ++n)
    {
        term *= x / n;
        sum += term;
    }
    return sum;
}

// quickLog: z = x / 2^k in [0.6875, 1.375) falls in one of 128 intervals (1/256 wide below 1,
// 1/128 above); with c the interval's centre, ln z = ln (z / c) + ln c and |z / c - 1| < 0.004,
// where four terms of the series for ln(1 + r) leave less than 2e-13.
inline constexpr int quickLogBits = 7;
inline constexpr uint64_t quickLogOffset = 0x3fe6000000000000ull; // 0.6875

struct QuickLogTable
{
    double inverseCentre[1 << quickLogBits] {};
    double logCentre[1 << quickLogBits] {};
};

constexpr QuickLogTable makeQuickLogTable() noexcept
{
    QuickLogTable t;
    for (int i = 0; i < (1 << quickLogBits); ++i)
    {
        // Interval i starts (2i) half-steps above 0.6875; a half-step is 2^-9 below 1 and 2^-8 above.
        const int j = 2 * i + 1;
        const double centre = j <= 160 ? 0.6875 + j / 512.0 : 1.0 + (j - 160) / 256.0;
        t.inverseCentre[i] = 1.0 / centre;
        t.logCentre[i] = -seriesLog (t.inverseCentre[i]);
    }
    return t;
}
inline constexpr QuickLogTable quickLogTable = makeQuickLogTable();

// quickExp: e^x = 2^(m / 32) e^r, m = round (32 x / ln 2), |r| <= ln 2 / 64, from a table of
// 2^(j / 32) with m / 32's integer part added to the exponent; five terms of e^r leave below 3e-15.
inline constexpr int quickExpBits = 5;

struct QuickExpTable
{
    uint64_t bits[1 << quickExpBits] {};
};

constexpr uint64_t bitsOfUnitRange (double v) noexcept // v in [1, 2): its IEEE bits, by hand
{
    const double fraction = (v - 1.0) * 4503599627370496.0; // 2^52, exact for these values
    return 0x3FF0000000000000ull | (uint64_t) (fraction + 0.5);
}

constexpr QuickExpTable makeQuickExpTable() noexcept
{
    QuickExpTable t;
    for (int j = 0; j < (1 << quickExpBits); ++j)
        t.bits[j] = bitsOfUnitRange (seriesExp (j * ln2 / (1 << quickExpBits)));
    return t;
}
inline constexpr QuickExpTable quickExpTable = makeQuickExpTable();
inline constexpr double quickExpScale = (1 << quickExpBits) * log2e;
inline constexpr double quickExpStep = ln2 / (1 << quickExpBits);
inline constexpr double quickExpLow = -700.0, quickExpHigh = 700.0;

// The quick forms' arithmetic, shared by one value and a pair so the lanes give the same bits.
template <typename T>
inline T quickExpSeries (T r) noexcept
{
    const T r2 = r * r;
    return (T (1.0) + r) + r2 * ((T (0.5) + r * T (1.0 / 6.0)) + r2 * (T (1.0 / 24.0) + r * T (1.0 / 120.0)));
}

// 2^(m / 32) from the table, m's integer part added to the exponent.
inline double quickExpScaleOf (int64_t m) noexcept
{
    const auto index = (size_t) (m & ((1 << quickExpBits) - 1));
    const auto exponent = (uint64_t) ((m - (int64_t) index) >> quickExpBits) << 52; // floor (m / 32)
    return fromBits (quickExpTable.bits[index] + exponent);
}

template <typename T>
inline T quickLogSeries (T r) noexcept
{
    const T r2 = r * r;
    return r + r2 * ((T (-0.5) + r * T (1.0 / 3.0)) + r2 * (T (-0.25) + r * T (0.2)));
}

// x = 2^k z, z in [0.6875, 1.375), and z's interval in the table.
struct QuickLogSplit
{
    size_t index;
    double k, z;
};

inline QuickLogSplit quickLogSplit (double x) noexcept
{
    const uint64_t b = bitsOf (x);
    const uint64_t t = b - quickLogOffset;
    return { (size_t) ((t >> (52 - quickLogBits)) & ((1u << quickLogBits) - 1)), (double) ((int64_t) t >> 52),
             fromBits (b - (t & (0xFFFull << 52))) };
}
} // namespace fastmath

/** e^x for feedback paths that need speed more than the last digits: a short chain of steps
    (a table of 32 values and five terms of a series), relative error below 1e-14 for |x| <= 700
    (measured in the framework's tests). Outside that range, and for non-finite x, the library's. */
inline double quickExp (double x) noexcept
{
    using namespace fastmath;
    if (! (x >= quickExpLow && x <= quickExpHigh))
        return std::exp (x);
    const double shifted = x * quickExpScale + roundMagic;
    const double k = shifted - roundMagic;
    // The low bits of shifted hold round (32 x / ln 2) in two's complement.
    return quickExpSeries (x - k * quickExpStep) * quickExpScaleOf ((int64_t) bitsOf (shifted));
}

/** e^d - 1 for a small step, |d| <= smallExpBound: its series to d^4 in Estrin's order, with
    no table and no rounding step, so a value carried from sample to sample (v + v (e^d - 1))
    costs a short chain. Error below 1e-11 (the first term left out is below 8.2e-12; measured
    in the framework's tests). Larger steps are not its business: the caller takes quickExp. */
inline constexpr double smallExpBound = 1.0 / 64.0;

inline double smallExpm1 (double d) noexcept
{
    const double d2 = d * d;
    return d * (1.0 + d * 0.5) + (d2 * d) * (1.0 / 6.0 + d * (1.0 / 24.0));
}

/** e^x for both lanes, each equal to the one-lane result bit for bit. */
inline Pair quickExp (Pair x) noexcept
{
    using namespace fastmath;
    if (! ((x >= Pair (quickExpLow)) && (x <= Pair (quickExpHigh))).all())
        return { quickExp (x.first()), quickExp (x.second()) };
    const Pair shifted = x * Pair (quickExpScale) + Pair (roundMagic);
    const Pair k = shifted - Pair (roundMagic);
    return quickExpSeries (x - k * Pair (quickExpStep))
         * Pair (quickExpScaleOf ((int64_t) bitsOf (shifted.first())), quickExpScaleOf ((int64_t) bitsOf (shifted.second())));
}

/** ln x for feedback paths: a table of 128 centres and four series terms, absolute error below
    1e-13 (so relative error below 1e-13 away from x = 1), measured in the framework's tests.
    Zero, negative, subnormal and non-finite x go to the library. */
inline double quickLog (double x) noexcept
{
    using namespace fastmath;
    if (! (x >= DBL_MIN && x <= DBL_MAX))
        return std::log (x);
    const auto v = quickLogSplit (x);
    const double r = v.z * quickLogTable.inverseCentre[v.index] - 1.0;
    return (v.k * ln2 + quickLogTable.logCentre[v.index]) + quickLogSeries (r);
}

/** ln x for both lanes, each equal to the one-lane result bit for bit. */
inline Pair quickLog (Pair x) noexcept
{
    using namespace fastmath;
    if (! ((x >= Pair (DBL_MIN)) && (x <= Pair (DBL_MAX))).all())
        return { quickLog (x.first()), quickLog (x.second()) };
    const auto a = quickLogSplit (x.first()), b = quickLogSplit (x.second());
    const Pair r = Pair (a.z, b.z) * Pair (quickLogTable.inverseCentre[a.index], quickLogTable.inverseCentre[b.index]) - Pair (1.0);
    return (Pair (a.k, b.k) * Pair (ln2) + Pair (quickLogTable.logCentre[a.index], quickLogTable.logCentre[b.index]))
         + quickLogSeries (r);
}
} // namespace qmfx::dsp
