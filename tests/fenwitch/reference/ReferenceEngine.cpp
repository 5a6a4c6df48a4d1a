/*
 * Compresses one or two channels in place with a feedback loop worked one sample at a time. The
 * loudest channel, or the key, sets a detector level; the present reduction is taken off it, and a
 * table gives the reduction to aim for. Attack and release move the reduction, and the gain made
 * from it acts on the next sample, followed by makeup, noise, fade and the power crossfade.
 * Settings come first, then prepare, which derives the coefficients and clears the state that
 * process carries from block to block.
 */
#include "tests/fenwitch/reference/ReferenceEngine.h"

#include <algorithm>
#include <cmath>

namespace fenwitch::reference
{
namespace
{
double finiteOr (double v, double fallback) noexcept { return std::isfinite (v) ? v : fallback; }

// Non-finite samples count as silence: they must neither index the table nor stay in a filter.
double finiteSample (float v) noexcept { return std::isfinite (v) ? (double) v : 0.0; }

// The caller owns s1 and s2, so channels can share coefficients while each keeps its own memory.
double run (const BiquadCoefficients& f, double x, double& s1, double& s2) noexcept
{
    const double y = f.b0 * x + s1;
    s1 = f.b1 * x - f.a1 * y + s2;
    s2 = f.b2 * x - f.a2 * y;
    return y;
}

constexpr double attackTimes[6] = { 0.0004761874613786152, 0.0011178695053144037, 0.004101567790401506,
                                    0.01206153222313571,   0.038413605106725125,  0.1321713234687028 };
// In seconds, for release settings 0 to 3; settings from 4 up select the auto release, which has
// no entry here.
constexpr double releaseTimes[4] = { 0.08457759802204479, 0.12690232070069077, 0.2631806116515912, 0.5637277888871328 };
constexpr double highPassHz[4] = { 60.0, 90.0, 130.0, 185.0 };
} // namespace

Engine::Engine() : tables (buildGainTables())
{
    buildThresholdSlopes();
}

void Engine::prepare (double newSampleRate, int channels)
{
    const double fs = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 48000.0;
    sampleRate = fs;
    sampleTime = 1.0 / fs;
    channelCount = channels <= 0 ? 1 : (channels >= 3 ? 2 : channels);

    // Attack holds the share of the distance covered per sample, release the share of the
    // reduction kept per sample.
    for (int i = 0; i < 6; ++i)
        attackCoefficient[i] = 1.0 - std::exp (-1.0 / (fs * attackTimes[i]));
    for (int i = 0; i < 4; ++i)
        releaseCoefficient[i] = std::exp (-1.0 / (fs * releaseTimes[i]));
    // Makes the attack-then-release loop settle exactly on a constant target at "1 ms" / "0.3 s".
    const double a = attackCoefficient[2], r = releaseCoefficient[1];
    // Release also runs while attacking, so the loop would settle below its target. Solving R = (R
    // + (s * T - R) * a) * r for R = T gives this s, about 1.032 at 48 kHz. Other attack and
    // release pairs use the same factor and settle elsewhere.
    targetScale = (1.0 - (1.0 - a) * r) / (a * r);

    smoothing = 1.0 - std::exp (-1.0 / (0.02 * fs));
    powerStep = 1.0 / (0.01 * fs);
    noiseStep = 1.0 / fs;

    filters[0] = {};
    for (int i = 0; i < 4; ++i)
    {
        // The cap keeps the tangent's argument below pi / 2 at very low sample rates.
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
    // The two noise parts are independent, so their powers add. The low-passed part carries less
    // power as the rate rises, hence the division by fs; at 48 kHz the factor is about 0.992.
    noiseNormalise = 1.0 / std::sqrt (1.0 + 372.7689857188323 / (0.5 * fs));

    holdSamples = (int) std::lround (0.05 * fs);
    holdCounter = 0;
    reduction = 0.0;
    auxiliary = 0.0;
    gain = 1.0;
    lastReduction = 0.0;
    appliedReduction = 0.0;

    // Start on the settings themselves, so that the first samples don't glide in from older
    // values.
    const int ratio = std::clamp (settings.ratio, 0, numRatios - 1);
    currentThresholdOffset = thresholdOffset (ratio, finiteOr (settings.threshold, 9.0));
    makeupGain = std::pow (10.0, std::clamp (finiteOr (settings.makeup, 3.0), -5.0, 15.0) / 20.0);
    powerMix = settings.power ? 1.0 : 0.0;
    fadeDb = 0.0;
    fadedOut = false;
    noiseAmount = 0.0;

    for (int slot = 0; slot < 2; ++slot)
    {
        state[slot] = {};
        // Fixed seeds make every run repeatable, and differ per slot so the channels' noise is not
        // identical. A seed must not be zero, as the generator would stay there.
        state[slot].noiseState = ((std::uint64_t) (slot + 1) * 0xbf58476d1ce4e5b9ULL) ^ 0x9e3779b97f4a7c15ULL;
    }
    gainReductionDb.exchange (0.0f);
}

// Call once per sample and slot, since it advances the filter and the previous sample. The clamp
// limits the detected level to 0 dB.
double Engine::detect (double s, int slot, int hpf) noexcept
{
    auto& st = state[slot];
    if (hpf > 0)
        s = run (filters[hpf], s, st.hp1, st.hp2);
    double e = s + emphasis * (s - st.previous);
    st.previous = s;
    return std::abs (std::clamp (e, -1.0, 1.0));
}

// Box-Muller on two uniform numbers. Only the shifted state is stored; the multiplication shapes
// the output alone. The floor on u1 avoids the logarithm of zero.
double Engine::nextGaussian (int slot) noexcept
{
    auto step = [] (std::uint64_t s)
    {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s;
    };
    auto& s = state[slot].noiseState;
    const std::uint64_t s1 = step (s), s2 = step (s1);
    s = s2;
    const double u1 = (double) ((s1 * 0x2545F4914F6CDD1DULL) >> 11) * 0x1.0p-53;
    const double u2 = (double) ((s2 * 0x2545F4914F6CDD1DULL) >> 11) * 0x1.0p-53;
    return std::sqrt (-2.0 * std::log (std::max (u1, 1e-300))) * std::cos (2.0 * M_PI * u2);
}

double Engine::noise (int slot, bool post) noexcept
{
    const double w = nextGaussian (slot);
    const double v = nextGaussian (slot);
    auto& st = state[slot];
    const double vf = post ? run (filters[5], v, st.post1, st.post2) : run (filters[5], v, st.prePre1, st.prePre2);
    return (w + 2.4372115213907883 * vf) * noiseNormalise;
}

// Entries are 0.01 dB apart: u = 250.4 gives 0.6 * t[250] + 0.4 * t[251]. Below the table the
// first entry holds; above it the last two entries' slope continues, which also keeps j + 1 in
// range.
double Engine::lookUp (int ratio, double level) const noexcept
{
    const auto& t = tables.table[ratio];
    const int n = (int) t.size();
    const double u = (level - tables.firstOutputLevel[ratio]) / 0.01;
    if (u <= 0.0)
        return t[0];
    if (u >= n - 1)
        return t[(size_t) n - 1] + ((double) t[(size_t) n - 1] - t[(size_t) n - 2]) * (u - (n - 1));
    const int j = (int) u;
    const double frac = u - j;
    return (1.0 - frac) * t[(size_t) j] + frac * t[(size_t) j + 1];
}

void Engine::process (float* const* channels, int numSamples, const float* const* sidechain, int sidechainChannels) noexcept
{
    if (numSamples <= 0 || channels == nullptr)
        return;

    const int ratio = std::clamp (settings.ratio, 0, numRatios - 1);
    const double thresholdTarget = thresholdOffset (ratio, std::clamp (finiteOr (settings.threshold, 9.0), -15.0, 15.0));
    const double makeupTarget = std::pow (10.0, std::clamp (finiteOr (settings.makeup, 3.0), -5.0, 15.0) / 20.0);
    const int attack = std::clamp (settings.attack, 0, 5);
    const bool autoRelease = settings.release >= 4;
    const int release = std::clamp (settings.release, 0, 3);
    const int hpf = std::clamp (settings.scHpf, 0, 4);
    const bool power = settings.power;
    const double powerTarget = power ? 1.0 : 0.0;

    const bool useSidechain = settings.externalSidechain && sidechain != nullptr && sidechainChannels > 0;
    // External sidechain without a key means no compression, not a fall back to the main input.
    const bool muteDetector = settings.externalSidechain && ! useSidechain;
    const int scCount = useSidechain ? std::min (sidechainChannels, 2) : 0;

    const double noiseLevel = std::pow (10.0, noiseLevelDb / 20.0);
    const double fadeStep = 90.0 / (std::clamp (finiteOr (settings.fadeRate, 1.0), 1.0, 60.0) * sampleRate);
    const double attackCoef = attackCoefficient[attack];
    const double releaseCoef = releaseCoefficient[release];
    const auto& table = tables.table[ratio];
    (void) table;

    if (fadeResetRequest.exchange (false))
    {
        fadeDb = 0.0;
        fadedOut = false;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        currentThresholdOffset += (thresholdTarget - currentThresholdOffset) * smoothing;
        makeupGain += (makeupTarget - makeupGain) * smoothing;

        double g = 0.0, h = 0.0;
        for (int ch = 0; ch < channelCount; ++ch)
        {
            const double x = finiteSample (channels[ch][i]);
            h = std::max (h, std::abs (x));
            // A mono key drives both channels.
            const double s = useSidechain ? finiteSample (sidechain[std::min (ch, scCount - 1)][i]) : x;
            g = std::max (g, detect (s, ch, hpf));
        }
        // A mono programme with a stereo key still hears the key's second channel, using the spare
        // slot's state.
        for (int ch = channelCount; ch < scCount; ++ch)
            g = std::max (g, detect (finiteSample (sidechain[ch][i]), ch, hpf));
        if (muteDetector)
            g = 0.0;

        const double level = 20.0 * std::log10 (std::max (g, 1e-12));
        // Subtracting the present reduction closes the feedback loop.
        const double target = lookUp (ratio, level - currentThresholdOffset - reduction) * targetScale;

        if (target > reduction)
            reduction += (target - reduction) * attackCoef;
        // The auxiliary state follows the reduction in every mode, so switching to Auto (by hand or
        // by a programme change) starts from the present reduction, never from an old loud passage.
        const double a = auxiliary;
        auxiliary = a + (reduction - a) * 1.6952485180436105 * sampleTime;
        // Auto release slows as the auxiliary state catches up: the reduction falls at about 21.9
        // per second while that is zero, but about 2.7 per second once they are equal. Short peaks
        // therefore recover faster than long passages.
        if (autoRelease)
            reduction = reduction + (19.167330454552665 * a - 21.87082174291167 * reduction) * sampleTime;
        else
            reduction *= releaseCoef;
        if (reduction < 1e-12)
            reduction = 0.0;
        if (std::abs (auxiliary) < 1e-12)
            auxiliary = 0.0;

        const double appliedGain = gain;
        gain = std::pow (10.0, -reduction / 20.0);
        // Keeps the meter on the reduction behind appliedGain, which is one sample old.
        appliedReduction = lastReduction;
        lastReduction = reduction;

        // Noise stays wanted for 50 ms after the input peak drops to 1e-4 or below, then ramps
        // out.
        if (h > 1e-4)
            holdCounter = holdSamples;
        else if (holdCounter > 0)
            --holdCounter;

        const double noiseTarget = settings.analog && holdCounter > 0 ? 1.0 : 0.0;
        if (noiseAmount < noiseTarget)
            noiseAmount = std::min (noiseTarget, noiseAmount + noiseStep);
        else if (noiseAmount > noiseTarget)
            noiseAmount = std::max (noiseTarget, noiseAmount - noiseStep);

        double fadeGain;
        if (settings.autofade)
        {
            if (! fadedOut)
            {
                // A rate of 1 s at 48 kHz takes 0.001875 dB per sample, reaching -90 dB after
                // about 48000 samples, where the gain becomes exactly zero.
                fadeDb -= fadeStep;
                if (fadeDb <= -90.0)
                {
                    fadedOut = true;
                    fadeDb = -90.0;
                }
            }
        }
        else if (fadeDb < 0.0)
        {
            fadedOut = false;
            fadeDb = std::min (fadeDb + fadeStep, 0.0);
        }
        if (fadedOut)
            fadeGain = 0.0;
        else if (fadeDb >= 0.0)
            fadeGain = 1.0;
        else
            fadeGain = std::pow (10.0, fadeDb / 20.0);

        if (powerMix < powerTarget)
            powerMix = std::min (powerTarget, powerMix + powerStep);
        else if (powerMix > powerTarget)
            powerMix = std::max (powerTarget, powerMix - powerStep);

        for (int ch = 0; ch < channelCount; ++ch)
        {
            const double x = finiteSample (channels[ch][i]);
            double y = x * appliedGain;
            // Noise added here is raised by the makeup gain; the second noise below is not.
            if (noiseAmount > 0.0)
                y += noise (ch, false) * noiseLevel * noiseAmount;
            y *= makeupGain;
            if (noiseAmount > 0.0)
                y += noise (ch, true) * noiseLevel * noiseAmount;
            // The squared term adds slight even distortion: y = 1 becomes 1.00012. The dry share
            // bypasses makeup and fade.
            channels[ch][i] = (float) ((y + 0.00012 * y * y) * fadeGain * powerMix + (1.0 - powerMix) * x);
        }

        // Clearing only after the crossfade ends avoids a gain jump, and power returns with no old
        // reduction.
        if (powerMix <= 0.0 && ! power)
        {
            reduction = 0.0;
            gain = 1.0;
            auxiliary = 0.0;
            lastReduction = 0.0;
        }
    }

    gainReductionDb.exchange (power ? (float) appliedReduction : 0.0f);
}
} // namespace fenwitch::reference
