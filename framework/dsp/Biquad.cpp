/*
 * Designs filter stages and evaluates their combined response. stagePrototype gives an analog
 * section, bilinear turns it into digital coefficients, and cascadeResponse multiplies the
 * responses of an array of such sections. Nothing is stored between calls.
 */
#include "framework/dsp/Biquad.h"

#include <algorithm>
#include <limits>

namespace qmfx::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr double maximumWarpFraction = 0.45;
} // namespace

AnalogPrototype stagePrototype (ShelfType type, double f, double q, double gainDb) noexcept
{
    // Dividing by 40 makes a the square root of the linear gain, and the stages reach a * a: +12
    // dB gives a near 1.995 and a gain near 3.98.
    const auto a = std::pow (10.0, gainDb / 40.0);
    const auto w = 2.0 * pi * f;
    const auto rootA = std::sqrt (a);
    switch (type)
    {
        case ShelfType::lowShelf:
            return { a, a * rootA * w / q, a * a * w * w, a, rootA * w / q, w * w };
        case ShelfType::peaking:
            return { 1.0, w * a / q, w * w, 1.0, w / (q * a), w * w };
        case ShelfType::highShelf:
            break;
    }
    // The high shelf has gain a * a at infinite frequency and 1 at zero; the low shelf is the
    // reverse.
    return { a * a, a * rootA * w / q, a * w * w, 1.0, rootA * w / q, a * w * w };
}

Biquad bilinear (const AnalogPrototype& p, double fs, double warpHz) noexcept
{
    const auto fw = std::min (warpHz, maximumWarpFraction * fs);
    // 2 * fs is the limit of the warped form as warpHz nears 0, where the formula itself would
    // divide 0 by 0.
    const auto k = warpHz > 0.0 ? 2.0 * pi * fw / std::tan (pi * fw / fs) : 2.0 * fs;
    const auto k2 = k * k;
    // d is the section's a0 before scaling; dividing by it makes a0 equal 1.
    const auto d = p.delta * k2 + p.epsilon * k + p.zeta;
    Biquad c;
    c.b0 = (p.alpha * k2 + p.beta * k + p.gamma) / d;
    c.b1 = (2.0 * p.gamma - 2.0 * p.alpha * k2) / d;
    c.b2 = (p.alpha * k2 - p.beta * k + p.gamma) / d;
    c.a1 = (2.0 * p.zeta - 2.0 * p.delta * k2) / d;
    c.a2 = (p.delta * k2 - p.epsilon * k + p.zeta) / d;
    return c;
}

std::complex<double> cascadeResponse (const Biquad* first, int count, double f, double fs) noexcept
{
    const auto z1 = std::polar (1.0, -2.0 * pi * f / fs);
    const auto z2 = z1 * z1;
    // Starting from 1 makes an empty cascade pass the signal unchanged.
    std::complex<double> h (1.0, 0.0);
    for (int i = 0; i < count; ++i)
    {
        const auto& c = first[i];
        const auto term = (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
        if (! std::isfinite (term.real()) || ! std::isfinite (term.imag()))
            return { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN() };
        h *= term;
    }
    return h;
}
} // namespace qmfx::dsp
