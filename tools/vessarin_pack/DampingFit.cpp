#include "DampingFit.h"

#include <cmath>
#include <complex>

namespace vessarin::pack
{
namespace
{
constexpr double fs = 48000.0;
constexpr double pi = 3.141592653589793;
constexpr double lineSamples = 3449.0;   // a representative line, 71.85 ms at 48 kHz
constexpr double t60 = 2.0;

/** First-order shelf of linear gain g at DC (low) or Nyquist (high), half of it in dB at fc. */
double shelfMagnitude (bool low, double fc, double g, double f)
{
    if (std::abs (g - 1.0) < 1e-12)
        return 1.0;
    const double K = std::tan (pi * std::min (fc, 0.49 * fs) / fs), s = std::sqrt (g);
    double b0, b1, a1;
    if (low)
    {
        b0 = (K * s + 1) / (K / s + 1);
        b1 = (K * s - 1) / (K / s + 1);
        a1 = (K / s - 1) / (K / s + 1);
    }
    else
    {
        b0 = g * (K / s + 1) / (K * s + 1);
        b1 = g * (K / s - 1) / (K * s + 1);
        a1 = (K * s - 1) / (K * s + 1);
    }
    const std::complex<double> z = std::polar (1.0, -2.0 * pi * f / fs);
    return std::abs ((b0 + b1 * z) / (1.0 + a1 * z));
}

/** Decay-time ratio at f of a line damped by the law with ratio r at corner fc. */
double predictedRatio (bool low, const ShelfLaw& law, double r, double fc, double f)
{
    const double gain = std::pow (10.0, -3.0 * lineSamples / (t60 * fs));
    const double shelfRatio = std::pow (r, law.p);
    const double g = std::pow (10.0, -3.0 * lineSamples / (t60 * fs * shelfRatio));
    const double corner = fc * std::pow (r, law.q) * law.k;
    const double h = shelfMagnitude (low, corner, g / gain, f);
    return std::log (gain) / std::log (std::max (1e-30, gain * h));
}

double targetRatio (bool low, double r, double fc, double f)
{
    const double x = (f / fc) * (f / fc);
    const double share = low ? 1.0 / (1.0 + x) : x / (1.0 + x);
    return 1.0 + (r - 1.0) * share;
}

double error (bool low, const ShelfLaw& law, const std::vector<double>& ratios)
{
    const double corners[2][4] = { { 100, 250, 500, 1000 }, { 1000, 2008, 4000, 8000 } };
    double sum = 0;
    int n = 0;
    for (double fc : corners[low ? 0 : 1])
        for (double r : ratios)
            for (int i = 0; i < 25; ++i)
            {
                const double f = 40.0 * std::pow (2.0, i * 0.35);   // 40 Hz .. about 13 kHz
                const double e = std::log (predictedRatio (low, law, r, fc, f)) - std::log (targetRatio (low, r, fc, f));
                sum += e * e;
                ++n;
            }
    return std::sqrt (sum / n);
}

ShelfLaw fit (bool low, const std::vector<double>& ratios, bool withQ)
{
    ShelfLaw best;
    best.rmsError = error (low, best, ratios);
    double step = 0.1;
    ShelfLaw centre = best;
    for (int round = 0; round < 3; ++round, step /= 5.0)
    {
        const int span = round == 0 ? 10 : 6;
        for (int i = -span; i <= span; ++i)
            for (int j = -span; j <= span; ++j)
                for (int m = withQ ? -span : 0; m <= (withQ ? span : 0); ++m)
                {
                    ShelfLaw law { centre.k + i * step, centre.p + j * step, centre.q + m * step, 0 };
                    if (law.k <= 0.05 || law.p <= 0.05)
                        continue;
                    law.rmsError = error (low, law, ratios);
                    if (law.rmsError < best.rmsError)
                        best = law;
                }
        centre = best;
    }
    return best;
}
} // namespace

ShelfLaw fitHighLaw (const std::vector<double>& ratios, bool withQ) { return fit (false, ratios, withQ); }
ShelfLaw fitLowLaw (const std::vector<double>& ratios) { return fit (true, ratios, true); }
} // namespace vessarin::pack
