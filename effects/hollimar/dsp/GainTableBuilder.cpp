/*
 * Builds tables that give gain reduction directly from the detector's reading. buildGainTable
 * subtracts each curve's reduction from its level, runs the resulting output level through
 * simulatedReading, and resamples the pairs of reading and reduction onto an even grid. Both
 * intermediate lists are made strictly rising before the next step uses them.
 */
#include "effects/hollimar/dsp/GainCurves.h"
#include "effects/hollimar/dsp/RateTables.h"

#include <cmath>
#include <vector>

namespace hollimar
{
namespace
{
constexpr double strictStep = 1e-9;

// Works forward from entries already raised, so 5, 5, 5 becomes 5, 5 + 1e-9, 5 + 2e-9. The
// interpolation in buildGainTable divides by the gaps between neighbours, which must not be zero.
void makeStrictlyIncreasing (std::vector<double>& v)
{
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] <= v[i - 1])
            v[i] = v[i - 1] + strictStep;
}

// The detector's mean reading (dB) over the last 50 ms of 250 ms of a 1 kHz sine at a level.
double simulatedReading (double sampleRate, double levelDb)
{
    const auto total = (long) (0.25 * sampleRate);
    const auto measured = (long) (0.05 * sampleRate);
    const auto amplitude = std::pow (10.0, levelDb / 20.0);
    const auto attack = 1.0 - std::exp (-1.0 / (sampleRate * detector::attackSeconds));
    const auto release = 1.0 - std::exp (-1.0 / (sampleRate * detector::releaseSeconds));
    const auto phaseStep = 6283.185307179586 / sampleRate;

    double previous = 0.0, p1 = 0.0, p2 = 0.0, envelope = 0.0, sum = 0.0;
    for (long n = 0; n < total; ++n)
    {
        const auto x = amplitude * std::sin ((double) n * phaseStep);
        // Two first-order all-pass filters shift the sine's phase but not its level, so the
        // largest of the three magnitudes ripples less than one rectified sine.
        p1 = detector::allPass1 * x + previous - detector::allPass1 * p1;
        p2 = detector::allPass2 * x + previous - detector::allPass2 * p2;
        previous = x;
        const auto level = std::max (std::abs (x), std::max (std::abs (p1), std::abs (p2)));
        envelope += (level - envelope) * (level > envelope ? attack : release);
        if (n >= total - measured)
            sum += 20.0 * std::log10 (envelope + 1e-15);
    }
    return sum / (double) measured;
}

} // namespace

GainTable buildGainTable (double sampleRate, int mode)
{
    constexpr int n = GainCurves::size;
    const auto& s = GainCurves::get().curves[mode == GainCurves::limit ? 1 : 0];

    std::vector<double> output ((size_t) n);
    for (int i = 0; i < n; ++i)
        output[(size_t) i] = GainCurves::levelOf (i) - s[(size_t) i];
    makeStrictlyIncreasing (output);

    std::vector<double> reading ((size_t) n);
    for (int i = 0; i < n; ++i)
        reading[(size_t) i] = simulatedReading (sampleRate, output[(size_t) i]);
    makeStrictlyIncreasing (reading);

    GainTable table;
    table.offset = reading.front();
    table.step = (reading.back() - reading.front()) / (double) (n - 1);
    int j = 0;
    for (int k = 0; k < n; ++k)
    {
        const auto d = table.offset + (double) k * table.step;
        double value;
        if (d <= reading.front())
            value = s.front();
        else if (d >= reading.back())
            value = s.back();
        else
        {
            // d rises with k, so j carries on from the previous entry; the n - 2 bound keeps j + 1
            // inside the list.
            while (j < n - 2 && d >= reading[(size_t) j + 1])
                ++j;
            value = s[(size_t) j] + (s[(size_t) j + 1] - s[(size_t) j]) * (d - reading[(size_t) j])
                                        / (reading[(size_t) j + 1] - reading[(size_t) j]);
        }
        table.values[(size_t) k] = value;
    }
    return table;
}

} // namespace hollimar
