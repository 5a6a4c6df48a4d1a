/*
 * Folds the imager's settings into a single 2x2 matrix, so the audio loop does the same arithmetic
 * whatever is switched on. Each stage is a small matrix of its own, and multiply chains them with
 * the earliest stage rightmost. Numbers are clamped before use, so an out-of-range setting acts as
 * the nearest limit.
 */
#include "effects/cobrevin/dsp/Matrix.h"

#include <algorithm>
#include <cmath>

namespace cobrevin::dsp
{
Matrix multiply (const Matrix& a, const Matrix& b) noexcept
{
    return { a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
             a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3] };
}

Matrix computeMatrix (const Settings& s) noexcept
{
    if (! s.active)
        return identityMatrix;

    constexpr double degrees = 3.14159265358979323846 / 180.0;
    const double c = std::clamp (s.width, 0.0, 3.0);
    const double g = std::pow (10.0, std::clamp (s.gain, -24.0, 0.0) / 20.0);

    const Matrix swap = s.swap ? Matrix { 0.0, 1.0, 1.0, 0.0 } : identityMatrix;
    const Matrix polarity { s.invertLeft ? -1.0 : 1.0, 0.0, 0.0, s.invertRight ? -1.0 : 1.0 };
    // Mid/side decode without halving: left = mid + side, right = mid - side.
    const Matrix decode = s.midSideInput ? Matrix { 1.0, 1.0, 1.0, -1.0 } : identityMatrix;
    const Matrix input = multiply (decode, multiply (polarity, swap));

    // Above width 1 the level comes down so a wide image does not get louder than the source.
    const double u = c <= 1.0 ? 1.0 : std::sqrt (0.375 / (c * c) + 0.625);
    // Mid is scaled by u and side by u times c. Width 0 gives 0.5 everywhere (mono); width 3 gives
    // u = 0.816 and elements 1.633 and -0.816.
    const Matrix width { u * (1.0 + c) * 0.5, u * (1.0 - c) * 0.5, u * (1.0 - c) * 0.5, u * (1.0 + c) * 0.5 };

    const double a = std::clamp (s.asymmetry, -90.0, 90.0) * degrees;
    const double ca = std::cos (a), sa = std::sin (a);
    // Equal channels pass unchanged at any angle; 90 degrees sends the right input to both
    // outputs, -90 the left.
    const Matrix asymmetry { (1.0 + ca - sa) * 0.5, (1.0 - ca + sa) * 0.5, (1.0 - ca - sa) * 0.5, (1.0 + ca + sa) * 0.5 };

    const double r = std::clamp (s.rotation, -45.0, 45.0) * degrees;
    const Matrix rotation { std::cos (r), -std::sin (r), std::sin (r), std::cos (r) };

    const Matrix m = multiply (rotation, multiply (asymmetry, multiply (width, input)));
    return { g * m[0], g * m[1], g * m[2], g * m[3] };
}
} // namespace cobrevin::dsp
