/*
 * Compresses audio in place with a feedback gain computer: the detector's level less the present
 * reduction is looked up in a table that gives the reduction belonging to that output level. The
 * tables and threshold slopes are built once and shared by all engines, while prepare derives what
 * depends on the sample rate and ends in reset. process reads the settings at its start, then
 * works in chunks whose arrays hand levels, reductions and gains from one pass to the next.
 * Filter, ramp and fade states carry over between chunks and calls.
 */
#include "effects/fenwitch/dsp/Engine.h"

#include "framework/dsp/FastMath.h"
#include "framework/dsp/Pair.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace fenwitch::dsp
{
const KneeCoefficients kneeCoefficients[numRatios] = {
    { 0.3586425229970486, 7.808288962974964, 0.0059918676362691265, -2.7716548621983455e-05 },
    { 0.6738194329670312, 3.15714967945347, 0.0034074733510901646, -2.2879945695523768e-05 },
    { 0.897065614955979, 0.5440937807980806, 0.0012037928906759086, -1.8727823930135763e-05 },
};

const double thresholdGrid[numThresholdPoints] = { -15.0, -12.5, -10.0, -7.5, -5.0, -2.5, 0.0, 2.5, 5.0, 7.5, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0 };

// One row per ratio, one entry per grid point: the dB figure that process subtracts from the
// detector's level. It rises with the dial, so a higher dial leaves less level over the threshold.
const double thresholdCurves[numRatios][numThresholdPoints] = {
    { -55.80950849831395, -53.15665585862691, -49.63582646353168, -45.633063576364755, -41.45146603378379, -37.34094112783878,
      -33.411755765532234, -29.69004032304726, -26.15807968890528, -22.797988484757017, -19.814493967321212, -18.787509433444438,
      -17.791172676295123, -16.82960638633106, -15.907049021196173, -15.027341242847886 },
    { -45.5356961617291, -43.618055708236156, -40.717057195107564, -37.23960750601982, -33.463197737594314, -29.565780582117572,
      -25.666900306701717, -21.859448027419432, -18.231706025224042, -14.882246891355992, -11.92626784048198, -10.88274144143583,
      -9.931711290771064, -9.082010147692282, -8.341837941338575, -7.720323865846851 },
    { -41.515901912201116, -39.22417971923179, -36.33740527835293, -32.994111166922295, -29.38481175884905, -25.66632112686213,
      -21.917261292248785, -18.210788512101686, -14.622961327570389, -11.235997755637866, -8.135030883755396, -6.994358500432918,
      -5.921386760505626, -4.921159433958213, -4.000078622771464, -3.167449802180845 },
};

namespace
{
// The input levels run in 0.01 dB steps from -30 dB to 11999 * 0.01 - 30 = 89.99 dB relative to
// the threshold. The factor 100 in lookUp is 1 / tableStep and has to change with it.
constexpr int tablePoints = 12000;
constexpr double tableStep = 0.01;

std::unique_ptr<GainTables>& tableHolder()
{
    static std::unique_ptr<GainTables> holder;
    return holder;
}

// Works out the reduction against the input level, then turns the curve round to give the
// reduction against the output level on an even 0.01 dB grid. The feedback loop looks up by output
// level, so it needs the second form.
std::unique_ptr<GainTables> makeGainTables()
{
    auto tables = std::make_unique<GainTables>();
    std::vector<double> in (tablePoints), out (tablePoints), reductionAt (tablePoints);
    for (int r = 0; r < numRatios; ++r)
    {
        const auto& k = kneeCoefficients[r];
        for (int i = 0; i < tablePoints; ++i)
        {
            const double x = i * tableStep - 30.0;
            double f;
            // The curved part meets both straight parts: at x = -w / 2 it gives 0, and at x = w /
            // 2 it gives w * w / (2 w) = w / 2, which is x itself.
            if (-k.w / 2.0 >= x)
                f = 0.0;
            else if (x >= k.w / 2.0)
                f = x;
            else
                f = (x + k.w / 2.0) * (x + k.w / 2.0) / (2.0 * k.w);
            reductionAt[(size_t) i] = k.l * f + k.q * f * f + k.c * f * f * f;
            out[(size_t) i] = x - reductionAt[(size_t) i];
            in[(size_t) i] = x;
        }
        const double y0 = out[0];
        const int n = (int) std::floor ((out[tablePoints - 1] - y0) / tableStep);
        tables->firstOutputLevel[r] = y0;
        auto& t = tables->table[r];
        t.resize ((size_t) std::max (n, 0));
        int j = 0;
        for (int m = 0; m < n; ++m)
        {
            const double w = y0 + m * tableStep;
            // Both w and j only move forward, so one sweep over the curve serves the whole grid.
            // The bound on j keeps j + 1 inside the arrays.
            while (j + 2 < tablePoints && w > out[(size_t) j + 1])
                ++j;
            const double t0 = std::clamp ((w - out[(size_t) j]) / std::max (1e-12, out[(size_t) j + 1] - out[(size_t) j]), 0.0, 1.0);
            t[(size_t) m] = (float) (reductionAt[(size_t) j] + t0 * (reductionAt[(size_t) j + 1] - reductionAt[(size_t) j]));
        }
        auto& steps = tables->steps[r];
        steps.assign (2 * t.size(), 0.0);
        for (size_t m = 0; m < t.size(); ++m)
        {
            steps[2 * m] = t[m];
            steps[2 * m + 1] = m + 1 < t.size() ? (double) t[m + 1] - (double) t[m] : 0.0;
        }
    }
    return tables;
}

// Slopes for a piecewise cubic that stays monotonic between its points, so turning the dial up
// does not make the threshold dip on the way.
std::array<std::array<double, numThresholdPoints>, numRatios> makeSlopes()
{
    std::array<std::array<double, numThresholdPoints>, numRatios> slopes {};
    constexpr int n = numThresholdPoints;
    double h[n - 1];
    for (int k = 0; k < n - 1; ++k)
        h[k] = thresholdGrid[k + 1] - thresholdGrid[k];

    // One-sided three-point estimate for an end of the curve, from the nearest interval and the
    // next. With equal spacing, slopes 1 and 2 give (3 * 1 - 2) / 2 = 0.5; slopes 1 and 4 would
    // give -0.5, against the curve's direction, and so become 0.
    const auto endSlope = [] (double h0, double h1, double d0, double d1)
    {
        double d = ((2.0 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
        if ((d > 0.0) != (d0 > 0.0))
            d = 0.0;
        else if ((d0 > 0.0) != (d1 > 0.0) && std::abs (d) > 3.0 * std::abs (d0))
            d = 3.0 * d0;
        return d;
    };

    for (int r = 0; r < numRatios; ++r)
    {
        const double* y = thresholdCurves[r];
        double delta[n - 1];
        for (int k = 0; k < n - 1; ++k)
            delta[k] = (y[k + 1] - y[k]) / h[k];
        auto& d = slopes[(size_t) r];
        for (int k = 1; k < n - 1; ++k)
        {
            if (delta[k - 1] * delta[k] <= 0.0)
                d[(size_t) k] = 0.0;
            else
            {
                // A weighted harmonic mean, which leans towards the flatter side. With equal
                // spacing both weights are 3h, and slopes 1 and 3 give 2 * 1 * 3 / (1 + 3) = 1.5
                // rather than 2.
                const double w1 = 2.0 * h[k] + h[k - 1], w2 = h[k] + 2.0 * h[k - 1];
                d[(size_t) k] = (w1 + w2) / (w1 / delta[k - 1] + w2 / delta[k]);
            }
        }
        d[0] = endSlope (h[0], h[1], delta[0], delta[1]);
        d[n - 1] = endSlope (h[n - 2], h[n - 3], delta[n - 2], delta[n - 3]);
    }
    return slopes;
}

double finiteOr (double v, double fallback) noexcept { return std::isfinite (v) ? v : fallback; }

// Non-finite samples count as silence: they must neither index the table nor stay in a filter.
double finiteSample (float v) noexcept { return std::isfinite (v) ? (double) v : 0.0; }

// One step of a biquad in transposed direct form II, with a0 taken as 1. The caller keeps a
// separate s1 and s2 for each signal; s1 is updated first because it needs the old s2.
double run (const BiquadCoefficients& f, double x, double& s1, double& s2) noexcept
{
    const double y = f.b0 * x + s1;
    s1 = f.b1 * x - f.a1 * y + s2;
    s2 = f.b2 * x - f.a2 * y;
    return y;
}

constexpr double attackTimes[6] = { 0.0004761874613786152, 0.0011178695053144037, 0.004101567790401506,
                                    0.01206153222313571,   0.038413605106725125,  0.1321713234687028 };
// Four entries for five release choices: index 4 is the automatic release, which process works out
// with rates of its own.
constexpr double releaseTimes[4] = { 0.08457759802204479, 0.12690232070069077, 0.2631806116515912, 0.5637277888871328 };
// Entry i becomes filters[i + 1], because setting 0 means no filter.
constexpr double highPassHz[4] = { 60.0, 90.0, 130.0, 185.0 };

// dB and gain through the inline exp and log (the per-sample level and gain).
constexpr double decibelsPerNeper = 8.685889638065036553;
// The inverse of the constant above, ln 10 / 20: a reduction of 6 dB gives exp (-0.691), a gain of
// about 0.501.
constexpr double nepersPerDecibel = 0.1151292546497022842;
} // namespace

const GainTables& buildGainTables()
{
    static const GainTables* const tables = [] {
        tableHolder() = makeGainTables();
        return tableHolder().get();
    }();
    return *tables;
}

// Frees the vectors' memory by swapping with empty ones, as clear would keep the capacity. The
// GainTables object itself stays, so references to it remain valid, but the tables are not built
// again: no engine may process after this call.
void destroyGainTables()
{
    if (auto& holder = tableHolder())
    {
        for (auto& t : holder->table)
            std::vector<float>().swap (t);
        for (auto& t : holder->steps)
            std::vector<double>().swap (t);
    }
}

const std::array<std::array<double, numThresholdPoints>, numRatios>& buildThresholdSlopes()
{
    static const auto slopes = makeSlopes();
    return slopes;
}

// Cubic Hermite interpolation between two grid points. Dial 9 lies between 7.5 and 10, so i = 9, h
// = 2.5 and t = 0.6; the two curve values weigh 0.352 and 0.648, and the slope terms bend the path
// between them.
double thresholdOffset (int ratio, double dial) noexcept
{
    const auto& slopes = buildThresholdSlopes();
    ratio = std::clamp (ratio, 0, numRatios - 1);
    dial = std::clamp (dial, -15.0, 15.0);
    int i = 0;
    while (i < numThresholdPoints - 2 && dial > thresholdGrid[i + 1])
        ++i;
    const double h = thresholdGrid[i + 1] - thresholdGrid[i];
    const double t = (dial - thresholdGrid[i]) / h;
    const double* y = thresholdCurves[ratio];
    const auto& d = slopes[(size_t) ratio];
    return y[i] * (1.0 + 2.0 * t) * (1.0 - t) * (1.0 - t) + d[(size_t) i] * h * t * (1.0 - t) * (1.0 - t)
           + y[i + 1] * t * t * (3.0 - 2.0 * t) + d[(size_t) i + 1] * h * t * t * (t - 1.0);
}

Engine::Engine() : tables (buildGainTables())
{
    buildThresholdSlopes();
}

// Must run before process, which uses the coefficients set here. A sample rate that is not
// positive and finite counts as 48000, and the channel count ends up as 1 or 2, the number of
// slots that carry state.
void Engine::prepare (double newSampleRate, int channels)
{
    const double fs = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 48000.0;
    sampleRate = fs;
    sampleTime = 1.0 / fs;
    channelCount = channels <= 0 ? 1 : (channels >= 3 ? 2 : channels);

    // The attack coefficient is the share of the way covered per sample, the release coefficient
    // the share that is kept. At 48 kHz attack index 2 gives 1 - exp (-1 / 196.9), about 0.0051.
    for (int i = 0; i < 6; ++i)
        attackCoefficient[i] = 1.0 - std::exp (-1.0 / (fs * attackTimes[i]));
    for (int i = 0; i < 4; ++i)
        releaseCoefficient[i] = std::exp (-1.0 / (fs * releaseTimes[i]));
    // Makes the attack-then-release loop settle exactly on a constant target at "1 ms" / "0.3 s".
    const double a = attackCoefficient[2], r = releaseCoefficient[1];
    // With a target T and a scale S, the loop rests where T = (T (1 - a) + a S T) r; solving for S
    // gives this line.
    targetScale = (1.0 - (1.0 - a) * r) / (a * r);

    smoothing = 1.0 - std::exp (-1.0 / (0.02 * fs));
    powerStep = 1.0 / (0.01 * fs);
    noiseStep = 1.0 / fs;

    filters[0] = {};
    for (int i = 0; i < 4; ++i)
    {
        const double f = std::min (highPassHz[i], 0.45 * fs);
        const double k = std::tan (M_PI * f / fs);
        const double norm = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);
        filters[i + 1] = { norm, -2.0 * norm, norm, 2.0 * (k * k - 1.0) * norm, (1.0 - std::sqrt (2.0) * k + k * k) * norm };
    }
    {
        const double k = std::tan (177.4999849278233 / fs);
        const double norm = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);
        filters[5] = { k * k * norm, 2.0 * k * k * norm, k * k * norm, 2.0 * (k * k - 1.0) * norm, (1.0 - std::sqrt (2.0) * k + k * k) * norm };
    }
    noiseNormalise = 1.0 / std::sqrt (1.0 + 372.7689857188323 / (0.5 * fs));

    holdSamples = (int) std::lround (0.05 * fs);
    // The fade is cleared here and by a request in process, but not in reset, so a plain reset
    // leaves a running or finished fade as it is.
    fadeDb = 0.0;
    fadedOut = false;
    reset();
}

// Puts the smoothed values straight on their targets, so the next block starts without a ramp; the
// settings should therefore be in place beforehand. The noise amount begins at 0.
void Engine::reset() noexcept
{
    holdCounter = 0;
    reduction = 0.0;
    auxiliary = 0.0;
    gain = 1.0;
    lastReduction = 0.0;
    appliedReduction = 0.0;

    const int ratio = std::clamp (settings.ratio, 0, numRatios - 1);
    currentThresholdOffset = thresholdOffset (ratio, finiteOr (settings.threshold, 9.0));
    makeupGain = std::pow (10.0, std::clamp (finiteOr (settings.makeup, 3.0), -5.0, 15.0) / 20.0);
    powerMix = settings.power ? 1.0 : 0.0;
    noiseAmount = 0.0;

    for (int slot = 0; slot < 2; ++slot)
    {
        state[slot] = {};
        // Each slot gets its own fixed seed: the channels' noises differ, while a reset starts the
        // same sequences again.
        state[slot].noiseSource.seed (((std::uint64_t) (slot + 1) * 0xbf58476d1ce4e5b9ULL) ^ 0x9e3779b97f4a7c15ULL);
    }
    gainReductionDb.exchange (0.0f);
}

// Returns a sample's rectified detector value, 1 at most, so the level does not exceed 0 dB. It
// moves on the slot's filter and difference state, so it must run exactly once per sample and
// slot.
[[gnu::always_inline]] inline double Engine::detect (double s, int slot, int hpf) noexcept
{
    auto& st = state[slot];
    if (hpf > 0)
        s = run (filters[hpf], s, st.hp1, st.hp2);
    double e = s + emphasis * (s - st.previous);
    st.previous = s;
    return std::abs (std::clamp (e, -1.0, 1.0));
}

// Mixes a white draw with a second, low-passed one. The noise before and the noise after the
// makeup gain have separate filter memories, because both run within the same sample.
double Engine::noise (int slot, bool post) noexcept
{
    auto& st = state[slot];
    const double w = st.noiseSource.next();
    const double v = st.noiseSource.next();
    const double vf = post ? run (filters[5], v, st.post1, st.post2) : run (filters[5], v, st.prePre1, st.prePre2);
    return (w + 2.4372115213907883 * vf) * noiseNormalise;
}

// Gives the reduction for an output level in dB above the table's first entry. For 12.345 dB u is
// 1234.5, so the result is entry 1234 plus half its step.
[[gnu::always_inline]] inline double Engine::lookUp (int ratio, double aboveFirst) const noexcept
{
    const auto& t = tables.steps[ratio];
    const int n = (int) t.size() / 2;
    const double u = aboveFirst * 100.0; // 0.01 dB steps
    // Clamped rather than branched (on noise near the threshold the sides alternate at random):
    // below the table the first entry, past its end the last step extended.
    // (as a pair's max and min: the compiler turns std::max and std::min here into branches)
    using qmfx::dsp::Pair;
    // The cap at 1e9 keeps the cast to int within range.
    const double within = qmfx::dsp::select (Pair (u) > Pair (1e9), Pair (1e9), qmfx::dsp::max (Pair (u), Pair (0.0))).first();
    // n - 2 rather than n - 1, because the last entry's step is 0 and the extension would go flat.
    const int j = std::min ((int) within, n - 2);
    const double frac = within - j;
    return t[2 * (size_t) j] + frac * t[2 * (size_t) j + 1];
}

void Engine::process (float* const* channels, int numSamples, const float* const* sidechain, int sidechainChannels) noexcept
{
    if (numSamples <= 0 || channels == nullptr)
        return;

    const int ratio = std::clamp (settings.ratio, 0, numRatios - 1);
    const double thresholdTarget = thresholdOffset (ratio, std::clamp (finiteOr (settings.threshold, 9.0), -15.0, 15.0));
    const double makeupTarget = std::pow (10.0, std::clamp (finiteOr (settings.makeup, 3.0), -5.0, 15.0) / 20.0);
    const int attack = std::clamp (settings.attack, 0, 5);
    // Index 4 is the automatic release; the clamp to 3 below only keeps the coefficient's index
    // valid then.
    const bool autoRelease = settings.release >= 4;
    const int release = std::clamp (settings.release, 0, 3);
    const int hpf = std::clamp (settings.scHpf, 0, 4);
    const bool power = settings.power;
    const double powerTarget = power ? 1.0 : 0.0;

    const bool useSidechain = settings.externalSidechain && sidechain != nullptr && sidechainChannels > 0;
    // An external sidechain that is chosen but not supplied silences the detector, rather than
    // letting the main input take over.
    const bool muteDetector = settings.externalSidechain && ! useSidechain;
    const int scCount = useSidechain ? std::min (sidechainChannels, 2) : 0;
    const bool pairedDetectors = channelCount == 2 && ! useSidechain;

    const double noiseLevel = std::pow (10.0, noiseLevelDb / 20.0);
    // A 90 dB fade spread over fadeRate seconds: 1 s at 48 kHz gives 90 / 48000 = 0.001875 dB per
    // sample.
    const double fadeStep = 90.0 / (std::clamp (finiteOr (settings.fadeRate, 1.0), 1.0, 60.0) * sampleRate);
    const double attackCoef = attackCoefficient[attack];
    const double releaseCoef = releaseCoefficient[release];
    const double firstLevel = tables.firstOutputLevel[ratio];
    // The reduction's steps as a multiply of the old value plus one of the table's (rising: the
    // attack, then the fixed release), and the automatic release's as the same on its two states.
    const double attackKeep = 1.0 - attackCoef, attackTake = attackCoef * targetScale;
    const double riseKeep = attackKeep * releaseCoef, riseTake = attackTake * releaseCoef;
    const double autoKeep = 1.0 - 21.87082174291167 * sampleTime, autoPull = 19.167330454552665 * sampleTime;

    // exchange reads and clears the request in one step, so a request is acted on once and one
    // arriving later waits for the next call.
    if (fadeResetRequest.exchange (false))
    {
        fadeDb = 0.0;
        fadedOut = false;
    }

    // In chunks, three passes: what does not depend on the reduction (smoothing, detector, power
    // ramp), then the reduction's own recursion alone in a short loop, then the gain, noise, fade
    // and output. Every value is worked out by the same operations as in one pass.
    constexpr int chunk = 128;
    // Read once: the calls in the loops would have them read again every sample.
    const bool analog = settings.analog, autofade = settings.autofade;
    double levelOverFirst[chunk], makeupAt[chunk], inputPeakAt[chunk], powerAt[chunk], reductionAt[chunk];
    double detectedAt[chunk], thresholdAt[chunk], gainAt[chunk];
    using qmfx::dsp::Pair;

    double blockReduction = 0.0;
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int count = std::min (chunk, numSamples - start);

        for (int k = 0; k < count; ++k)
        {
            const int i = start + k;
            currentThresholdOffset += (thresholdTarget - currentThresholdOffset) * smoothing;
            makeupGain += (makeupTarget - makeupGain) * smoothing;
            makeupAt[k] = makeupGain;

            thresholdAt[k] = currentThresholdOffset;

            if (! pairedDetectors)
            {
                // The loudest channel drives one common reduction, so the stereo balance is kept.
                double g = 0.0, h = 0.0;
                for (int ch = 0; ch < channelCount; ++ch)
                {
                    const double x = finiteSample (channels[ch][i]);
                    h = std::max (h, std::abs (x));
                    // A mono sidechain serves both channels: the index stays at scCount - 1.
                    const double s = useSidechain ? finiteSample (sidechain[std::min (ch, scCount - 1)][i]) : x;
                    g = std::max (g, detect (s, ch, hpf));
                }
                for (int ch = channelCount; ch < scCount; ++ch)
                    g = std::max (g, detect (finiteSample (sidechain[ch][i]), ch, hpf));
                // Muted after detect, so the filter states keep following the signal.
                if (muteDetector)
                    g = 0.0;
                inputPeakAt[k] = h;
                detectedAt[k] = g;
            }

            if (powerMix < powerTarget)
                powerMix = std::min (powerTarget, powerMix + powerStep);
            else if (powerMix > powerTarget)
                powerMix = std::max (powerTarget, powerMix - powerStep);
            powerAt[k] = powerMix;
        }

        if (pairedDetectors)
        {
            // Both channels' detectors as one pair (lane 0 left), as detect works each; their
            // states held through the chunk. |clamp (e, -1, 1)| is min (|e|, 1).
            auto& left = state[0];
            auto& right = state[1];
            Pair previous (left.previous, right.previous), s1 (left.hp1, right.hp1), s2 (left.hp2, right.hp2);
            const auto& f = filters[hpf];
            for (int k = 0; k < count; ++k)
            {
                const int i = start + k;
                const Pair x (finiteSample (channels[0][i]), finiteSample (channels[1][i]));
                const Pair magnitude = qmfx::dsp::abs (x);
                inputPeakAt[k] = std::max (magnitude.first(), magnitude.second());
                Pair s = x;
                if (hpf > 0)
                {
                    const Pair y = Pair (f.b0) * s + s1;
                    s1 = Pair (f.b1) * s - Pair (f.a1) * y + s2;
                    s2 = Pair (f.b2) * s - Pair (f.a2) * y;
                    s = y;
                }
                const Pair e = s + Pair (emphasis) * (s - previous);
                previous = s;
                const Pair over = qmfx::dsp::abs (e);
                const Pair d = qmfx::dsp::select (Pair (1.0) < over, Pair (1.0), over);
                detectedAt[k] = muteDetector ? 0.0 : std::max (d.first(), d.second());
            }
            left.previous = previous.first();
            right.previous = previous.second();
            left.hp1 = s1.first();
            right.hp1 = s1.second();
            left.hp2 = s2.first();
            right.hp2 = s2.second();
        }

        // The levels two samples at a time (each lane the single value's bits), over the table's
        // first output level: the recursion then only takes the reduction off.
        int k2 = 0;
        for (; k2 + 2 <= count; k2 += 2)
        {
            // The 1e-12 floor stands for -240 dB and avoids the logarithm of 0. A detected 0.5 is
            // -6.02 dB; with a threshold of -20 and a first level of -30 that makes 43.98 dB over
            // the first entry.
            const Pair level = Pair (decibelsPerNeper) * qmfx::dsp::quickLog (qmfx::dsp::max (qmfx::dsp::loadPair (detectedAt + k2), Pair (1e-12)));
            qmfx::dsp::storePair (levelOverFirst + k2, level - qmfx::dsp::loadPair (thresholdAt + k2) - Pair (firstLevel));
        }
        for (; k2 < count; ++k2)
            levelOverFirst[k2] = decibelsPerNeper * qmfx::dsp::quickLog (std::max (detectedAt[k2], 1e-12)) - thresholdAt[k2] - firstLevel;

        // The recursion's state in locals through the pass.
        double held = reduction, aux = auxiliary, appliedHeld = appliedReduction, lastHeld = lastReduction;
        for (int k = 0; k < count; ++k)
        {
            // The attack and the release as one step each, r' = r keep + table take: the table
            // read goes through one multiply and one add before the next sample needs r'.
            const double table = lookUp (ratio, levelOverFirst[k] - held);
            const Pair target (table * targetScale);
            const auto rising = target > Pair (held);
            const double attacked = qmfx::dsp::select (rising, Pair (held * attackKeep + table * attackTake), Pair (held)).first();
            // The auxiliary state follows the reduction in every mode, so switching to Auto (by hand or
            // by a programme change) starts from the present reduction, never from an old loud passage.
            const double a = aux;
            // a keeps the old value, because the automatic release below must step both states
            // from the same moment.
            aux = a + (attacked - a) * 1.6952485180436105 * sampleTime;
            if (autoRelease)
                held = attacked * autoKeep + a * autoPull;
            else
                held = qmfx::dsp::select (rising, Pair (held * riseKeep + table * riseTake), Pair (held * releaseCoef)).first();
            // Ends a decay at an exact 0 before it reaches denormal numbers, which can be very
            // slow.
            if (held < 1e-12)
                held = 0.0;
            if (std::abs (aux) < 1e-12)
                aux = 0.0;

            reductionAt[k] = held;
            // The output pass applies each gain one sample late, so the meter's figure is taken
            // from the reduction before this one.
            appliedHeld = lastHeld;
            blockReduction = std::max (blockReduction, appliedHeld);
            lastHeld = held;
        }
        reduction = held;
        auxiliary = aux;
        appliedReduction = appliedHeld;
        lastReduction = lastHeld;

        // The gains two samples at a time as well.
        for (k2 = 0; k2 + 2 <= count; k2 += 2)
            qmfx::dsp::storePair (gainAt + k2, qmfx::dsp::quickExp (-qmfx::dsp::loadPair (reductionAt + k2) * Pair (nepersPerDecibel)));
        for (; k2 < count; ++k2)
            gainAt[k2] = qmfx::dsp::quickExp (-reductionAt[k2] * nepersPerDecibel);

        // The output's running state in locals through the pass (the noise calls would make the
        // compiler keep the members in memory).
        double gainNow = gain, noiseNow = noiseAmount, fadeNow = fadeDb;
        int hold = holdCounter;
        bool outNow = fadedOut;
        for (int k = 0; k < count; ++k)
        {
            const int i = start + k;
            const double appliedGain = gainNow;
            gainNow = gainAt[k];

            // 1e-4 is -80 dB. Each louder sample restarts the 50 ms hold, 2400 samples at 48 kHz,
            // so short gaps do not cut the noise.
            if (inputPeakAt[k] > 1e-4)
                hold = holdSamples;
            else if (hold > 0)
                --hold;

            const double noiseTarget = analog && hold > 0 ? 1.0 : 0.0;
            if (noiseNow < noiseTarget)
                noiseNow = std::min (noiseTarget, noiseNow + noiseStep);
            else if (noiseNow > noiseTarget)
                noiseNow = std::max (noiseTarget, noiseNow - noiseStep);

            double fadeGain;
            // Fading out runs down to -90 dB and then latches to full silence. Switching autofade
            // off clears the latch and climbs back at the same rate.
            if (autofade)
            {
                if (! outNow)
                {
                    fadeNow -= fadeStep;
                    if (fadeNow <= -90.0)
                    {
                        outNow = true;
                        fadeNow = -90.0;
                    }
                }
            }
            else if (fadeNow < 0.0)
            {
                outNow = false;
                fadeNow = std::min (fadeNow + fadeStep, 0.0);
            }
            if (outNow)
                fadeGain = 0.0;
            else if (fadeNow >= 0.0)
                fadeGain = 1.0;
            else
                fadeGain = qmfx::dsp::quickExp (fadeNow * nepersPerDecibel);

            const double mixNow = powerAt[k];
            const double makeupNow = makeupAt[k];
            if (channelCount == 2 && noiseNow <= 0.0)
            {
                // Without the noise floor both channels as one pair (each lane as below).
                const Pair x (finiteSample (channels[0][i]), finiteSample (channels[1][i]));
                const Pair y = x * Pair (appliedGain) * Pair (makeupNow);
                // The square term turns y = 1 into 1.00012 and y = -1 into -0.99988. The fade acts
                // on the processed part alone, so with mixNow at 0 a finite input comes out as it
                // went in.
                const Pair out = (y + Pair (0.00012) * y * y) * Pair (fadeGain) * Pair (mixNow) + Pair (1.0 - mixNow) * x;
                channels[0][i] = (float) out.first();
                channels[1][i] = (float) out.second();
                continue;
            }
            for (int ch = 0; ch < channelCount; ++ch)
            {
                const double x = finiteSample (channels[ch][i]);
                double y = x * appliedGain;
                // Added before the makeup gain, so this share rises with it; the second one below
                // does not.
                if (noiseNow > 0.0)
                    y += noise (ch, false) * noiseLevel * noiseNow;
                y *= makeupNow;
                if (noiseNow > 0.0)
                    y += noise (ch, true) * noiseLevel * noiseNow;
                channels[ch][i] = (float) ((y + 0.00012 * y * y) * fadeGain * mixNow + (1.0 - mixNow) * x);
            }
        }
        gain = gainNow;
        noiseAmount = noiseNow;
        fadeDb = fadeNow;
        holdCounter = hold;
        fadedOut = outNow;
    }

    // The block's largest reduction, so a meter reads the same at every block size.
    gainReductionDb.exchange (power ? (float) blockReduction : 0.0f);
}
} // namespace fenwitch::dsp
