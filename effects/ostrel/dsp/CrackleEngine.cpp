#include "CrackleEngine.h"

#include <algorithm>
#include <cmath>

namespace ostrel::dsp
{
namespace
{
constexpr double kGlideSeconds = 0.01; // full 0 -> 1 change of the repair amount
} // namespace

CrackleEngine::CrackleEngine()
    : config (makeRateConfig (48000.0))
{
}

double CrackleEngine::targetAmount() const noexcept
{
    return enabled ? repairAmountFor (reduction) : 0.0;
}

void CrackleEngine::prepare (double fs, int numChannels, int maxBlock)
{
    if (! (fs > 0.0) || ! std::isfinite (fs))
        fs = 48000.0;
    sampleRate = fs;
    config = makeRateConfig (fs);
    channelCount = std::clamp (numChannels, 1, 2);
    // The second channel's cascade runs a quarter predictor block behind the first: both still
    // deliver long before their samples are played, and their block-sized steps no longer coincide.
    for (int c = 0; c < 2; ++c)
        channels[c].prepare (config, c * config.predictorBlock / 4);

    const auto size = (size_t) std::max (maxBlock, 1);
    inputScratch.assign (size, 0.0f);
    dryBlock.assign (size, 0.0f);
    repairedBlock.assign (size, 0.0f);
    flagBlock.assign (size, 0);
    dryMix.assign (size, 0.0f);
    removedMix.assign (size, 0.0f);

    mixStep = 1.0 / std::max (kGlideSeconds * fs, 1.0);
    mixAmount = targetAmount();
    prepared = true;
}

void CrackleEngine::reset() noexcept
{
    for (auto& c : channels)
        c.reset();
    mixAmount = targetAmount();
}

void CrackleEngine::process (float* const* data, int numChannels, int n) noexcept
{
    if (! prepared || data == nullptr)
        return;
    n = std::min (n, preparedBlockSize());
    if (n <= 0)
        return;
    std::fill (dryMix.begin(), dryMix.begin() + n, 0.0f);
    std::fill (removedMix.begin(), removedMix.begin() + n, 0.0f);

    const int count = std::min (numChannels, channelCount);
    const float share = 1.0f / (float) std::max (count, 1);
    const double detectionLevel = detectionLevelFor (threshold);
    const double confirmationFactor = confirmationFactorFor (threshold);
    const double target = targetAmount();
    const bool run = target > 0.0 || mixAmount > 0.0;
    const bool listen = monitorDifference && enabled;

    double finalAmount = mixAmount;
    int hopsInCall = 0;
    for (int c = 0; c < count; ++c)
    {
        float* io = data[c];
        if (io == nullptr)
            continue;
        std::copy (io, io + n, inputScratch.begin());
        channels[c].process (inputScratch.data(), dryBlock.data(), repairedBlock.data(), flagBlock.data(), n,
                             detectionLevel, confirmationFactor, run, hopsInCall);

        double t = mixAmount;
        for (int j = 0; j < n; ++j)
        {
            const float dry = dryBlock[(size_t) j];
            if (flagBlock[(size_t) j] == (uint8_t) SampleFlag::Repaired)
            {
                t = target > t ? std::min (t + mixStep, target) : std::max (t - mixStep, target);
                const float d = dry - repairedBlock[(size_t) j];
                const auto removed = (float) ((double) d * t);
                if (listen)
                    io[j] = removed;
                else
                    io[j] = t == 0.0 ? dry : (float) ((double) dry - (double) d * t);
                dryMix[(size_t) j] += dry * share;
                removedMix[(size_t) j] += removed * share;
                removedPeak = std::max (removedPeak, std::abs (removed));
            }
            else
            {
                if (flagBlock[(size_t) j] == (uint8_t) SampleFlag::Untouched)
                    t = 0.0;
                io[j] = listen ? 0.0f : dry;
                dryMix[(size_t) j] += dry * share;
            }
        }
        finalAmount = t;
    }
    // Every channel starts from the stored amount; the last one's end value is kept.
    mixAmount = finalAmount;
}
} // namespace ostrel::dsp
