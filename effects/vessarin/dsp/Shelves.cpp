/*
 * Computes first-order filter sections for equalising and for the frequency-dependent loss of a
 * delay line. The dB and linear entry points check their input and share one shelf formula, while
 * deep dB cuts branch off to a plain high-pass or low-pass. The damping design turns decay times
 * into gains per pass and asks for shelves that correct the broadband gain at either end.
 */
#include "effects/vessarin/dsp/Shelves.h"

#include <algorithm>
#include <cmath>

namespace vessarin::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double maxDesignFraction = 0.49; // of the sample rate: keeps tan() finite and positive
constexpr double filterThresholdDb = -23.999999999;

bool positiveFinite (double x) noexcept
{
    return std::isfinite (x) && x > 0.0;
}

double prewarp (double frequencyHz, double sampleRate) noexcept
{
    return std::tan (pi * std::min (frequencyHz, maxDesignFraction * sampleRate) / sampleRate);
}

// One bad coefficient discards the whole section, since a non-finite value would stay in the
// filter's feedback.
FirstOrderSection finiteOrIdentity (const FirstOrderSection& s) noexcept
{
    if (std::isfinite (s.b0) && std::isfinite (s.b1) && std::isfinite (s.a1))
        return s;
    return {};
}

// Needs a positive gain and frequency. The square root of the gain is split between numerator and
// denominator, which centres the shelf on the frequency. Low kind with k = 1 and gain 0.25: s =
// 0.5, norm = 3, so b0 = 0.5, b1 = -1/6, a1 = 1/3; DC gives (1/3) / (4/3) = 0.25 and Nyquist (2/3)
// / (2/3) = 1.
FirstOrderSection shelf (bool lowKind, double frequencyHz, double gain, double sampleRate) noexcept
{
    const auto k = prewarp (frequencyHz, sampleRate);
    const auto s = std::sqrt (gain);

    if (lowKind)
    {
        const auto norm = k / s + 1.0;
        return finiteOrIdentity ({ (k * s + 1.0) / norm, (k * s - 1.0) / norm, (k / s - 1.0) / norm });
    }

    const auto norm = k * s + 1.0;
    return finiteOrIdentity ({ gain * (k / s + 1.0) / norm, gain * (k / s - 1.0) / norm, (k * s - 1.0) / norm });
}
} // namespace

FirstOrderSection shelfForGain (bool lowKind, double frequencyHz, double gain, double sampleRate)
{
    if (! positiveFinite (frequencyHz) || ! positiveFinite (sampleRate) || ! positiveFinite (gain)
        || std::abs (gain - 1.0) < 1.0e-12)
        return {};

    return shelf (lowKind, frequencyHz, gain, sampleRate);
}

FirstOrderSection shelfCoefficients (bool lowKind, double frequencyHz, double gainDb, double sampleRate)
{
    if (! positiveFinite (frequencyHz) || ! positiveFinite (sampleRate) || std::isnan (gainDb))
        return {};

    // Also catches minus infinity, whose linear gain of 0 would otherwise be rejected below and
    // give no cut at all.
    if (gainDb <= filterThresholdDb)
    {
        if (lowKind)
        {
            const auto k = prewarp (std::sqrt (3.0) * frequencyHz, sampleRate);
            return finiteOrIdentity ({ 1.0 / (k + 1.0), -1.0 / (k + 1.0), (k - 1.0) / (k + 1.0) });
        }

        // The low-pass corner is clamped below Nyquist as well: unclamped, a corner above
        // Nyquist makes tan() negative and the pole leaves the unit circle at low host rates.
        const auto k = prewarp (frequencyHz / std::sqrt (3.0), sampleRate);
        return finiteOrIdentity ({ k / (k + 1.0), k / (k + 1.0), (k - 1.0) / (k + 1.0) });
    }

    const auto gain = std::pow (10.0, gainDb / 20.0);
    if (! positiveFinite (gain))
        return {};
    return shelf (lowKind, frequencyHz, gain, sampleRate);
}

DampingSections dampingFilter (double delaySamples, double sampleRate, double t60,
                               double bassRatio, double bassFreqHz,
                               double trebleRatio, double trebleFreqHz,
                               double bassFreqFactor, double trebleFreqFactor)
{
    DampingSections result;
    if (! positiveFinite (sampleRate) || ! std::isfinite (delaySamples) || std::isnan (t60))
        return result;

    if (t60 <= 0.0)
    {
        result.gain = 0.0; // decays at once
        return result;
    }

    // Base-10 exponent of the gain per pass: 60 dB is a factor of 10^-3, shared out over the
    // passes that fit in the decay time. For 4800 samples at 48 kHz and 1 s it is -0.3, a gain of
    // about 0.501; ten passes give 10^-3.
    const auto lossExponent = [&] (double ratio) { return -3.0 * delaySamples / (t60 * sampleRate * ratio); };
    result.gain = std::pow (10.0, lossExponent (1.0));

    // The shelf multiplies the broadband gain, so it gets only the quotient: a ratio of 2 in that
    // example wants 0.708 per pass, hence a shelf of 0.708 / 0.501 = 1.41. A very short decay can
    // underflow the gain to 0, which must not become the divisor.
    if (positiveFinite (bassRatio) && result.gain > 0.0)
        result.low = shelfForGain (true, bassFreqHz * bassFreqFactor,
                                   std::pow (10.0, lossExponent (bassRatio)) / result.gain, sampleRate);
    if (positiveFinite (trebleRatio) && result.gain > 0.0)
        result.high = shelfForGain (false, trebleFreqHz * trebleFreqFactor,
                                    std::pow (10.0, lossExponent (trebleRatio)) / result.gain, sampleRate);
    return result;
}
} // namespace vessarin::dsp
