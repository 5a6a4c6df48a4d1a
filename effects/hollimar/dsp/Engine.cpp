#include "effects/hollimar/dsp/Engine.h"

#include "effects/hollimar/dsp/RateDesign.h"
#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/FastMath.h"
#include "framework/dsp/FastMathAvx2.h"
#include "framework/dsp/Pair.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>

namespace hollimar
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double ln10Over20 = 0.11512925464970229;
constexpr double twentyOverLn10 = 8.685889638065036;

// The gain element's three cells: rise and fall rates (1/s), and the share laws of the reduction.
constexpr double cellRiseRate[3] { 16.721492136063194, 4.4494484229972056, 2.879051792914432 };
constexpr double cellFallRate[3] { 159.72815888686944, 11.390839812422644, 0.36267605544181636 };
constexpr double slowShareDecayDb = 15.308227096822245;
constexpr double slowShareScale = 0.2588703710764944;
constexpr double slowShareFloor = 1.1888700737768164e-8;
constexpr double fastShare = 0.10463049993993184;

// Saturation weights of M|M| (a) and M^2 (b) at |M| = sinh(i/4)/5.
constexpr double saturationA[40] {
    4.812107e-4, 4.872032e-4, 4.876860e-4, 4.860304e-4, 4.843541e-4, 4.836122e-4, 4.817638e-4, 4.799752e-4,
    4.766118e-4, 4.727397e-4, 4.679505e-4, 4.608286e-4, 4.523072e-4, 4.432151e-4, 4.304336e-4, 4.159430e-4,
    3.984529e-4, 3.773085e-4, 3.536766e-4, 3.280127e-4, 2.980659e-4, 2.681198e-4, 2.374580e-4, 2.068331e-4,
    1.774906e-4, 1.496823e-4, 1.249749e-4, 1.030778e-4, 8.416330e-5, 6.811954e-5, 5.478769e-5, 4.354056e-5,
    3.479064e-5, 2.666795e-5, 1.854525e-5, 1.042256e-5, 2.299866e-6, -5.822828e-6, -1.394552e-5, -2.206821441584397e-5
};
constexpr double saturationB[40] {
    9.540047e-5, 9.650880e-5, 9.626452e-5, 9.342513e-5, 9.214251e-5, 9.186819e-5, 9.134805e-5, 9.074886e-5,
    9.005545e-5, 8.918898e-5, 8.815738e-5, 8.677698e-5, 8.529620e-5, 8.272163e-5, 8.259582e-5, 8.297487e-5,
    7.646298e-5, 7.339196e-5, 6.874718e-5, 6.196411e-5, 6.417421e-5, 5.300829e-5, 4.867041e-5, 4.174726e-5,
    3.607380e-5, 3.005889e-5, 2.517251e-5, 2.080229e-5, 1.695847e-5, 1.381389e-5, 1.102178e-5, 8.797240e-6,
    7.018669e-6, 5.461337e-6, 3.904004e-6, 2.346672e-6, 7.893392e-7, -7.679934e-7, -2.325326e-6, -3.88265854351584e-6
};
constexpr double saturationInputScale = 5.0;
constexpr double saturationIndexScale = 4.0;

// Hum peak amplitudes (log10 of the RMS) of the fundamental, second and third harmonic [50 Hz, 60 Hz].
constexpr double humRmsLog10[2][3] { { -4.945154434413143, -5.374462263975547, -5.425011089629028 },
                                     { -4.928616851222834, -5.374682303505696, -5.431811066780476 } };
constexpr double whiteDensityLog10 = -13.292937617555523;
constexpr double rumbleDensityLog10 = -9.535311400684487;
constexpr double rumbleRate1 = 65.2470046918168;
constexpr double rumbleRate2 = 68.49679775716325;
constexpr uint32_t seeds[2] { 0x9e3779b9u, 0x7f4a7c15u };

struct HumAmplitudes
{
    double a[2][3];
    HumAmplitudes()
    {
        for (int f = 0; f < 2; ++f)
            for (int k = 0; k < 3; ++k)
                a[f][k] = std::sqrt (2.0) * std::pow (10.0, humRmsLog10[f][k]);
    }
};

// Computed once at load time, so the audio thread never meets a guarded static.
const HumAmplitudes humAmplitudes;
const double saturationEnd = 0.2 * std::sinh (9.75);

inline double flushed (double x) noexcept { return std::abs (x) < 1e-30 ? 0.0 : x; }

inline uint32_t xorshift (uint32_t& s) noexcept
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

inline double uniform (uint32_t n) noexcept { return (double) n / 4294967295.0 * 2.0 - 1.0; }

// One step of a smoothed control towards its target; true when it moved.
inline bool smoothTowards (double& value, double goal, double coefficient, double snap) noexcept
{
    if (value == goal)
        return false;
    value += (goal - value) * coefficient;
    if (std::abs (goal - value) < snap)
        value = goal;
    return true;
}


// The saturation at m, given the table index n = 4 asinh (5 |m|) of it.
inline double saturationAt (double m, double n) noexcept
{
    if (! std::isfinite (m))
        return 0.0;
    if (n >= 39.0)
    {
        const auto ea = saturationA[39] * saturationEnd * saturationEnd;
        const auto eb = saturationB[39] * saturationEnd * saturationEnd;
        return m >= 0.0 ? eb + ea : eb - ea;
    }
    const auto magnitude = std::abs (m);
    const auto i = (int) n;
    const auto t = n - (double) i;
    const auto a = saturationA[i] + (saturationA[i + 1] - saturationA[i]) * t;
    const auto b = saturationB[i] + (saturationB[i + 1] - saturationB[i]) * t;
    return m * magnitude * a + m * m * b;
}

// The weights of the saturation table as rows of value and step to the next, so a read is two
// neighbouring pairs; the steps are the same differences saturationAt takes, so both give the
// same bits (in the baseline build; the fused multiply-add kernel rounds less often).
struct SaturationRow
{
    double a, da, b, db;
};

struct SaturationRows
{
    SaturationRow rows[39];
    SaturationRows()
    {
        for (int i = 0; i < 39; ++i)
            rows[i] = { saturationA[i], saturationA[i + 1] - saturationA[i], saturationB[i], saturationB[i + 1] - saturationB[i] };
    }
};
const SaturationRows saturationRows;

inline double settledSaturationAt (double m, double n) noexcept
{
    if (! (n < 39.0)) // past the table, or m not finite
        return std::isfinite (m) ? saturationAt (m, n) : 0.0;
    const auto i = (int) n;
    const auto t = n - (double) i;
    const auto& row = saturationRows.rows[i];
    return m * std::abs (m) * (row.a + row.da * t) + m * m * (row.b + row.db * t);
}

// Both lanes' saturation from their table positions (as settledSaturationAt each, the two
// products summed in another order); a position past the table, or not finite, takes the lanes
// one by one.
inline qmfx::dsp::Pair settledSaturation (qmfx::dsp::Pair m, qmfx::dsp::Pair n) noexcept
{
    using qmfx::dsp::Pair;
    if (! (n < Pair (39.0)).all())
        return { settledSaturationAt (m.first(), n.first()), settledSaturationAt (m.second(), n.second()) };
    const auto i0 = (int) n.first(), i1 = (int) n.second();
    const Pair t = n - Pair ((double) i0, (double) i1);
    const auto& r0 = saturationRows.rows[i0];
    const auto& r1 = saturationRows.rows[i1];
    const Pair a = Pair (r0.a, r1.a) + Pair (r0.da, r1.da) * t;
    const Pair b = Pair (r0.b, r1.b) + Pair (r0.db, r1.db) * t;
    return m * (qmfx::dsp::abs (m) * a + m * b);
}

// The saturation of both channels at their table positions, n = 4 asinh (5 |m|), through one
// logarithm of the pair: the table-read quickLog (no divide), whose error (below 1e-13) moves the
// output by far less than 1e-12. A mono engine's second lane stays 0.
inline qmfx::dsp::Pair saturationIndex (double m0, double m1) noexcept
{
    using qmfx::dsp::Pair;
    const Pair z = Pair (saturationInputScale) * qmfx::dsp::abs (Pair (m0, m1));
    return Pair (saturationIndexScale) * qmfx::dsp::quickLog (z + qmfx::dsp::sqrt (z * z + Pair (1.0)));
}

// The saturation positions of a chunk (left and right of each sample side by side), two samples
// at a time where the processor has AVX2: each lane as saturationIndex gives it.
inline void saturationPositions (const double* filtered, double* position, int values) noexcept
{
    for (int i = 0; i < values; i += 2)
        qmfx::dsp::storePair (position + i, saturationIndex (filtered[i], filtered[i + 1]));
}

#if QM_HAS_AVX2_KERNELS
// The saturation of a chunk (left and right of each sample side by side, an even count) added
// to the gain-reduced signal j, two samples at a time, the positions (in `position`, room for a
// multiple of four, 32-byte aligned) first, then the reads: each loop's steps for one pair of
// samples are a shorter chain, so more of them are in flight. Every lane takes the same steps
// wherever it falls in the chunk (a last single sample rides with a silent one), so the output
// does not depend on the block size: the position through the four-lane roughLog, the four
// lanes' table rows loaded whole and transposed; only a lane past the table, or not finite,
// takes settledSaturationAt on its own.
QM_AVX2_FMA_KERNEL inline void addSaturationWide (const double* filtered, double* position, double* j, int values) noexcept
{
    namespace avx2 = qmfx::dsp::avx2;
    alignas (32) double tail[4] {};
    const auto four = [&] (int i) -> const double*
    {
        if (i + 4 <= values)
            return filtered + i;
        tail[0] = filtered[i];
        tail[1] = filtered[i + 1];
        return tail;
    };
    for (int i = 0; i < values; i += 4)
    {
        const double* m = four (i);
        const __m256d z = _mm256_mul_pd (avx2::c (saturationInputScale), _mm256_andnot_pd (avx2::c (-0.0), _mm256_loadu_pd (m)));
        const __m256d w = _mm256_add_pd (z, _mm256_sqrt_pd (_mm256_fmadd_pd (z, z, avx2::c (1.0))));
        _mm256_store_pd (position + i, _mm256_mul_pd (avx2::c (saturationIndexScale), avx2::roughLog (w)));
        if (! avx2::allWithin (w, DBL_MIN, DBL_MAX))
        {
            alignas (32) double outside[4];
            _mm256_store_pd (outside, w);
            for (int lane = 0; lane < 4; ++lane)
                if (! (outside[lane] >= DBL_MIN && outside[lane] <= DBL_MAX))
                    position[i + lane] = saturationIndexScale * qmfx::dsp::roughLog (outside[lane]);
        }
    }

    const auto* rows = &saturationRows.rows[0].a;
    for (int i = 0; i < values; i += 4)
    {
        const double* mp = four (i);
        const __m256d n = _mm256_load_pd (position + i);
        const __m256d m = _mm256_loadu_pd (mp);
        const __m256d magnitude = _mm256_andnot_pd (avx2::c (-0.0), m);
        // Past the table or not finite: the lane reads row 0 here and is taken on its own below.
        const __m256d inside = _mm256_cmp_pd (n, avx2::c (39.0), _CMP_LT_OQ);
        const __m256d clamped = _mm256_and_pd (inside, n);
        const __m128i index = _mm256_cvttpd_epi32 (clamped);
        const __m256d t = _mm256_sub_pd (clamped, _mm256_cvtepi32_pd (index));
        const __m256d r0 = _mm256_loadu_pd (rows + 4 * _mm_cvtsi128_si32 (index));
        const __m256d r1 = _mm256_loadu_pd (rows + 4 * _mm_extract_epi32 (index, 1));
        const __m256d r2 = _mm256_loadu_pd (rows + 4 * _mm_extract_epi32 (index, 2));
        const __m256d r3 = _mm256_loadu_pd (rows + 4 * _mm_extract_epi32 (index, 3));
        // Rows (a, da, b, db) of the four lanes to a, da, b and db across them.
        const __m256d low01 = _mm256_unpacklo_pd (r0, r1), high01 = _mm256_unpackhi_pd (r0, r1);
        const __m256d low23 = _mm256_unpacklo_pd (r2, r3), high23 = _mm256_unpackhi_pd (r2, r3);
        const __m256d a = _mm256_permute2f128_pd (low01, low23, 0x20), b = _mm256_permute2f128_pd (low01, low23, 0x31);
        const __m256d da = _mm256_permute2f128_pd (high01, high23, 0x20), db = _mm256_permute2f128_pd (high01, high23, 0x31);
        const __m256d weightA = _mm256_fmadd_pd (da, t, a), weightB = _mm256_fmadd_pd (db, t, b);
        __m256d saturation = _mm256_mul_pd (m, _mm256_fmadd_pd (magnitude, weightA, _mm256_mul_pd (m, weightB)));
        if (_mm256_movemask_pd (inside) != 0xF)
        {
            alignas (32) double lanes[4];
            _mm256_store_pd (lanes, saturation);
            for (int lane = 0; lane < 4; ++lane)
                if (! (position[i + lane] < 39.0))
                    lanes[lane] = settledSaturationAt (mp[lane], position[i + lane]);
            saturation = _mm256_load_pd (lanes);
        }
        if (i + 4 <= values)
            _mm256_storeu_pd (j + i, _mm256_add_pd (_mm256_loadu_pd (j + i), saturation));
        else
            _mm_storeu_pd (j + i, _mm_add_pd (_mm_loadu_pd (j + i), _mm256_castpd256_pd128 (saturation)));
    }
}
#endif
} // namespace

Engine::ShelfDesign Engine::emphasisDesign (int rateClassIndex, double percent) noexcept
{
    const auto& rows = rateDesigns[(size_t) std::clamp (rateClassIndex, 0, numRateClasses - 1)].emphasis;
    const auto e = std::clamp (percent, 0.0, 100.0);
    if (e <= 25.0)
        return { rows[0].frequencyHz, rows[0].q, e <= 0.0 ? 0.0 : e / 25.0 * rows[0].gainDb };
    const auto l = std::min (2, (int) std::floor ((e - 25.0) / 25.0));
    const auto t = (e - 25.0 - 25.0 * l) / 25.0;
    const auto& a = rows[(size_t) l];
    const auto& b = rows[(size_t) l + 1];
    return { std::exp ((1.0 - t) * std::log (a.frequencyHz) + t * std::log (b.frequencyHz)), (1.0 - t) * a.q + t * b.q,
             (1.0 - t) * a.gainDb + t * b.gainDb };
}

void Engine::setSettings (const EngineSettings& s) noexcept
{
    settings = s;
    target.peak = std::clamp (s.peak, 0.0, 10.0);
    target.makeUpDb = (std::clamp (s.gain, 0.0, 10.0) - 4.08) * 5.0;
    target.emphasis = std::clamp (s.emphasis, 0.0, 100.0);
    target.mix = std::clamp (s.mix, 0.0, 100.0) / 100.0;
    target.trimDb = std::clamp (s.trim, -18.0, 18.0);
    if (s.hum == 1)
        humFrequency = 50;
    else if (s.hum == 2)
        humFrequency = 60;
}

void Engine::designEmphasis() noexcept
{
    const auto d = emphasisDesign (rateClass, current.emphasis);
    stages[emphasisStage] = bilinear (stagePrototype (ShelfType::highShelf, d.frequencyHz, d.q, d.gainDb), sampleRate, d.frequencyHz);
}

void Engine::prepare (double newSampleRate, int channels)
{
    sampleRate = newSampleRate;
    numChannels = std::clamp (channels, 1, 2);
    rateClass = rateClassOf (sampleRate);
    fusedKernel = fusedAllowed && qmfx::dsp::cpuHasAvx2Fma();
    tables = getRateTables (sampleRate);
    const auto& design = rateDesigns[(size_t) rateClass];

    // The weighting, normalised to the design's level at 1 kHz.
    for (int k = 0; k < 5; ++k)
    {
        const auto& st = design.weighting[(size_t) k];
        stages[k] = bilinear (stagePrototype ((ShelfType) st.type, st.frequencyHz, st.q, st.gainDb), sampleRate, st.frequencyHz);
    }
    {
        const auto scale = std::pow (10.0, design.weightingLevelDb / 20.0) / std::abs (cascadeResponse (stages, 5, 1000.0, sampleRate));
        stages[0].b0 *= scale;
        stages[0].b1 *= scale;
        stages[0].b2 *= scale;
    }

    // Saturation pre-filter, unity at 1 kHz.
    stages[6] = bilinear ({ 1.0, 22033.203355072015, 72224850.77127565, 1.0, 247.85395560671745, 18679.414485494417 }, sampleRate, 1000.0);
    stages[7] = bilinear ({ 0.0, 1.0, 0.6283185307189727, 0.0, 1.0, 47269.05902726787 }, sampleRate, 7523.104399492259);
    {
        const auto magnitude = std::abs (cascadeResponse (stages + 6, 2, 1000.0, sampleRate));
        stages[6].b0 /= magnitude;
        stages[6].b1 /= magnitude;
        stages[6].b2 /= magnitude;
    }

    // Output filters: high-pass, first-order low and high shelves, and the output level.
    {
        const auto w = twoPi * design.highPassHz;
        stages[8] = bilinear ({ 1.0, 0.0, 0.0, 1.0, w / design.highPassQ, w * w }, sampleRate, 0.0);
        const auto wl = twoPi * design.lowShelfHz;
        const auto gl = std::pow (10.0, design.lowShelfGainDb / 20.0);
        stages[9] = bilinear ({ 0.0, 1.0, wl * gl, 0.0, 1.0, wl }, sampleRate, 0.0);
        const auto wh = twoPi * design.highShelfHz;
        const auto gh = std::pow (10.0, design.highShelfGainDb / 20.0);
        stages[10] = bilinear ({ 0.0, gh, wh, 0.0, 1.0, wh }, sampleRate, 0.0);
        const auto level = std::pow (10.0, design.outputLevelDb / 20.0);
        stages[8].b0 *= level;
        stages[8].b1 *= level;
        stages[8].b2 *= level;
    }

    attack = 1.0 - std::exp (-1.0 / (sampleRate * detector::attackSeconds));
    release = 1.0 - std::exp (-1.0 / (sampleRate * detector::releaseSeconds));
    {
        double rise[3], fall[3];
        for (int k = 0; k < 3; ++k)
        {
            rise[k] = 1.0 - std::exp (-cellRiseRate[k] / sampleRate);
            fall[k] = 1.0 - std::exp (-cellFallRate[k] / sampleRate);
        }
        cellRise = Lanes { rise[0], rise[1] };
        cellFall = Lanes { fall[0], fall[1] };
        slowRise = Lanes { rise[2], 0.0 };
        slowFall = Lanes { fall[2], 0.0 };
    }
    envelopeRates = Lanes { attack, release };
    envelopeKeeps = Lanes { 1.0 - attack, 1.0 - release };
    powerStep = 1.0 / (sampleRate * powerFadeSeconds);
    humStep = 1.0 / (sampleRate * humFadeSeconds);
    white = std::sqrt (3.0) * std::sqrt (std::pow (10.0, whiteDensityLog10) * sampleRate * 0.5);
    rumble = std::sqrt (std::pow (10.0, rumbleDensityLog10) * sampleRate * 0.5 * 3.0);
    rumbleK1 = 1.0 - std::exp (-rumbleRate1 / sampleRate);
    rumbleK2 = 1.0 - std::exp (-rumbleRate2 / sampleRate);
    smoothing = 1.0 - std::exp (-1.0 / (sampleRate * smoothingSeconds));

    for (int mode = 0; mode < 2; ++mode)
    {
        const auto& table = tables->tables[(size_t) mode];
        silentEnvelope[mode] = (std::pow (10.0, table.offset / 20.0) - 1e-15) * (1.0 - 1e-9);
        readingScale[mode] = twentyOverLn10 / table.step;
        readingOffset[mode] = table.offset / table.step;
        for (int i = 0; i < GainTable::size - 1; ++i)
            tableSlope[mode][i] = table.values[(size_t) i + 1] - table.values[(size_t) i];
        tableSlope[mode][GainTable::size - 1] = tableSlope[mode][GainTable::size - 2];
    }
    envelopePieces = sharedTargetPieces();
    for (int mode = 0; mode < 2; ++mode)
    {
        const auto silent = exactTargets (0.0, mode);
        silentGoals[mode] = silent.cells;
        silentSlowGoal[mode] = silent.slow;
    }
    reset();
}

void Engine::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        channelState[c] = Channel {};
        channelState[c].noise = seeds[c];
    }
    for (auto& st : stageState)
        st = LaneState {};
    p1 = p2 = previous = Lanes {};
    chain = GainChain {};
    humPhase = 0.0;
    inputPeak.store (0.0f);
    outputPeak.store (0.0f);
    gainReductionPeak.store (0.0f);

    current = target;
    drive = std::pow (10.0, -peakToDecibels (current.peak) / 20.0);
    makeUpGain = std::pow (10.0, current.makeUpDb / 20.0);
    trimGain = std::pow (10.0, current.trimDb / 20.0);
    designEmphasis();
    powerFade = settings.active ? 1.0 : 0.0;
    humFade = settings.hum != 0 ? 1.0 : 0.0;
}

void Engine::smoothControls() noexcept
{
    const auto k = smoothing;
    if (smoothTowards (current.peak, target.peak, k, 1e-9))
        drive = std::exp (-peakToDecibels (current.peak) * ln10Over20);
    if (smoothTowards (current.makeUpDb, target.makeUpDb, k, 1e-9))
        makeUpGain = std::exp (current.makeUpDb * ln10Over20);
    if (smoothTowards (current.emphasis, target.emphasis, k, 1e-7))
        designEmphasis();
    smoothTowards (current.mix, target.mix, k, 1e-9);
    if (smoothTowards (current.trimDb, target.trimDb, k, 1e-9))
        trimGain = std::exp (current.trimDb * ln10Over20);
}

namespace
{
using Lanes = double __attribute__ ((vector_size (16)));

inline Lanes flushedLanes (Lanes x) noexcept
{
    const Lanes zero {};
    return ((x < 1e-30) & (x > -1e-30)) ? zero : x;
}

inline Lanes absLanes (Lanes x) noexcept
{
    return x < 0.0 ? -x : x;
}

inline Lanes maxLanes (Lanes a, Lanes b) noexcept
{
    return a > b ? a : b;
}

// The magnitudes by clearing the sign bits: absLanes' values, but +0 for -0, which no peak or
// envelope tells apart (each takes the larger against a start of +0).
inline Lanes magnitudeLanes (Lanes x) noexcept
{
    using Bits = long long __attribute__ ((vector_size (16)));
    return (Lanes) ((Bits) x & Bits { INT64_MAX, INT64_MAX });
}

// A sample that is not finite counts as 0 (x - x is 0 exactly for every finite x).
inline Lanes finiteLanes (Lanes x) noexcept
{
    const Lanes zero {};
    return (x - x) == zero ? x : zero;
}
} // namespace

Engine::Lanes Engine::stageStep (int s, Lanes x) noexcept
{
    const auto& c = stages[s];
    auto& st = stageState[s];
    const Lanes y = c.b0 * x + st.s1;
    st.s1 = flushedLanes (c.b1 * x - c.a1 * y + st.s2);
    st.s2 = flushedLanes (c.b2 * x - c.a2 * y);
    return y;
}

inline Engine::Lanes Engine::readInput (float* const* channels, int i, double& inPeak) const noexcept
{
    Lanes x {};
    for (int c = 0; c < numChannels; ++c)
    {
        const auto v = (double) channels[c][i];
        x[c] = std::isfinite (v) ? v : 0.0;
        inPeak = std::max (inPeak, std::abs (x[c]));
    }
    return x;
}

inline double Engine::detectorLevel (Lanes x) noexcept
{
    // Detector: weighting, emphasis, all-pass branches, peak linked over the lanes.
    Lanes u = x;
    for (int s = 0; s <= emphasisStage; ++s)
        u = stageStep (s, u);
    p1 = flushedLanes (detector::allPass1 * u + previous - detector::allPass1 * p1);
    p2 = flushedLanes (detector::allPass2 * u + previous - detector::allPass2 * p2);
    previous = u;
    const auto level = maxLanes (absLanes (u), maxLanes (absLanes (p1), absLanes (p2)));
    return std::max (level[0], level[1]);
}

inline void Engine::writeOutput (float* const* channels, int i, Lanes x, double gain, double& outPeak) noexcept
{
    const int n = numChannels;

    // Hum and noise fade, one tone for all channels.
    const auto humGoal = settings.hum != 0 ? 1.0 : 0.0;
    if (humFade < humGoal)
        humFade = std::min (humGoal, humFade + humStep);
    else if (humFade > humGoal)
        humFade = std::max (humGoal, humFade - humStep);
    double tone = 0.0;
    if (humFade > 0.0)
    {
        const auto& a = humAmplitudes.a[humFrequency == 50 ? 0 : 1];
        const auto theta = twoPi * humPhase;
        tone = a[1] * std::sin (2.0 * theta) + a[0] * std::sin (theta) + a[2] * std::sin (3.0 * theta);
        humPhase += (double) humFrequency / sampleRate;
        if (humPhase >= 1.0)
            humPhase -= 1.0;
    }

    const auto powerGoal = settings.active ? 1.0 : 0.0;
    if (powerFade < powerGoal)
        powerFade = std::min (powerGoal, powerFade + powerStep);
    else if (powerFade > powerGoal)
        powerFade = std::max (powerGoal, powerFade - powerStep);

    // Output: make-up, the saturation added to the gain-reduced signal, output filters, mix, trim.
    const Lanes j = x * gain * makeUpGain;
    const Lanes filtered = stageStep (7, stageStep (6, j));
    const auto index = saturationIndex (filtered[0], n > 1 ? filtered[1] : 0.0);
    const Lanes saturated { saturationAt (filtered[0], index.first()), n > 1 ? saturationAt (filtered[1], index.second()) : 0.0 };
    const Lanes wet = stageStep (10, stageStep (9, stageStep (8, j + saturated)));
    const Lanes mixed = ((1.0 - current.mix) * x + current.mix * wet) * trimGain;

    for (int c = 0; c < n; ++c)
    {
        auto out = mixed[c];
        if (humFade > 0.0)
        {
            auto& ch = channelState[c];
            const auto u1 = uniform (xorshift (ch.noise));
            const auto u2 = uniform (xorshift (ch.noise));
            ch.q1 += (u2 * rumble - ch.q1) * rumbleK1;
            ch.q2 += (ch.q1 - ch.q2) * rumbleK1;
            ch.q3 += (ch.q2 - ch.q3) * rumbleK2;
            out += (u1 * white + tone + (ch.q2 - ch.q3)) * humFade;
        }
        if (powerFade < 1.0)
            out = (out - x[c]) * powerFade + x[c];
        const auto sample = (float) out;
        channels[c][i] = sample;
        outPeak = std::max (outPeak, (double) std::abs (sample));
    }
}

bool Engine::fadesSettled() const noexcept
{
    return settings.hum == 0 && humFade == 0.0 && settings.active && powerFade == 1.0;
}

namespace
{
// The settled path's filter step: the state is flushed once a chunk (flushFilterState), not every
// sample; in 64 samples nothing above the flush level can decay into the subnormal range.
// The input's and the old state's terms are summed before y is known, so from one sample to the
// next only a multiply and a subtract (one fused step in the AVX2 build) wait on y.
inline Lanes plainStep (const Biquad& c, Lanes& s1, Lanes& s2, Lanes x) noexcept
{
    const Lanes y = c.b0 * x + s1;
    s1 = (c.b1 * x + s2) - c.a1 * y;
    s2 = c.b2 * x - c.a2 * y;
    return y;
}
} // namespace

void Engine::flushFilterState() noexcept
{
    for (auto& st : stageState)
    {
        st.s1 = flushedLanes (st.s1);
        st.s2 = flushedLanes (st.s2);
    }
    p1 = flushedLanes (p1);
    p2 = flushedLanes (p2);
    previous = flushedLanes (previous);
    chain.envelope = flushed (chain.envelope);
    chain.cells = flushedLanes (chain.cells);
    chain.slowCell = flushedLanes (chain.slowCell);
}

namespace
{
// The share law: the fast, middle and slow cells' targets for a reduction in dB.
template <typename T, typename Exp>
void shareTargets (T reduction, T (&goals)[3], Exp&& exponential) noexcept
{
    const T m = exponential (reduction * T (ln10Over20)) - T (1);
    const T o = exponential (-reduction / T (slowShareDecayDb)) * T (slowShareScale) + T (slowShareFloor);
    const T t = (T (1) - o) * T (fastShare);
    goals[0] = t * m;
    goals[1] = (T (1) - t - o) * m;
    goals[2] = o * m;
}
} // namespace

Engine::Targets Engine::exactTargets (double h, int mode) const noexcept
{
    // Past the last entry the last step extends the line.
    const auto& table = tables->tables[(size_t) mode];
    constexpr int last = GainTable::size - 1;
    double g = table.values[0];
    if (h > 0.0 && std::isfinite (h))
    {
        const auto i = h < (double) last ? (int) h : last;
        g = table.values[(size_t) i] + tableSlope[mode][i] * (h - (double) i);
    }
    const auto reduction = std::max (0.0, g);

    double goals[3];
    shareTargets (reduction, goals, [] (double x) { return qmfx::dsp::quickExp (x); });
    return { Lanes { goals[0], goals[1] }, Lanes { goals[2], 0.0 } };
}

namespace
{
using Real = long double;

// Fits the three targets of the reduction at t, t in [a, b], as quartics in (t - origin) / width,
// interpolated at the Chebyshev points in long double; returns the largest error in the gain's
// divisor, checked between the points.
template <typename ReductionAt>
Real fitQuartics (ReductionAt&& reductionAt, Real a, Real b, Real origin, Real width, Real (&coefficients)[3][5]) noexcept
{
    constexpr int n = 5;
    const auto lawAt = [&] (Real t, Real (&goals)[3])
    { shareTargets (std::max ((Real) 0, reductionAt (t)), goals, [] (Real x) { return std::exp (x); }); };
    Real nodes[n], atNodes[n][3];
    for (int k = 0; k < n; ++k)
    {
        const auto t = (a + b) / 2 - (b - a) / 2 * std::cos ((Real) M_PI * (Real) (2 * k + 1) / (Real) (2 * n));
        lawAt (t, atNodes[k]);
        nodes[k] = (t - origin) / width;
    }

    // The Vandermonde system at the nodes, solved for each target by elimination.
    for (int goal = 0; goal < 3; ++goal)
    {
        Real m[n][n + 1];
        for (int r = 0; r < n; ++r)
        {
            Real power = 1;
            for (int c = 0; c < n; ++c, power *= nodes[r])
                m[r][c] = power;
            m[r][n] = atNodes[r][goal];
        }
        for (int c = 0; c < n; ++c)
        {
            int pivot = c;
            for (int r = c + 1; r < n; ++r)
                if (std::abs (m[r][c]) > std::abs (m[pivot][c]))
                    pivot = r;
            for (int k = 0; k <= n; ++k)
                std::swap (m[c][k], m[pivot][k]);
            for (int r = 0; r < n; ++r)
            {
                if (r == c)
                    continue;
                const Real f = m[r][c] / m[c][c];
                for (int k = c; k <= n; ++k)
                    m[r][k] -= f * m[c][k];
            }
        }
        for (int c = 0; c < n; ++c)
            coefficients[goal][c] = (Real) (double) (m[c][n] / m[c][c]); // as the engine will hold them
    }

    Real worst = 0;
    for (int k = 0; k <= 64; ++k)
    {
        const Real t = a + (b - a) * (Real) k / 64;
        Real goals[3];
        lawAt (t, goals);
        Real error = 0;
        for (int goal = 0; goal < 3; ++goal)
        {
            Real p = 0;
            for (int c = n - 1; c >= 0; --c)
                p = p * ((t - origin) / width) + coefficients[goal][c];
            error += std::abs (p - goals[goal]);
        }
        worst = std::max (worst, error / (1 + goals[0] + goals[1] + goals[2]));
    }
    return worst;
}

using qmfx::dsp::fastmath::bitsOf;
using qmfx::dsp::fastmath::fromBits;
} // namespace

std::shared_ptr<const Engine::EnvelopePieces> Engine::sharedTargetPieces() const
{
    // The rate's tables live as long as the process, so their address names them.
    static std::mutex mutex;
    static std::map<const RateTables*, std::shared_ptr<const EnvelopePieces>> built;
    const std::lock_guard<std::mutex> lock (mutex);
    auto& slot = built[tables.get()];
    if (slot == nullptr)
    {
        auto pieces = std::make_shared<EnvelopePieces>();
        buildTargetPieces (*pieces);
        slot = std::move (pieces);
    }
    return slot;
}

void Engine::buildTargetPieces (EnvelopePieces& built) const
{
    constexpr int shift = 52 - intervalBits;
    constexpr int perOctave = 1 << intervalBits;
    constexpr int last = GainTable::size - 1;
    for (int mode = 0; mode < 2; ++mode)
    {
        const auto& table = tables->tables[(size_t) mode];
        const Real scale = readingScale[mode], offset = readingOffset[mode];
        // The table's position at an envelope, and its reading back; the intervals run from the
        // one holding the table's first entry to an octave past its last.
        const auto positionAt = [&] (Real e) { return std::log (e) * scale - offset; };
        const auto envelopeAt = [&] (Real h) { return std::exp ((h + offset) / scale); };
        const auto reductionAtPosition = [&] (Real h)
        {
            if (h <= 0)
                return (Real) table.values[0];
            const auto i = h < (Real) last ? (int) h : last;
            return (Real) table.values[(size_t) i] + (Real) tableSlope[mode][i] * (h - (Real) i);
        };
        auto& firstKey = built.firstKey[mode];
        firstKey = (int64_t) (bitsOf ((double) envelopeAt (0)) >> shift);
        const auto endKey = (int64_t) (bitsOf ((double) envelopeAt ((Real) last)) >> shift) + perOctave + 1;
        auto& pieces = built.pieces[mode];
        pieces.assign ((size_t) (endKey - firstKey), EnvelopePiece {});

        auto& split = built.split[mode];
        split.clear();
        for (size_t k = 0; k < pieces.size(); ++k)
        {
            const auto key = (uint64_t) firstKey + k;
            const Real base = fromBits (key << shift);
            const Real width = fromBits ((key + 1) << shift) - base;
            const auto reductionAt = [&] (Real t) { return reductionAtPosition (positionAt (base + width * t)); };

            // Fits the part of the interval from t = from to to; false where it misses the bound.
            const auto fitPart = [&] (Real from, Real to, EnvelopePiece& piece)
            {
                // The corners inside: the table's entries, 0 to the last but one (past the last
                // the last step goes on as a line).
                const auto hLow = positionAt (base + width * from), hHigh = positionAt (base + width * to);
                int corners = 0;
                Real corner = 2;
                for (auto i = std::max (0, (int) std::ceil (hLow)); i < last && (Real) i < hHigh; ++i)
                {
                    if ((Real) i <= hLow)
                        continue;
                    ++corners;
                    corner = (envelopeAt ((Real) i) - base) / width;
                }
                Real lower[3][5] {}, upper[3][5] {};
                Real worst = 0;
                if (corners == 0)
                    worst = fitQuartics (reductionAt, from, to, from, perOctave, lower);
                else
                    worst = std::max (fitQuartics (reductionAt, from, corner, from, perOctave, lower),
                                      fitQuartics (reductionAt, corner, to, to, perOctave, upper));
                piece.split = (double) ((corner - from) / perOctave);
                piece.origin = Lanes { (double) (1 + from / perOctave), (double) (1 + to / perOctave) };
                for (int c = 0; c < EnvelopePiece::terms; ++c)
                {
                    piece.lower[c] = Lanes { (double) lower[0][c], (double) lower[1][c] };
                    piece.upper[c] = Lanes { (double) upper[0][c], (double) upper[1][c] };
                    piece.slow[c] = Lanes { (double) lower[2][c], (double) upper[2][c] };
                }
                return corners <= 1 && worst <= 1e-10L;
            };

            // An interval that misses is split by the mantissa's next bits into 2, 4, ... up to
            // 16 parts; where no split is enough it takes the exact path.
            auto& piece = pieces[k];
            piece.parts = fitPart (0, 1, piece) ? 1 : 0;
            for (int bits = 1; piece.parts == 0 && (1 << bits) <= mostParts; ++bits)
            {
                const int parts = 1 << bits;
                std::vector<EnvelopePiece> subPieces ((size_t) parts, EnvelopePiece {});
                bool fits = true;
                for (int p = 0; p < parts && fits; ++p)
                    fits = fitPart ((Real) p / parts, (Real) (p + 1) / parts, subPieces[(size_t) p]);
                if (! fits)
                    continue;
                piece.parts = parts;
                piece.partShift = shift - bits;
                piece.first = (int) split.size();
                split.insert (split.end(), subPieces.begin(), subPieces.end());
            }
        }
    }
}

static_assert (detector::attackSeconds < detector::releaseSeconds,
               "gainStep keeps the larger of the attack's and the release's step: the attack must be the faster");

inline double Engine::gainStep (GainChain& g, double drivenLevel, double& largestDivisor) const noexcept
{
    // The detector hears the output of the previous sample's gain, y = drivenLevel / divisor, and
    // its envelope moves to e + (y - e) r = e (1 - r) + r y, r the attack rate when y > e and the
    // release rate otherwise; the attack's is the larger exactly when y > e (the attack rate is
    // the larger): both are formed in one step and the larger kept, no branch. y takes the last
    // gain (the divisor's inverse, formed for the output anyway), so no divide waits on the
    // envelope from one sample to the next.
    const Lanes both = g.envelope * envelopeKeeps + (envelopeRates * drivenLevel) * g.inverse;
    g.envelope = std::max (both[0], both[1]);

    // A reading that lands below the first entry takes the silent targets (the margin keeps the
    // shortcut on the safe side of the log's rounding); past the intervals the exact path extends
    // the last step.
    const auto mode = settings.limit ? 1 : 0;
    if (g.envelope < silentEnvelope[mode])
    {
        g.cellGoals = silentGoals[mode];
        g.slowGoal = silentSlowGoal[mode];
    }
    else
    {
        // The envelope's bits pick the interval; its mantissa below them, as a double in
        // [1, 1 + 1/64), less 1 and less 1 + 1/64 gives the positions from the interval's two
        // ends (both exact).
        using Bits = long long __attribute__ ((vector_size (16)));
        constexpr int shift = 52 - intervalBits;
        const Lanes e { g.envelope, g.envelope };
        const auto& built = *envelopePieces;
        const auto index = (uint64_t) ((int64_t) (bitsOf (g.envelope) >> shift) - built.firstKey[mode]);
        const auto& pieces = built.pieces[mode];
        const EnvelopePiece* piece = nullptr;
        Lanes origin { 1.0, 1.0 + 1.0 / (1 << intervalBits) };
        if (index < pieces.size())
        {
            piece = &pieces[index];
            if (piece->parts > 1)
            {
                // A steep interval: the next bits pick its part.
                const auto part = (int) (bitsOf (g.envelope) >> piece->partShift) & (piece->parts - 1);
                piece = built.split[mode].data() + piece->first + part;
                origin = piece->origin;
            }
            else if (piece->parts == 0)
                piece = nullptr;
        }
        if (piece != nullptr)
        {
            const Bits low = (Bits) e & Bits { (1ll << shift) - 1, (1ll << shift) - 1 };
            const Lanes m = (Lanes) (low | Bits { 0x3ff0000000000000ll, 0x3ff0000000000000ll });
            const Lanes t = m - origin;
            const Lanes t2 = t * t;
            const auto lowerT = t[0], upperT = t[1];
            const auto lowerT2 = t2[0], upperT2 = t2[1];
            const auto& c = piece->lower;
            const auto& d = piece->upper;
            const auto& s = piece->slow;
            const Lanes below = (c[0] + c[1] * lowerT) + lowerT2 * ((c[2] + c[3] * lowerT) + lowerT2 * c[4]);
            const Lanes above = (d[0] + d[1] * upperT) + upperT2 * ((d[2] + d[3] * upperT) + upperT2 * d[4]);
            const Lanes slow = (s[0] + s[1] * t) + t2 * ((s[2] + s[3] * t) + t2 * s[4]);
            const auto isBelow = Lanes { lowerT, lowerT } < Lanes { piece->split, piece->split };
            g.cellGoals = isBelow ? below : above;
            g.slowGoal = isBelow ? Lanes { slow[0], 0.0 } : Lanes { slow[1], 0.0 };
        }
        else
        {
            const auto h = std::max (qmfx::dsp::quickLog (g.envelope) * readingScale[mode] - readingOffset[mode], 0.0);
            const auto targets = exactTargets (h, mode);
            g.cellGoals = targets.cells;
            g.slowGoal = targets.slow;
        }
    }

    // Gain element: the reduction shared over three cells, the slow one's share falling as it grows.
    // Flushed once a chunk with the filters: at the fastest fall, 64 samples take a cell from the
    // flush level only a factor of five down.
    g.cells = g.cells + (g.cellGoals - g.cells) * (g.cellGoals > g.cells ? cellRise : cellFall);
    g.slowCell = g.slowCell + (g.slowGoal - g.slowCell) * (g.slowGoal > g.slowCell ? slowRise : slowFall);
    const auto divisor = (g.cells[0] + g.cells[1]) + (g.slowCell[0] + 1.0);
    g.inverse = 1.0 / divisor;
    largestDivisor = std::max (largestDivisor, divisor);
    return g.inverse;
}

template <bool wide>
__attribute__ ((always_inline)) inline void Engine::settledChunk (float* const* channels, int start, int count, double& inPeak,
                                                                  double& outPeak, double& largestDivisor) noexcept
{
    // Nothing glides and nothing fades: the detector with the feedback gain, then the output
    // stage's filters and its saturation, each run as a loop of their own over the chunk.
    Lanes x[maxChunk], j[maxChunk];
    double gain[maxChunk];
    Lanes peakIn {};
    const bool stereo = numChannels > 1;
    float* left = channels[0] + start;
    float* right = stereo ? channels[1] + start : nullptr;
    // The chain's state in locals: nothing the loop stores can touch them, so they stay in
    // registers from one sample to the next.
    auto g = chain;
    auto largest = largestDivisor;
    const auto readAt = [&] (int k) noexcept __attribute__ ((always_inline)) {
        const auto l = (double) left[k];
        const auto r = stereo ? (double) right[k] : 0.0;
        const Lanes v = finiteLanes (Lanes { l, r });
        x[k] = v;
        peakIn = maxLanes (peakIn, magnitudeLanes (v));
        return v;
    };
    // The all-pass branches, the linked peak and the feedback gain of sample k on the detector's u.
    const auto gainAt = [&] (int k, Lanes u) noexcept __attribute__ ((always_inline)) {
        p1 = detector::allPass1 * u + previous - detector::allPass1 * p1;
        p2 = detector::allPass2 * u + previous - detector::allPass2 * p2;
        previous = u;
        const auto peak = maxLanes (magnitudeLanes (u), maxLanes (magnitudeLanes (p1), magnitudeLanes (p2)));
        gain[k] = gainStep (g, std::max (peak[0], peak[1]) * drive, largest);
    };

    if (wide && count >= pipelineDepth + 1)
    {
        // The detector's six stages as three pairs in the four lanes of one register (both
        // channels of stage 2i low, of stage 2i + 1 high), each pair's second stage a sample
        // behind its first: at step t, stage s takes sample t - delay (s), so a pair's input is
        // the pair before's newest output beside its own first stage's output of the step before.
        // Every stage takes the same steps on the same samples as one at a time; u of sample t - 3
        // leaves at step t. The first and last three steps hold the state of the lanes that have
        // no sample yet (or no more).
        using Quad = double __attribute__ ((vector_size (32)));
        using QuadBits = long long __attribute__ ((vector_size (32)));
        constexpr int pairs = 3;
        Quad b0[pairs], b1[pairs], b2[pairs], a1[pairs], a2[pairs], s1[pairs], s2[pairs], last[pairs];
        for (int i = 0; i < pairs; ++i)
        {
            const auto& lo = stages[2 * i];
            const auto& hi = stages[2 * i + 1];
            const auto& sl = stageState[2 * i];
            const auto& sh = stageState[2 * i + 1];
            b0[i] = Quad { lo.b0, lo.b0, hi.b0, hi.b0 };
            b1[i] = Quad { lo.b1, lo.b1, hi.b1, hi.b1 };
            b2[i] = Quad { lo.b2, lo.b2, hi.b2, hi.b2 };
            a1[i] = Quad { lo.a1, lo.a1, hi.a1, hi.a1 };
            a2[i] = Quad { lo.a2, lo.a2, hi.a2, hi.a2 };
            s1[i] = __builtin_shufflevector (sl.s1, sh.s1, 0, 1, 2, 3);
            s2[i] = __builtin_shufflevector (sl.s2, sh.s2, 0, 1, 2, 3);
            last[i] = Quad {};
        }
        const auto step = [&] (int t, Lanes v, bool edge) noexcept __attribute__ ((always_inline)) {
            Lanes in = v;
            for (int i = 0; i < pairs; ++i)
            {
                const Quad xi = __builtin_shufflevector (in, __builtin_shufflevector (last[i], last[i], 0, 1), 0, 1, 2, 3);
                const Quad y = b0[i] * xi + s1[i];
                Quad n1 = (b1[i] * xi + s2[i]) - a1[i] * y;
                Quad n2 = b2[i] * xi - a2[i] * y;
                if (edge)
                {
                    const QuadBits sample = QuadBits { t - i, t - i, t - i - 1, t - i - 1 };
                    const QuadBits held = (sample < 0) | (sample >= count);
                    n1 = held ? s1[i] : n1;
                    n2 = held ? s2[i] : n2;
                }
                s1[i] = n1;
                s2[i] = n2;
                last[i] = y;
                in = __builtin_shufflevector (y, y, 2, 3);
            }
            return in;
        };
        int t = 0;
        for (; t < pipelineDepth; ++t)
            step (t, readAt (t), true);
        for (; t < count; ++t)
            gainAt (t - pipelineDepth, step (t, readAt (t), false));
        for (; t < count + pipelineDepth; ++t)
            gainAt (t - pipelineDepth, step (t, Lanes {}, true));
        for (int i = 0; i < pairs; ++i)
        {
            auto& sl = stageState[2 * i];
            auto& sh = stageState[2 * i + 1];
            sl.s1 = __builtin_shufflevector (s1[i], s1[i], 0, 1);
            sh.s1 = __builtin_shufflevector (s1[i], s1[i], 2, 3);
            sl.s2 = __builtin_shufflevector (s2[i], s2[i], 0, 1);
            sh.s2 = __builtin_shufflevector (s2[i], s2[i], 2, 3);
        }
    }
    else
    {
        for (int k = 0; k < count; ++k)
        {
            // The detector's filters do not wait on the gain: they overlap its chain of steps.
            Lanes u = readAt (k);
            for (int s = 0; s <= emphasisStage; ++s)
                u = plainStep (stages[s], stageState[s].s1, stageState[s].s2, u);
            gainAt (k, u);
        }
    }
    chain = g;
    largestDivisor = largest;
    inPeak = std::max (inPeak, std::max (peakIn[0], peakIn[1]));

    auto& s6 = stageState[6];
    auto& s7 = stageState[7];
    Lanes filtered[maxChunk];
    for (int k = 0; k < count; ++k)
    {
        j[k] = x[k] * gain[k] * makeUpGain;
        filtered[k] = plainStep (stages[7], s7.s1, s7.s2, plainStep (stages[6], s6.s1, s6.s2, j[k]));
    }

    // The saturation's table positions first, then the reads: each loop's steps for one sample
    // are a shorter chain, so more samples are in flight at once. A mono engine's second lane is 0
    // and stays 0.
    alignas (32) Lanes position[maxChunk];
#if QM_HAS_AVX2_KERNELS
    if constexpr (wide)
        addSaturationWide (&filtered[0][0], &position[0][0], &j[0][0], 2 * count);
    else
#endif
    {
        saturationPositions (&filtered[0][0], &position[0][0], 2 * count);
        for (int k = 0; k < count; ++k)
        {
            const auto f = filtered[k];
            const auto n = position[k];
            const auto saturation = settledSaturation (qmfx::dsp::Pair (f[0], f[1]), qmfx::dsp::Pair (n[0], n[1]));
            j[k] = j[k] + Lanes { saturation.first(), saturation.second() };
        }
    }

    // The output filters' state in locals: the loop stores floats through the host's pointers,
    // which cannot touch the doubles of the state, so it stays in registers. The peak is of what
    // is written, as floats (the same values as their doubles); a mono engine's second lane is 0
    // and adds nothing.
    using Floats = float __attribute__ ((vector_size (8)));
    auto s8 = stageState[8];
    auto s9 = stageState[9];
    auto s10 = stageState[10];
    const auto mix = current.mix;
    const auto trim = trimGain;
    Floats peakOut {};
    for (int k = 0; k < count; ++k)
    {
        const Lanes wet = plainStep (stages[10], s10.s1, s10.s2, plainStep (stages[9], s9.s1, s9.s2, plainStep (stages[8], s8.s1, s8.s2, j[k])));
        const auto written = __builtin_convertvector (((1.0 - mix) * x[k] + mix * wet) * trim, Floats);
        left[k] = written[0];
        if (stereo)
            right[k] = written[1];
        const Floats magnitude = written < 0.0f ? -written : written;
        peakOut = peakOut > magnitude ? peakOut : magnitude;
    }
    stageState[8] = s8;
    stageState[9] = s9;
    stageState[10] = s10;
    outPeak = std::max (outPeak, (double) std::max (peakOut[0], peakOut[1]));
    flushFilterState();
}

void Engine::processSettled (float* const* channels, int start, int count, double& inPeak, double& outPeak,
                             double& largestDivisor) noexcept
{
    settledChunk<false> (channels, start, count, inPeak, outPeak, largestDivisor);
}

#if QM_HAS_AVX2_KERNELS
QM_AVX2_FMA_KERNEL void Engine::processSettledFused (float* const* channels, int start, int count, double& inPeak, double& outPeak,
                                                     double& largestDivisor) noexcept
{
    settledChunk<true> (channels, start, count, inPeak, outPeak, largestDivisor);
}
#endif

bool Engine::controlsSettled() const noexcept
{
    return current.peak == target.peak && current.makeUpDb == target.makeUpDb && current.emphasis == target.emphasis
           && current.mix == target.mix && current.trimDb == target.trimDb;
}

void Engine::process (float* const* channels, int numSamples) noexcept
{
    double inPeak = 0.0, outPeak = 0.0, largestDivisor = 1.0;

    for (int i = 0; i < numSamples;)
    {
        if (! controlsSettled())
        {
            // Controls gliding: sample by sample, each step on the values of its own sample.
            smoothControls();
            const Lanes x = readInput (channels, i, inPeak);
            writeOutput (channels, i, x, gainStep (chain, detectorLevel (x) * drive, largestDivisor), outPeak);
            if (++i % maxChunk == 0)
                flushFilterState();
            continue;
        }

        if (fadesSettled())
        {
            const int count = std::min (maxChunk, numSamples - i);
#if QM_HAS_AVX2_KERNELS
            if (fusedKernel)
                processSettledFused (channels, i, count, inPeak, outPeak, largestDivisor);
            else
#endif
                processSettled (channels, i, count, inPeak, outPeak, largestDivisor);
            i += count;
            continue;
        }

        // Settled: the detector's filters and the output stage run as loops of their own around
        // the feedback gain, which alone has to go sample by sample.
        const int count = std::min (maxChunk, numSamples - i);
        Lanes x[maxChunk];
        double level[maxChunk];
        for (int k = 0; k < count; ++k)
        {
            x[k] = readInput (channels, i + k, inPeak);
            level[k] = detectorLevel (x[k]);
        }
        for (int k = 0; k < count; ++k)
            level[k] = gainStep (chain, level[k] * drive, largestDivisor);
        for (int k = 0; k < count; ++k)
            writeOutput (channels, i + k, x[k], level[k], outPeak);
        flushFilterState();
        i += count;
    }

    flushFilterState();
    inputPeak.exchange ((float) inPeak);
    outputPeak.exchange ((float) outPeak);
    // Switched off and faded out, the path runs on unheard: no meter shows its reduction.
    const bool heard = settings.active || powerFade > 0.0;
    gainReductionPeak.exchange (heard ? (float) (twentyOverLn10 * std::log (largestDivisor)) : 0.0f);
}
} // namespace hollimar
