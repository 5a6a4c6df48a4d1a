/*
 * Computes the filter coefficients for a sample rate: a lowpass, two pairs of highpasses, a
 * shallow low-frequency bump and two exponential decay factors. design() derives them all from the
 * rate alone and keeps no signal state, so it has to run again whenever the rate changes.
 */
#include "effects/merrowk/dsp/FilterSet.h"

#include <algorithm>
#include <cmath>

namespace merrowk::dsp
{
namespace
{
struct FirstOrder
{
    double k, p;
};

// Bilinear first-order highpass with the tan pre-warp; the argument is pi * corner / rate.
FirstOrder highpassFor (double warpedArgument) noexcept
{
    // A 135 Hz corner at 48 kHz gives t = 0.00884, k = 0.9912 and p = -0.9825.
    const auto t = std::tan (warpedArgument);
    return { 1.0 / (t + 1.0), (t - 1.0) / (t + 1.0) };
}
} // namespace

double FilterSet::lowpassCornerHz (double sampleRate) noexcept
{
    static constexpr double rates[] { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    static constexpr double corners[] { 19950.0, 21600.0, 33117.0, 34457.2, 42921.3, 43840.0 };
    constexpr int count = 6;

    // Listed rates return before the cap below: 44100 gives 19950 Hz although 0.45 times the rate
    // is 19845.
    for (int i = 0; i < count; ++i)
        if (sampleRate == rates[i])
            return corners[i];

    double fc = 0.0;
    if (sampleRate <= rates[0])
        fc = corners[0];
    else if (sampleRate >= rates[count - 1])
        fc = corners[count - 1];
    else
        for (int i = 0; i + 1 < count; ++i)
            if (sampleRate < rates[i + 1])
            {
                // At 64 kHz f is 16000 / 40200 = 0.398, giving about 26184 Hz.
                const auto f = (sampleRate - rates[i]) / (rates[i + 1] - rates[i]);
                fc = corners[i] + (corners[i + 1] - corners[i]) * f;
                break;
            }
    // Keeps the corner under half the rate, where the tangent in design() would turn negative. At
    // 32 kHz the corner drops from 19950 to 14400 Hz.
    return std::min (fc, 0.45 * sampleRate);
}

void FilterSet::design (double sampleRate) noexcept
{
    const auto fs = sampleRate;
    constexpr double pi = 3.141592653589793;

    const auto b = std::tan (pi * lowpassCornerHz (fs) / fs);
    // These two values give unity gain at 0 Hz for any b.
    lowpassA = b / (b + 1.0);
    lowpassC = (b - 1.0) / (b + 1.0);

    // Highpass corners 90.95 Hz (Early) and 135 Hz (Late) on the gain-reduced signal, 553.53 Hz
    // and 530 Hz on its square; the arguments below are pi times those corners.
    const FirstOrder highpass[2] { highpassFor (285.7350468056133 / fs), highpassFor (424.11500823462205 / fs) };
    const FirstOrder squareHighpass[2] { highpassFor (1738.9642593376632 / fs), highpassFor (1665.0441064025904 / fs) };
    for (int r = 0; r < 2; ++r)
    {
        highpassK[r] = highpass[r].k;
        highpassP[r] = highpass[r].p;
        squareHighpassK[r] = squareHighpass[r].k;
        squareHighpassP[r] = squareHighpass[r].p;
        // A 50 ms time constant for both revisions, about 0.99958 per sample at 48 kHz.
        peakRelease[r] = std::exp (-1.0 / (0.05 * fs));
    }

    // 40 Hz peaking section, -0.42 dB, Q 0.55.
    const auto w = 251.32741228718345 / fs;
    // The exponent is -0.42 / 40, the square root of the linear gain: it multiplies alpha above
    // and divides it below, so the full -0.42 dB appears at the centre.
    const auto gainA = std::pow (10.0, -0.0105);
    const auto alpha = std::sin (w) / 1.1;
    const auto norm = 1.0 + alpha / gainA;
    bumpB0 = (1.0 + alpha * gainA) / norm;
    bumpB1 = -2.0 * std::cos (w) / norm;
    bumpA1 = bumpB1;
    bumpB2 = (1.0 - alpha * gainA) / norm;
    bumpA2 = (1.0 - alpha / gainA) / norm;

    // A decay with a time constant of about 1.87 ms, or 0.98895 per sample at 48 kHz.
    relaxation = std::exp (-1.0 / (0.0018742866307928296 * fs));
}
} // namespace merrowk::dsp
