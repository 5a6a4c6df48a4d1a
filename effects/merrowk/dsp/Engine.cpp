/*
 * Runs the compressor over audio blocks in place: input gain, gain cell, output gain, dry/wet mix
 * and trim, with optional hum and hiss. setSettings() only stores targets; process() moves the
 * smoothed values, ramps and crossfade towards them sample by sample, and once isSettled() finds
 * nothing moving it hands chunks to processSettledChunk(). The cells array holds the models being
 * heard, newest last, and cellWeight() gives their shares. prepare() must come before process():
 * it designs the filters and step sizes, then calls reset() to start all state from the stored
 * settings.
 */
#include "effects/merrowk/dsp/Engine.h"

#include "effects/merrowk/dsp/Curves.h"
#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/Pair.h"

#include <algorithm>
#include <cmath>

namespace merrowk::dsp
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// Output gain added with the "All" ratio, per revision (dB).
constexpr double allRatioExtraDb[2] { 0.650000283380308, 1.2012352551852405 };

// Hum tone RMS levels (log10) [50 Hz, 60 Hz][Early, Late], and hiss densities (log10 of the
// one-sided power per hertz) per revision, as measured on the modelled units.
constexpr double humRmsLog10[2][2] { { -4.5554643775347605, -5.4645497712744815 },
                                     { -4.553671479627054, -5.411437679606855 } };
constexpr double whiteDensityLog10[2] { -13.890225198259921, -13.458660478406827 };
constexpr double colouredDensityLog10[2] { -12.796563194862749, -11.786328858270435 };
// Corners of the coloured noise's filters (radians per second) per revision.
constexpr double noiseCornerA[2] { 1043.5347225652486, 348.96986767400335 };
constexpr double noiseCornerB[2] { 31.423824835730905, 31.415926535924946 };

// One seed per channel, so the two channels' hiss differs. Neither may be 0, because xorshift()
// would then return 0 for good.
constexpr uint32_t seeds[2] { 0x9e3779b9u, 0x7f4a7c15u };

inline double decibelsToGain (double db) noexcept { return std::pow (10.0, db / 20.0); }

inline uint32_t xorshift (uint32_t& s) noexcept
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// A non-zero generator state gives n from 1 to 4294967295, so the result runs from just above -1
// to exactly 1.
inline double uniform (uint32_t n) noexcept { return 2.0 * (double) n / 4294967295.0 - 1.0; }

// Zeroes tiny filter states before they decay into the subnormal range, where arithmetic can be
// very slow.
inline double flushed (double x) noexcept { return std::abs (x) < 1e-30 ? 0.0 : x; }

// One step of a smoothed value towards its target; true when it moved.
inline bool smoothTowards (double& value, double goal, double coefficient) noexcept
{
    if (value == goal)
        return false;
    value += (goal - value) * coefficient;
    // Lands exactly on the goal, which the equality tests in isSettled() need. With the 20 ms time
    // constant a step of 1 takes about 20.7 time constants, or 0.41 s, to get here. The negated
    // test also snaps when the difference is NaN.
    if (! (std::abs (goal - value) >= 1e-9))
        value = goal;
    return true;
}
} // namespace

Engine::Engine()
{
    // Only cells[0] is used after a reset; the later slots are overwritten with a copy in
    // startCrossfade() before they are heard.
    for (auto& cell : cells)
        cell.setModel (0, 1, true);
}

void Engine::setSettings (const Settings& newSettings) noexcept
{
    settings = newSettings;
    settings.ratio = std::clamp (newSettings.ratio, 0, Curves::numRatios - 1);
    settings.revision = std::clamp (newSettings.revision, 0, 1);
    target.input = std::clamp (newSettings.input, -60.0, 0.0);
    target.output = std::clamp (newSettings.output, -60.0, 0.0);
    target.attack = std::clamp (newSettings.attack, 1.0, 7.0);
    target.release = std::clamp (newSettings.release, 1.0, 7.0);
    target.mix = std::clamp (newSettings.mix, 0.0, 100.0) / 100.0;
    target.trim = std::clamp (newSettings.trim, -18.0, 18.0);
    // Switching hum off leaves the frequency alone, so the tone keeps its pitch while it fades
    // out.
    if (newSettings.hum == 1)
        mainsFrequency = 50;
    else if (newSettings.hum == 2)
        mainsFrequency = 60;
}

void Engine::prepare (double newSampleRate, int channels) noexcept
{
    sampleRate = newSampleRate;
    sampleTime = 1.0 / sampleRate;
    numChannels = std::clamp (channels, 1, 2);
    // The kernel is chosen here, so allowFusedKernels() takes effect only at the next prepare().
    fusedKernel = fusedAllowed && qmfx::dsp::cpuHasAvx2Fma();
    filters.design (sampleRate);
    smoothCoefficient = 1.0 - std::exp (-1.0 / (smoothingSeconds * sampleRate));
    // At 48 kHz this is 1/480 per sample for the crossfade and power ramps, and the hum step below
    // is 1/2400.
    fastStep = 1.0 / (crossfadeSeconds * sampleRate);
    slowStep = 1.0 / (humFadeSeconds * sampleRate);
    reset();
}

// Reseeding makes the hiss repeat exactly after each reset. fadeFromWeight can keep old values,
// because cellWeight() ignores it while there is a single cell.
void Engine::reset() noexcept
{
    for (auto& cell : cells)
        cell.clear();
    cells[0].setModel (settings.ratio, settings.revision, settings.compression);
    cellCount = 1;
    fadePosition = 0.0;
    for (int j = 0; j < 2; ++j)
    {
        noiseState1[j] = noiseState2[j] = noiseState3[j] = 0.0;
        noiseSeed[j] = seeds[j];
    }
    humPhase = 0.0;
    gainReduction = 0.0;
    inputPeak.store (0.0f);
    outputPeak.store (0.0f);
    gainReductionPeak.store (0.0f);
    refreshCoefficients();
}

void Engine::refreshCoefficients() noexcept
{
    // The jump must come first: the staging gains, ballistics and trim gain below are all computed
    // from the smoothed values.
    smoothed = target;
    updateStaging();
    ballistics.design (sampleRate, smoothed.attack, smoothed.release);
    trimGain = decibelsToGain (smoothed.trim);

    // The square root of 2 turns the RMS level of a sine into its peak amplitude.
    for (int f = 0; f < 2; ++f)
        for (int r = 0; r < 2; ++r)
            humAmplitude[f][r] = std::sqrt (2.0) * std::pow (10.0, humRmsLog10[f][r]);

    // Uniform noise in -1..1 has an RMS of 1/sqrt(3).
    for (int r = 0; r < 2; ++r)
    {
        // Density times half the sample rate is the noise power, its root the RMS, and the square
        // root of 3 scales that to the peak of uniform noise. Early white noise at 48 kHz comes to
        // about 3.04e-5.
        whiteAmplitude[r] = std::sqrt (3.0) * std::sqrt (std::pow (10.0, whiteDensityLog10[r]) * sampleRate / 2.0);
        colouredAmplitude[r] = std::sqrt (3.0) * std::sqrt (std::pow (10.0, colouredDensityLog10[r]) * sampleRate / 2.0);
        noiseCoefficientA[r] = 1.0 - std::exp (-noiseCornerA[r] / sampleRate);
        noiseCoefficientB[r] = 1.0 - std::exp (-noiseCornerB[r] / sampleRate);
    }
    activeNoiseA = noiseCoefficientA[settings.revision];
    activeNoiseB = noiseCoefficientB[settings.revision];

    powerRamp = settings.power ? 1.0 : 0.0;
    humLevel = settings.hum != 0 ? 1.0 : 0.0;
    cells[0].setModel (settings.ratio, settings.revision, settings.compression);
}

void Engine::updateStaging() noexcept
{
    const auto& curves = Curves::get();
    for (int r = 0; r < 2; ++r)
    {
        const auto& inputCurve = curves.staging[r == 0 ? Curves::inputEarly : Curves::inputLate];
        const auto& outputCurve = curves.staging[r == 0 ? Curves::outputEarly : Curves::outputLate];
        const auto a = Curves::stagingAt (inputCurve, smoothed.input);
        // With Early at input -30 dB this is 9.1778 - 6.3434 = 2.8344 dB. At output -18 dB the
        // output gain is 6.3434 dB, so the two together give back 9.1778 dB.
        inputGain[r] = decibelsToGain (a - Curves::stagingReferenceDb);

        // Relative to the output curve at -18 dB, so the input curve's value cancels out there.
        const auto b = Curves::stagingAt (outputCurve, smoothed.output);
        // Entry 42 is the curve's value at -18 dB.
        const auto reference = outputCurve[42];
        const auto m = b - reference + Curves::stagingReferenceDb;
        outputGain[r] = decibelsToGain (m);
        outputGainAll[r] = decibelsToGain (m + allRatioExtraDb[r]);
    }
}

void Engine::updateSmoothing() noexcept
{
    const auto k = smoothCoefficient;
    // The single | is deliberate: || would skip the second control's step whenever the first one
    // moved.
    const bool stagingMoved = smoothTowards (smoothed.input, target.input, k) | smoothTowards (smoothed.output, target.output, k);
    const bool timesMoved = smoothTowards (smoothed.attack, target.attack, k) | smoothTowards (smoothed.release, target.release, k);
    smoothTowards (smoothed.mix, target.mix, k);
    const bool trimMoved = smoothTowards (smoothed.trim, target.trim, k);

    // The derived gains and time constants are recomputed only on samples where their controls
    // moved, since they cost powers and a redesign.
    if (stagingMoved)
        updateStaging();
    if (timesMoved)
        ballistics.design (sampleRate, smoothed.attack, smoothed.release);
    if (trimMoved)
        trimGain = decibelsToGain (smoothed.trim);
}

void Engine::startCrossfade() noexcept
{
    // The new cell continues the newest one's stores with the new model.
    auto incoming = newestCell();
    // Only the model changes on the copy. It is taken before the slots are rearranged below, which
    // may move or drop the original.
    incoming.setModel (settings.ratio, settings.revision, settings.compression);

    // The cells heard now keep their present weights and fade out together.
    double weight[maxCells] {};
    // All weights are read before any is stored, because cellWeight() depends on the
    // fadeFromWeight entries, cellCount and fadePosition that are about to change. Interrupting a
    // fade from A to B halfway gives each 0.5; halfway through the next fade they have 0.25 each
    // and the new cell 0.5, so the total stays 1.
    for (int i = 0; i < cellCount; ++i)
        weight[i] = cellWeight (i);
    int kept = 0;
    for (int i = 0; i < cellCount; ++i)
        if (weight[i] > 0.0)
        {
            // Packing downwards is safe in place, as kept never exceeds i.
            if (kept != i)
                cells[kept] = cells[i];
            fadeFromWeight[kept++] = weight[i];
        }
    if (kept == maxCells)
    {
        // No room: the faintest cell's share goes to the loudest (a small step, and only past eight
        // overlapping changes).
        int faintest = 0, loudest = 0;
        for (int i = 1; i < kept; ++i)
        {
            faintest = fadeFromWeight[i] < fadeFromWeight[faintest] ? i : faintest;
            loudest = fadeFromWeight[i] > fadeFromWeight[loudest] ? i : loudest;
        }
        // The share moves before the slots shift, while both indices are still valid, and so the
        // weights keep their sum.
        fadeFromWeight[loudest] += fadeFromWeight[faintest];
        for (int i = faintest; i + 1 < kept; ++i)
        {
            cells[i] = cells[i + 1];
            fadeFromWeight[i] = fadeFromWeight[i + 1];
        }
        --kept;
    }
    cells[kept] = incoming;
    cellCount = kept + 1;
    fadePosition = 0.0;
    // The noise filters switch to the new revision at once; their states carry on.
    activeNoiseA = noiseCoefficientA[settings.revision];
    activeNoiseB = noiseCoefficientB[settings.revision];
}

// The comparisons are exact, which works because smoothTowards() and the ramps in process() end
// precisely on their final values. Power off never counts as settled, so a bypassed engine stays
// on the per-sample path.
bool Engine::isSettled() const noexcept
{
    const auto& cell = cells[0];
    return cellCount == 1 && cell.ratio == settings.ratio && cell.revision == settings.revision
           && cell.compression == settings.compression && settings.hum == 0 && humLevel == 0.0 && settings.power
           && powerRamp == 1.0 && smoothed.input == target.input && smoothed.output == target.output
           && smoothed.attack == target.attack && smoothed.release == target.release && smoothed.mix == target.mix
           && smoothed.trim == target.trim;
}

// Gives one chunk the gain, mix and trim steps of process() with everything that could move held
// constant. Count must be from 1 to GainCell::maxChunk: the local arrays have that size and the
// last reduction is read at count - 1.
void Engine::processSettledChunk (float* const* channels, int start, int count, float& inPeak, float& outPeak,
                                  double& reductionPeak) noexcept
{
    // Frames as pairs (a mono frame's second lane stays 0); s - s is 0 exactly for a finite s.
    using qmfx::dsp::Pair;
    const bool stereo = numChannels > 1;
    const float* inLeft = channels[0] + start;
    const float* inRight = channels[stereo ? 1 : 0] + start;
    double x[GainCell::maxChunk][2];
    double wet[GainCell::maxChunk][2];
    double reductions[GainCell::maxChunk];
    Pair inPeaks (0.0);
    for (int i = 0; i < count; ++i)
    {
        const Pair v ((double) inLeft[i], stereo ? (double) inRight[i] : 0.0);
        // For an infinite or NaN sample v - v is NaN, the comparison fails and 0 is used, matching
        // the isfinite() test in process().
        const Pair finite = select ((v - v) >= Pair (0.0), v, Pair (0.0));
        x[i][0] = finite.first();
        x[i][1] = finite.second();
        inPeaks = max (inPeaks, abs (finite));
    }
    inPeak = std::max (inPeak, (float) std::max (inPeaks.first(), inPeaks.second()));

    auto& cell = cells[0];
#if QM_HAS_AVX2_KERNELS
    if (fusedKernel)
        cell.processChunkFused (x, count, numChannels, inputGain[cell.revision], ballistics, filters, wet, reductions);
    else
#endif
        cell.processChunk (x, count, numChannels, inputGain[cell.revision], ballistics, filters, wet, reductions);
    double reduction = reductionPeak;
    for (int i = 0; i < count; ++i)
        reduction = reduction < reductions[i] ? reductions[i] : reduction;
    reductionPeak = reduction;
    // Adding to 0.0 turns a negative zero into a positive one, as the sum in process() does; the
    // Pair (0.0) in the output line below has the same effect.
    gainReduction = 0.0 + reductions[count - 1];

    const Pair outGain (outputGainOf (cell)), mix (smoothed.mix), dry (1.0 - smoothed.mix), trim (trimGain);
    float* outLeft = channels[0] + start;
    float* outRight = channels[stereo ? 1 : 0] + start;
    float peak = outPeak;
    for (int i = 0; i < count; ++i)
    {
        // The dry signal comes from the copy in x, since the channel buffers are being
        // overwritten.
        const Pair y = (dry * Pair (x[i][0], x[i][1]) + mix * (Pair (0.0) + Pair (wet[i][0], wet[i][1]) * outGain)) * trim;
        const auto left = (float) y.first();
        outLeft[i] = left;
        peak = std::max (peak, std::abs (left));
        if (stereo)
        {
            const auto right = (float) y.second();
            outRight[i] = right;
            peak = std::max (peak, std::abs (right));
        }
    }
    outPeak = peak;
}

double Engine::outputGainOf (const GainCell& cell) const noexcept
{
    // Ratio 4 is "All". It gets the extra 0.65 dB (Early) or 1.20 dB (Late) only while compression
    // is on.
    return cell.compression && cell.ratio == 4 ? outputGainAll[cell.revision] : outputGain[cell.revision];
}

// Each pass handles either one sample or a settled chunk, so a block can start sample by sample
// and switch over as soon as the last ramp ends. An empty block publishes zero peaks.
void Engine::process (float* const* channels, int numSamples) noexcept
{
    float inPeak = 0.0f, outPeak = 0.0f;
    double reductionPeak = 0.0;
    const int n = numChannels;
    const int revision = settings.revision;

    for (int i = 0; i < numSamples; ++i)
    {
        if (isSettled())
        {
            // Nothing moves but the signal: the rest of the block (or a chunk of it) in one go.
            const int count = std::min (GainCell::maxChunk, numSamples - i);
            processSettledChunk (channels, i, count, inPeak, outPeak, reductionPeak);
            // The loop's own ++i supplies the last step.
            i += count - 1;
            continue;
        }

        updateSmoothing();

        const auto& newest = newestCell();
        // The newest cell is compared, not the first, so a change already fading in does not start
        // another fade.
        if (newest.ratio != settings.ratio || newest.revision != settings.revision || newest.compression != settings.compression)
            startCrossfade();

        double x[2] {};
        for (int j = 0; j < n; ++j)
        {
            const auto sample = channels[j][i];
            x[j] = std::isfinite (sample) ? (double) sample : 0.0;
            inPeak = std::max (inPeak, (float) std::abs (x[j]));
        }

        double cellOut[maxCells][2]; // rows 0..cellCount-1, channels 0..n-1 are written below
        double outGain[maxCells];
        gainReduction = 0.0;
        // Cells that are fading out are still processed, so their filters and detectors keep
        // following the signal until they are gone.
        for (int c = 0; c < cellCount; ++c)
        {
            cells[c].process (x, n, inputGain[cells[c].revision], ballistics, filters, cellOut[c]);
            outGain[c] = outputGainOf (cells[c]);
            gainReduction += cellWeight (c) * cells[c].gainReduction;
        }
        reductionPeak = std::max (reductionPeak, gainReduction);

        // The clamps make the level reach exactly 0 or 1, and isSettled() waits for exactly 0.
        humLevel = settings.hum != 0 ? std::min (1.0, humLevel + slowStep) : std::max (0.0, humLevel - slowStep);
        double hum = 0.0;
        if (humLevel > 0.0)
        {
            hum = std::sin (twoPi * humPhase) * humAmplitude[mainsFrequency == 50 ? 0 : 1][revision];
            // Phase counts cycles from 0 to 1: 60 Hz at 48 kHz adds 0.00125 per sample, so one
            // subtraction is enough to wrap it.
            humPhase += mainsFrequency * sampleTime;
            if (humPhase >= 1.0)
                humPhase -= 1.0;
        }

        powerRamp = settings.power ? std::min (1.0, powerRamp + fastStep) : std::max (0.0, powerRamp - fastStep);
        // The ramp is a sum of 1/(0.01 fs) steps; one rounding step from its end it is at its end.
        if (powerRamp < 1e-9)
            powerRamp = 0.0;
        else if (powerRamp > 1.0 - 1e-9)
            powerRamp = 1.0;

        const auto mix = smoothed.mix;
        for (int j = 0; j < n; ++j)
        {
            double noise = 0.0;
            if (humLevel > 0.0)
            {
                // Two draws per sample keep the white part separate from the source of the
                // coloured part.
                const auto first = xorshift (noiseSeed[j]);
                const auto second = xorshift (noiseSeed[j]);
                const auto white = uniform (first) * whiteAmplitude[revision];
                noiseState1[j] = flushed (noiseState1[j] + (uniform (second) * colouredAmplitude[revision] - noiseState1[j]) * activeNoiseA);
                noiseState2[j] = flushed (noiseState2[j] + (noiseState1[j] - noiseState2[j]) * activeNoiseA);
                noiseState3[j] = flushed (noiseState3[j] + (noiseState2[j] - noiseState3[j]) * activeNoiseB);
                // States 1 and 2 are two lowpasses in series at corner A. State 3 follows state 2
                // at the much lower corner B, so subtracting it removes the slowest drift and
                // leaves a band between the corners.
                noise = white + noiseState2[j] - noiseState3[j];
            }
            double wet = 0.0;
            for (int c = 0; c < cellCount; ++c)
            {
                // Hiss is added before the output gain and rises with the output control; hum is
                // added after it and does not. Each cell uses its own output gain, so a model's
                // level fades along with it.
                const auto cellWet = humLevel > 0.0 ? (cellOut[c][j] + humLevel * noise) * outGain[c] + humLevel * hum : cellOut[c][j] * outGain[c];
                wet += cellCount == 1 ? cellWet : cellWeight (c) * cellWet;
            }
            auto y = ((1.0 - mix) * x[j] + mix * wet) * trimGain;
            // At ramp 0 a finite y leaves just the dry sample, without mix or trim.
            if (powerRamp < 1.0)
                y = x[j] + (y - x[j]) * powerRamp;
            const auto stored = (float) y;
            channels[j][i] = stored;
            outPeak = std::max (outPeak, std::abs (stored));
        }

        if (cellCount > 1)
        {
            fadePosition += fastStep;
            // The position is a sum of rounded steps, so it may stop just short of 1; the margin
            // ends the fade on time.
            if (fadePosition >= 1.0 - 1e-9)
            {
                // The surviving cell moves to slot 0, the one isSettled() and
                // processSettledChunk() use.
                cells[0] = cells[cellCount - 1];
                cellCount = 1;
                fadePosition = 0.0;
            }
        }
    }

    inputPeak.exchange (inPeak);
    outputPeak.exchange (outPeak);
    // Switched off and faded out, the cells run on unheard: no meter shows their reduction.
    gainReductionPeak.exchange (settings.power || powerRamp > 0.0 ? (float) reductionPeak : 0.0f);
}
} // namespace merrowk::dsp
