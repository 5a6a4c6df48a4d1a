/*
 * Turns each frame's highest driven peak into one gain shared by the channels and applies it to
 * audio delayed by the lookahead, so the gain is already falling when the peak comes out. The gain
 * runs through a sliding minimum, an automatic or manual release and a smoother; the delayed audio
 * is clipped at the ceiling, crossfaded with an equally delayed dry path and quantised. prepare()
 * sizes the buffers for a rate and channel count before process() uses them. process() only raises
 * the atomic meters.
 */
#include "tests/parrindel/reference/ReferenceLimiter.h"

#include <algorithm>
#include <cmath>

namespace parrindel::reference
{
using namespace parrindel::dsp;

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

// In each row a + b is the lookahead plus one, the length of the sliding window: 27 + 38 = 65.
Boxcars boxcarsFor (double sampleRate) noexcept
{
    if (sampleRate <= 66150.0)
        return { 64, 27, 38 };
    if (sampleRate <= 132300.0)
        return { 128, 54, 75 };
    return { 256, 108, 149 };
}

// Share of the remaining distance covered per sample. At 48 kHz levelFallTau gives about 0.97, so
// that level drops almost at once.
double onePole (double sampleRate, double tau) { return 1.0 - std::exp (-1.0 / (sampleRate * tau)); }

// Reduction in dB of a gain: -20 log10 (gain), floored.
constexpr double dbPerNeper = 8.685889638065035; // 20 / ln 10
double toDb (double gain) { return -dbPerNeper * std::log (std::max (floorGain, gain)); }

// A failed exchange reloads seen, so the loop retries only while value is still the larger.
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
    std::int64_t ringSize = 1;
    // The queue briefly holds up to L + 2 indices, as the new one is pushed before the expired one
    // leaves. A lookahead of 64 asks for 67 slots and gets 128, so a mask can replace the modulo.
    while (ringSize < lookahead + 3)
        ringSize <<= 1;
    ringMask = ringSize - 1;
    gainRing.assign ((size_t) ringSize, 1.0);
    queue.assign ((size_t) ringSize, 0);

    computeCoefficients();
    sampleRateRounded = (std::int64_t) std::llround (sampleRate);
    quantizer.reset();
    largestClipExcess = 0.0;
    // No release of zero or more equals -1, so the next block recomputes manualCoefficient for the
    // new rate.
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
    std::fill (gainRing.begin(), gainRing.end(), 1.0);
    delayPosition = 0;
    head = tail = counter = 0;
    programEnvelope = reductionLevel = autoReleaseState = manualReleaseState = 0.0;
    silentRun = 0;

    // The ramps start at their targets, so no glide follows a reset. A threshold of -20 dB gives a
    // drive of 10.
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

template <int nch>
void Limiter::processChannels (float* const* channels, int numSamples) noexcept
{
    if (settings.release != rememberedRelease)
    {
        // A release of 100 ms gives tau = 43.4 ms. At zero the 1e-9 floor avoids a division by
        // zero and the coefficient becomes 1, an instant release.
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
    const std::int64_t mask = ringMask;
    double* const ring = gainRing.data();
    std::int64_t* const indices = queue.data();
    const std::int64_t activeRun = (std::int64_t) L + sampleRateRounded;

    std::array<double, 2> inPeak {}, outPeak {};
    double minGain = 1.0;

    for (int n = 0; n < numSamples; ++n)
    {
        drive += (driveTarget - drive) * smoothing;
        ceilingGain += (ceilingTarget - ceilingGain) * smoothing;
        if (mix < mixTarget)
            mix = std::min (mix + mixStep, mixTarget);
        else if (mix > mixTarget)
            mix = std::max (mix - mixStep, mixTarget);

        std::array<double, 2> in {}, drv {};
        double peak = 0.0;
        bool allZero = true;
        for (int c = 0; c < nch; ++c)
        {
            double x = (double) channels[c][n];
            // A NaN or infinity would lodge in the recursive release states, so it enters as zero.
            if (! std::isfinite (x))
                x = 0.0;
            in[(size_t) c] = x;
            inPeak[(size_t) c] = std::max (inPeak[(size_t) c], std::abs (x));
            drv[(size_t) c] = drive * x;
            peak = std::max (peak, std::abs (drv[(size_t) c]));
            allZero = allZero && x == 0.0;
        }

        const double g = peak > 1.0 ? 1.0 / peak : 1.0;

        // Sliding minimum (monotonic queue).
        ring[counter & mask] = g;
        // Older gains no lower than g can never be the minimum again, so they go. Gains then rise
        // from head to tail: after 1.0, 0.8, 0.9 the queue holds 0.8 and 0.9, and the head is the
        // minimum.
        while (tail > head && ring[indices[(tail - 1) & mask] & mask] >= g)
            --tail;
        indices[tail & mask] = counter;
        ++tail;
        // The window is L + 1 samples, back to the one leaving the delay now. The index just
        // pushed never expires, so the queue cannot run empty here.
        while (indices[head & mask] <= counter - (L + 1))
            ++head;
        const double gMin = ring[indices[head & mask] & mask];
        const double r = 1.0 - gMin;

        programEnvelope += (r - programEnvelope) * (r > programEnvelope ? envelopeAttack : envelopeRelease);
        // The slower envelope takes over once a peak has passed, so sustained reduction holds on
        // longer than that of a single short peak.
        const double reductionDb = toDb (1.0 - std::max (r, programEnvelope));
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

        if (r > manualReleaseState)
            manualReleaseState = r;
        else
            manualReleaseState += (r - manualReleaseState) * manualCoefficient;

        // autoReleaseState is in dB and manualReleaseState is linear depth, so only the first is
        // converted: 6.02 dB becomes 1 - 0.5 = 0.5.
        const double depth = settings.autoRelease ? 1.0 - std::exp (-autoReleaseState / dbPerNeper) : manualReleaseState;
        const double G = 1.0 - smoother.push (depth);
        minGain = std::min (minGain, G);

        // Dither and shaping go on until the delay lines have drained and a further second of
        // zeros has passed: 64 + 48000 frames at 48 kHz. One nonzero sample restarts the count.
        silentRun = allZero ? silentRun + 1 : 0;
        const bool active = silentRun < activeRun;
        // During the crossfade the dry share may exceed the ceiling, so the quantiser clamps only
        // when the output is fully wet.
        const double limit = mix >= 1.0 ? ceilingGain : Quantizer::noClip;

        for (int c = 0; c < nch; ++c)
        {
            const auto at = (size_t) (c * L + delayPosition);
            double y = G * driven[at] * ceilingGain;
            if (std::abs (y) > ceilingGain)
            {
                largestClipExcess = std::max (largestClipExcess, std::abs (y) - ceilingGain);
                y = y > 0.0 ? ceilingGain : -ceilingGain;
            }

            const double delayedDry = dry[at];
            dry[at] = in[(size_t) c];
            driven[at] = drv[(size_t) c];
            const double mixed = (1.0 - mix) * delayedDry + mix * y;

            double out;
            // Full bypass passes the dry sample unquantised but still L samples late, so the
            // latency does not change.
            if (settings.bypassed && mix <= 0.0)
                out = delayedDry;
            else
                out = quantizer.quantize (c, mixed, settings.wordLength, settings.dither, settings.noiseShaping, active, limit);

            const auto f = (float) out;
            channels[c][n] = f;
            outPeak[(size_t) c] = std::max (outPeak[(size_t) c], (double) std::abs (f));
        }
        if (++delayPosition == L)
            delayPosition = 0;
        ++counter;
    }

    for (int c = 0; c < nch; ++c)
    {
        raiseAtomic (inputPeakDb[(size_t) c], peakDb (inPeak[(size_t) c]));
        raiseAtomic (outputPeakDb[(size_t) c], peakDb (outPeak[(size_t) c]));
    }
    raiseAtomic (gainReductionDb, (float) toDb (minGain));
}
} // namespace parrindel::reference
