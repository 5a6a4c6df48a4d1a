#include "effects/merrowk/dsp/GainCell.h"

#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/FastMath.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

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
    double identityBelow; // z where z^e reaches 1e-10
};

Colour makeColour (double start, double end, double negative, double positive, double even, double odd,
                   double knee) noexcept
{
    return { start, end, negative, positive, even, odd, knee, std::pow (10.0, start / 20.0) - 1e-30,
             std::pow (10.0, end / 20.0) - 1e-30, 1.0 / negative, 1.0 / positive, std::pow (1e-10, 1.0 / knee) };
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
// attackDiffExponent * ln(diff / 0.1) + attackLevelExponent * ln(rel / 0.1) with the 0.1s taken out.
constexpr double attackLogOffset = -(attackDiffExponent + attackLevelExponent) * -2.302585092994046;

inline double flushed (double x) noexcept { return std::abs (x) < tiny ? 0.0 : x; }

// Two doubles as one vector (GCC and Clang vector extensions): the two channels of the
// colouration run as its lanes. Comparisons give lane masks that select with ?:.
using Lanes = double __attribute__ ((vector_size (16)));

inline Lanes lanes (double x) noexcept { return Lanes { x, x }; }
inline Lanes load (const double* p) noexcept { return Lanes { p[0], p[1] }; }
inline void store (double* p, Lanes v) noexcept
{
    p[0] = v[0];
    p[1] = v[1];
}
inline Lanes absolute (Lanes x) noexcept { return x < lanes (0.0) ? -x : x; }
inline Lanes flushed (Lanes x) noexcept { return absolute (x) < lanes (tiny) ? lanes (0.0) : x; }
inline Lanes squareRoot (Lanes x) noexcept { return Lanes { std::sqrt (x[0]), std::sqrt (x[1]) }; }

// q^(-1/8) for q >= 1: a single-precision estimate (two square roots and the reciprocal square
// root estimate) refined by two Newton steps in double, t <- t (9 - q t^8) / 8, each squaring
// the error (4e-4, then 1e-6, then below 1e-11). Past 1e30 single precision overflows: the
// three double square roots there.
[[gnu::noinline, gnu::cold]] Lanes exactInverseEighthRoot (Lanes q) noexcept
{
    return lanes (1.0) / squareRoot (squareRoot (squareRoot (q)));
}

inline Lanes inverseEighthRoot (Lanes q) noexcept
{
    if (__builtin_expect (q[0] > 1e30 || q[1] > 1e30, 0))
        return exactInverseEighthRoot (q);
    const __m128 single = _mm_cvtpd_ps ((__m128d) q);
    Lanes t = (Lanes) _mm_cvtps_pd (_mm_rsqrt_ps (_mm_sqrt_ps (_mm_sqrt_ps (single))));
    for (int step = 0; step < 2; ++step)
    {
        const Lanes t2 = t * t;
        const Lanes t4 = t2 * t2;
        t = t * (lanes (9.0) - q * (t4 * t4)) * lanes (0.125);
    }
    return t;
}

// N / (1 + (|N| / D)^e)^(1/e): a knee of exponent e towards the limit D, for a knee that is not
// 8 (the Early unit's): p = z^e through one logarithm and one exponential, and the root as
// exp(-log(1 + p) / e), all in the quick inline forms; below p = 1e-6 the root's series 1 - p/e
// is exact to double precision.
[[gnu::always_inline]] inline double softClip (double x, const Colour& c) noexcept
{
    const auto z = std::abs (x) * (x < 0.0 ? c.inverseNegativeLimit : c.inversePositiveLimit);
    if (z < c.identityBelow) // z^e below 1e-10: the clip moves x by less than 2e-11 of itself
        return x;
    const auto p = qmfx::dsp::quickExp (c.kneeExponent * qmfx::dsp::quickLog (z));
    if (p < 1e-6)
        return x * (1.0 - p / c.kneeExponent);
    // From p = 1e-6 up, 1 + p keeps p to 1e-10 of itself: the root stays within 1e-15.
    return x * qmfx::dsp::quickExp (-qmfx::dsp::quickLog (1.0 + p) / c.kneeExponent);
}

// softClip for both channels: where both lanes reach the knee's full form, they share one pair of
// each quick exp and log (each lane the same bits as the one-lane form); otherwise lane by lane.
[[gnu::always_inline]] inline Lanes softClip (Lanes x, const Colour& c) noexcept
{
    using qmfx::dsp::Pair;
    const Lanes z = absolute (x) * (x < lanes (0.0) ? lanes (c.inverseNegativeLimit) : lanes (c.inversePositiveLimit));
    if (z[0] >= c.identityBelow && z[1] >= c.identityBelow)
    {
        const Pair knee (c.kneeExponent);
        const Pair p = qmfx::dsp::quickExp (knee * qmfx::dsp::quickLog (Pair (z[0], z[1])));
        if (p.first() >= 1e-6 && p.second() >= 1e-6)
        {
            const Pair root = qmfx::dsp::quickExp (-qmfx::dsp::quickLog (Pair (1.0) + p) / knee);
            return Lanes { x[0] * root.first(), x[1] * root.second() };
        }
    }
    return Lanes { softClip (x[0], c), softClip (x[1], c) };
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

namespace
{
// The feedback detector with its stores in registers: loaded from a cell, stepped frame by frame,
// written back with the stores flushed. The gain of a frame comes from the stores as the
// previous frame left them.
struct Detector
{
    const Ballistics& ballistics;
    const std::array<double, Curves::gainReductionSize>& curve;
    double offset, relaxation;
    double fast, reservoir, slow, attackIncrement;
    double gainReduction = 0.0;

    Detector (const GainCell& cell, const Ballistics& b, const FilterSet& filters,
              const std::array<double, Curves::gainReductionSize>& gainCurve, double levelOffset) noexcept
        : ballistics (b), curve (gainCurve), offset (levelOffset), relaxation (filters.relaxation), fast (cell.fast),
          reservoir (cell.reservoir), slow (cell.slow), attackIncrement (cell.attackIncrement)
    {
    }

    void flush() noexcept
    {
        fast = flushed (fast);
        reservoir = flushed (reservoir);
        slow = flushed (slow);
        attackIncrement = flushed (attackIncrement);
    }

    void saveTo (GainCell& cell) noexcept
    {
        flush();
        cell.fast = fast;
        cell.reservoir = reservoir;
        cell.slow = slow;
        cell.attackIncrement = attackIncrement;
        cell.gainReduction = gainReduction;
    }

    [[gnu::always_inline]] inline double step (const double* stagedFrame) noexcept
    {
        double g = 1.0;
        gainReduction = 0.0;
        const auto level = fastShare * fast + slowShare * slow;
        if (level > 0.0)
        {
            const auto position = 4.0 * (logToDecibels * qmfx::dsp::quickLog (level + offset) + 40.0);
            gainReduction = std::max (0.0, Curves::gainReductionAt (curve, position));
            g = qmfx::dsp::quickExp (-gainReduction * decibelsToLog);
        }

        const auto peak = g * std::max (std::abs (stagedFrame[0]), std::abs (stagedFrame[1]));

        const auto s = slow;
        slow = ballistics.m11 * s + ballistics.m12 * reservoir;
        reservoir = ballistics.m21 * s + ballistics.m22 * reservoir;

        const auto rel = peak - offset;

        const auto h = (relaxationWeight * fast + slow) * (1.0 / relaxationNorm);
        fast = h + (fast - h) * relaxation;
        slow = h + (slow - h) * relaxation;

        const auto diff = rel - fast;
        double w = 0.0;
        if (diff > 0.0)
        {
            // The charge grows with the overshoot and shrinks with the level already reached; as
            // the level tends to 0 the factor grows without bound, so the whole overshoot is taken.
            w = rel > 0.0 ? std::min (diff, diff * ballistics.attackStep
                                                 * qmfx::dsp::quickExp (attackDiffExponent * qmfx::dsp::quickLog (diff)
                                                                        + attackLevelExponent * qmfx::dsp::quickLog (rel)
                                                                        + attackLogOffset))
                          : diff;
        }
        attackIncrement += (w - attackIncrement) * ballistics.attackSmoothing;
        if (attackIncrement > 0.0)
            fast += attackIncrement;
        return g;
    }
};

// The colouration with its constants held in registers and its filter states as locals: both
// channels run as the two lanes of one vector (a silent second channel of a mono frame stays
// exactly 0); only the blend's logarithm and the Early knee go lane by lane.
struct Colouration
{
    const Colour& c;
    int n;
    Lanes hpK, hpP, sqK, sqP, peakRelease, oddGain, evenGain, inverseNegative, inversePositive;
    Lanes b0, b1, b2, a1, a2;
    double blendScale;
    Lanes highpass, squareHighpass, follower, dc, bump1, bump2;

    Colouration (const GainCell& cell, const FilterSet& filters, int channels) noexcept
        : c (colours[cell.revision]), n (channels), hpK (lanes (filters.highpassK[cell.revision])),
          hpP (lanes (filters.highpassP[cell.revision])), sqK (lanes (filters.squareHighpassK[cell.revision])),
          sqP (lanes (filters.squareHighpassP[cell.revision])), peakRelease (lanes (filters.peakRelease[cell.revision])),
          oddGain (lanes (c.oddGain)), evenGain (lanes (c.evenGain)), inverseNegative (lanes (c.inverseNegativeLimit)),
          inversePositive (lanes (c.inversePositiveLimit)), b0 (lanes (filters.bumpB0)), b1 (lanes (filters.bumpB1)),
          b2 (lanes (filters.bumpB2)), a1 (lanes (filters.bumpA1)), a2 (lanes (filters.bumpA2)),
          blendScale (1.0 / (c.blendEndDb - c.blendStartDb)), highpass (load (cell.highpassState)),
          squareHighpass (load (cell.squareHighpassState)), follower (load (cell.peakFollower)), dc (load (cell.dcState)),
          bump1 (load (cell.bumpState1)), bump2 (load (cell.bumpState2))
    {
    }

    void saveTo (GainCell& cell) noexcept
    {
        store (cell.highpassState, flushed (highpass));
        store (cell.squareHighpassState, flushed (squareHighpass));
        store (cell.peakFollower, flushed (follower));
        store (cell.dcState, flushed (dc));
        store (cell.bumpState1, flushed (bump1));
        store (cell.bumpState2, flushed (bump2));
    }

    [[gnu::always_inline]] inline Lanes step (double g, const double* filteredFrame) noexcept
    {
        const Lanes u = lanes (g) * load (filteredFrame);

        const Lanes a = hpK * u + highpass;
        highpass = -hpK * u - hpP * a;

        const Lanes u2 = u * u;
        const Lanes b = sqK * u2 + squareHighpass;
        squareHighpass = -sqK * u2 - sqP * b;

        const Lanes magnitude = absolute (u);
        const Lanes decayed = peakRelease * follower;
        follower = magnitude > decayed ? magnitude : decayed;

        // The blend between the two even-order sources needs a logarithm only between its limits.
        Lanes beta = lanes (0.0);
        for (int j = 0; j < 2; ++j)
        {
            const auto level = follower[j];
            if (level >= c.blendEndLinear)
                beta[j] = 1.0;
            else if (level > c.blendStartLinear)
                beta[j] = std::clamp ((logToDecibels * qmfx::dsp::quickLog (level + tiny) - c.blendStartDb) * blendScale, 0.0, 1.0);
        }

        const Lanes shaped = u + oddGain * u * magnitude + evenGain * ((lanes (1.0) - beta) * a * a + beta * b);

        Lanes y;
        if (c.kneeExponent == 8.0)
        {
            // (1 + z^8)^(-1/8) by three squarings and the inverse eighth root for the Late knee;
            // below z^8 = 1e-6 its series 1 - z^8/8 is exact to double precision (next term 7e-14).
            const Lanes z = shaped * (shaped < lanes (0.0) ? inverseNegative : inversePositive);
            const Lanes z2 = z * z;
            const Lanes z4 = z2 * z2;
            const Lanes p = z4 * z4;
            const Lanes series = shaped * (lanes (1.0) - lanes (0.125) * p);
            // Most frames stay below the knee: the root only when a lane reaches it.
            y = p[0] < 1e-6 && p[1] < 1e-6 ? series : (p < lanes (1e-6) ? series : shaped * inverseEighthRoot (lanes (1.0) + p));
        }
        else
        {
            if (n == 2)
                y = softClip (shaped, c);
            else
                y = Lanes { softClip (shaped[0], c), 0.0 };
        }

        const Lanes z = y + dc;
        dc = lanes (0.99995) * z - y;
        const Lanes out = b0 * z + bump1;
        bump1 = b1 * z - a1 * out + bump2;
        bump2 = b2 * z - a2 * out;
        return out;
    }
};

// The input lowpass and staging of one frame; a mono frame runs a silent second lane, whose
// state stays exactly 0.
inline Lanes stageFrame (const double* input, int n, Lanes lowpassA, Lanes lowpassC, Lanes gain, Lanes& state,
                         double* staged) noexcept
{
    const Lanes x { input[0], n < 2 ? 0.0 : input[1] };
    const Lanes v = lowpassA * x + state;
    state = lowpassA * x - lowpassC * v;
    store (staged, x * gain);
    return v * gain;
}
} // namespace

void GainCell::process (const double* input, int n, double inputGain, const Ballistics& ballistics,
                        const FilterSet& filters, double* output) noexcept
{
    Lanes lowpass = load (lowpassState);
    double staged[2], filtered[2];
    store (filtered, stageFrame (input, n, lanes (filters.lowpassA), lanes (filters.lowpassC), lanes (inputGain), lowpass, staged));
    store (lowpassState, flushed (lowpass));

    double g = 1.0;
    if (compression)
    {
        Detector detector (*this, ballistics, filters, *curve, offset);
        g = detector.step (staged);
        detector.saveTo (*this);
    }
    else
    {
        fast = reservoir = slow = attackIncrement = gainReduction = 0.0;
    }

    Colouration colouration (*this, filters, n);
    const Lanes out = colouration.step (g, filtered);
    colouration.saveTo (*this);
    for (int j = 0; j < n; ++j)
        output[j] = out[j];
}

void GainCell::processChunk (const double (*input)[2], int count, int n, double inputGain, const Ballistics& ballistics,
                             const FilterSet& filters, double (*output)[2], double* reductions) noexcept
{
    chunk (input, count, n, inputGain, ballistics, filters, output, reductions);
}

#if QM_HAS_AVX2_KERNELS
// The same chunk built for AVX2 with fused multiply-add: each a * b + c on the detector's chain
// from sample to sample is one step instead of two.
QM_AVX2_FMA_KERNEL void GainCell::processChunkFused (const double (*input)[2], int count, int n, double inputGain,
                                                    const Ballistics& ballistics, const FilterSet& filters,
                                                    double (*output)[2], double* reductions) noexcept
{
    chunk (input, count, n, inputGain, ballistics, filters, output, reductions);
}
#endif

[[gnu::always_inline]] inline void GainCell::chunk (const double (*input)[2], int count, int n, double inputGain,
                                                   const Ballistics& ballistics, const FilterSet& filters,
                                                   double (*output)[2], double* reductions) noexcept
{
    // The feedback detector alone goes sample by sample; the staging before it and the
    // colouration after it run as loops of their own over the chunk. States live in registers
    // through the chunk and are flushed once at its end: from 1e-30, at most 64 steps cannot
    // reach the subnormal range.
    double staged[maxChunk][2], filtered[maxChunk][2], gains[maxChunk];
    {
        Lanes lowpass = load (lowpassState);
        const Lanes lowpassA = lanes (filters.lowpassA), lowpassC = lanes (filters.lowpassC), gain = lanes (inputGain);
        for (int i = 0; i < count; ++i)
            store (filtered[i], stageFrame (input[i], n, lowpassA, lowpassC, gain, lowpass, staged[i]));
        store (lowpassState, flushed (lowpass));
    }

    if (compression)
    {
        Detector detector (*this, ballistics, filters, *curve, offset);
        for (int i = 0; i < count; ++i)
        {
            gains[i] = detector.step (staged[i]);
            reductions[i] = detector.gainReduction;
        }
        detector.saveTo (*this);
    }
    else
    {
        fast = reservoir = slow = attackIncrement = gainReduction = 0.0;
        for (int i = 0; i < count; ++i)
        {
            gains[i] = 1.0;
            reductions[i] = 0.0;
        }
    }

    Colouration colouration (*this, filters, n);
    for (int i = 0; i < count; ++i)
        store (output[i], colouration.step (gains[i], filtered[i]));
    colouration.saveTo (*this);
}
} // namespace merrowk::dsp
