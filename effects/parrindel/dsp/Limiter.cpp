#include "effects/parrindel/dsp/Limiter.h"

#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/FastMath.h"
#include "framework/dsp/FastMathBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace parrindel::dsp
{
namespace
{
// Time constants of the program-dependent release (seconds).
constexpr double envelopeAttackTau = 0.105;
constexpr double envelopeReleaseTau = 0.2171;
constexpr double levelRiseTau = 0.12695956012022516;
constexpr double levelFallTau = 5.847891402273018e-6;

// Automatic release time t = autoBase x exp(level / autoSlope) seconds: about 0.2 ms at 0 dB of
// sustained reduction, 10 ms at 6 dB, 0.53 s at 12 dB, limited to 30 s from about 18 dB.
constexpr double autoBase = 0.00019064632133637918;
constexpr double autoSlope = 1.5137114974391979;
constexpr double autoMinSeconds = 1e-5;
constexpr double autoMaxSeconds = 30.0;

constexpr double floorGain = 1e-12;

struct Boxcars
{
    int lookahead, a, b;
};

Boxcars boxcarsFor (double sampleRate) noexcept
{
    if (sampleRate <= 66150.0)
        return { 64, 27, 38 };
    if (sampleRate <= 132300.0)
        return { 128, 54, 75 };
    return { 256, 108, 149 };
}

double onePole (double sampleRate, double tau) { return 1.0 - std::exp (-1.0 / (sampleRate * tau)); }

// Reduction in dB of a gain: -20 log10 (gain), floored.
constexpr double dbPerNeper = 8.685889638065035; // 20 / ln 10
double toDb (double gain) { return -dbPerNeper * std::log (std::max (floorGain, gain)); }

void raiseAtomic (std::atomic<float>& meter, float value) noexcept
{
    float seen = meter.load (std::memory_order_relaxed);
    while (value > seen && ! meter.compare_exchange_weak (seen, value, std::memory_order_relaxed))
    {
    }
}

// to[j] = min (from[j], from[j - offset]) for j in [first, end): one step of the sliding minimum.
QMFX_AVX2_CLONES void minimumStep (const double* from, double* to, int first, int end, int offset) noexcept
{
    for (int j = first; j < end; ++j)
        to[j] = std::min (from[j], from[j - offset]);
}

// The automatic release's coefficient for each sustained level, in place: exp (-1 / (t x rate)),
// t = autoBase x exp (level / autoSlope) within its limits. Kept apart from the level's loop so
// the divisions stay off its chain.
QMFX_AVX2_CLONES void releaseCoefficients (double* levels, int count, double rate, bool wide) noexcept
{
    for (int i = 0; i < count; ++i)
        levels[i] = levels[i] / autoSlope;
    qmfx::dsp::quickExps (levels, levels, count, wide);
    for (int i = 0; i < count; ++i)
        levels[i] = -1.0 / (std::clamp (autoBase * levels[i], autoMinSeconds, autoMaxSeconds) * rate);
    qmfx::dsp::quickExps (levels, levels, count, wide);
}

constexpr double quietestPeak = 1e-8;
float peakDb (double peak) noexcept { return peak > quietestPeak ? (float) (20.0 * std::log10 (peak)) : Limiter::silentDb; }
} // namespace

Limiter::Limiter()
{
    for (auto& m : inputPeakDb)
        m.store (silentDb);
    for (auto& m : outputPeakDb)
        m.store (silentDb);
    prepare (48000.0, 2);
}

int Limiter::lookaheadFor (double rate) noexcept { return boxcarsFor (rate).lookahead; }

void Limiter::prepare (double rate, int channelMode)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    numChannels = channelMode == 1 ? 1 : 2;
    const auto box = boxcarsFor (sampleRate);
    lookahead = box.lookahead;
    smoother.prepare (box.a, box.b);
    wideKernels = wideAllowed && qmfx::dsp::cpuHasAvx2();

    driven.assign ((size_t) (2 * lookahead), 0.0);
    dry.assign ((size_t) (2 * lookahead), 0.0);
    gainHistory.assign ((size_t) lookahead, 1.0);
    minimumWindow.assign ((size_t) (lookahead + maxChunk), 1.0);
    unityGains.assign ((size_t) maxChunk, 1.0);
    minimumScratch.assign ((size_t) (lookahead + maxChunk), 1.0);
    chunks.assign ((size_t) chunksInFlight, Chunk {});

    computeCoefficients();
    {
        double ones[4] { 1.0, 1.0, 1.0, 1.0 };
        qmfx::dsp::quickLogs (ones, ones, 4, wideKernels);
        quietDb = -dbPerNeper * ones[0];
    }
    levelAsked = reductionAsked = false;
    sampleRateRounded = (std::int64_t) std::llround (sampleRate);
    quantizer.reset();
    largestClipExcess = 0.0;
    rememberedRelease = -1.0;
    lastRaise = {};
    reset();
}

void Limiter::computeCoefficients()
{
    envelopeAttack = onePole (sampleRate, envelopeAttackTau);
    envelopeRelease = onePole (sampleRate, envelopeReleaseTau);
    levelRise = onePole (sampleRate, levelRiseTau);
    levelFall = onePole (sampleRate, levelFallTau);
    smoothing = onePole (sampleRate, smoothingSeconds);
    mixStep = 1.0 / std::max (crossfadeSeconds * sampleRate, 1.0);
}

void Limiter::reset() noexcept
{
    smoother.reset();
    std::fill (driven.begin(), driven.end(), 0.0);
    std::fill (dry.begin(), dry.end(), 0.0);
    std::fill (gainHistory.begin(), gainHistory.end(), 1.0);
    unityFor = lookahead;
    delayPosition = 0;
    programEnvelope = reductionLevel = autoReleaseState = manualReleaseState = 0.0;
    silentRun = 0;

    drive = std::pow (10.0, -settings.threshold / 20.0);
    ceilingGain = std::pow (10.0, settings.ceiling / 20.0);
    if (settings.noiseShaping > 0)
        ceilingGain = std::min (0.999, ceilingGain);
    mix = settings.power ? 1.0 : 0.0;
    quantizer.reset();
}

void Limiter::process (float* const* channels, int numSamples) noexcept
{
    // The per-sample loop is compiled for each channel count, so its channel loops unroll.
    if (numChannels == 1)
        processChannels<1> (channels, numSamples);
#if QM_HAS_AVX2_KERNELS
    else if (wideKernels)
        processStereoWide (channels, numSamples);
#endif
    else
        processChannels<2> (channels, numSamples);
}

namespace
{
bool sameBits (double a, double b) noexcept { return std::memcmp (&a, &b, sizeof (double)) == 0; }

bool allEqual (const double* values, int count, double v) noexcept
{
    // Four lanes at a time, leaving at the first four with one apart.
    using Quad = quantizer_detail::Quad;
    const Quad all { v, v, v, v };
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        Quad q;
        quantizer_detail::loadQuad (q, values + i);
        const auto equal = q == all;
        if ((equal[0] & equal[1] & equal[2] & equal[3]) == 0)
            return false;
    }
    for (; i < count; ++i)
        if (values[i] != v)
            return false;
    return true;
}
} // namespace

void Limiter::fillQuiet (Chunk& k) const noexcept
{
    std::fill_n (k.values, k.count, k.quietValue);
    if (k.flatCoefficients)
        std::fill_n (k.coefficients, k.count, k.quietCoefficient);
    k.quiet = k.flatCoefficients = false;
}

double Limiter::releaseCoefficientOf (double level) noexcept
{
    if (! levelAsked || ! sameBits (level, askedLevel))
    {
        double values[4] { level, level, level, level };
        releaseCoefficients (values, 4, sampleRate, wideKernels);
        askedLevel = level;
        askedCoefficient = values[0];
        levelAsked = true;
    }
    return askedCoefficient;
}

double Limiter::autoDepthOf (double reductionDb) noexcept
{
    if (! reductionAsked || ! sameBits (reductionDb, askedReduction))
    {
        const double d = -reductionDb / dbPerNeper;
        double values[4] { d, d, d, d };
        qmfx::dsp::quickExps (values, values, 4, wideKernels);
        askedReduction = reductionDb;
        askedDepth = 1.0 - values[0];
        reductionAsked = true;
    }
    return askedDepth;
}

const double* Limiter::slidingMinimum (double* gains, double* scratch, int count, bool anyReduced) noexcept
{
    // Where neither the chunk nor the last L gains fall below 1, every minimum is 1, and the
    // history (the last L gains) already holds ones.
    const int L = lookahead;
    if (! anyReduced && unityFor >= L)
        return unityGains.data();
    unityFor = anyReduced ? 0 : std::min (unityFor + count, L);

    // The minimum over L + 1 required gains by doubling spans, each step a plain loop of minima
    // with no branches; a last step of the remaining offset closes the window. gains[0..L-1] take
    // the last L gains of the previous chunks (1 after a reset: no reduction).
    const int total = L + count;
    std::copy (gainHistory.begin(), gainHistory.end(), gains);
    std::copy (gains + count, gains + count + L, gainHistory.begin());
    double* from = gains;
    double* to = scratch;
    int width = 1;
    while (width * 2 <= L + 1)
    {
        minimumStep (from, to, 2 * width - 1, total, width);
        width *= 2;
        std::swap (from, to);
    }
    if (width < L + 1)
    {
        const int rest = L + 1 - width;
        minimumStep (from, to, L, total, rest);
        std::swap (from, to);
    }
    return from + L;
}

template <int nch, bool wide>
void Limiter::processChannels (float* const* channels, int numSamples) noexcept
{
    using qmfx::dsp::loadPair;
    using qmfx::dsp::Pair;
    using qmfx::dsp::select;
    using qmfx::dsp::storePair;

    if (settings.release != rememberedRelease)
    {
        rememberedRelease = settings.release;
        // The release is the time for the depth to fall to a tenth.
        const double tau = std::max (settings.release * 0.001 / std::log (10.0), 1e-9);
        manualCoefficient = 1.0 - std::exp (-1.0 / (tau * sampleRate));
    }

    // The targets in gains only when the levels they come from changed (the same values).
    const bool ceilingHeld = settings.noiseShaping > 0;
    if (settings.threshold != rememberedThreshold)
    {
        rememberedThreshold = settings.threshold;
        driveTarget = std::pow (10.0, -settings.threshold / 20.0);
    }
    if (settings.ceiling != rememberedCeiling || ceilingHeld != rememberedCeilingHeld)
    {
        rememberedCeiling = settings.ceiling;
        rememberedCeilingHeld = ceilingHeld;
        ceilingTarget = std::pow (10.0, settings.ceiling / 20.0);
        if (ceilingHeld)
            ceilingTarget = std::min (0.999, ceilingTarget);
    }
    const double mixTarget = settings.power ? 1.0 : 0.0;

    const int L = lookahead;
    const std::int64_t activeRun = (std::int64_t) L + sampleRateRounded;

    // Both channels run as the two lanes of a pair; one channel leaves the second lane at zero,
    // which changes neither its peak nor its silence.
    // The quantised output's peak is kept before its conversion to float: the conversion keeps
    // the order of magnitudes, so converting the peak afterwards gives the same value.
    Pair inPeak (0.0), outPeak (0.0), quantisedPeak (0.0);
    double minGain = 1.0;

    // Short chunks: the input stage, the sliding minimum and the logarithms and exponentials run
    // as loops over a chunk (the framework's forms, within 1e-13 of the library's). The serial
    // chains (the program envelope with the manual release, the sustained level, the automatic
    // release and the quantiser's error feedback) each wait on their own previous sample only, so
    // they run skewed: one loop steps the envelope of chunk k, the level of chunk k - 1 and the
    // release of chunk k - 2 beside the quantiser of chunk k - 3, and the core overlaps them. Every
    // value still comes from the same operations in the same order as before.
    constexpr int chunk = maxChunk;
    double* const window = minimumWindow.data();
    double* const scratch = minimumScratch.data();
    double* const drivenLine = driven.data();
    double* const dryLine = dry.data();

    // The state in locals, so the stores into the buffers cannot make the compiler reload it.
    double driveNow = drive, ceilingNow = ceilingGain, mixNow = mix;
    double envelope = programEnvelope, level = reductionLevel, autoState = autoReleaseState, manualState = manualReleaseState;
    const double attack = envelopeAttack, release = envelopeRelease, rise = levelRise, fall = levelFall;
    const double manualStep = manualCoefficient;
    std::int64_t silent = silentRun;
    int position = delayPosition;
    const float* const left = channels[0];
    const float* const right = channels[nch - 1];

    // The stages are forced inline: a lambda left out of line is built without the AVX2 pass's
    // target, and the compiler otherwise leaves the larger ones out.

    // The input stage, the required gains and their sliding minimum.
    const auto front = [&] (Chunk& k) noexcept __attribute__ ((always_inline)) {
        using quantizer_detail::Quad;
        const int start = k.start, count = k.count;
        double* const required = window + L; // the required gains follow the last L of them

        // Stereo chunks in which every sample is active and quantised hand the quantiser both
        // channels at once; anything else goes sample by sample.
        bool allActive = true, anyDry = false;

        // Drive, ceiling and crossfade stay put once each step leaves them where they are.
        const bool settled = driveNow + (driveTarget - driveNow) * smoothing == driveNow
                             && ceilingNow + (ceilingTarget - ceilingNow) * smoothing == ceilingNow && mixNow == mixTarget;
        int i = 0;
        if (settled)
        {
            // Four frames at a time, each channel in the lanes of one value, then both channels
            // side by side for the delay lines: the same operations on every sample as below.
            typedef float FourFloats __attribute__ ((vector_size (16)));
            typedef std::int64_t FourBits __attribute__ ((vector_size (32)));
            const FourBits magnitudeBits { INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX };
            const Quad zero {}, driveQuad { driveNow, driveNow, driveNow, driveNow };
            Quad peakL {}, peakR {};
            for (; i + 4 <= count; i += 4)
            {
                FourFloats fl, fr {};
                std::memcpy (&fl, left + start + i, sizeof (fl));
                if constexpr (nch == 2)
                    std::memcpy (&fr, right + start + i, sizeof (fr));
                Quad l = __builtin_convertvector (fl, Quad), r = __builtin_convertvector (fr, Quad);
                l = (l - l) == zero ? l : zero; // not finite: silence
                r = (r - r) == zero ? r : zero;
                const Quad ml = (Quad) ((FourBits) l & magnitudeBits), mr = (Quad) ((FourBits) r & magnitudeBits);
                peakL = ml > peakL ? ml : peakL;
                peakR = mr > peakR ? mr : peakR;
                const Quad dl = driveQuad * l, dr = driveQuad * r;
                const Quad mdl = (Quad) ((FourBits) dl & magnitudeBits), mdr = (Quad) ((FourBits) dr & magnitudeBits);
                const Quad largestOfTwo = mdl < mdr ? mdr : mdl;
                std::memcpy (required + i, &largestOfTwo, sizeof (largestOfTwo));
                const Quad in01 = __builtin_shufflevector (l, r, 0, 4, 1, 5), in23 = __builtin_shufflevector (l, r, 2, 6, 3, 7);
                const Quad drv01 = __builtin_shufflevector (dl, dr, 0, 4, 1, 5), drv23 = __builtin_shufflevector (dl, dr, 2, 6, 3, 7);
                std::memcpy (k.in[i], &in01, sizeof (in01));
                std::memcpy (k.in[i + 2], &in23, sizeof (in23));
                std::memcpy (k.drv[i], &drv01, sizeof (drv01));
                std::memcpy (k.drv[i + 2], &drv23, sizeof (drv23));
                for (int lane = 0; lane < 4; ++lane)
                {
                    k.ceilings[i + lane] = ceilingNow;
                    k.mixes[i + lane] = mixNow;
                }
                const FourBits bothZero = (l == zero) & (r == zero);
                if ((bothZero[0] | bothZero[1] | bothZero[2] | bothZero[3]) == 0) [[likely]]
                {
                    silent = 0;
                    for (int lane = 0; lane < 4; ++lane)
                        k.active[i + lane] = true;
                }
                else
                {
                    for (int lane = 0; lane < 4; ++lane)
                    {
                        silent = bothZero[lane] != 0 ? silent + 1 : 0;
                        k.active[i + lane] = silent < activeRun;
                        allActive = allActive && k.active[i + lane];
                    }
                }
            }
            double highestL = 0.0, highestR = 0.0;
            for (int lane = 0; lane < 4; ++lane)
            {
                highestL = std::max (highestL, peakL[lane]);
                highestR = std::max (highestR, peakR[lane]);
            }
            inPeak = qmfx::dsp::max (inPeak, Pair (highestL, highestR));
            anyDry = mixNow <= 0.0;
        }
        for (; i < count; ++i)
        {
            if (! settled)
            {
                driveNow += (driveTarget - driveNow) * smoothing;
                ceilingNow += (ceilingTarget - ceilingNow) * smoothing;
                if (mixNow < mixTarget)
                    mixNow = std::min (mixNow + mixStep, mixTarget);
                else if (mixNow > mixTarget)
                    mixNow = std::max (mixNow - mixStep, mixTarget);
            }
            k.ceilings[i] = ceilingNow;
            k.mixes[i] = mixNow;

            Pair x ((double) left[start + i], nch == 2 ? (double) right[start + i] : 0.0);
            x = select ((x - x) == Pair (0.0), x, Pair (0.0)); // not finite: silence
            storePair (k.in[i], x);
            inPeak = qmfx::dsp::max (inPeak, qmfx::dsp::abs (x));
            const Pair d = Pair (driveNow) * x;
            storePair (k.drv[i], d);
            const Pair magnitude = qmfx::dsp::abs (d);
            required[i] = std::max (magnitude.first(), magnitude.second());
            silent = (x == Pair (0.0)).all() ? silent + 1 : 0;
            k.active[i] = silent < activeRun;
            allActive = allActive && k.active[i];
            anyDry = anyDry || mixNow <= 0.0;
        }
        k.together = nch == 2 && allActive && ! (settings.bypassed && anyDry);

        // 1 / max (peak, 1): the same value as dividing only above 1. Four lanes at a time with
        // the maximum as a select, so it runs without a branch that noise at the threshold would
        // mispredict (written per element, the compiler turns the maximum back into a branch
        // around the division). The largest peak tells whether any gain falls below 1.
        const Quad one { 1.0, 1.0, 1.0, 1.0 };
        Quad largest = one;
        int j = 0;
        for (; j + 4 <= count; j += 4)
        {
            Quad x;
            quantizer_detail::loadQuad (x, required + j);
            largest = x > largest ? x : largest;
            x = one / (x < one ? one : x);
            std::memcpy (required + j, &x, sizeof (x));
        }
        bool anyReduced = false;
        for (int lane = 0; lane < 4; ++lane)
            anyReduced = anyReduced || largest[lane] > 1.0;
        for (; j < count; ++j)
        {
            anyReduced = anyReduced || required[j] > 1.0;
            required[j] = 1.0 / std::max (required[j], 1.0);
        }

        k.gMin = slidingMinimum (window, scratch, count, anyReduced);
    };

    // The program envelope and the manual release; the reduction's complement for the log.
    const auto envelopeStep = [&] (Chunk& k, int i) noexcept __attribute__ ((always_inline)) {
        const double r = 1.0 - k.gMin[i];
        envelope += (r - envelope) * (r > envelope ? attack : release);
        k.values[i] = 1.0 - std::max (r, envelope);
        // Both candidates, then a choice: noise at the threshold would mispredict a branch.
        const double released = manualState + (r - manualState) * manualStep;
        manualState = r > manualState ? r : released;
        k.depths[i] = manualState;
    };

    // The reductions in dB: every step a loop over the chunk, the log as a run.
    const auto reductionsDb = [&] (Chunk& k) noexcept {
        double* const values = k.values;
        const int count = k.count;
        for (int i = 0; i < count; ++i)
            values[i] = std::max (floorGain, values[i]);
        qmfx::dsp::quickLogs (values, values, count, wideKernels);
        for (int i = 0; i < count; ++i)
            values[i] = -dbPerNeper * values[i];
    };

    // The program-dependent release on the reduction in dB: first the level it follows, then the
    // release coefficient of every sample (taken where the release runs), then the release itself.
    const auto levelStep = [&] (Chunk& k, int i) noexcept __attribute__ ((always_inline)) {
        const double reductionDb = k.values[i];
        level += (reductionDb - level) * (reductionDb > level ? rise : fall);
        k.coefficients[i] = level;
    };
    const auto releaseStep = [&] (Chunk& k, int i) noexcept __attribute__ ((always_inline)) {
        const double reductionDb = k.values[i];
        const double released = reductionDb + k.coefficients[i] * (autoState - reductionDb);
        autoState = reductionDb >= autoState ? reductionDb : released;
        k.values[i] = autoState;
    };

    // The released depth smoothed into the gain.
    const auto gains = [&] (Chunk& k) noexcept {
        const int count = k.count;
        if (settings.autoRelease)
        {
            for (int i = 0; i < count; ++i)
                k.depths[i] = -k.values[i] / dbPerNeper;
            qmfx::dsp::quickExps (k.depths, k.depths, count, wideKernels);
            for (int i = 0; i < count; ++i)
                k.depths[i] = 1.0 - k.depths[i];
        }
        smoother.pushBlock (k.depths, k.values, count);
        for (int i = 0; i < count; ++i)
            k.values[i] = 1.0 - k.values[i];
        // The lowest gain in four lanes, so the comparisons do not wait on each other: the
        // minimum is the same value in any order.
        using quantizer_detail::Quad;
        Quad lowest { minGain, minGain, minGain, minGain };
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            Quad G;
            quantizer_detail::loadQuad (G, k.values + i);
            lowest = G < lowest ? G : lowest;
        }
        for (int lane = 0; lane < 4; ++lane)
            minGain = std::min (minGain, lowest[lane]);
        for (; i < count; ++i)
            minGain = std::min (minGain, k.values[i]);
    };

    // The gain on the delayed driven signal, the ceiling and the crossfade with the delayed dry
    // signal, both channels at once, frame by frame in order; the delay lines hold the two
    // channels side by side.
    // The delayed dry frame is kept (held) only for the sample-by-sample output, the one that can
    // pass it on while bypassed.
    const auto frameAt = [&] (Chunk& k, int i, double& limit, auto keepHeld) noexcept __attribute__ ((always_inline)) {
        const double ceiling = k.ceilings[i];
        const double m = k.mixes[i];
        limit = m >= 1.0 ? ceiling : Quantizer::noClip;
        double* const drivenSlot = drivenLine + 2 * position;
        double* const drySlot = dryLine + 2 * position;
        Pair y = (Pair (k.values[i]) * loadPair (drivenSlot)) * Pair (ceiling);
        if ((qmfx::dsp::abs (y) > Pair (ceiling)).any()) [[unlikely]]
        {
            double lanes[2] { y.first(), y.second() };
            for (double& v : lanes)
                if (std::abs (v) > ceiling)
                {
                    largestClipExcess = std::max (largestClipExcess, std::abs (v) - ceiling);
                    v = v > 0.0 ? ceiling : -ceiling;
                }
            y = Pair (lanes[0], lanes[1]);
        }
        const Pair delayedDry = loadPair (drySlot);
        storePair (drySlot, loadPair (k.in[i]));
        storePair (drivenSlot, loadPair (k.drv[i]));
        if constexpr (decltype (keepHeld)::value)
            storePair (k.held[i], delayedDry);
        if (++position == L)
            position = 0;
        return Pair (1.0 - m) * delayedDry + Pair (m) * y;
    };

    // The output of a chunk that is not quantised both channels at once, sample by sample.
    const auto outputOneByOne = [&] (Chunk& k) noexcept __attribute__ ((always_inline)) {
        const int start = k.start, count = k.count;
        for (int i = 0; i < count; ++i)
            storePair (k.in[i], frameAt (k, i, k.limits[i], std::true_type {}));
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < nch; ++c)
                k.in[i][c] = settings.bypassed && k.mixes[i] <= 0.0
                                 ? k.held[i][c]
                                 : quantizer.quantize (c, k.in[i][c], settings.wordLength, settings.dither,
                                                       settings.noiseShaping, k.active[i], k.limits[i]);
        for (int i = 0; i < count; ++i)
        {
            for (int c = 0; c < nch; ++c)
            {
                const auto f = (float) k.in[i][c];
                channels[c][start + i] = f;
                k.in[i][c] = (double) std::abs (f);
            }
            if (nch == 1)
                k.in[i][1] = 0.0;
            outPeak = qmfx::dsp::max (outPeak, loadPair (k.in[i]));
        }
    };

    const int numChunks = (numSamples + chunk - 1) / chunk;
    const auto inFlight = [&] (int index) noexcept -> Chunk* {
        if (index < 0 || index >= numChunks)
            return nullptr;
        Chunk& k = chunks[(size_t) (index % chunksInFlight)];
        k.start = index * chunk;
        k.count = std::min (chunk, numSamples - k.start);
        return &k;
    };

    for (int pass = 0; pass < numChunks + chunksInFlight - 1; ++pass)
    {
        Chunk* const first = inFlight (pass);
        Chunk* const second = inFlight (pass - 1);
        Chunk* const third = inFlight (pass - 2);
        Chunk* const out = inFlight (pass - 3);
        // With no reduction in the window (every gain 1, r = 0) an envelope and a manual release
        // that a step leaves as they are stay so for the chunk: every value is then 1 and every
        // depth the manual release's, and the envelope's steps are skipped.
        bool firstRests = false;
        if (first != nullptr)
        {
            front (*first);
            if (first->gMin == unityGains.data())
            {
                const double e = envelope + (0.0 - envelope) * (0.0 > envelope ? attack : release);
                const double released = manualState + (0.0 - manualState) * manualStep;
                const double m = 0.0 > manualState ? 0.0 : released;
                firstRests = sameBits (e, envelope) && sameBits (m, manualState) && 1.0 - std::max (0.0, envelope) == 1.0;
                if (firstRests)
                    std::fill_n (first->depths, first->count, manualState);
            }
        }

        // A quiet chunk's level and release are skipped where their state already rests at what
        // a step on its value gives (a step that leaves the state as it is leaves it so for every
        // sample): the level then gives every sample the same coefficient, and the release every
        // sample the same value.
        bool secondRests = false, thirdRests = false;
        if (second != nullptr && second->quiet)
        {
            const double r = second->quietValue;
            if (sameBits (level + (r - level) * (r > level ? rise : fall), level))
            {
                second->flatCoefficients = secondRests = true;
                second->quietCoefficient = releaseCoefficientOf (level);
            }
            else
                fillQuiet (*second);
        }
        if (third != nullptr && third->quiet)
        {
            const double r = third->quietValue, c = third->quietCoefficient;
            const auto step = [r, c] (double state) { return r >= state ? r : r + c * (state - r); };
            const double next = step (autoState);
            if (third->flatCoefficients && sameBits (step (next), next))
            {
                autoState = third->quietValue = next;
                thirdRests = true;
            }
            else
                fillQuiet (*third);
        }

        // Only the last chunk can be short, and it is the newest in flight: no stage runs past
        // the count of the chunk being quantised.
        const int firstCount = first != nullptr && ! firstRests ? first->count : 0;
        const int secondCount = second != nullptr && ! secondRests ? second->count : 0;
        const int thirdCount = third != nullptr && ! thirdRests ? third->count : 0;
        const auto chains = [&] (int i) noexcept {
            if (i < firstCount)
                envelopeStep (*first, i);
            if (i < secondCount)
                levelStep (*second, i);
            if (i < thirdCount)
                releaseStep (*third, i);
        };

        if (out != nullptr && out->together)
        {
            // Each frame is made, quantised and written in one pass, so the gain, the output and
            // the other chunks' chains run beside the quantiser's error feedback.
            float* const outLeft = channels[0] + out->start;
            float* const outRight = channels[nch - 1] + out->start;
            Chunk& k = *out;
            // Built twice: where every chain rests, the pass makes, quantises and writes the frames alone.
            const auto quantiseOut = [&] (auto withChains) noexcept __attribute__ ((always_inline)) {
                quantizer.quantizeStereo<wide> (
                    k.count, settings.wordLength, settings.dither, settings.noiseShaping,
                    [&] (int i, double& limit) noexcept __attribute__ ((always_inline)) {
                        if constexpr (decltype (withChains)::value)
                            chains (i);
                        return frameAt (k, i, limit, std::false_type {});
                    },
                    [&] (int i, Pair y) noexcept __attribute__ ((always_inline)) {
                        const float l = (float) y.first(), r = (float) y.second();
                        outLeft[i] = l;
                        outRight[i] = r;
                        quantisedPeak = qmfx::dsp::max (quantisedPeak, qmfx::dsp::abs (y));
                    });
            };
            if (firstCount == 0 && secondCount == 0 && thirdCount == 0)
                quantiseOut (std::false_type {});
            else
                quantiseOut (std::true_type {});
        }
        else
        {
            const int longest = std::max (firstCount, std::max (secondCount, thirdCount));
            for (int i = 0; i < longest; ++i)
                chains (i);
            if (out != nullptr)
                outputOneByOne (*out);
        }

        if (first != nullptr)
        {
            // Values of 1 (no reduction in the window, the envelope at rest) all read quietDb.
            first->quiet = firstRests || allEqual (first->values, first->count, 1.0);
            first->flatCoefficients = false;
            first->quietValue = quietDb;
            if (! first->quiet)
                reductionsDb (*first);
        }
        if (second != nullptr && ! secondRests)
            releaseCoefficients (second->coefficients, second->count, sampleRate, wideKernels);
        if (third != nullptr)
        {
            // Depths that round to 0 on the smoother's grid into an empty smoother: every gain is
            // 1 and the lowest gain stays.
            const bool noDepth = thirdRests
                                 && (settings.autoRelease ? std::ceil (autoDepthOf (third->quietValue) * TrapezoidSmoother::unit) == 0.0
                                                          : allEqual (third->depths, third->count, 0.0));
            if (noDepth && smoother.idle())
            {
                smoother.pushIdle (third->count);
                std::fill_n (third->values, third->count, 1.0);
            }
            else
            {
                if (thirdRests)
                    fillQuiet (*third);
                gains (*third);
            }
        }
    }

    drive = driveNow;
    ceilingGain = ceilingNow;
    mix = mixNow;
    programEnvelope = envelope;
    reductionLevel = level;
    autoReleaseState = autoState;
    manualReleaseState = manualState;
    silentRun = silent;
    delayPosition = position;

    // A meter whose value is still the one of a block that reached at least as far cannot rise:
    // its logarithm is left untaken. Both conversions only grow with what they convert (the
    // peaks' above the silent floor).
    const auto raise = [] (std::atomic<float>& meter, MeterRaise& last, double reach, bool ordered, auto toMeterDb) noexcept {
        if (ordered && reach <= last.reach && meter.load (std::memory_order_relaxed) == last.db)
            return;
        last.reach = ordered ? reach : std::numeric_limits<double>::quiet_NaN();
        last.db = toMeterDb();
        raiseAtomic (meter, last.db);
    };
    const auto raisePeak = [&] (int c, std::atomic<float>& meter, MeterRaise& last, double peak) noexcept {
        if (c < nch)
            raise (meter, last, peak, peak > quietestPeak, [peak] { return peakDb (peak); });
    };
    raisePeak (0, inputPeakDb[0], lastRaise[0], inPeak.first());
    raisePeak (1, inputPeakDb[1], lastRaise[1], inPeak.second());
    outPeak = qmfx::dsp::max (outPeak, Pair ((double) (float) quantisedPeak.first(), (double) (float) quantisedPeak.second()));
    raisePeak (0, outputPeakDb[0], lastRaise[2], outPeak.first());
    raisePeak (1, outputPeakDb[1], lastRaise[3], outPeak.second());
    // Switched off and faded out, the gain runs on unheard: the meter shows no reduction.
    if (! settings.power && mix <= 0.0)
        minGain = 1.0;
    raise (gainReductionDb, lastRaise[4], -minGain, true, [minGain] { return (float) toDb (minGain); });
}

// The stereo pass built for AVX2: the error feedback's sums take four lanes at a time and the
// three-operand forms leave out the baseline's register copies, where the quantiser's loop is short
// of issue slots. No fused multiply-add: the same bits.
#if QM_HAS_AVX2_KERNELS
QM_AVX2_KERNEL void Limiter::processStereoWide (float* const* channels, int numSamples) noexcept
{
    processChannels<2, true> (channels, numSamples);
}
#else
void Limiter::processStereoWide (float* const* channels, int numSamples) noexcept { processChannels<2> (channels, numSamples); }
#endif
} // namespace parrindel::dsp
