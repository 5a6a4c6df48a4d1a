/*
 * Computes four impulse responses from a fitted tap structure in the pack. Taps and their decaying
 * echo trains are placed as two-component vectors in four stage buffers, grouped by the filters
 * they need. Three stages are filtered in place, all four are summed, and turned copies of the
 * last stage are subtracted. The two summed components are then handed over to be spread to the
 * four left and right paths.
 */
#include "effects/vessarin/dsp/ResonantTaps.h"

#include "effects/vessarin/dsp/DesignHelpers.h"
#include "effects/vessarin/dsp/MetaAccess.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vessarin::dsp
{
namespace
{
using Pair = std::array<double, 2>;
using Matrix = std::array<Pair, 2>;

// Missing entries read as 0, so a short or absent array still gives a full pair.
Pair pairOf (const juce::var& value)
{
    const auto v = readNumberArray (value);
    return { v.size() > 0 ? v[0] : 0.0, v.size() > 1 ? v[1] : 0.0 };
}

Matrix matrixOf (const juce::var& value)
{
    return { pairOf (metaElement (value, 0)), pairOf (metaElement (value, 1)) };
}

Pair applyMatrix (const Matrix& m, const Pair& e)
{
    return { m[0][0] * e[0] + m[0][1] * e[1], m[1][0] * e[0] + m[1][1] * e[1] };
}

Matrix multiply (const Matrix& a, const Matrix& b)
{
    Matrix r {};
    for (size_t i = 0; i < 2; ++i)
        for (size_t j = 0; j < 2; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j];
    return r;
}

/** The pair interpolated per component over a table of pairs on a log-frequency grid. */
Pair interpolatePair (double logFreq, const std::vector<double>& logGrid, const juce::var& rows)
{
    std::vector<double> cs, ps;
    // One row is read per grid point, so both columns match the grid's length; a missing row
    // counts as 0, 0.
    for (size_t i = 0; i < logGrid.size(); ++i)
    {
        const auto row = pairOf (metaElement (rows, (int) i));
        cs.push_back (row[0]);
        ps.push_back (row[1]);
    }
    return { interpolate (logFreq, logGrid, cs), interpolate (logFreq, logGrid, ps) };
}

// Gain for a constant input: the echoes c, c * p, c * p^2 and so on sum to c / (1 - p), plus 1 for
// the direct signal. For c = 0.1 and p = 0.9 that is 2. p must not be 1.
double dcGain (const Pair& filter)
{
    return filter[0] / (1.0 - filter[1]) + 1.0;
}
} // namespace

// Adds a decaying one-pole tail to each component, in place. The coefficients are for 48 kHz: the
// power keeps the decay per second, and scaledC keeps c / (1 - p) and so the DC gain. At 96 kHz, p
// = 0.81 becomes q = 0.9 and c = 0.19 becomes 0.1; both ratios are 1. p must not be 1.
void resonanceFilter (double sampleRate, ResonantStage& stage, double c, double p, double gain)
{
    const auto q = std::pow (p, 48000.0 / sampleRate);
    const auto scaledC = c * (1.0 - q) / (1.0 - p);
    for (auto* component : { &stage.x, &stage.y })
    {
        double u = 0.0, previous = 0.0;
        for (auto& v : *component)
        {
            u = u * q + previous;
            // The running sum dies away over the long silent stretches; held at zero before it
            // turns denormal (build threads run without flush-to-zero).
            if (std::abs (u) < 1.0e-200)
                u = 0.0;
            // The input is saved before it is overwritten, because the tail must be fed by the
            // unfiltered sample, one sample late.
            previous = v;
            v = (v + scaledC * u) * gain;
        }
    }
}

void buildResonantTaps (double size, double time, double trebleFreqHz, double sampleRate, int length,
                        std::vector<double>& leftToLeft, std::vector<double>& leftToRight,
                        std::vector<double>& rightToLeft, std::vector<double>& rightToRight, const DataPack& pack)
{
    const auto reso = metaMember (pack.meta, "reso");
    const auto structure = metaMember (reso, "structure");
    const auto ref = metaNumber (metaMember (structure, "ref"));
    const auto a = matrixOf (metaMember (structure, "A"));
    const auto u0 = pairOf (metaMember (structure, "u0"));
    const auto dA = pairOf (metaMember (structure, "dA"));
    const auto wA = pairOf (metaMember (structure, "wA"));
    const auto gains = readNumberArray (metaMember (structure, "g"));
    const auto kinds = readNumberArray (metaMember (structure, "kind"));

    // Decay per comb period (1.5 ms) at the set time and at the 2.4 s the matrix was fitted at.
    const auto lambda = std::pow (10.0, -0.0045 / time);
    // 0.0045 / 2.4 = 0.001875, so at 2.4 s lambda equals mu, m equals the stored matrix and r is
    // 1. A longer time slows the echoes' decay and makes r smaller than 1.
    const auto mu = std::pow (10.0, -0.001875);
    Matrix m {};
    for (size_t i = 0; i < 2; ++i)
        for (size_t j = 0; j < 2; ++j)
            m[i][j] = a[i][j] * lambda / mu;
    const auto r = mu / lambda;

    const auto n = (size_t) std::max (0, length);
    // 72 samples at 48 kHz; 66.15 rounds to 66 at 44.1 kHz.
    const auto period = (int64_t) std::nearbyint (sampleRate * 1.5 / 1000.0);
    const auto lateDelay = (int64_t) std::nearbyint (sampleRate * metaNumber (metaMember (reso, "LATE_D48")) / 48000.0);

    const auto spacingTable = metaMember (reso, "P_TAB");
    const auto spacingMs = interpolate (size, readNumberArray (metaElement (spacingTable, 0)), readNumberArray (metaElement (spacingTable, 1)));

    std::array<ResonantStage, 4> stages;
    for (auto& s : stages)
    {
        s.x.assign (n, 0.0);
        s.y.assign (n, 0.0);
    }

    // Adds rather than sets, so taps that meet on one sample sum up; positions outside the buffer
    // are dropped.
    const auto add = [n] (ResonantStage& s, int64_t position, const Pair& v)
    {
        if (position >= 0 && (uint64_t) position < n)
        {
            s.x[(size_t) position] += v[0];
            s.y[(size_t) position] += v[1];
        }
    };
    const auto echoTrain = [&] (ResonantStage& s, int64_t position, Pair e)
    {
        // A period of 0 (absurd rates) would pile every echo on the tap: no train then.
        if (period <= 0)
            return;
        // The first echo comes one period after the tap and is not yet multiplied by m. The train
        // ends after 40 echoes, at the buffer's end, or once both components are at most 1e-9.
        for (int k = 1; k <= 40; ++k)
        {
            const auto at = position + k * period;
            if (at >= (int64_t) n || (std::abs (e[0]) <= 1.0e-9 && std::abs (e[1]) <= 1.0e-9))
                break;
            add (s, at, e);
            e = applyMatrix (m, e);
        }
    };

    const auto tap0 = pairOf (metaPath (reso, { "tails", "tap0", "LL_LR" }));
    add (stages[0], 0, { tap0[0] * r, tap0[1] * r });
    echoTrain (stages[0], 0, { u0[0] * ref, u0[1] * ref });

    const auto oneSample = (int64_t) std::nearbyint (sampleRate / 48000.0);
    for (size_t i = 0; i < gains.size(); ++i)
    {
        const auto h = (int64_t) i + 1;
        // The small offset keeps a product that should be whole from being floored one sample too
        // low by rounding. A result that is not finite is skipped, as it cannot be cast to an
        // integer.
        const auto start = std::floor ((double) h * spacingMs * sampleRate / 1000.0 + 1.0e-9);
        if (! std::isfinite (start))
            continue;
        // At 48 kHz with 10 ms spacing, tap 3 lands on 1440 + 1 and tap 11 on 5280 - 1.
        const auto v = (int64_t) start + (h <= 10 ? oneSample : -oneSample);
        // The stage decides the filtering: taps 1 to 4 stay dry, 5 to 9 get the first filter, 10
        // and later get both. From 11 on they also feed the late subtraction.
        auto& stage = stages[h <= 4 ? 0 : h <= 9 ? 1 : h == 10 ? 2 : 3];
        const auto direct = h <= 10 ? r : r * r;
        const auto echo = h <= 10 ? 1.0 : r;
        const auto turned = i < kinds.size() && kinds[i] > 0.5;
        // A turned tap is rotated by a quarter: (1, 0) becomes (0, 1).
        const Pair d = turned ? Pair { -dA[1], dA[0] } : dA;
        const Pair w = turned ? Pair { -wA[1], wA[0] } : wA;
        const auto g = gains[i] * ref;
        if (v >= (int64_t) n)
            continue;
        add (stage, v, { d[0] * g * direct, d[1] * g * direct });
        echoTrain (stage, v, { w[0] * g * echo, w[1] * g * echo });
    }

    const auto tails = metaMember (reso, "tails");
    auto fa = pairOf (metaMember (tails, "Fa"));
    auto fb = pairOf (metaMember (tails, "Fb"));
    auto ga = 1.0, gb = 1.0;
    if (std::abs (trebleFreqHz - 2008.0) > 1.0e-6)
    {
        const auto table = metaMember (reso, "RESO_FAFB");
        auto grid = readNumberArray (metaMember (table, "hf"));
        for (auto& f : grid)
            f = std::log (f);
        // The grid was turned into logarithms above, so the frequency must be too. The clamp keeps
        // it between 1 and 16 kHz.
        const auto g = std::log (std::clamp (trebleFreqHz, 1000.0, 16000.0));
        const auto newFa = interpolatePair (g, grid, metaMember (table, "Fa"));
        const auto newFb = interpolatePair (g, grid, metaMember (table, "Fb"));
        // The refitted filters keep the DC gain of the reference ones.
        ga = dcGain (fa) / dcGain (newFa);
        gb = dcGain (fb) / dcGain (newFb);
        fa = newFa;
        fb = newFb;
    }

    // Each call filters in place, so two calls on one stage chain the two filters and multiply
    // their gains.
    resonanceFilter (sampleRate, stages[1], fa[0], fa[1], ga);
    resonanceFilter (sampleRate, stages[2], fa[0], fa[1], ga);
    resonanceFilter (sampleRate, stages[2], fb[0], fb[1], gb);
    resonanceFilter (sampleRate, stages[3], fa[0], fa[1], ga);
    resonanceFilter (sampleRate, stages[3], fb[0], fb[1], gb);

    std::vector<double> tx (n, 0.0), ty (n, 0.0);
    for (const auto& s : stages)
        for (size_t k = 0; k < n; ++k)
        {
            tx[k] += s.x[k];
            ty[k] += s.y[k];
        }

    // Rotated copies of the late taps, each a late delay further on, are taken away.
    Matrix rotation { Pair { 1.0, 0.0 }, Pair { 0.0, 1.0 } };
    // Without the test for a positive delay, the copies would land on the taps themselves.
    for (int64_t i = 1; i <= 60 && lateDelay > 0; ++i)
    {
        // After i steps this is m to the power i, so copy i is turned and decayed i times.
        rotation = multiply (m, rotation);
        const auto offset = i * lateDelay;
        if (offset >= (int64_t) n)
            break;
        // Copies are taken from the stage buffer, not from the running sum, so subtracted copies
        // are never copied again. With a delay of 100, a late tap at 50 is taken away at 150, 250
        // and so on.
        const auto& late = stages[3];
        for (size_t k = 0; k + (size_t) offset < n; ++k)
        {
            const auto v = applyMatrix (rotation, { late.x[k], late.y[k] });
            tx[k + (size_t) offset] -= 2.0 * v[0];
            ty[k + (size_t) offset] -= 2.0 * v[1];
        }
    }

    setMirroredResponses (std::move (tx), std::move (ty), leftToLeft, leftToRight, rightToLeft, rightToRight);
}
} // namespace vessarin::dsp
