#include "effects/tirravel/dsp/Engine.h"

#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/FastMath.h"
#include "framework/dsp/Pair.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tirravel::dsp
{
namespace
{
// Rates (1/s) of the slow gain and of the envelope's memory of the recent reduction.
constexpr double slowDownRate = 3.976;
constexpr double slowUpRate = 2.0;
constexpr double memoryDownRate = 6.403234494166475;
constexpr double memoryUpRate = 129.05209972195067;

// Allpass coefficients of the detector's two phase-shifted copies.
constexpr double allpassA = 0.3666;
constexpr double allpassB = 0.6334;

// Envelope rate terms, indexed by the recent gain exp(M); linear between the points.
constexpr int numRatePoints = 9;
constexpr double ratePoints[numRatePoints] { 0.03, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.78 };
constexpr double attackTerm[numRatePoints] { 8.895836353789507, 9.010618235178454, 8.887047864381781,
                                             8.91374659033059,  9.431060943208317, 3.0774597230249157,
                                             3.586055241227168, 6.640200837811213, 1.1154024460664453 };
constexpr double releaseTerm[numRatePoints] { -2.770146742875782, 0.13619777830902954, 1.8533524954572083,
                                              2.9292545881319603, 3.66758220679145,   4.015808418714891,
                                              5.152597472224258,  5.401998045204172,  4.978849038662724 };

// Shape of the attack and release rates against the distance of the envelope from its memory.
constexpr double attackSquare = 1.3591237808219956;
constexpr double attackLinear = 3.4333599349433177;
constexpr double releaseDepth = 3.6111602989636498;
constexpr double releaseLinear = 2.340112217793837;

constexpr double outputScale = 0.99;
constexpr double gateOffDb = -80.0;
constexpr double tiny = 1e-30;

struct RateRow
{
    double belowRate;
    int lookahead, window1, window2;
    double hold;
};

constexpr RateRow rateRows[] { { 60000.0, 64, 27, 38, 0.6178 },
                               { 120000.0, 128, 54, 75, 0.6216 },
                               { 1.0e300, 256, 108, 149, 0.6237 } };

// One over the distance between neighbouring points.
constexpr double inverseSpacing[numRatePoints - 1] { 1.0 / 0.07, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 1.0 / 0.08 };

// The ends of the rate tables as logarithms (set at load time, never on the audio thread).
const double firstLog = std::log (ratePoints[0]);
const double lastLog = std::log (ratePoints[numRatePoints - 1]);

// Each segment of a term's table as a line in the gain x: term = offset + slope * x.
// The step table's position for u is (u - low) * 32. 32 is a power of two, so every part of u
// is scaled by it exactly, and the position is summed from scaled parts with no further step.
constexpr double positionScale = 32.0;

// The lines and the held ends come scaled for the position.
struct TermLines
{
    double offset[numRatePoints - 1] {}, slope[numRatePoints - 1] {};
    double first = 0.0, last = 0.0;
};

constexpr TermLines linesOf (const double* table) noexcept
{
    TermLines lines;
    for (int i = 0; i < numRatePoints - 1; ++i)
    {
        const double slope = (table[i + 1] - table[i]) * inverseSpacing[i];
        lines.slope[i] = slope * positionScale;
        lines.offset[i] = (table[i] - ratePoints[i] * slope) * positionScale;
    }
    lines.first = table[0] * positionScale;
    lines.last = table[numRatePoints - 1] * positionScale;
    return lines;
}
constexpr TermLines attackLines = linesOf (attackTerm);
constexpr TermLines releaseLines = linesOf (releaseTerm);
constexpr double attackSquareScaled = attackSquare * positionScale, attackLinearScaled = attackLinear * positionScale;
constexpr double releaseDepthScaled = releaseDepth * positionScale, releaseLinearScaled = releaseLinear * positionScale;

// The segment of the rate tables that holds the gain x: the points are 0.1 apart between 0.1
// and 0.7, so a multiply finds it.
inline int segmentOf (double x) noexcept { return std::clamp ((int) (x * 10.0), 0, numRatePoints - 2); }

// Where each segment starts and ends for segmentOf (the outer two open).
constexpr double segmentLow[numRatePoints - 1] { -1.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7 };
constexpr double segmentHigh[numRatePoints - 1] { 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 1.0e300 };

// The step table's position: `rest` (the parts of u that do not hang on the memory's gain) plus
// the term at the recent gain exp(M), held at the ends (told apart by M itself). M has just
// moved by a small step from a value whose gain is known (`before`, 0 when it is not), so the
// gain is before * e^step and the term offset + slope * before * (1 + (e^step - 1)): only the
// short series for e^step - 1 and one multiply-add, the last one of the sum, hang on the step;
// the rest was ready a sample earlier. The segment is the one of `before`, which almost always
// still holds the gain; when the gain has left it, it is found again (the table is continuous at
// the points).
inline double positionWithTerm (double rest, const TermLines& lines, double memoryLog, double before, double step, int segment) noexcept
{
    if (! (memoryLog > firstLog))
        return rest + lines.first;
    if (memoryLog >= lastLog)
        return rest + lines.last;
    if (before > 0.0 && std::abs (step) <= qmfx::dsp::smallExpBound) [[likely]]
    {
        const double grown = qmfx::dsp::smallExpm1 (step);
        const double x = before + before * grown;
        if (x >= segmentLow[segment] && x < segmentHigh[segment]) [[likely]]
        {
            const double scaled = lines.slope[segment] * before;
            return (rest + (lines.offset[segment] + scaled)) + scaled * grown;
        }
        segment = segmentOf (x);
        return rest + (lines.offset[segment] + lines.slope[segment] * x);
    }
    const double x = qmfx::dsp::quickExp (memoryLog);
    segment = segmentOf (x);
    return rest + (lines.offset[segment] + lines.slope[segment] * x);
}

inline double onePole (double rate, double sampleRate) noexcept { return 1.0 - std::exp (-rate / sampleRate); }
// The envelope's step 1 - exp (-T e^A) for a rate e^A and sample period T, as a function of
// u = A + ln T alone: f (u) = 1 - exp (-e^u), from a table of cubic pieces (values and slopes
// matched 1/64 either side of every 1/32 of u, so the error stays below 3e-9 of f) in place of
// two exps in a row. The piece is the nearest one, found by rounding (a short chain: no
// conversion to an integer and back). Below u = -40 the step is below the rounding of
// 1 - exp (-x) and is 0; above u = 5 it is 1.
struct StepTable
{
    static constexpr double low = -40.0, high = 5.0;
    static constexpr int perUnit = (int) positionScale;
    static constexpr int cells = (int) ((high - low) * perUnit);
    double piece[cells + 1][4];
};

const StepTable stepTable = []
{
    StepTable t {};
    const double h = 1.0 / StepTable::perUnit;
    auto value = [] (double u) { return -std::expm1 (-std::exp (u)); };
    auto slope = [] (double u) { return std::exp (u - std::exp (u)); };
    for (int i = 0; i <= StepTable::cells; ++i)
    {
        // The cubic in t over [u0, u1], 0..1, moved to s = t - 1/2, -1/2..1/2 about the point.
        const double u0 = StepTable::low + (i - 0.5) * h, u1 = u0 + h;
        const double f0 = value (u0), f1 = value (u1), d0 = h * slope (u0), d1 = h * slope (u1);
        const double c0 = f0, c1 = d0, c2 = 3.0 * (f1 - f0) - 2.0 * d0 - d1, c3 = 2.0 * (f0 - f1) + d0 + d1;
        t.piece[i][0] = c0 + 0.5 * c1 + 0.25 * c2 + 0.125 * c3;
        t.piece[i][1] = c1 + c2 + 0.75 * c3;
        t.piece[i][2] = c2 + 1.5 * c3;
        t.piece[i][3] = c3;
    }
    return t;
}();

// f at the table position (u - low) * 32.
inline double stepAt (double position) noexcept
{
    using namespace qmfx::dsp::fastmath;
    if (! (position >= 0.0))
        return 0.0;
    if (position >= StepTable::cells)
        return 1.0;
    const double shifted = position + roundMagic; // the low bits hold round (position)
    const double s = position - (shifted - roundMagic);
    const double* c = stepTable.piece[(uint32_t) bitsOf (shifted)];
    return (c[0] + s * c[1]) + (s * s) * (c[2] + s * c[3]);
}
inline double flushed (double x) noexcept { return std::abs (x) < tiny ? 0.0 : x; }
inline double compFactorOf (double db) noexcept { return std::pow (10.0, -db / 20.0); }
inline double gateLevelOf (double db) noexcept { return db <= gateOffDb ? 0.0 : std::pow (10.0, db / 20.0); }
inline double gainFactorOf (double db) noexcept { return std::pow (10.0, db / 20.0); }

// One step of a smoothed dB value; true when it landed on its target.
inline bool approach (double& value, double target, double coefficient) noexcept
{
    value += (target - value) * coefficient;
    if (std::abs (target - value) < 1e-7)
    {
        value = target;
        return true;
    }
    return false;
}
} // namespace

void Engine::TwoStageMean::fill (double value, int w1, int w2) noexcept
{
    std::fill (std::begin (first), std::end (first), value);
    std::fill (std::begin (second), std::end (second), value);
    firstSum = w1 * value;
    secondSum = w2 * value;
    firstPosition = secondPosition = 0;
    lastInput = lastOutput = value;
    repeats = w1 + w2;
}

void Engine::TwoStageMean::recomputeSums (int w1, int w2) noexcept
{
    firstSum = 0.0;
    for (int i = 0; i < w1; ++i)
        firstSum += first[i];
    secondSum = 0.0;
    for (int i = 0; i < w2; ++i)
        secondSum += second[i];
}

Engine::Engine()
{
    prepare (48000.0, 1);
}

void Engine::setSettings (const EngineSettings& newSettings) noexcept
{
    settings = newSettings;
    auto clampedOr = [] (double v, double lo, double hi, double fallback)
    { return std::isfinite (v) ? std::clamp (v, lo, hi) : fallback; };
    settings.compDb = clampedOr (newSettings.compDb, -36.0, 0.0, defaultOf (compIndex));
    settings.gateDb = std::isnan (newSettings.gateDb) || newSettings.gateDb <= -79.999999 ? gateOffDb
                                                                                         : std::min (newSettings.gateDb, 0.0);
    settings.gainDb = clampedOr (newSettings.gainDb, -36.0, 0.0, defaultOf (gainIndex));
    compDb = settings.compDb;
    gateDb = settings.gateDb;
    gainDb = settings.gainDb;
    compFactor = compFactorOf (compDb);
    gateLevel = gateLevelOf (gateDb);
    gainFactor = gainFactorOf (gainDb);
}

void Engine::prepare (double newSampleRate, int channelCount) noexcept
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 48000.0;
    numChannels = std::clamp (channelCount, 1, 2);
    for (const auto& row : rateRows)
    {
        if (sampleRate < row.belowRate)
        {
            lookahead = row.lookahead;
            window1 = row.window1;
            window2 = row.window2;
            hold = row.hold;
            break;
        }
    }
    delayLength = window1 + window2 - 1;
    inverseWindow1 = 1.0 / window1;
    inverseWindow2 = 1.0 / window2;
    stepOrigin = (-std::log (sampleRate) - StepTable::low) * positionScale;
    fusedKernel = fusedAllowed && qmfx::dsp::cpuHasAvx2Fma();

    slowDown = onePole (slowDownRate, sampleRate);
    slowUp = onePole (slowUpRate, sampleRate);
    memoryDown = onePole (memoryDownRate, sampleRate);
    memoryUp = onePole (memoryUpRate, sampleRate);
    gateRelease = 1.0 - std::exp (-1.0 / (gateReleaseSeconds * sampleRate));
    settingSmoothing = 1.0 - std::exp (-1.0 / (settingSmoothingSeconds * sampleRate));
    powerStep = 1.0 / (powerFadeSeconds * sampleRate);

    reset();
}

void Engine::reset() noexcept
{
    for (auto& frame : delayLine)
        frame[0] = frame[1] = 0.0;
    delayPosition = 0;
    clearDetector();

    smoothCompDb = compDb;
    smoothGateDb = gateDb;
    smoothGainDb = gainDb;
    smoothCompFactor = compFactor;
    smoothGateLevel = gateLevel;
    smoothGainFactor = gainFactor;
    makeupMean.fill (compFactor, window1, window2);
    powerRamp = settings.active ? 1.0 : 0.0;
}

void Engine::clearDetector() noexcept
{
    for (int c = 0; c < 2; ++c)
        allpass1[c] = allpass2[c] = previousInput[c] = 0.0;
    std::fill (std::begin (levelHistory), std::end (levelHistory), 0.0);
    levelState = LevelState {};
    envelopeState = EnvelopeState {};
    gainMean.fill (1.0, window1, window2);
    gateMean.fill (1.0, window1, window2);
}

void Engine::smoothSettings() noexcept
{
    if (smoothCompDb != compDb)
        smoothCompFactor = approach (smoothCompDb, compDb, settingSmoothing) ? compFactor : compFactorOf (smoothCompDb);
    if (smoothGateDb != gateDb)
        smoothGateLevel = approach (smoothGateDb, gateDb, settingSmoothing) ? gateLevel : gateLevelOf (smoothGateDb);
    if (smoothGainDb != gainDb)
        smoothGainFactor = approach (smoothGainDb, gainDb, settingSmoothing) ? gainFactor : gainFactorOf (smoothGainDb);
}

inline double Engine::movingAverage (double value, double* ring, double& sum, int& position) const noexcept
{
    sum += value - ring[position];
    ring[position] = value;
    if (++position >= window2)
        position = 0;
    return sum * inverseWindow2;
}

inline double Engine::twoStage (TwoStageMean& mean, double value) const noexcept
{
    // Both rings full of one value: the mean is that value, and nothing needs to move.
    if (value == mean.lastInput)
    {
        if (mean.repeats >= window1 + window2)
            return mean.lastOutput;
        ++mean.repeats;
    }
    else
    {
        mean.lastInput = value;
        mean.repeats = 1;
    }
    mean.firstSum += value - mean.first[mean.firstPosition];
    mean.first[mean.firstPosition] = value;
    if (++mean.firstPosition >= window1)
        mean.firstPosition = 0;
    mean.lastOutput = movingAverage (mean.firstSum * inverseWindow1, mean.second, mean.secondSum, mean.secondPosition);
    return mean.lastOutput;
}

// The detector and the window maximum are plain loops over the chunk: an AVX2 build beside the
// baseline (no fused multiply-add there, so the same bits).
QMFX_AVX2_CLONES void Engine::detect (const float* const* channelData, int start, int n, double (*frames)[2], double* levels,
                     double& blockInputPeak) noexcept
{
    using qmfx::dsp::Pair;
    // Both channels' allpasses as one pair; a mono engine runs silence in the second lane, which
    // leaves every maximum unchanged.
    Pair y1 (allpass1[0], allpass1[1]), y2 (allpass2[0], allpass2[1]), previous (previousInput[0], previousInput[1]);
    const Pair a (allpassA), b (allpassB), floor (tiny), zero (0.0);
    const float* left = channelData[0] + start;
    const float* right = numChannels > 1 ? channelData[1] + start : nullptr;
    double peak = blockInputPeak;
    for (int i = 0; i < n; ++i)
    {
        const double l = (double) left[i];
        const double r = right != nullptr ? (double) right[i] : 0.0;
        const Pair x (std::isfinite (l) ? l : 0.0, std::isfinite (r) ? r : 0.0);
        const Pair n1 = a * x + previous - a * y1;
        const Pair n2 = b * x + previous - b * y2;
        y1 = qmfx::dsp::select (qmfx::dsp::abs (n1) < floor, zero, n1);
        y2 = qmfx::dsp::select (qmfx::dsp::abs (n2) < floor, zero, n2);
        previous = x;
        const Pair ax = qmfx::dsp::abs (x);
        const Pair m = qmfx::dsp::max (ax, qmfx::dsp::max (qmfx::dsp::abs (y1), qmfx::dsp::abs (y2)));
        frames[i][0] = x.first();
        frames[i][1] = x.second();
        levels[i] = std::max (m.first(), m.second());
        peak = std::max (peak, std::max (ax.first(), ax.second()));
    }
    blockInputPeak = peak;
    allpass1[0] = y1.first();
    allpass1[1] = y1.second();
    allpass2[0] = y2.first();
    allpass2[1] = y2.second();
    previousInput[0] = previous.first();
    previousInput[1] = previous.second();
}

QMFX_AVX2_CLONES const double* Engine::slidingMaximum (double* levels, double* scratch, int n) noexcept
{
    // The maximum over the last P levels by doubling spans (1, 2, 4, ... wide), each step a
    // plain loop of maxima with no branches: levels[0..P-2] take the previous levels, the chunk's
    // own follow.
    const int span = lookahead - 1;
    const int total = span + n;
    std::copy (levelHistory, levelHistory + span, levels);
    std::copy (levels + n, levels + n + span, levelHistory);
    double* from = levels;
    double* to = scratch;
    int covered = 0;
    for (int step = 1; step <= span; step *= 2)
    {
        covered += step;
        for (int j = covered; j < total; ++j)
            to[j] = std::max (from[j], from[j - step]);
        std::swap (from, to);
    }
    return from + span;
}

template <bool gliding>
[[gnu::always_inline]] inline void Engine::levelPass (const double* windowMax, int n, LevelRun& run) noexcept
{
    LevelState s = levelState; // a local copy stays in registers from sample to sample
    for (int i = 0; i < n; ++i)
    {
        if constexpr (gliding)
            smoothSettings();

        ++s.counter;
        s.heldLevel = flushed (s.heldLevel * hold);
        if (windowMax[i] > s.heldLevel)
            s.heldLevel = windowMax[i];

        const double k = smoothCompFactor;
        const double law = 1.0 / ((k - 1.0) * s.heldLevel + 1.0);

        // Bound the running sums' rounding drift.
        if ((s.counter & 0xffff) == 0)
        {
            gainMean.recomputeSums (window1, window2);
            gateMean.recomputeSums (window1, window2);
            makeupMean.recomputeSums (window1, window2);
        }
        const double w = twoStage (gainMean, law);
        run.makeup[i] = twoStage (makeupMean, k) * outputScale;

        s.gateFollower = s.heldLevel > s.gateFollower ? s.heldLevel : flushed (s.gateFollower + (s.heldLevel - s.gateFollower) * gateRelease);
        const double gateRatio = smoothGateLevel > 0.0 ? std::min (1.0, s.gateFollower / smoothGateLevel) : 1.0;
        run.gate[i] = std::min (1.0, twoStage (gateMean, gateRatio));
        run.gain[i] = smoothGainFactor;

        s.slowGain += (w - s.slowGain) * (w < s.slowGain ? slowDown : slowUp);
        run.target[i] = w;
        run.slowGain[i] = s.slowGain;
    }
    levelState = s;
}

[[gnu::always_inline]] inline void Engine::envelopeRun (const LevelRun& run, int n, double* gains, double* reductions) noexcept
{
    EnvelopeState e = envelopeState; // a local copy stays in registers from sample to sample
    for (int i = 0; i < n; ++i)
    {
        const double w = run.target[i], slowGain = run.slowGain[i], m = std::min (slowGain, w);
        const double distance = e.memory - e.envelopeLog;
        if (w < e.envelope)
        {
            const double rest = (attackSquareScaled * distance * distance - attackLinearScaled * distance) + stepOrigin;
            e.envelope += stepAt (positionWithTerm (rest, attackLines, e.memory, e.gainBefore, e.lastStep, e.segment))
                          * (w - e.envelope);
            e.envelopeLog = qmfx::dsp::quickLog (e.envelope);
        }
        else if (m > e.envelope)
        {
            // The target's log hangs on the level pass alone, so it is taken beside the chain.
            const double depth = qmfx::dsp::quickLog (m) - e.envelopeLog;
            const double rest = (releaseDepthScaled * depth - releaseLinearScaled * distance) + stepOrigin;
            e.envelopeLog += stepAt (positionWithTerm (rest, releaseLines, e.memory, e.gainBefore, e.lastStep, e.segment)) * depth;
            e.envelope = qmfx::dsp::quickExp (e.envelopeLog);
        }
        if (e.envelope > slowGain)
        {
            e.envelope = slowGain;
            e.envelopeLog = qmfx::dsp::quickLog (slowGain);
        }

        const double compressorGain = std::min (w, e.envelope);
        // The memory's gain before its step, for the next sample's rate terms (see positionWithTerm):
        // taken beside the chain from sample to sample, and only near the tables' range (a step
        // that could carry the memory into it from further out is too large for the short
        // series anyway).
        constexpr double margin = 2.0 * qmfx::dsp::smallExpBound;
        e.gainBefore = e.memory > firstLog - margin && e.memory < lastLog + margin ? qmfx::dsp::quickExp (e.memory) : 0.0;
        e.segment = segmentOf (e.gainBefore);
        e.lastStep = (e.envelopeLog - e.memory) * (e.memory > e.envelopeLog ? memoryDown : memoryUp);
        e.memory += e.lastStep;

        reductions[i] = compressorGain;
        gains[i] = run.makeup[i] * compressorGain * run.gate[i] * run.gain[i];
    }
    envelopeState = e;
}

[[gnu::always_inline]] inline void Engine::passes (const double* windowMax, int n, double* gains, double* reductions) noexcept
{
    // Everything that does not hang on the envelope first (the settings' smoothing only while a
    // setting is still on its way), then the envelope's own chain.
    LevelRun run;
    if (smoothCompDb == compDb && smoothGateDb == gateDb && smoothGainDb == gainDb)
        levelPass<false> (windowMax, n, run);
    else
        levelPass<true> (windowMax, n, run);
    envelopeRun (run, n, gains, reductions);
}

void Engine::chunkPasses (const double* windowMax, int n, double* gains, double* reductions) noexcept
{
    passes (windowMax, n, gains, reductions);
}

#if QM_HAS_AVX2_KERNELS
// The same passes built for AVX2 with fused multiply-add: each a * b + c on the envelope's chain
// from sample to sample is one step instead of two.
QM_AVX2_FMA_KERNEL void Engine::chunkPassesFused (const double* windowMax, int n, double* gains, double* reductions) noexcept
{
    passes (windowMax, n, gains, reductions);
}
#endif

void Engine::process (float* const* channelData, int numSamples) noexcept
{
    double blockInputPeak = 0.0;
    double blockOutputPeak[2] {};
    double blockReduction = 0.0;
    double smallestGain = 1.0; // while the power is fully on, the reduction's log is taken once per block
    const double powerTarget = settings.active ? 1.0 : 0.0;

    // Short chunks: the detector and the output stage run as loops of their own around the
    // envelope, which alone has to go sample by sample.
    double frames[chunk][2];
    double window[maxDelay - 1 + chunk];
    double scratch[maxDelay - 1 + chunk];
    double gains[chunk];
    double reductions[chunk];

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min (chunk, numSamples - start);
        detect (channelData, start, n, frames, window + lookahead - 1, blockInputPeak);
        const double* windowMax = slidingMaximum (window, scratch, n);

#if QM_HAS_AVX2_KERNELS
        if (fusedKernel)
            chunkPassesFused (windowMax, n, gains, reductions);
        else
#endif
            chunkPasses (windowMax, n, gains, reductions);

        for (int i = 0; i < n; ++i)
        {
            if (powerRamp < powerTarget)
                powerRamp = std::min (powerTarget, powerRamp + powerStep);
            else if (powerRamp > powerTarget)
                powerRamp = std::max (powerTarget, powerRamp - powerStep);

            if (powerRamp >= 1.0)
                smallestGain = std::min (smallestGain, reductions[i]);
            else if (powerRamp > 0.0)
                blockReduction = std::max (blockReduction, -20.0 * std::log10 (std::max (1e-12, reductions[i])) * powerRamp);

            const double scale = (gains[i] - 1.0) * powerRamp + 1.0;
            auto& slot = delayLine[delayPosition];
            for (int c = 0; c < numChannels; ++c)
            {
                const double delayed = slot[c];
                slot[c] = frames[i][c];
                const float out = (float) (scale * delayed);
                channelData[c][start + i] = out;
                blockOutputPeak[c] = std::max (blockOutputPeak[c], (double) std::abs (out));
            }
            if (++delayPosition >= delayLength)
                delayPosition = 0;
        }
    }

    if (smallestGain < 1.0)
        blockReduction = std::max (blockReduction, -20.0 * std::log10 (std::max (1e-12, smallestGain)));
    publishMeters (blockInputPeak, blockReduction, blockOutputPeak);
}

void Engine::publishMeters (double blockInputPeak, double blockReduction, const double* blockOutputPeak) noexcept
{
    inputPeak.exchange ((float) blockInputPeak);
    gainReductionDb.exchange ((float) blockReduction);
    outputPeak[0].exchange ((float) blockOutputPeak[0]);
    outputPeak[1].exchange ((float) blockOutputPeak[1]);

    if (resetHeldGainReduction.exchange (0) != 0)
        heldReduction = 0.0;
    if (resetHeldOutputPeaks.exchange (0) != 0)
        heldOutput[0] = heldOutput[1] = 0.0;
    heldReduction = std::max (heldReduction, blockReduction);
    heldOutput[0] = std::max (heldOutput[0], blockOutputPeak[0]);
    heldOutput[1] = std::max (heldOutput[1], blockOutputPeak[1]);
    heldGainReductionDb.exchange ((float) heldReduction);
    heldOutputPeak[0].exchange ((float) heldOutput[0]);
    heldOutputPeak[1].exchange ((float) heldOutput[1]);
}
} // namespace tirravel::dsp
