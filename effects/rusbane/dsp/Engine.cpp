/*
 * Runs every sample through its channel's detector, then crossfades between the result and the
 * equally delayed input while gathering peaks and history. prepare sets the rate, channel count
 * and slot length that process relies on, and ends by pushing the settings into both detectors. A
 * later change of threshold or shape needs applySettings, whereas process reads active and
 * monitorDifference directly. The open history slot carries over from block to block.
 */
#include "effects/rusbane/dsp/Engine.h"

#include "framework/dsp/RateClass.h"

#include <algorithm>
#include <cmath>

namespace rusbane::dsp
{
namespace
{
// Threshold setting to detection factor: higher settings detect more.
constexpr double thresholdPoints[] = { 0, 5, 10, 15, 20, 30, 40, 50, 60, 70, 80, 90, 100 };
constexpr double factorPoints[] = { 20.5, 20.5, 20.5, 20.5, 17.7, 13.2, 9.9, 7.6, 5.7, 4.8, 4.5, 4.5, 4.1 };
constexpr int points = 13;
} // namespace

Engine::Engine() noexcept
{
    for (auto& d : detectors)
        d.init();
    for (int i = 0; i < historySlots; ++i)
    {
        // Before C++20 a default-constructed atomic holds no defined value, so the slots are
        // zeroed here.
        historyLevel[(size_t) i].store (0.0f, std::memory_order_relaxed);
        historyClicks[(size_t) i].store (0.0f, std::memory_order_relaxed);
    }
}

double Engine::detectionFactorFor (double threshold) noexcept
{
    // The negated test also catches NaN, which gets the least sensitive factor.
    if (! (threshold > thresholdPoints[0]))
        return factorPoints[0];
    if (threshold >= thresholdPoints[points - 1])
        return factorPoints[points - 1];
    int i = 0;
    // Stops at the segment holding the threshold: 25 gives i = 4 (20 to 30), so the factor is 17.7
    // - 4.5 * 5 / 10 = 15.45.
    while (i < points - 2 && thresholdPoints[i + 1] <= threshold)
        ++i;
    return factorPoints[i] + (factorPoints[i + 1] - factorPoints[i]) * (threshold - thresholdPoints[i])
                                 / (thresholdPoints[i + 1] - thresholdPoints[i]);
}

int Engine::mergeGapFor (double shape) noexcept
{
    if (! std::isfinite (shape))
        shape = 50.0;
    // The 1e-9 keeps rounding error from lifting an exact multiple of ten: 50 gives 5 + 2 = 7, 51
    // gives 6 + 2 = 8. Clamping first keeps the cast to int in range.
    const double steps = std::ceil (std::clamp (shape, -100.0, 200.0) / 10.0 - 1e-9) + 2.0;
    return std::clamp ((int) steps, 3, 12);
}

void Engine::applySettings() noexcept
{
    const bool on = settings.threshold > 0.0;
    const double factor = detectionFactorFor (settings.threshold);
    const int gap = mergeGapFor (settings.shape);
    for (auto& d : detectors)
    {
        d.enabled = on;
        d.detectionFactor = factor;
        d.mergeGap = gap;
    }
}

void Engine::prepare (double newSampleRate, int channelMode) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    // blockPeak and the detectors hold two entries, so process depends on this bound.
    channelCount = std::clamp (channelMode, 1, 2);
    for (size_t c = 0; c < detectors.size(); ++c)
    {
        detectors[c].setRateMultiplier (qmfx::dsp::rateMultiplierFor (sampleRate));
        detectors[c].setRepairTurn ((int) c);
        detectors[c].reset();
    }
    // 800 samples at 48 kHz; at least 1, however low the rate.
    slotSamples = std::max (1, (int) std::lround (sampleRate * 10.0 / historySlots));
    slotCounter = 0;
    slotLevel = 0.0f;
    slotClicks = 0.0f;
    for (int i = 0; i < historySlots; ++i)
    {
        historyLevel[(size_t) i].store (0.0f);
        historyClicks[(size_t) i].store (0.0f);
    }
    historyCount.store (0);
    mixStep = 1.0 / std::max (fadeSeconds * sampleRate, 1.0);
    mix = settings.active ? 1.0 : 0.0;
    applySettings();
}

void Engine::reset() noexcept
{
    for (auto& d : detectors)
        d.reset();
    snapMix();
}

void Engine::process (float* const* channels, int numChannels, int numSamples, bool bypassed) noexcept
{
    const double target = (bypassed || ! settings.active) ? 0.0 : 1.0;
    const bool difference = settings.monitorDifference;
    float blockPeak[2] = { 0.0f, 0.0f };
    float blockRemoved = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        // The min and max land exactly on the target, so the inequality ends the fade without
        // overshoot.
        if (mix != target)
            mix = mix < target ? std::min (mix + mixStep, target) : std::max (mix - mixStep, target);

        float sampleDry = 0.0f, sampleRemoved = 0.0f;
        for (int j = 0; j < channelCount; ++j)
        {
            float* channel = j < numChannels ? channels[j] : nullptr;
            const float x = channel != nullptr ? channel[i] : 0.0f;
            auto& d = detectors[(size_t) j];
            // Runs for an absent channel too, fed with silence, and whatever the mix, so the
            // delayed signal is ready when a fade begins.
            const auto out = d.processSample (x);
            const float dry = d.delayedInput();
            const float wet = difference ? out.removed : out.output;
            float y;
            // At either end the sample passes through without arithmetic, so a finished fade
            // leaves it bit-exact.
            if (mix >= 1.0)
                y = wet;
            else if (mix <= 0.0)
                y = dry;
            else
                y = (float) ((double) dry + ((double) wet - (double) dry) * mix);
            if (channel != nullptr)
                channel[i] = y;
            blockPeak[j] = std::max (blockPeak[j], std::abs (y));
            sampleDry = std::max (sampleDry, std::abs (dry));
            sampleRemoved = std::max (sampleRemoved, std::abs (out.removed));
        }
        blockRemoved = std::max (blockRemoved, sampleRemoved);

        slotLevel = std::max (slotLevel, sampleDry);
        slotClicks = std::max (slotClicks, sampleRemoved);
        if (++slotCounter >= slotSamples)
        {
            // The count keeps growing and only the index wraps: count 600 overwrites slot 0. A
            // relaxed load is enough because no other thread advances it during a block.
            const int64_t count = historyCount.load (std::memory_order_relaxed);
            const auto index = (size_t) (count % historySlots);
            historyLevel[index].store (slotLevel, std::memory_order_relaxed);
            historyClicks[index].store (slotClicks, std::memory_order_relaxed);
            historyCount.store (count + 1, std::memory_order_release);
            slotCounter = 0;
            slotLevel = 0.0f;
            slotClicks = 0.0f;
        }
    }

    for (int j = 0; j < channelCount; ++j)
        outputPeak[(size_t) j].raise (blockPeak[j]);
    // Follows the target, not the mix, so it drops to 0 while a fade-out is still running.
    clickPeak.raise (target > 0.0 ? blockRemoved : 0.0f);
}
} // namespace rusbane::dsp
