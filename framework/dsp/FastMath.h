#pragma once

// exp, log and cos (2 pi u) for per-sample paths (levels and gains in dB, noise generators):
// inline, without the library calls' special-case handling, and as accurate as they are to about
// 1e-15 (relative for exp and log, absolute for log near 1 and for the cosine), so they stand in
// for the library calls without changing a result that anyone can hear.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace qmfx::dsp
{
namespace fastmath
{
constexpr int expTableBits = 6;
constexpr int expTableSize = 1 << expTableBits;
constexpr int logTableBits = 7;
constexpr int logTableSize = 1 << logTableBits;

/** 2^(j/64); 1/c and -log(1/c) for c = 1 + (i + 0.5)/128. Filled when the library loads (so no
    other load-time value may be computed with these functions). */
extern const std::array<double, expTableSize> expTable;
extern const std::array<double, logTableSize> logInverse;
extern const std::array<double, logTableSize> logOfCentre;

inline uint64_t bitsOf (double x) noexcept
{
    uint64_t u;
    std::memcpy (&u, &x, sizeof u);
    return u;
}

inline double doubleOf (uint64_t u) noexcept
{
    double x;
    std::memcpy (&x, &u, sizeof x);
    return x;
}

// ln 2 split so that k * ln2High is exact for the k that occur.
constexpr double ln2High = 6.93147180369123816490e-01;
constexpr double ln2Low = 1.90821492927058770002e-10;
} // namespace fastmath

/** e^x. Below -708 it gives 0, above 709 infinity, NaN stays NaN. */
inline double fastExp (double x) noexcept
{
    using namespace fastmath;
    if (! (x > -708.0))
        return x != x ? x : 0.0;
    if (x > 709.0)
        return HUGE_VAL;
    constexpr double shift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    const double kd = (x * (expTableSize / 0.69314718055994530942) + shift) - shift;
    const auto k = (int64_t) kd;
    const double r = (x - kd * (ln2High / expTableSize)) - kd * (ln2Low / expTableSize); // |r| <= ln2/128
    const double scale = doubleOf (bitsOf (expTable[(size_t) (k & (expTableSize - 1))]) + ((uint64_t) (k >> expTableBits) << 52));
    const double r2 = r * r;
    const double p = r + r2 * (0.5 + r * (1.0 / 6.0) + r2 * (1.0 / 24.0 + r * (1.0 / 120.0)));
    return scale + scale * p;
}

/** The natural log of x. For x that is not a positive normal finite number it is std::log. */
inline double fastLog (double x) noexcept
{
    using namespace fastmath;
    if (! (x >= 2.2250738585072014e-308 && x <= 1.7976931348623157e308))
        return std::log (x);
    const uint64_t bits = bitsOf (x);
    const auto e = (int) (bits >> 52) - 1023;
    const double m = doubleOf ((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL); // [1, 2)
    const auto i = (int) ((bits >> (52 - logTableBits)) & (logTableSize - 1));
    const double r = m * logInverse[(size_t) i] - 1.0; // |r| <= 1/257
    const double r2 = r * r;
    const double p = r - r2 * (0.5 - r * (1.0 / 3.0) + r2 * (0.25 - r * 0.2 + r2 * (1.0 / 6.0 - r * (1.0 / 7.0))));
    return e * ln2High + (e * ln2Low + logOfCentre[(size_t) i] + p);
}

/** cos(2 pi u) for |u| < 2^51, to about 1e-15 absolute. */
inline double fastCosTwoPi (double u) noexcept
{
    constexpr double shift = 6755399441055744.0; // adding 1.5 * 2^52 rounds to an integer
    double v = std::abs (u - ((u + shift) - shift)); // [0, 1/2]
    double sign = 1.0;
    if (v > 0.25)
    {
        v = 0.5 - v;
        sign = -1.0;
    }
    const double x = 6.283185307179586 * v; // [0, pi/2]
    const double z = x * x;
    // Taylor series of cos to z^10 (the first term left out is below 4e-15 at pi/2), summed in
    // Estrin's order: pairs, then pairs of pairs, a short chain of dependent steps.
    const double z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    const double a0 = 1.0 - 0.5 * z, a1 = 1.0 / 24.0 - z * (1.0 / 720.0), a2 = 1.0 / 40320.0 - z * (1.0 / 3628800.0);
    const double a3 = 1.0 / 479001600.0 - z * (1.0 / 87178291200.0);
    const double a4 = 1.0 / 20922789888000.0 - z * (1.0 / 6402373705728000.0);
    const double a5 = 1.0 / 2432902008176640000.0;
    const double p = (a0 + z2 * a1) + z4 * (a2 + z2 * a3) + z8 * (a4 + z2 * a5);
    return sign * p;
}
} // namespace qmfx::dsp
