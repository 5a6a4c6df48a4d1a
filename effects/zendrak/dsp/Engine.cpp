#include "effects/zendrak/dsp/Engine.h"

#include <algorithm>
#include <cmath>

namespace zendrak::dsp
{
namespace
{
double dbToGain (double db) noexcept { return std::pow (10.0, db / 20.0); }

// The bass and treble knobs glide in steps at most every 32 samples (a redesign each); a step is
// 0.05 of the knob at 48 kHz and as much less at higher rates, so a glide takes the same time
// (a full sweep of 20 in 267 ms) at every rate.
constexpr int toneSlewInterval = 32;
constexpr double toneSlewStepAt48k = 0.05;
}

Engine::Engine()
{
    targets = gains = FrameGains {};
}

int Engine::latencyFor (double fs) noexcept
{
    if (fs < 46000.0)
        return 133;
    if (fs < 60000.0)
        return 134;
    if (fs < 130000.0)
        return 267;
    return 133;
}

void Engine::prepare (double fs)
{
    // A rate of 0 or less (or not a number) would give a zero-length crossfade: run as 48 kHz.
    if (! (fs > 0.0) || ! std::isfinite (fs))
        fs = 48000.0;
    sampleRate = fs;
    latencySamples = latencyFor (fs);
    const int delayCapacity = (int) std::ceil (0.06 * fs) + 4;
    chainA.prepare (fs, delayCapacity);
    chainB.prepare (fs, delayCapacity);
    const double t0 = -((double) latencySamples / fs + 0.5);
    chainA.prerollVoices (t0);
    chainB.prerollVoices (t0);
    for (auto& d : inputDelay)
        d.assign ((size_t) latencySamples + 1, 0.0);
    inputDelayPos = 0;
    smoothingCoefficient = std::exp (-1.0 / ((0.02 * fs) / 4.6));
    crossfadeLength = std::max (1, (int) std::lround (0.02 * fs));
    powerStep = 1.0 / (0.01 * fs);
    toneSlewStep = toneSlewStepAt48k * 48000.0 / fs;
    updateTargets();
    current = &chainA;
    standby = &chainB;
    settleControls();
}

void Engine::reset() noexcept
{
    for (auto& d : inputDelay)
        std::fill (d.begin(), d.end(), 0.0);
    inputDelayPos = 0;
    chainA.reset();
    chainB.reset();
    updateTargets();
    settleControls();
}

void Engine::settleControls() noexcept
{
    gains = targets;
    bassValue = bassTarget;
    trebleValue = trebleTarget;
    slewCounter = 0;
    std::copy (std::begin (params.colours), std::end (params.colours), current->colours);
    crossfadePos = -1;
    powerMix = params.power ? 1.0 : 0.0;
}

void Engine::updateTargets() noexcept
{
    targets.input = dbToGain (params.inputSens);
    targets.output = dbToGain (params.output);
    targets.compressDrive = compressDrive (params.colours[compressColour], params.compress);
    targets.unity = 1.0;
    targets.sub = dbToGain (1.2 * params.sub);
    targets.distortion = dbToGain (1.2 * params.distortion);
    targets.pitch = dbToGain (1.2 * params.pitch);
    targets.left = params.balance > 0.0 ? dbToGain (-params.balance) : 1.0;
    targets.right = params.balance < 0.0 ? dbToGain (params.balance) : 1.0;
    bassTarget = params.bass;
    trebleTarget = params.treble;
    gainsSettled = false;
}

void Engine::smoothParameters() noexcept
{
    // Gains that have reached their targets stay there (the step is exactly zero): skip them.
    if (! gainsSettled)
        smoothGains();
    if (++slewCounter >= toneSlewInterval)
    {
        slewCounter = 0;
        const double step = toneSlewStep;
        const auto slew = [step] (double& v, double t) {
            v = std::abs (t - v) <= step ? t : v + (t > v ? step : -step);
        };
        slew (bassValue, bassTarget);
        slew (trebleValue, trebleTarget);
    }
}

void Engine::smoothGains() noexcept
{
    const double k = smoothingCoefficient;
    const auto smooth = [k] (double& value, double target) {
        const double v = (value - target) * k + target;
        value = std::abs (v - target) < 1e-7 ? target : v;
    };
    smooth (gains.input, targets.input);
    smooth (gains.compressDrive, targets.compressDrive);
    smooth (gains.unity, targets.unity);
    smooth (gains.sub, targets.sub);
    smooth (gains.distortion, targets.distortion);
    smooth (gains.pitch, targets.pitch);
    smooth (gains.output, targets.output);
    smooth (gains.left, targets.left);
    smooth (gains.right, targets.right);
    gainsSettled = gains.input == targets.input && gains.compressDrive == targets.compressDrive && gains.unity == targets.unity
                   && gains.sub == targets.sub && gains.distortion == targets.distortion && gains.pitch == targets.pitch
                   && gains.output == targets.output && gains.left == targets.left && gains.right == targets.right;
}

void Engine::process (float* left, float* right, int numSamples, int numInputs) noexcept
{
    updateTargets();
    if (crossfadePos < 0 && ! std::equal (std::begin (params.colours), std::end (params.colours), current->colours))
    {
        standby->takeOverFrom (*current, params.colours);
        crossfadePos = 0;
    }
    const double pTarget = params.power ? 1.0 : 0.0;
    const int length = (int) inputDelay[0].size();
    constexpr int chunkSize = StageChain::maxChunk;
    double d[2][chunkSize], w[2][chunkSize], w2[2][chunkSize], bass[chunkSize], treble[chunkSize];
    FrameGains frameGains[chunkSize];

    // In chunks: the input delay and the smoothed controls frame by frame, then the chains over
    // the chunk. A chunk ends where a crossfade does, so each chunk has one set of chains.
    for (int start = 0; start < numSamples;)
    {
        int count = std::min (chunkSize, numSamples - start);
        if (crossfadePos >= 0)
            count = std::min (count, crossfadeLength - crossfadePos);
        for (int i = 0; i < count; ++i)
        {
            double x[2] { left[start + i], numInputs >= 2 ? right[start + i] : left[start + i] };
            const int readPos = inputDelayPos + 1 == length ? 0 : inputDelayPos + 1;
            for (int ch = 0; ch < 2; ++ch)
            {
                // Nothing beyond +40 dBFS is a signal: a stray huge sample is taken at that level,
                // so its filter tails and the detector recover as from any loud sample.
                if (! std::isfinite (x[ch]))
                    x[ch] = 0.0;
                else
                    x[ch] = std::clamp (x[ch], -maxInputLevel, maxInputLevel);
                auto& line = inputDelay[ch];
                line[(size_t) inputDelayPos] = x[ch];
                d[ch][i] = latencySamples > 0 ? line[(size_t) readPos] : x[ch];
            }
            inputDelayPos = readPos;
            smoothParameters();
            frameGains[i] = gains;
            bass[i] = bassValue;
            treble[i] = trebleValue;
        }

        current->processChunk (d[0], d[1], w[0], w[1], frameGains, bass, treble, count);
        const bool fading = crossfadePos >= 0;
        if (fading)
            standby->processChunk (d[0], d[1], w2[0], w2[1], frameGains, bass, treble, count);

        for (int i = 0; i < count; ++i)
        {
            double y[2] { w[0][i], w[1][i] };
            if (fading)
            {
                // Both chains play the same input through mostly the same stages, so their
                // outputs add in phase: an amplitude crossfade keeps the level where an
                // equal-power one would swell by up to 3 dB mid-fade.
                const double t = (crossfadePos + 0.5) / crossfadeLength;
                y[0] = (1.0 - t) * y[0] + t * w2[0][i];
                y[1] = (1.0 - t) * y[1] + t * w2[1][i];
                if (++crossfadePos >= crossfadeLength)
                {
                    std::swap (current, standby);
                    crossfadePos = -1;
                }
            }
            if (powerMix != pTarget)
                powerMix = powerMix < pTarget ? std::min (powerMix + powerStep, pTarget) : std::max (powerMix - powerStep, pTarget);
            if (powerMix < 1.0)
                for (int ch = 0; ch < 2; ++ch)
                    y[ch] = (1.0 - powerMix) * d[ch][i] + powerMix * y[ch];
            left[start + i] = (float) y[0];
            right[start + i] = (float) y[1];
        }
        start += count;
    }
}

} // namespace zendrak::dsp
