#include "effects/merrowk/dsp/GainCell.h"

#include <algorithm>
#include <cmath>

namespace merrowk::dsp
{
namespace
{
// Colouration constants per revision, with the blend's dB limits also as linear peak levels so
// the blend needs a logarithm only between them.
struct Colour
{
    double blendStartDb, blendEndDb;
    double negativeLimit, positiveLimit;
    double evenGain, oddGain;
    double kneeExponent;
    double blendStartLinear, blendEndLinear;
    double inverseNegativeLimit, inversePositiveLimit;
};

Colour makeColour (double start, double end, double negative, double positive, double even, double odd,
                   double knee) noexcept
{
    return { start, end, negative, positive, even, odd, knee, std::pow (10.0, start / 20.0) - 1e-30,
             std::pow (10.0, end / 20.0) - 1e-30, 1.0 / negative, 1.0 / positive };
}

const Colour colours[2] {
    makeColour (-0.4, 5.051645057189397, 0.6303883903413486, 5.975689413946666, 0.04321580066871535,
                0.04352801253471311, 8.707780590445477),
    makeColour (-0.4, 9.0, 0.65, 6.0, 0.0448, 0.0467, 8.0),
};

constexpr double tiny = 1e-30;
constexpr double fastShare = 0.29613433172622283;
constexpr double slowShare = 0.7038656682737772;
constexpr double relaxationWeight = 0.3830987211438458;
constexpr double relaxationNorm = 1.383098721143846;
constexpr double attackDiffExponent = 0.6189307314052839;
constexpr double attackLevelExponent = -0.7024769618491206;
constexpr double decibelsToLog = 0.11512925464970229; // ln(10) / 20
constexpr double logToDecibels = 8.685889638065037;   // 20 / ln(10): glibc's log is much faster than its log10

inline double flushed (double x) noexcept { return std::abs (x) < tiny ? 0.0 : x; }

// N / (1 + (|N| / D)^e)^(1/e): a knee of exponent e towards the limit D, for a knee that is not
// 8 (the Early unit's): p = z^e through one logarithm and one exponential, and the root as
// exp(-log1p(p) / e), cheaper than two calls of pow; below p = 1e-6 the root's series 1 - p/e
// is exact to double precision.
inline double softClip (double x, const Colour& c) noexcept
{
    const auto z = std::abs (x) * (x < 0.0 ? c.inverseNegativeLimit : c.inversePositiveLimit);
    if (z < 1e-4) // z^e below 1e-32: the clip is the identity to double precision
        return x;
    const auto p = std::exp (c.kneeExponent * std::log (z));
    if (p < 1e-6)
        return x * (1.0 - p / c.kneeExponent);
    return x * std::exp (-std::log1p (p) / c.kneeExponent);
}
} // namespace

void GainCell::setModel (int newRatio, int newRevision, bool newCompression) noexcept
{
    ratio = std::clamp (newRatio, 0, Curves::numRatios - 1);
    revision = std::clamp (newRevision, 0, 1);
    compression = newCompression;
    curve = &Curves::get().gainReduction[(size_t) Curves::gainReductionIndex (revision, ratio)];
    offset = Curves::offset (revision, ratio);
}

void GainCell::clear() noexcept
{
    fast = reservoir = slow = attackIncrement = 0.0;
    for (int j = 0; j < 2; ++j)
        lowpassState[j] = highpassState[j] = dcState[j] = bumpState1[j] = bumpState2[j] = squareHighpassState[j]
            = peakFollower[j] = 0.0;
    gainReduction = 0.0;
}

void GainCell::process (const double* input, int n, double inputGain, const Ballistics& ballistics,
                        const FilterSet& filters, double* output) noexcept
{
    double staged[2] {}, filtered[2] {};
    for (int j = 0; j < n; ++j)
    {
        const auto x = input[j];
        const auto v = filters.lowpassA * x + lowpassState[j];
        lowpassState[j] = flushed (filters.lowpassA * x - filters.lowpassC * v);
        staged[j] = x * inputGain;
        filtered[j] = v * inputGain;
    }

    // The gain comes from the stores as the previous frame left them.
    double g = 1.0;
    gainReduction = 0.0;
    if (compression)
    {
        const auto level = fastShare * fast + slowShare * slow;
        if (level > 0.0)
        {
            const auto position = 4.0 * (logToDecibels * std::log (level + offset) + 40.0);
            gainReduction = std::max (0.0, Curves::gainReductionAt (*curve, position));
            g = std::exp (-gainReduction * decibelsToLog);
        }

        double peak = 0.0;
        for (int j = 0; j < n; ++j)
            peak = std::max (peak, std::abs (g * staged[j]));

        const auto s = slow;
        slow = ballistics.m11 * s + ballistics.m12 * reservoir;
        reservoir = ballistics.m21 * s + ballistics.m22 * reservoir;

        const auto rel = peak - offset;

        const auto h = (relaxationWeight * fast + slow) / relaxationNorm;
        fast = h + (fast - h) * filters.relaxation;
        slow = h + (slow - h) * filters.relaxation;

        const auto diff = rel - fast;
        double w = 0.0;
        if (diff > 0.0)
        {
            // The charge grows with the overshoot and shrinks with the level already reached; as
            // the level tends to 0 the factor grows without bound, so the whole overshoot is taken.
            w = rel > 0.0 ? std::min (diff, diff * ballistics.attackStep
                                                 * std::exp (attackDiffExponent * std::log (diff / 0.1)
                                                             + attackLevelExponent * std::log (rel / 0.1)))
                          : diff;
        }
        attackIncrement += (w - attackIncrement) * ballistics.attackSmoothing;
        if (attackIncrement > 0.0)
            fast += attackIncrement;

        fast = flushed (fast);
        reservoir = flushed (reservoir);
        slow = flushed (slow);
        attackIncrement = flushed (attackIncrement);
    }
    else
    {
        fast = reservoir = slow = attackIncrement = 0.0;
    }

    // Colouration. Both channels run side by side (a silent second channel of a mono frame stays
    // exactly 0), in branch-free steps the compiler pairs into two-lane vector instructions.
    const auto r = revision;
    const auto& c = colours[r];
    const auto hpK = filters.highpassK[r], hpP = filters.highpassP[r];
    const auto sqK = filters.squareHighpassK[r], sqP = filters.squareHighpassP[r];
    const auto release = filters.peakRelease[r];
    if (n < 2)
        filtered[1] = 0.0;

    double u[2], a[2], b[2], magnitude[2], beta[2], shaped[2], y[2];
    for (int j = 0; j < 2; ++j)
    {
        u[j] = g * filtered[j];
        a[j] = hpK * u[j] + highpassState[j];
        highpassState[j] = flushed (-hpK * u[j] - hpP * a[j]);
        const auto u2 = u[j] * u[j];
        b[j] = sqK * u2 + squareHighpassState[j];
        squareHighpassState[j] = flushed (-sqK * u2 - sqP * b[j]);
        magnitude[j] = std::abs (u[j]);
        const auto decayed = release * peakFollower[j];
        peakFollower[j] = magnitude[j] > decayed ? magnitude[j] : flushed (decayed);
    }

    // The blend between the two even-order sources needs a logarithm only between its limits.
    for (int j = 0; j < 2; ++j)
    {
        const auto follower = peakFollower[j];
        beta[j] = 0.0;
        if (follower >= c.blendEndLinear)
            beta[j] = 1.0;
        else if (follower > c.blendStartLinear)
            beta[j] = std::clamp ((logToDecibels * std::log (follower + tiny) - c.blendStartDb) / (c.blendEndDb - c.blendStartDb),
                                  0.0, 1.0);
    }

    for (int j = 0; j < 2; ++j)
        shaped[j] = u[j] + c.oddGain * u[j] * magnitude[j] + c.evenGain * ((1.0 - beta[j]) * a[j] * a[j] + beta[j] * b[j]);

    if (c.kneeExponent == 8.0)
    {
        // (1 + z^8)^(-1/8) by three squarings and three square roots, exact for the Late knee;
        // below z^8 = 1e-6 its series 1 - z^8/8 is exact to double precision (next term 7e-14).
        for (int j = 0; j < 2; ++j)
        {
            const auto inverseLimit = shaped[j] < 0.0 ? c.inverseNegativeLimit : c.inversePositiveLimit;
            const auto z = shaped[j] * inverseLimit;
            const auto z2 = z * z;
            const auto z4 = z2 * z2;
            const auto p = z4 * z4;
            y[j] = p < 1e-6 ? shaped[j] * (1.0 - 0.125 * p) : shaped[j] / std::sqrt (std::sqrt (std::sqrt (1.0 + p)));
        }
    }
    else
    {
        for (int j = 0; j < n; ++j)
            y[j] = softClip (shaped[j], c);
        if (n < 2)
            y[1] = 0.0;
    }

    double out[2];
    for (int j = 0; j < 2; ++j)
    {
        const auto z = y[j] + dcState[j];
        dcState[j] = flushed (0.99995 * z - y[j]);
        out[j] = filters.bumpB0 * z + bumpState1[j];
        bumpState1[j] = flushed (filters.bumpB1 * z - filters.bumpA1 * out[j] + bumpState2[j]);
        bumpState2[j] = flushed (filters.bumpB2 * z - filters.bumpA2 * out[j]);
    }
    for (int j = 0; j < n; ++j)
        output[j] = out[j];
}
} // namespace merrowk::dsp
