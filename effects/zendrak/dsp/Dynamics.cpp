#include "effects/zendrak/dsp/Dynamics.h"

#include "framework/dsp/FastMathAvx2.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace zendrak::dsp
{
namespace
{
double dbToGain (double db) noexcept { return std::pow (10.0, db / 20.0); }

using qmfx::dsp::Pair;

// x^y for x >= 0 and y > 0 as one exponential and one logarithm (0 for x <= 0), through the
// table-read quick forms: no divide, and their error (below 1e-13) lies far under what any output
// shows. One value or a pair, the same steps.
template <typename T>
inline T powerOf (T x, double y) noexcept
{
    const auto positive = x > T (0.0);
    return qmfx::dsp::select (positive, qmfx::dsp::quickExp (T (y) * qmfx::dsp::quickLog (qmfx::dsp::select (positive, x, T (1.0)))),
                              T (0.0));
}

// (1 + |x|^p)^(-1/p): times w = u + bias, the soft curve; on a level, the envelope limit's gain.
template <typename T>
inline T softGain (T x, double p, double inverseP) noexcept
{
    return qmfx::dsp::quickExp ((T (0.0) - qmfx::dsp::quickLog (T (1.0) + powerOf (qmfx::dsp::abs (x), p))) * T (inverseP));
}

template <typename T>
inline T curveOf (T u, T level, const ShaperCurve& k) noexcept
{
    if (k.envelope)
        u = u * softGain (level * T (k.inverseThreshold), k.envelopeExponent, k.inverseEnvelopeExponent);
    const T w = u + T (k.bias);
    return w * softGain (w, k.exponent, k.inverseExponent) - T (k.biasOffset);
}

// Two one-channel sections of different designs that run side by side in the lanes of a pair,
// each lane as BiquadState::process would give it, bit for bit.
struct TwoSections
{
    Pair b0, b1, b2, a1, a2, s1, s2;

    TwoSections (const BiquadCoefficients& first, const BiquadCoefficients& second, const BiquadStage& one, const BiquadStage& two) noexcept
        : b0 (first.b0, second.b0), b1 (first.b1, second.b1), b2 (first.b2, second.b2), a1 (first.a1, second.a1),
          a2 (first.a2, second.a2), s1 (one.s1, two.s1), s2 (one.s2, two.s2)
    {
    }

    Pair process (Pair x) noexcept
    {
        const Pair y = b0 * x + s1;
        const Pair n1 = b1 * x - a1 * y + s2;
        const Pair n2 = b2 * x - a2 * y;
        const Pair tiny (1e-30);
        s1 = qmfx::dsp::select (qmfx::dsp::abs (n1) < tiny, Pair (0.0), n1);
        s2 = qmfx::dsp::select (qmfx::dsp::abs (n2) < tiny, Pair (0.0), n2);
        return y;
    }

    void storeInto (BiquadStage& one, BiquadStage& two) const noexcept
    {
        one.s1 = s1.first();
        one.s2 = s2.first();
        two.s1 = s1.second();
        two.s2 = s2.second();
    }
};

// The levels are read only where the envelope limit runs.
inline Pair levelAt (const double* level, int i, bool envelope) noexcept
{
    return envelope ? qmfx::dsp::loadPair (level + i) : Pair (0.0);
}

#if QM_HAS_AVX2_KERNELS
namespace wide
{
using namespace qmfx::dsp::avx2;

QM_AVX2_KERNEL inline __m256d within (__m256d x, double low, double high) noexcept
{
    return _mm256_and_pd (_mm256_cmp_pd (x, c (low), _CMP_GE_OQ), _mm256_cmp_pd (x, c (high), _CMP_LE_OQ));
}

constexpr int maxGroups = 2 * Shaper::maxChunk / 4;

// softGain's steps on `groups` fours of values, one step over all of them before the next: the
// fours are independent, so each step's logarithms or exponentials overlap in the processor where
// one four's chain of eight would wait on itself. `inRange` keeps, lane by lane, whether every
// argument lay in the quick forms' range; where one did not, the caller takes the pair forms,
// which hand such lanes on to the library.
QM_AVX2_KERNEL void softGains (__m256d* x, int groups, double p, double inverseP, __m256d* inRange) noexcept
{
    using qmfx::dsp::fastmath::quickExpHigh;
    using qmfx::dsp::fastmath::quickExpLow;
    __m256d positive[maxGroups];
    for (int g = 0; g < groups; ++g)
    {
        const __m256d a = _mm256_andnot_pd (c (-0.0), x[g]);
        positive[g] = _mm256_cmp_pd (a, c (0.0), _CMP_GT_OQ);
        const __m256d safe = _mm256_blendv_pd (c (1.0), a, positive[g]);
        x[g] = mul (c (p), quickLog (safe));
        inRange[g] = _mm256_and_pd (inRange[g], _mm256_and_pd (within (safe, DBL_MIN, DBL_MAX), within (x[g], quickExpLow, quickExpHigh)));
    }
    for (int g = 0; g < groups; ++g)
    {
        x[g] = add (c (1.0), _mm256_blendv_pd (c (0.0), quickExp (x[g]), positive[g]));
        inRange[g] = _mm256_and_pd (inRange[g], within (x[g], DBL_MIN, DBL_MAX));
    }
    for (int g = 0; g < groups; ++g)
    {
        x[g] = mul (sub (c (0.0), quickLog (x[g])), c (inverseP));
        inRange[g] = _mm256_and_pd (inRange[g], within (x[g], quickExpLow, quickExpHigh));
    }
    for (int g = 0; g < groups; ++g)
        x[g] = quickExp (x[g]);
}

// Four values at a time where every step stays in range; each lane as the one-value form.
QM_AVX2_KERNEL void curves (double* u, const double* level, int n, const ShaperCurve& k) noexcept
{
    const int groups = n / 4;
    __m256d x[maxGroups], gain[maxGroups], inRange[maxGroups];
    for (int g = 0; g < groups; ++g)
        inRange[g] = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));
    if (k.envelope)
    {
        for (int g = 0; g < groups; ++g)
            gain[g] = mul (_mm256_loadu_pd (level + 4 * g), c (k.inverseThreshold));
        softGains (gain, groups, k.envelopeExponent, k.inverseEnvelopeExponent, inRange);
        for (int g = 0; g < groups; ++g)
            x[g] = add (mul (_mm256_loadu_pd (u + 4 * g), gain[g]), c (k.bias));
    }
    else
    {
        for (int g = 0; g < groups; ++g)
            x[g] = add (_mm256_loadu_pd (u + 4 * g), c (k.bias));
    }
    for (int g = 0; g < groups; ++g)
        gain[g] = x[g];
    softGains (gain, groups, k.exponent, k.inverseExponent, inRange);
    for (int g = 0; g < groups; ++g)
    {
        const int i = 4 * g;
        if (_mm256_movemask_pd (inRange[g]) == 0xF)
        {
            _mm256_storeu_pd (u + i, sub (mul (x[g], gain[g]), c (k.biasOffset)));
        }
        else
        {
            for (int j = i; j < i + 4; j += 2)
                qmfx::dsp::storePair (u + j, curveOf (qmfx::dsp::loadPair (u + j), levelAt (level, j, k.envelope), k));
        }
    }
    for (int i = 4 * groups; i < n; ++i)
        u[i] = curveOf (u[i], k.envelope ? level[i] : 0.0, k);
}
} // namespace wide
#endif

const CompressorSpec compressorSpecs[3] {
    // Smooth
    { 0, { -1.24499, 2.24196, 6.34629, 9.71535, 12.3478 }, 0.0, 0.0, 4,
      { { lowShelf, 28.6401, 9.30707, 0.000412731 }, { peaking, 47.5589, 0.520463, -0.36085 },
        { highShelf, 13084.5, 0.541985, -7.12979 }, { lowPass, 23511.8, 1.41429, 0.0 } },
      -0.0116713, -9.17521, 5.74555, 6.72065, 1.1483e-05, 2.0, 1.0, 200.0, 2.88956, 101.563, 33.6835, 4.80643, 5.0,
      177.791, 4721.64, 2.30326, false, 100.0, 0.0 },
    // Punch
    { 0, { 0.0200748, 1.79283, 5.49014, 9.18108, 12.1884 }, 0.0, 0.0, 4,
      { { lowShelf, 15.4041, 0.571154, 1.01957 }, { peaking, 52.9393, 0.260821, -0.277095 },
        { lowPass, 15302.5, 0.469776, 0.0 }, { lowPass, 21600.0, 1.11289, 0.0 } },
      0.0573483, -12.5048, 4.82907, 7.26858, 0.117509, 8.19284, 0.790149, 200.0, 82.7106, 332.894, 0.000172834,
      0.697497, 32.6713, 19988.7, 1990.52, 1.28081, false, 100.0, 0.0 },
    // Limit
    { 1, { 0.0, 0.0, 0.0, 0.0, 0.0 }, 3.0, 0.6, 0, {}, 0.0, -6.14516, 55.0366, 0.922357, 0.000808403, 3.27639, 1.0,
      0.3698, 499.908, 27.4287, 6.33063, 0.000598999, 37.5736, 16408.5, 787.123, 0.0676533, false, 100.0, 0.0 },
};

// Fields: input/output high-pass order flags; input HP f, Q; LP1 f, Q; LP2 f, Q; drive, bias, exponent;
// output HP f, Q; output LP f, Q; output gain; dry band f, Q, gain; sign; envelope (on, threshold,
// exponent, attack, release); side filter (on, HP, LP, Q); parallel (on, HP, LP, gain); all-pass (on, f, Q).
const ShaperSpec subSpec { 1, 1, 23.6493, 0.826085, 60.0908, 1.30786, 147.338, 0.349805, 14.7973, -0.399406, 5.19976,
                           45.0673, 1.24099, 101.278, 1.63414, -19.8589, 230.513, 2.39081, -47.9656, -1.0,
                           true, 7.57539, 1.14583, 5.0472, 46.4485, false, 100.0, 3000.0, 0.7071,
                           true, 120.92, 296.546, -12.455, false, 1000.0, 0.7071 };

const ShaperSpec distortionSpecs[3] {
    // Warm
    { 0, 0, 761.816, 0.338201, 3712.43, 1.09496, 11534.8, 7.02364, 23.0581, -0.0770508, 2.3215, 25.5413, 1.20914,
      1698.15, 0.793343, -14.4108, 47.2845, 5.47301, -17.4847, -1.0, true, -12.0671, 1.21862, 47.5849, 95.455,
      false, 100.0, 3000.0, 0.7071, false, 150.0, 600.0, -120.0, true, 7988.1, 2.9148 },
    // Drive
    { 0, 0, 156.805, 0.679569, 4440.21, 0.596741, 4591.3, 0.592094, 25.6869, 0.0, 10.6011, 11.2237, 0.705105,
      4790.52, 0.705317, -23.5706, 39.5231, 0.661374, -12.702, 1.0, true, 14.4005, 5.47191, 3.67708, 23.8988,
      false, 100.0, 3000.0, 0.7071, false, 150.0, 600.0, -120.0, false, 1000.0, 0.7071 },
    // Fuzz
    { 0, 0, 215.353, 0.696739, 10446.5, 0.302673, 17448.0, 0.302881, 42.4144, 0.0, 11.6308, 7.73799, 0.701976,
      13577.3, 0.411934, -23.5536, 1771.89, 1.63034, -36.4095, 1.0, true, 57.8654, 0.300017, 1.92044, 37.0189,
      false, 100.0, 3000.0, 0.7071, false, 150.0, 600.0, -120.0, false, 1000.0, 0.7071 },
};
} // namespace

double timeCoefficient (double milliseconds, double sampleRate) noexcept
{
    return milliseconds > 0.0 ? std::exp (-1.0 / (milliseconds * 0.001 * sampleRate)) : 0.0;
}

const CompressorSpec& compressorSpec (int colour) noexcept
{
    return compressorSpecs[std::clamp (colour, 1, 3) - 1];
}

double compressDrive (int colour, double knob) noexcept
{
    colour = std::clamp (colour, 0, 3);
    if (colour == 0)
        return 1.0;
    const auto& spec = compressorSpec (colour);
    if (spec.linearDrive != 0)
        return dbToGain (spec.linearOffsetDb + spec.linearSlopeDb * knob);
    const double x = std::clamp (knob, -10.0, 10.0);
    int i = 0;
    for (double breakpoint : { -5.0, 0.0, 5.0 })
        if (breakpoint < x)
            ++i;
    const double lo = dbToGain (spec.driveDb[i]), hi = dbToGain (spec.driveDb[i + 1]);
    return lo + (hi - lo) * (x - (-10.0 + 5.0 * i)) / 5.0;
}

void Compressor::prepare (const CompressorSpec& spec, double fs) noexcept
{
    threshold = spec.thresholdDb;
    ratio = spec.ratio;
    knee = spec.kneeDb;
    peakWeight = spec.peakWeight;
    releaseBaseMs = spec.releaseBaseMs;
    releaseExtraMs = spec.releaseExtraMs;
    attackCurve = spec.attackCurve;
    detectorHighPassMix = spec.detectorHighPassMix;
    peakAttack = timeCoefficient (spec.peakAttackMs, fs);
    peakRelease = timeCoefficient (spec.peakReleaseMs, fs);
    meanSquare = timeCoefficient (spec.meanSquareMs, fs);
    attackSmoothing = timeCoefficient (spec.attackSmoothingMs, fs);
    fastRise = timeCoefficient (spec.fastRiseMs, fs);
    fastFall = timeCoefficient (spec.fastFallMs, fs);
    slowRise = timeCoefficient (spec.slowRiseMs, fs);
    slowFall = timeCoefficient (spec.slowFallMs, fs);
    sampleRate = fs;
    toneCount = std::clamp (spec.toneCount, 0, 4);
    for (int i = 0; i < 4; ++i)
        tones[i] = i < toneCount ? designBiquad (spec.tones[i], fs) : BiquadCoefficients {};
    makeupGain = dbToGain (spec.makeupDb);
    detectorHighPass = spec.detectorHighPass;
    detectorHighPassCoefficients = detectorHighPass
                                       ? designBiquad ({ firstOrderHighPass, spec.detectorHighPassHz, 0.7071, 0.0 }, fs)
                                       : BiquadCoefficients {};
}

double Compressor::staticReductionDb (double d) const noexcept
{
    const double h = knee / 2.0;
    const double m = 1.0 - 1.0 / ratio;
    if (d < threshold - h)
        return 0.0;
    if (d > threshold + h)
        return (d - threshold) * m;
    const double e = d - threshold + h;
    return e * e * m / (2.0 * knee);
}

const ShaperSpec& subShaperSpec() noexcept { return subSpec; }

const ShaperSpec& distortionShaperSpec (int colour) noexcept
{
    return distortionSpecs[std::clamp (colour, 1, 3) - 1];
}

void Shaper::prepare (const ShaperSpec& spec, double fs) noexcept
{
    const auto highPassOf = [] (int secondOrder, double hz, double q) {
        return FilterSpec { secondOrder != 0 ? highPass : firstOrderHighPass, hz, q, 0.0 };
    };
    for (auto& f : filters)
        f = {};
    filters[inputHighPass] = designBiquad (highPassOf (spec.inputHighPassSecondOrder, spec.inputHighPassHz, spec.inputHighPassQ), fs);
    filters[inputLowPass1] = designBiquad ({ lowPass, spec.inputLowPass1Hz, spec.inputLowPass1Q, 0.0 }, fs);
    filters[inputLowPass2] = designBiquad ({ lowPass, spec.inputLowPass2Hz, spec.inputLowPass2Q, 0.0 }, fs);
    filters[outputHighPass] = designBiquad (highPassOf (spec.outputHighPassSecondOrder, spec.outputHighPassHz, spec.outputHighPassQ), fs);
    filters[outputLowPass] = designBiquad ({ lowPass, spec.outputLowPassHz, spec.outputLowPassQ, 0.0 }, fs);
    filters[dryBand] = designBiquad ({ bandPass, spec.dryBandHz, spec.dryBandQ, spec.dryBandGainDb }, fs);
    preGain = dbToGain (spec.driveDb);
    postGain = dbToGain (spec.outputGainDb);
    outputSign = spec.outputSign;
    exponent = spec.exponent;
    bias = spec.bias;
    envelope = spec.envelope;
    envelopeThreshold = dbToGain (spec.envelopeThresholdDb);
    envelopeExponent = spec.envelopeExponent;
    envelopeAttack = timeCoefficient (spec.envelopeAttackMs, fs);
    envelopeRelease = timeCoefficient (spec.envelopeReleaseMs, fs);
    curve.envelope = envelope;
    curve.inverseThreshold = 1.0 / envelopeThreshold;
    curve.envelopeExponent = envelopeExponent;
    curve.inverseEnvelopeExponent = 1.0 / envelopeExponent;
    curve.bias = bias;
    curve.exponent = exponent;
    curve.inverseExponent = 1.0 / exponent;
    // The same steps as the curve itself, so the offset cancels exactly at zero input.
    curve.biasOffset = 0.0;
    curve.biasOffset = curveOf (0.0, 0.0, ShaperCurve { curve.inverseThreshold, curve.envelopeExponent, curve.inverseEnvelopeExponent,
                                                        bias, exponent, curve.inverseExponent, 0.0, false });
    biasOffset = curve.biasOffset;
    wideCurves = qmfx::dsp::cpuHasAvx2();
    sideFilter = spec.sideFilter;
    if (sideFilter)
    {
        filters[sideHighPass] = designBiquad ({ firstOrderHighPass, spec.sideHighPassHz, 0.7071, 0.0 }, fs);
        filters[sideLowPass] = designBiquad ({ lowPass, spec.sideLowPassHz, spec.sideLowPassQ, 0.0 }, fs);
    }
    parallel = spec.parallel;
    parallelGain = 0.0;
    if (parallel)
    {
        filters[parallelHighPass] = designBiquad ({ highPass, spec.parallelHighPassHz, 0.7071, 0.0 }, fs);
        filters[parallelLowPass] = designBiquad ({ lowPass, spec.parallelLowPassHz, 0.7071, 0.0 }, fs);
        parallelGain = dbToGain (spec.parallelGainDb);
    }
    allPass = spec.allPass;
    if (allPass)
        filters[shaperAllPass] = designBiquad ({ dsp::allPass, spec.allPassHz, spec.allPassQ, 0.0 }, fs);
}

// The envelope limit and the soft curve carry nothing from sample to sample: over a whole chunk,
// so the logarithms and exponentials of neighbouring samples overlap in the processor.
void Shaper::curves (double* u, double* level, int n) const noexcept
{
#if QM_HAS_AVX2_KERNELS
    if (wideCurves)
    {
        wide::curves (u, level, n, curve);
        return;
    }
#endif
    int i = 0;
    for (; i + 2 <= n; i += 2)
        qmfx::dsp::storePair (u + i, curveOf (qmfx::dsp::loadPair (u + i), levelAt (level, i, curve.envelope), curve));
    for (; i < n; ++i)
        u[i] = curveOf (u[i], curve.envelope ? level[i] : 0.0, curve);
}

// Forced inline, so that the AVX2 build of processChunk holds it.
template <typename Value, typename Stage>
__attribute__ ((always_inline)) inline void Shaper::run (ShaperStateOf<Value, Stage>& st, const Value* x, Value* out, int count) const noexcept
{
    using qmfx::dsp::abs;
    using qmfx::dsp::runBiquad;
    auto& s = st.stages;
    Value u[maxChunk], level[maxChunk];

    // The drive filters and the envelope: short recurrences, sample by sample. One channel runs
    // the input high-pass and the dry band (both on the input) side by side.
    Value dry[maxChunk];
    const auto driveAndEnvelope = [&] (int i, Value h) noexcept __attribute__ ((always_inline)) {
        u[i] = runBiquad (s[inputLowPass2], filters[inputLowPass2], runBiquad (s[inputLowPass1], filters[inputLowPass1], h)) * Value (preGain);
        if (envelope)
        {
            const Value v = sideFilter ? runBiquad (s[sideLowPass], filters[sideLowPass], runBiquad (s[sideHighPass], filters[sideHighPass], x[i]))
                                             * Value (preGain)
                                       : u[i];
            const Value a = abs (v);
            const Value c = qmfx::dsp::select (a > st.envelope, Value (envelopeAttack), Value (envelopeRelease));
            st.envelope = (Value (1.0) - c) * a + c * st.envelope;
        }
        level[i] = st.envelope;
    };
    if constexpr (std::is_same_v<Value, double>)
    {
        TwoSections inputAndDry (filters[inputHighPass], filters[dryBand], s[inputHighPass], s[dryBand]);
        for (int i = 0; i < count; ++i)
        {
            const Pair r = inputAndDry.process (Pair (x[i]));
            dry[i] = r.second();
            driveAndEnvelope (i, r.first());
        }
        inputAndDry.storeInto (s[inputHighPass], s[dryBand]);
    }
    else
    {
        for (int i = 0; i < count; ++i)
            driveAndEnvelope (i, runBiquad (s[inputHighPass], filters[inputHighPass], x[i]));
    }

    if constexpr (std::is_same_v<Value, double>)
    {
        curves (u, level, count);
    }
    else
    {
        // The two channels side by side, as one run of values.
        double flatU[2 * maxChunk], flatLevel[2 * maxChunk];
        for (int i = 0; i < count; ++i)
        {
            qmfx::dsp::storePair (flatU + 2 * i, u[i]);
            qmfx::dsp::storePair (flatLevel + 2 * i, level[i]);
        }
        curves (flatU, flatLevel, 2 * count);
        for (int i = 0; i < count; ++i)
            u[i] = qmfx::dsp::loadPair (flatU + 2 * i);
    }

    // The output filters, sample by sample; one channel runs the output and parallel bands side
    // by side.
    if constexpr (std::is_same_v<Value, double>)
    {
        if (parallel)
        {
            TwoSections highs (filters[outputHighPass], filters[parallelHighPass], s[outputHighPass], s[parallelHighPass]);
            TwoSections lows (filters[outputLowPass], filters[parallelLowPass], s[outputLowPass], s[parallelLowPass]);
            for (int i = 0; i < count; ++i)
            {
                const Pair bands = lows.process (highs.process (Pair (u[i])));
                double j = bands.first() + bands.second() * parallelGain;
                if (allPass)
                    j = runBiquad (s[shaperAllPass], filters[shaperAllPass], j);
                out[i] = j * outputSign * postGain + dry[i];
            }
            highs.storeInto (s[outputHighPass], s[parallelHighPass]);
            lows.storeInto (s[outputLowPass], s[parallelLowPass]);
            return;
        }
    }
    for (int i = 0; i < count; ++i)
    {
        const Value y = u[i];
        Value j = runBiquad (s[outputLowPass], filters[outputLowPass], runBiquad (s[outputHighPass], filters[outputHighPass], y));
        if (parallel)
            j = j + runBiquad (s[parallelLowPass], filters[parallelLowPass], runBiquad (s[parallelHighPass], filters[parallelHighPass], y)) * Value (parallelGain);
        if (allPass)
            j = runBiquad (s[shaperAllPass], filters[shaperAllPass], j);
        if constexpr (std::is_same_v<Value, double>)
            out[i] = j * Value (outputSign) * Value (postGain) + dry[i];
        else
            out[i] = j * Value (outputSign) * Value (postGain) + runBiquad (s[dryBand], filters[dryBand], x[i]);
    }
}

double Shaper::process (ShaperState& st, double x) const noexcept
{
    double y;
    run (st, &x, &y, 1);
    return y;
}

// Built for AVX2 beside the baseline (the same bits; the three-operand forms save the copies).
QMFX_AVX2_CLONES void Shaper::processChunk (ShaperState& st, const double* x, double* out, int count) const noexcept { run (st, x, out, count); }

QMFX_AVX2_CLONES void Shaper::processChunk (ShaperPairState& st, const Pair* x, Pair* out, int count) const noexcept { run (st, x, out, count); }

} // namespace zendrak::dsp
