#include "effects/parrindel/dsp/Limiter.h"

#include <algorithm>
#include <cmath>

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

float peakDb (double peak) noexcept { return peak > 1e-8 ? (float) (20.0 * std::log10 (peak)) : Limiter::silentDb; }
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

    driven.assign ((size_t) (numChannels * lookahead), 0.0);
    dry.assign ((size_t) (numChannels * lookahead), 0.0);
    gainHistory.assign ((size_t) lookahead, 1.0);
    minimumWindow.assign ((size_t) (lookahead + maxChunk), 1.0);
    minimumScratch.assign ((size_t) (lookahead + maxChunk), 1.0);

    computeCoefficients();
    sampleRateRounded = (std::int64_t) std::llround (sampleRate);
    quantizer.reset();
    largestClipExcess = 0.0;
    rememberedRelease = -1.0;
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
    else
        processChannels<2> (channels, numSamples);
}

const double* Limiter::slidingMinimum (double* gains, double* scratch, int count) noexcept
{
    // The minimum over L + 1 required gains by doubling spans, each step a plain loop of minima
    // with no branches; a last step of the remaining offset closes the window. gains[0..L-1] take
    // the last L gains of the previous chunks (1 after a reset: no reduction).
    const int L = lookahead;
    const int total = L + count;
    std::copy (gainHistory.begin(), gainHistory.end(), gains);
    std::copy (gains + count, gains + count + L, gainHistory.begin());
    double* from = gains;
    double* to = scratch;
    int width = 1;
    while (width * 2 <= L + 1)
    {
        for (int j = 2 * width - 1; j < total; ++j)
            to[j] = std::min (from[j], from[j - width]);
        width *= 2;
        std::swap (from, to);
    }
    if (width < L + 1)
    {
        const int rest = L + 1 - width;
        for (int j = L; j < total; ++j)
            to[j] = std::min (from[j], from[j - rest]);
        std::swap (from, to);
    }
    return from + L;
}

template <int nch>
void Limiter::processChannels (float* const* channels, int numSamples) noexcept
{
    if (settings.release != rememberedRelease)
    {
        rememberedRelease = settings.release;
        // The release is the time for the depth to fall to a tenth.
        const double tau = std::max (settings.release * 0.001 / std::log (10.0), 1e-9);
        manualCoefficient = 1.0 - std::exp (-1.0 / (tau * sampleRate));
    }

    const double driveTarget = std::pow (10.0, -settings.threshold / 20.0);
    double ceilingTarget = std::pow (10.0, settings.ceiling / 20.0);
    if (settings.noiseShaping > 0)
        ceilingTarget = std::min (0.999, ceilingTarget);
    const double mixTarget = settings.power ? 1.0 : 0.0;

    const int L = lookahead;
    const std::int64_t activeRun = (std::int64_t) L + sampleRateRounded;

    std::array<double, 2> inPeak {}, outPeak {};
    double minGain = 1.0;

    // Short chunks: the input stage, the sliding minimum, the release curves and the output each
    // run as a loop of their own, so the logarithms and exponentials of one chunk overlap instead
    // of waiting on each other sample by sample. Every value is computed as before, in the same
    // order, so the quantiser sees the same numbers.
    constexpr int chunk = maxChunk;
    double in[chunk][2] {}, drv[chunk][2] {};
    double ceilings[chunk], mixes[chunk], values[chunk], depths[chunk], limits[chunk];
    bool active[chunk];
    double* const window = minimumWindow.data();
    double* const scratch = minimumScratch.data();

    for (int start = 0; start < numSamples; start += chunk)
    {
        const int count = std::min (chunk, numSamples - start);
        double* const required = window + L; // the required gains follow the last L of them

        for (int i = 0; i < count; ++i)
        {
            drive += (driveTarget - drive) * smoothing;
            ceilingGain += (ceilingTarget - ceilingGain) * smoothing;
            if (mix < mixTarget)
                mix = std::min (mix + mixStep, mixTarget);
            else if (mix > mixTarget)
                mix = std::max (mix - mixStep, mixTarget);
            ceilings[i] = ceilingGain;
            mixes[i] = mix;

            double peak = 0.0;
            bool allZero = true;
            for (int c = 0; c < nch; ++c)
            {
                double x = (double) channels[c][start + i];
                if (! std::isfinite (x))
                    x = 0.0;
                in[i][c] = x;
                inPeak[(size_t) c] = std::max (inPeak[(size_t) c], std::abs (x));
                drv[i][c] = drive * x;
                peak = std::max (peak, std::abs (drv[i][c]));
                allZero = allZero && x == 0.0;
            }
            // 1 / max (peak, 1): the same value as dividing only above 1, without a branch that
            // noise at the threshold mispredicts.
            required[i] = 1.0 / std::max (peak, 1.0);
            silentRun = allZero ? silentRun + 1 : 0;
            active[i] = silentRun < activeRun;
        }

        const double* const gMin = slidingMinimum (window, scratch, count);

        // The program envelope and the manual release; the reduction's complement for the log.
        for (int i = 0; i < count; ++i)
        {
            const double r = 1.0 - gMin[i];
            programEnvelope += (r - programEnvelope) * (r > programEnvelope ? envelopeAttack : envelopeRelease);
            values[i] = 1.0 - std::max (r, programEnvelope);
            // Both candidates, then a choice: noise at the threshold would mispredict a branch.
            const double released = manualReleaseState + (r - manualReleaseState) * manualCoefficient;
            manualReleaseState = r > manualReleaseState ? r : released;
            depths[i] = manualReleaseState;
        }
        for (int i = 0; i < count; ++i)
            values[i] = toDb (values[i]);

        // The program-dependent release on the reduction in dB.
        for (int i = 0; i < count; ++i)
        {
            const double reductionDb = values[i];
            reductionLevel += (reductionDb - reductionLevel) * (reductionDb > reductionLevel ? levelRise : levelFall);
            if (reductionDb >= autoReleaseState)
            {
                autoReleaseState = reductionDb;
            }
            else
            {
                const double t = std::clamp (autoBase * std::exp (reductionLevel / autoSlope), autoMinSeconds, autoMaxSeconds);
                const double a = std::exp (-1.0 / (t * sampleRate));
                autoReleaseState = reductionDb + a * (autoReleaseState - reductionDb);
            }
            values[i] = autoReleaseState;
        }
        if (settings.autoRelease)
            for (int i = 0; i < count; ++i)
                depths[i] = 1.0 - std::exp (-values[i] / dbPerNeper);
        smoother.pushBlock (depths, values, count);
        for (int i = 0; i < count; ++i)
        {
            const double G = 1.0 - values[i];
            minGain = std::min (minGain, G);
            values[i] = G;
        }

        // Stereo chunks in which every sample is active and quantised hand the quantiser both
        // channels at once; anything else goes sample by sample.
        bool together = nch == 2;
        for (int i = 0; together && i < count; ++i)
            together = active[i] && ! (settings.bypassed && mixes[i] <= 0.0);

        for (int i = 0; i < count; ++i)
        {
            const double G = values[i];
            const double ceiling = ceilings[i];
            const double m = mixes[i];
            const double limit = m >= 1.0 ? ceiling : Quantizer::noClip;
            limits[i] = limit;
            for (int c = 0; c < nch; ++c)
            {
                const auto at = (size_t) (c * L + delayPosition);
                double y = G * driven[at] * ceiling;
                if (std::abs (y) > ceiling)
                {
                    largestClipExcess = std::max (largestClipExcess, std::abs (y) - ceiling);
                    y = y > 0.0 ? ceiling : -ceiling;
                }

                const double delayedDry = dry[at];
                dry[at] = in[i][c];
                driven[at] = drv[i][c];
                const double mixed = (1.0 - m) * delayedDry + m * y;

                if (together)
                {
                    in[i][c] = mixed;
                    continue;
                }

                double out;
                if (settings.bypassed && m <= 0.0)
                    out = delayedDry;
                else
                    out = quantizer.quantize (c, mixed, settings.wordLength, settings.dither, settings.noiseShaping, active[i], limit);

                const auto f = (float) out;
                channels[c][start + i] = f;
                outPeak[(size_t) c] = std::max (outPeak[(size_t) c], (double) std::abs (f));
            }
            if (++delayPosition == L)
                delayPosition = 0;
        }

        if (together)
        {
            quantizer.quantizeStereo (&in[0][0], limits, count, settings.wordLength, settings.dither, settings.noiseShaping);
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < nch; ++c)
                {
                    const auto f = (float) in[i][c];
                    channels[c][start + i] = f;
                    outPeak[(size_t) c] = std::max (outPeak[(size_t) c], (double) std::abs (f));
                }
        }
    }

    for (int c = 0; c < nch; ++c)
    {
        raiseAtomic (inputPeakDb[(size_t) c], peakDb (inPeak[(size_t) c]));
        raiseAtomic (outputPeakDb[(size_t) c], peakDb (outPeak[(size_t) c]));
    }
    raiseAtomic (gainReductionDb, (float) toDb (minGain));
}
} // namespace parrindel::dsp
