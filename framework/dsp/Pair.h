#pragma once

#include "framework/dsp/Biquad.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
    #include <emmintrin.h>
    #define QMFX_PAIR_SSE2 1
#else
    #define QMFX_PAIR_SSE2 0
#endif

/** Two doubles that take every step together: the left and right channel of a stereo engine
    running the same filters and curves. Each lane is computed with exactly the operations, in the
    order, that the scalar code uses (no fused multiply-add), so a lane equals the scalar result
    bit for bit; the pair only halves the instructions. */
namespace qmfx::dsp
{
struct Pair
{
#if QMFX_PAIR_SSE2
    __m128d v;

    Pair() noexcept : v (_mm_setzero_pd()) {}
    Pair (__m128d x) noexcept : v (x) {}
    Pair (double x) noexcept : v (_mm_set1_pd (x)) {}
    Pair (double first, double second) noexcept : v (_mm_set_pd (second, first)) {}

    double first() const noexcept { return _mm_cvtsd_f64 (v); }
    double second() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    friend Pair operator+ (Pair a, Pair b) noexcept { return _mm_add_pd (a.v, b.v); }
    friend Pair operator- (Pair a, Pair b) noexcept { return _mm_sub_pd (a.v, b.v); }
    friend Pair operator* (Pair a, Pair b) noexcept { return _mm_mul_pd (a.v, b.v); }
    friend Pair operator/ (Pair a, Pair b) noexcept { return _mm_div_pd (a.v, b.v); }
    friend Pair operator- (Pair a) noexcept { return _mm_xor_pd (a.v, _mm_set1_pd (-0.0)); }
#else
    double a = 0.0, b = 0.0;

    Pair() noexcept = default;
    Pair (double x) noexcept : a (x), b (x) {}
    Pair (double first, double second) noexcept : a (first), b (second) {}

    double first() const noexcept { return a; }
    double second() const noexcept { return b; }

    friend Pair operator+ (Pair x, Pair y) noexcept { return { x.a + y.a, x.b + y.b }; }
    friend Pair operator- (Pair x, Pair y) noexcept { return { x.a - y.a, x.b - y.b }; }
    friend Pair operator* (Pair x, Pair y) noexcept { return { x.a * y.a, x.b * y.b }; }
    friend Pair operator/ (Pair x, Pair y) noexcept { return { x.a / y.a, x.b / y.b }; }
    friend Pair operator- (Pair x) noexcept { return { -x.a, -x.b }; }
#endif

    double operator[] (int lane) const noexcept { return lane == 0 ? first() : second(); }
};

/** Per-lane masks of comparisons (all bits set where true). */
#if QMFX_PAIR_SSE2
struct PairMask
{
    __m128d m;
    bool any() const noexcept { return _mm_movemask_pd (m) != 0; }
    bool all() const noexcept { return _mm_movemask_pd (m) == 3; }
};
inline PairMask operator< (Pair a, Pair b) noexcept { return { _mm_cmplt_pd (a.v, b.v) }; }
inline PairMask operator> (Pair a, Pair b) noexcept { return { _mm_cmpgt_pd (a.v, b.v) }; }
inline PairMask operator>= (Pair a, Pair b) noexcept { return { _mm_cmpge_pd (a.v, b.v) }; }
inline PairMask operator<= (Pair a, Pair b) noexcept { return { _mm_cmple_pd (a.v, b.v) }; }
inline PairMask operator== (Pair a, Pair b) noexcept { return { _mm_cmpeq_pd (a.v, b.v) }; }
inline PairMask operator&& (PairMask a, PairMask b) noexcept { return { _mm_and_pd (a.m, b.m) }; }
/** where ? a : b, lane by lane. */
inline Pair select (PairMask where, Pair a, Pair b) noexcept
{
    return _mm_or_pd (_mm_and_pd (where.m, a.v), _mm_andnot_pd (where.m, b.v));
}
inline Pair abs (Pair a) noexcept { return _mm_andnot_pd (_mm_set1_pd (-0.0), a.v); }
/** As std::max (a, b) per lane: a < b ? b : a (maxpd of b, a is exactly that, one instruction). */
inline Pair max (Pair a, Pair b) noexcept { return _mm_max_pd (b.v, a.v); }
/** As std::min (a, b) per lane: b < a ? b : a. */
inline Pair min (Pair a, Pair b) noexcept { return _mm_min_pd (b.v, a.v); }
inline Pair sqrt (Pair a) noexcept { return _mm_sqrt_pd (a.v); }
#else
struct PairMask
{
    bool a, b;
    bool any() const noexcept { return a || b; }
    bool all() const noexcept { return a && b; }
};
inline PairMask operator< (Pair x, Pair y) noexcept { return { x.a < y.a, x.b < y.b }; }
inline PairMask operator> (Pair x, Pair y) noexcept { return { x.a > y.a, x.b > y.b }; }
inline PairMask operator>= (Pair x, Pair y) noexcept { return { x.a >= y.a, x.b >= y.b }; }
inline PairMask operator<= (Pair x, Pair y) noexcept { return { x.a <= y.a, x.b <= y.b }; }
inline PairMask operator== (Pair x, Pair y) noexcept { return { x.a == y.a, x.b == y.b }; }
inline PairMask operator&& (PairMask x, PairMask y) noexcept { return { x.a && y.a, x.b && y.b }; }
inline Pair select (PairMask where, Pair x, Pair y) noexcept { return { where.a ? x.a : y.a, where.b ? x.b : y.b }; }
inline Pair abs (Pair x) noexcept { return { std::abs (x.a), std::abs (x.b) }; }
inline Pair max (Pair x, Pair y) noexcept { return select (x < y, y, x); }
inline Pair min (Pair x, Pair y) noexcept { return select (y < x, y, x); }
inline Pair sqrt (Pair x) noexcept { return { std::sqrt (x.a), std::sqrt (x.b) }; }
#endif

/** Two adjacent doubles (left, right) as a pair, and back. */
#if QMFX_PAIR_SSE2
inline Pair loadPair (const double* p) noexcept { return _mm_loadu_pd (p); }
inline void storePair (double* p, Pair x) noexcept { _mm_storeu_pd (p, x.v); }
#else
inline Pair loadPair (const double* p) noexcept { return { p[0], p[1] }; }
inline void storePair (double* p, Pair x) noexcept { p[0] = x.a; p[1] = x.b; }
#endif

/** Scalar forms of the pair helpers, so one template serves a channel and a pair of them. */
inline double select (bool where, double a, double b) noexcept { return where ? a : b; }
inline double abs (double a) noexcept { return std::abs (a); }

/** The framework's transposed direct form II for two channels that share one design; each lane
    equals BiquadState::process on that channel, bit for bit (denormal flush included). */
struct BiquadPairState
{
    Pair s1, s2;

    inline Pair process (const Biquad& c, Pair x) noexcept
    {
        const Pair y = Pair (c.b0) * x + s1;
        const Pair n1 = Pair (c.b1) * x - Pair (c.a1) * y + s2;
        const Pair n2 = Pair (c.b2) * x - Pair (c.a2) * y;
        const Pair tiny (1e-30);
        s1 = select (abs (n1) < tiny, Pair (0.0), n1);
        s2 = select (abs (n2) < tiny, Pair (0.0), n2);
        return y;
    }

    void reset() noexcept { s1 = s2 = Pair (0.0); }

    /** One channel's state as the scalar section holds it (lane 0 left, 1 right). */
    BiquadState lane (int index) const noexcept { return { s1[index], s2[index] }; }
};

/** The same call for one channel or a pair, so a kernel can be written once for both. */
inline double runBiquad (BiquadState& s, const Biquad& c, double x) noexcept { return s.process (c, x); }
inline Pair runBiquad (BiquadPairState& s, const Biquad& c, Pair x) noexcept { return s.process (c, x); }
} // namespace qmfx::dsp
