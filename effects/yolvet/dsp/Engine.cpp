#include "effects/yolvet/dsp/Engine.h"

#include <algorithm>
#include <cmath>

namespace yolvet::dsp
{
namespace
{
// The rest term of the threshold, 20 log10 (1 + 10^((10 log10 (restPower) + 12 - 0.2884...) / 20)),
// folded into 20 log10 (1 + restScale x sqrt (restPower)).
const double restScale = std::pow (10.0, (12.0 - 0.288443763806892) / 20.0);
constexpr double levelOffsetDb = 0.010661113156434426;
// dB = dbPerLog x ln (amplitude): the dB steps folded into natural logs and exponentials.
const double dbPerLog = 20.0 / std::log (10.0);

double coefficient (double rate, double seconds) { return std::exp (-1.0 / (rate * seconds)); }

double finiteOr (double value, double fallback) noexcept { return std::isfinite (value) ? value : fallback; }

double towards (double value, double target, double step) noexcept
{
    return value + std::clamp (target - value, -step, step);
}
} // namespace

Engine::Engine()
{
    for (auto* line : { &inputLine, &restLine, &bandLine })
        for (auto& channel : *line)
            channel.assign ((size_t) lineLength, 0.0);
    detectorLine.assign ((size_t) lineLength, 0.0);
    design = designFilters (smoothedFrequency, smoothedQ, rate);
}

int Engine::lookaheadFor (double sampleRate) noexcept
{
    return sampleRate < 60000.0 ? 64 : (sampleRate < 120000.0 ? 128 : 256);
}

void Engine::prepare (double newRate, int channelCount)
{
    rate = newRate > 0.0 && std::isfinite (newRate) ? newRate : 48000.0;
    sampleRate.store (rate);
    channels = std::clamp (channelCount, 1, 2);
    lookahead = lookaheadFor (rate);
    lineLength = lookahead + 1;
    for (auto* line : { &inputLine, &restLine, &bandLine })
        for (auto& channel : *line)
            channel.assign ((size_t) lineLength, 0.0);
    detectorLine.assign ((size_t) lineLength, 0.0);

    detectorAttack = coefficient (rate, 0.0005);
    detectorRelease = coefficient (rate, 0.001);
    holdRelease = coefficient (rate, 0.00938628230618204);
    restAttack = coefficient (rate, 0.0249);
    restRelease = coefficient (rate, 0.2487);
    gainAttack = coefficient (rate, 0.0005973952654408659);
    gainRelease = coefficient (rate, 0.025503347165058286);
    tuneSmoothing = coefficient (rate, 0.02);
    rampStep = 1.0 / std::max (1.0, 0.01 * rate);
    reset();
}

Settings Engine::sanitised() const noexcept
{
    const Settings defaults;
    Settings s = settings;
    s.frequency = std::clamp (finiteOr (s.frequency, defaults.frequency), minFrequency, maxFrequency);
    s.q = std::clamp (finiteOr (s.q, defaults.q), minQ, maxQ);
    s.threshold = finiteOr (s.threshold, defaults.threshold);
    s.range = finiteOr (s.range, defaults.range);
    return s;
}

Engine::Weights Engine::targetsFor (const Settings& s) noexcept
{
    Weights w;
    w.split = 0.0;
    w.bandPass = s.filter == 1 ? 1.0 : 0.0;
    if (! s.power)
        w.dry = 1.0;
    else if (s.listen)
        w.listen = 1.0;
    else if (s.mode == 1)
        w.wideband = 1.0;
    else
        w.split = 1.0;
    return w;
}

void Engine::updateFilters() noexcept
{
    design = designFilters (smoothedFrequency, smoothedQ, rate);
}

void Engine::reset() noexcept
{
    const Settings s = sanitised();
    smoothedFrequency = s.frequency;
    smoothedQ = s.q;
    updateFilters();
    filters = {};
    detector1 = {};
    detector2 = {};
    restPower = { 0.0, 0.0 };
    for (auto* line : { &inputLine, &restLine, &bandLine })
        for (auto& channel : *line)
            std::fill (channel.begin(), channel.end(), 0.0);
    std::fill (detectorLine.begin(), detectorLine.end(), 0.0);
    detectorEnvelope = heldLevel = depth = 0.0;
    writeIndex = 0;
    refreshCounter = 0;
    weights = targetsFor (s);
    currentReduction.exchange (0.0f);
    peakReduction.exchange (0.0f);
    outputPeak.exchange (0.0f);
}

void Engine::snapWeights() noexcept
{
    const double bandPass = weights.bandPass;
    weights = targetsFor (sanitised());
    weights.bandPass = bandPass;
}

void Engine::process (float* const* channelData, int numSamples) noexcept
{
    if (numSamples <= 0)
    {
        currentReduction.exchange (0.0f);
        return;
    }

    const Settings s = sanitised();
    const Weights target = targetsFor (s);
    const double maxCut = std::clamp (-s.range, 0.0, 48.0);
    const double minGain = std::pow (10.0, -maxCut / 20.0);
    const double ft = s.frequency, qt = s.q, logTarget = std::log (ft);
    // over = 20 log10 (level / (1 + restScale sqrt (restMax))) + offset - threshold: one log.
    const double overOffset = levelOffsetDb - s.threshold;

    bool ramping = ! weights.equals (target);
    double lowestGain = 1.0, lastGain = 1.0;
    float largestOutput = 0.0f;

    for (int n = 0; n < numSamples; ++n)
    {
        if (ft != smoothedFrequency || qt != smoothedQ)
        {
            const double logSmoothed = logTarget + tuneSmoothing * (std::log (smoothedFrequency) - logTarget);
            smoothedFrequency = std::exp (logSmoothed);
            smoothedQ = qt + tuneSmoothing * (smoothedQ - qt);
            if (std::abs (logSmoothed - logTarget) < 1e-7 && std::abs (smoothedQ - qt) < 1e-9)
            {
                smoothedFrequency = ft;
                smoothedQ = qt;
                updateFilters();
                refreshCounter = 0;
            }
            else if (++refreshCounter >= 16)
            {
                updateFilters();
                refreshCounter = 0;
            }
        }

        if (ramping)
        {
            weights.dry = towards (weights.dry, target.dry, rampStep);
            weights.split = towards (weights.split, target.split, rampStep);
            weights.wideband = towards (weights.wideband, target.wideband, rampStep);
            weights.listen = towards (weights.listen, target.listen, rampStep);
            weights.bandPass = towards (weights.bandPass, target.bandPass, rampStep);
            ramping = ! weights.equals (target);
        }

        const int next = writeIndex + 1 == lineLength ? 0 : writeIndex + 1;
        const double w = weights.bandPass;
        double bandSum = 0.0, restMax = 0.0;
        double delayedIn[2], delayedRest[2], delayedBand[2];

        for (int ch = 0; ch < channels; ++ch)
        {
            const float input = channelData[ch][n];
            const double x = std::isfinite (input) ? (double) input : 0.0; // a bad sample enters as silence
            auto& f = filters[(size_t) ch];
            const double ap1 = f.crossoverAllpass.process (design.crossoverAllpass, x);
            const double lp = f.lowPass2.process (design.crossoverLowPass, f.lowPass1.process (design.crossoverLowPass, x));
            const double ap2 = f.centreAllpass.process (design.centreAllpass, x);
            const double bp = f.bandPass2.process (design.bandPass, f.bandPass1.process (design.bandPass, x));

            const double high = ap1 - lp;
            const double band = high + w * (-bp - high);
            const double rest = lp + w * (ap2 + bp - lp);
            bandSum += band;

            const double p = rest * rest;
            auto& power = restPower[(size_t) ch];
            power = p + (power - p) * (p > power ? restAttack : restRelease);
            restMax = std::max (restMax, power);

            delayedIn[ch] = inputLine[(size_t) ch][(size_t) next];
            delayedRest[ch] = restLine[(size_t) ch][(size_t) next];
            delayedBand[ch] = bandLine[(size_t) ch][(size_t) next];
            inputLine[(size_t) ch][(size_t) writeIndex] = x;
            restLine[(size_t) ch][(size_t) writeIndex] = rest;
            bandLine[(size_t) ch][(size_t) writeIndex] = band;
        }

        const double m = bandSum / channels;
        const double d = detector2.process (design.detectorHighPass, detector1.process (design.detectorHighPass, m));
        const double delayedDetector = detectorLine[(size_t) next];
        detectorLine[(size_t) writeIndex] = d;
        writeIndex = next;

        const double a = std::abs (d);
        detectorEnvelope = a + (detectorEnvelope - a) * (a > detectorEnvelope ? detectorAttack : detectorRelease);
        heldLevel = detectorEnvelope > heldLevel ? detectorEnvelope : detectorEnvelope + (heldLevel - detectorEnvelope) * holdRelease;

        const double over = dbPerLog * std::log ((heldLevel + 1e-12) / (1.0 + restScale * std::sqrt (restMax + 1e-20))) + overOffset;
        const double cut = std::clamp (over, 0.0, maxCut);
        const double t = cut > 0.0 ? 1.0 - std::exp (-cut / dbPerLog) : 0.0;
        depth = t + (depth - t) * (t > depth ? gainAttack : gainRelease);
        // The reduction is -20 log10 (1 - depth) limited to maxCut: in gain terms a floor.
        const double gain = std::max (std::max (1e-9, 1.0 - depth), minGain);
        lowestGain = std::min (lowestGain, gain);
        lastGain = gain;

        for (int ch = 0; ch < channels; ++ch)
        {
            const double y = delayedIn[ch] * weights.dry + (gain * delayedBand[ch] + delayedRest[ch]) * weights.split
                             + delayedIn[ch] * gain * weights.wideband + delayedDetector * weights.listen;
            const float out = (float) y;
            channelData[ch][n] = out;
            largestOutput = std::max (largestOutput, std::abs (out));
        }
    }

    const auto reductionOf = [maxCut] (double gain) { return std::min (-20.0 * std::log10 (gain), maxCut); };
    currentReduction.exchange ((float) std::max (0.0, reductionOf (lastGain)));
    const float blockPeak = (float) std::max (0.0, reductionOf (lowestGain));
    if (blockPeak > peakReduction.load())
        peakReduction.store (blockPeak);
    if (largestOutput > outputPeak.load())
        outputPeak.store (largestOutput);
}
} // namespace yolvet::dsp
