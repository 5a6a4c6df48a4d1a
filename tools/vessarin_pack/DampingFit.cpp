/*
 * Finds the shelf law whose damped delay line comes closest to the wanted decay times. fit()
 * searches a grid of k, p and q, and error() scores each candidate by building a Shelf for every
 * corner and ratio and comparing the resulting decay with targetRatio at 25 frequencies. The only
 * shared state is a constant table of frequency points, built once, so several fits can run at the
 * same time, as Meta.cpp does.
 */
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

/** A first-order shelf of linear gain g at DC (low) or at Nyquist (high), half of it in dB at fc. */
struct Shelf
{
    double b0 = 1, b1 = 0, a1 = 0;

    Shelf (bool low, double fc, double g)
    {
        // At unity gain the default coefficients stay, and the shelf passes everything unchanged.
        if (std::abs (g - 1.0) < 1e-12)
            return;
        // The corner is held below half the sample rate, where tan would blow up; a law with large
        // k or q can push it there. The root s sets the gain at the corner: g = 0.25 gives 0.5 at
        // fc.
        const double K = std::tan (pi * std::min (fc, 0.49 * fs) / fs), s = std::sqrt (g);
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
    }

    // z stands for a delay of one sample, e^(-jw), which is why the points in error() have
    // negative angles.
    double magnitude (std::complex<double> z) const { return std::abs ((b0 + b1 * z) / (1.0 + a1 * z)); }
};

constexpr int frequencyCount = 25;

double frequencyAt (int i) { return 40.0 * std::pow (2.0, i * 0.35); }   // 40 Hz .. about 13 kHz

// The share is one half at the corner, so r = 0.5 asks for a ratio of 0.75 there.
double targetRatio (bool low, double r, double fc, double f)
{
    const double x = (f / fc) * (f / fc);
    const double share = low ? 1.0 / (1.0 + x) : x / (1.0 + x);
    return 1.0 + (r - 1.0) * share;
}

/** RMS natural-log error between the decay-time ratio of the damped line and the target. */
double error (bool low, const ShelfLaw& law, const std::vector<double>& ratios)
{
    static const auto zs = []
    {
        std::vector<std::complex<double>> z;
        for (int i = 0; i < frequencyCount; ++i)
            z.push_back (std::polar (1.0, -2.0 * pi * frequencyAt (i) / fs));
        return z;
    }();
    const double corners[2][4] = { { 100, 250, 500, 1000 }, { 1000, 2008, 4000, 8000 } };
    // Gain of one pass that loses 60 dB in t60: 3449 samples of 96000 make about -2.16 dB.
    const double gain = std::pow (10.0, -3.0 * lineSamples / (t60 * fs));
    double sum = 0;
    int n = 0;
    for (double fc : corners[low ? 0 : 1])
        for (double r : ratios)
        {
            // g is the pass gain for a decay time of t60 * r^p. The line already applies gain, so
            // the shelf supplies only g / gain: for r = 0.5 and p = 1 that is another -2.16 dB.
            const double g = std::pow (10.0, -3.0 * lineSamples / (t60 * fs * std::pow (r, law.p)));
            const Shelf shelf (low, fc * std::pow (r, law.q) * law.k, g / gain);
            for (int i = 0; i < frequencyCount; ++i)
            {
                // Decay time is inversely proportional to the log of the pass gain, so -2.16 dB
                // over -4.31 dB gives a ratio of 0.5.
                const double predicted = std::log (gain) / std::log (std::max (1e-30, gain * shelf.magnitude (zs[(size_t) i])));
                const double e = std::log (predicted) - std::log (targetRatio (low, r, fc, frequencyAt (i)));
                sum += e * e;
                ++n;
            }
        }
    // The ratios must not be empty, or n would be 0 here.
    return std::sqrt (sum / n);
}

ShelfLaw fit (bool low, const std::vector<double>& ratios, bool withQ)
{
    ShelfLaw best;
    best.rmsError = error (low, best, ratios);
    double step = 0.1;
    ShelfLaw centre = best;
    // The steps are 0.1, 0.02 and 0.004. The first round reaches 1.0 either side of the start; the
    // later ones reach six steps, 0.12 and 0.024, just over one step of the round before, so
    // neighbouring grid points are covered.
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
        // The centre moves only between rounds, so each round scans a fixed grid.
        centre = best;
    }
    return best;
}
} // namespace

ShelfLaw fitHighLaw (const std::vector<double>& ratios, bool withQ) { return fit (false, ratios, withQ); }
ShelfLaw fitLowLaw (const std::vector<double>& ratios) { return fit (true, ratios, true); }
} // namespace vessarin::pack
