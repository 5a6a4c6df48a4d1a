/*
 * Designs nine-tap linear-phase filters by windowed sinc and keeps them as floats in one table,
 * built once on the first call of filterTable. makeTable runs designFilter for each rate class,
 * type and 100 Hz corner step; rateClassOf picks the class for a given sample rate.
 */
#include "effects/sabrenne/dsp/FilterTable.h"

#include <algorithm>
#include <cmath>

namespace sabrenne::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;

double besselI0 (double x)
{
    // The power series of the modified Bessel function of the first kind, order 0.
    double sum = 1.0;
    double term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 64; ++k)
    {
        // Term k is q^k / (k!)^2, built from the term before it.
        term *= q / ((double) k * (double) k);
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

std::array<float, filterTableSize> makeTable()
{
    std::array<float, filterTableSize> table {};
    for (int rateClass = 0; rateClass < numRateClasses; ++rateClass)
        for (int type = 0; type < 2; ++type)
            for (int k = 0; k < filterCorners; ++k)
            {
                const auto taps = designFilter (type, (k + 1) * 100.0, classRates[(size_t) rateClass]);
                // Class 1, type 1, k = 9 (1000 Hz) starts at 2000 + 1000 + 45 = 3045.
                // Engine::update computes the same row, so the two must change together.
                const int row = rateClass * 2000 + type * 1000 + k * 5;
                // The taps are symmetric about index 4, so five are enough; the engine mirrors the
                // rest.
                for (int j = 0; j < 5; ++j)
                    table[(size_t) (row + j)] = (float) taps[(size_t) j];
            }
    return table;
}

// Touched once at load time, so the first engine never designs the table itself.
[[maybe_unused]] const auto& tableAtLoad = filterTable();
} // namespace

std::array<double, 9> filterWindow()
{
    constexpr double beta = 4.0;
    std::array<double, 9> window {};
    const double norm = besselI0 (beta);
    for (int n = 0; n < 9; ++n)
    {
        const double x = (n - 4) / 4.0;
        window[(size_t) n] = besselI0 (beta * std::sqrt (std::max (0.0, 1.0 - x * x))) / norm;
    }
    return window;
}

std::array<double, 9> designFilter (int type, double cornerHz, double sampleRate)
{
    const auto window = filterWindow();
    const double f = cornerHz / sampleRate;
    std::array<double, 9> sinc {};
    for (int n = 0; n < 9; ++n)
    {
        const int m = n - 4;
        // The centre tap takes the sinc's limit, since the quotient would be 0 / 0.
        const double ideal = m == 0 ? 2.0 * f : std::sin (2.0 * pi * f * m) / (pi * m);
        sinc[(size_t) n] = window[(size_t) n] * ideal;
    }

    std::array<double, 9> taps {};
    // A non-zero type is the low-pass, scaled to unity gain at DC.
    if (type != 0)
    {
        double dc = 0.0;
        for (const auto h : sinc)
            dc += h;
        for (size_t n = 0; n < 9; ++n)
            taps[n] = sinc[n] / dc;
        return taps;
    }

    double nyquist = 0.0;
    for (int n = 0; n < 9; ++n)
    {
        // A windowed unit impulse minus the low-pass leaves the high-pass.
        taps[(size_t) n] = (n == 4 ? window[4] : 0.0) - sinc[(size_t) n];
        // The alternating sum is the gain at Nyquist, which the division below brings to 1.
        nyquist += (n % 2 == 0 ? 1.0 : -1.0) * taps[(size_t) n];
    }
    for (auto& h : taps)
        h /= nyquist;
    return taps;
}

const std::array<float, filterTableSize>& filterTable()
{
    static const auto table = makeTable();
    return table;
}

int rateClassOf (double sampleRate) noexcept
{
    int best = 0;
    // Log distance compares ratios: half and double a class rate are equally far. Ties keep the
    // lower index.
    double bestDistance = std::abs (std::log (sampleRate / classRates[0]));
    for (int i = 1; i < numRateClasses; ++i)
    {
        const double distance = std::abs (std::log (sampleRate / classRates[(size_t) i]));
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace sabrenne::dsp
