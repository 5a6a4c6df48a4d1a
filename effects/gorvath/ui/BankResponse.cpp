/*
 * Multiplies the output gain, the enabled high-pass sections and the active cuts into one complex
 * gain, each evaluated at the same point of the unit circle. Nothing is kept between calls, so
 * frequencies may be asked for in any order.
 */
#include "effects/gorvath/ui/BankResponse.h"

#include "effects/gorvath/dsp/HumFilterBank.h"

#include <algorithm>
#include <cmath>

namespace gorvath::ui
{
namespace
{
constexpr double pi = 3.14159265358979323846;

using cd = std::complex<double>;

// One high-pass section of the engine's form, in z: g and k from its design.
cd highPassSection (double fc, double q, double fs, cd z1)
{
    const auto c = dsp::designHighPassSection (fc, q, fs);
    const auto g = c.g, k = c.k;
    const auto z2 = z1 * z1;
    return (1.0 - 2.0 * z1 + z2) / ((1.0 + g * k + g * g) + 2.0 * (g * g - 1.0) * z1 + (1.0 - g * k + g * g) * z2);
}
} // namespace

std::complex<double> bankResponse (const dsp::HumSettings& s, double fs, double f)
{
    if (! s.active)
        return 1.0;

    const auto z1 = std::exp (cd (0.0, -2.0 * pi * f / fs));
    const auto z2 = z1 * z1;
    cd result = std::pow (10.0, dsp::HumFilterBank::outputGainDb (s) / 20.0);

    if (s.highPassOn)
    {
        const auto fc = std::min (s.highPassFreq, 0.45 * fs);
        // These two Q values make a fourth-order Butterworth filter, and the single 0.7071 below
        // makes a second-order one.
        if (s.highPassSteep)
            result *= highPassSection (fc, 1.3065629648763764, fs, z1) * highPassSection (fc, 0.541196100146197, fs, z1);
        else
            result *= highPassSection (fc, 0.7071067811865476, fs, z1);
    }

    const auto qe = dsp::HumFilterBank::effectiveQ (s);
    for (int n = 1; n <= 8; ++n)
    {
        const auto d = s.cutDb[n - 1];
        if (! (d > 0.0) || n * s.humFreq > 0.45 * fs)
            continue;
        const auto c = dsp::designBandSection (n * s.humFreq, qe, fs);
        const auto t = c.g, b = c.g * c.k;
        const auto bp = b * (1.0 - z2) / ((1.0 + b + t * t) + 2.0 * (t * t - 1.0) * z1 + (1.0 - b + t * t) * z2);
        // a is the gain where bp peaks at 1, since 1 + (a - 1) * 1 = a. A cut of 20 dB gives 0.1;
        // inverse mode lifts the same band by 6 dB instead.
        const auto a = std::pow (10.0, (s.inverse ? 0.3 * d : -d) / 20.0);
        result *= 1.0 + (a - 1.0) * bp;
    }
    return result;
}

double bankResponseDb (const dsp::HumSettings& s, double fs, double f)
{
    // The floor keeps the logarithm finite where the high-pass response is zero, as at 0 Hz.
    return 20.0 * std::log10 (std::max (std::abs (bankResponse (s, fs, f)), 1e-12));
}
} // namespace gorvath::ui
