#include "effects/tavrik/dsp/GainComputer.h"

#include <algorithm>
#include <cmath>

namespace tavrik::dsp
{
// Depth grid (dB) of the release curves.
static constexpr std::array<double, 10> depthGrid { 0, 1, 2, 3, 4.5, 6, 9, 12, 18, 24 };

// The Electro scale's last point (360 at 24 dB) is kept as measured: only the deepest gain
// changes reach it.
const ReleaseCurve electroScale { 0.010493246159435709, 0.01858148461781427, 0.30182502980591097, 0.46581310550894905,
                                  0.5807509768450865,   0.9954193297175133,  0.9255588734261395,  0.799308048101076,
                                  1.9711351689037735,   360.26772818191745 };
const ReleaseCurve electroOffset { 57.4284977577142,  51.13102094070468, 48.58217830622246, 63.33100926152006,
                                   52.02290451372268, 67.72671203316106, 64.58514245310906, 56.647831436849984,
                                   134.0582932296925, 1.7747002739797608 };
const ReleaseCurve optoScale { 0.6925954895561243, 1.2314971631156528,     1.562669358666795,     1.147189584896787,
                               0.8490462940603875, 0.5606814774994813,     1.3702063107575958e-06, 6.660972089071226e-07,
                               1.996313684191709e-11, 191.41232586099056 };
const ReleaseCurve optoOffset { 120.92695252015858, 78.33347547892205,  76.24580229495247,  100.12521283062323,
                                81.86023883474891,  81.18315576792975,  117.51845833469864, 36.801002322260004,
                                0.2192370473649513, 552.7325053865787 };

// Release rates per millisecond: rho = 1 / (a R) + b for a release setting R (ms).
static constexpr double manualReleaseA = 0.1841417208853402, manualReleaseB = 0.029347929866483335;
static constexpr double autoReleaseA = 0.09390395809732739, autoReleaseB = 0.3140454017860139;
// Opto: a band that was deeper recently releases faster, by this factor per dB of difference.
static constexpr double optoMemoryRate = 0.09722397855043362;

namespace
{
/** Where a depth falls on the depth grid: the segment's upper index (0 below, 10 above) and the
    fraction along it. */
struct DepthPoint
{
    std::size_t upper;
    double fraction;
};

DepthPoint locateDepth (double x) noexcept
{
    if (! (x > 0))
        return { 0, 0 };
    for (std::size_t i = 1; i < depthGrid.size(); ++i)
        if (depthGrid[i] >= x)
            return { i, (x - depthGrid[i - 1]) / (depthGrid[i] - depthGrid[i - 1]) };
    return { depthGrid.size(), 0 };
}

double readCurve (const DepthPoint& at, const ReleaseCurve& v) noexcept
{
    if (at.upper == 0)
        return v[0];
    if (at.upper >= v.size())
        return v.back();
    return v[at.upper - 1] + (v[at.upper] - v[at.upper - 1]) * at.fraction;
}
} // namespace

double releaseCurve (double x, const ReleaseCurve& v) noexcept
{
    return readCurve (locateDepth (x), v);
}

double timeCoefficient (double ms, double sampleRate) noexcept
{
    return 1.0 - std::exp (-1000.0 / (ms * sampleRate));
}

void computeBallistics (GainComputerBand& band, double attackMs, double releaseMs, int releaseMode, double sampleRate) noexcept
{
    band.attackCoefficient = timeCoefficient (attackMs, sampleRate);
    const double rho = releaseMode == 1 ? 1.0 / (manualReleaseA * releaseMs) + manualReleaseB
                                        : 1.0 / (autoReleaseA * releaseMs) + autoReleaseB;
    band.releaseCoefficient = 1.0 - std::exp (-1000.0 * rho / sampleRate);
    band.releaseMs = releaseMs;
}

double staticGain (const GainComputerBand& band, double peak, double knee) noexcept
{
    const double e = std::max (peak, 1e-12) * band.thresholdScale;
    const double f = (1.0 + e * band.rangeRoot) / (1.0 + e / band.rangeRoot);
    if (knee <= 1e-6)
        return f;

    // G = range * table + 20 log10 F, applied as F * 10^(range * table / 20): one exponential
    // in place of a logarithm and a power per sample.
    const double y = 20.0 * std::log10 (e);
    const double correction = band.range * band.cell.interpolate (y);
    if (y < -40.0)
    {
        // Far below the threshold a correction that would turn the gain change against the
        // range's direction is dropped: no change at all.
        const double g = correction + 20.0 * std::log10 (f);
        const auto sign = [] (double v) { return (v > 0) - (v < 0); };
        if (sign (g) != sign (band.range))
            return 1.0;
    }
    return f * std::exp (correction * (std::log (10.0) / 20.0));
}

double gainFactor (GainComputerBand& band, double peak, const GainComputerContext& context) noexcept
{
    if (std::abs (band.range) < 1e-9)
        return 1.0;
    const double f = staticGain (band, peak, context.knee);
    const double d = band.rangeLinear - 1.0;
    if (std::abs (d) < 1e-12)
        return 1.0;

    const double amount = (f - 1.0) / d;
    band.fast += (amount - band.fast) * (amount > band.fast ? band.attackCoefficient : band.releaseCoefficient);

    const double depth = std::abs (20.0 * std::log10 (std::max (1e-9, 1.0 + d * band.slow)));
    if (band.fast > band.slow)
    {
        band.slow += (band.fast - band.slow) * context.slowRise;
    }
    else
    {
        const bool opto = context.behavior == 1;
        const auto at = locateDepth (depth);
        double ms = readCurve (at, opto ? optoScale : electroScale) * band.releaseMs + readCurve (at, opto ? optoOffset : electroOffset);
        if (opto && band.depthMemory > depth)
            ms *= std::exp (-optoMemoryRate * (band.depthMemory - depth));
        band.slow += (band.fast - band.slow) * timeCoefficient (std::max (ms, 0.05), context.sampleRate);
    }

    if (depth > band.depthMemory)
        band.depthMemory = depth;
    else
        band.depthMemory += (depth - band.depthMemory) * context.depthFall;

    return 1.0 + d * std::max (band.fast, band.slow);
}
} // namespace tavrik::dsp
