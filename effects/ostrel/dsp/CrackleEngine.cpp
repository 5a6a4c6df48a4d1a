/*
 * Runs each channel's repair cascade and mixes its output back into the caller's buffers. The
 * cascade yields a delayed dry signal, a repaired one and a flag per sample; the loop blends them
 * by a repair amount and a listen amount. Both amounts carry over between calls in mixAmount and
 * listenMix. prepare must run first, as process does nothing before it.
 */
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
    // The negated comparison also catches NaN; isfinite catches infinity.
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

    // At 48000 Hz the step is 1/480, so a full change takes 480 samples. The lower bound keeps the
    // step from exceeding 1.
    mixStep = 1.0 / std::max (kGlideSeconds * fs, 1.0);
    // Both targets read the controls, so write those before calling prepare.
    mixAmount = targetAmount();
    listenMix = listenTarget();
    prepared = true;
}

void CrackleEngine::reset() noexcept
{
    for (auto& c : channels)
        c.reset();
    mixAmount = targetAmount();
    listenMix = listenTarget();
}

void CrackleEngine::process (float* const* data, int numChannels, int n) noexcept
{
    if (! prepared || data == nullptr)
        return;
    // Samples beyond the prepared size are left as they were, so the caller has to split longer
    // blocks.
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
    // Stays true after the target drops to 0 until the stored amount has reached 0 too.
    const bool run = target > 0.0 || mixAmount > 0.0;
    // The monitor switch crossfades the audio and the removed part over the glide's time, so
    // switching it mid-programme never steps the sound.
    const double listen = listenTarget();

    // Starting from the stored values leaves them unchanged when no channel is handled.
    double finalAmount = mixAmount, finalListen = listenMix;
    int hopsInCall = 0;
    for (int c = 0; c < count; ++c)
    {
        float* io = data[c];
        if (io == nullptr)
            continue;
        std::copy (io, io + n, inputScratch.begin());
        channels[c].process (inputScratch.data(), dryBlock.data(), repairedBlock.data(), flagBlock.data(), n,
                             detectionLevel, confirmationFactor, run, hopsInCall);

        double t = mixAmount, w = listenMix;
        // At exactly 0 or 1 the sample passes through without arithmetic, so it is not rounded. w
        // is captured by reference to follow its step on each sample.
        const auto heard = [&w] (float audio, float removed)
        { return w == 0.0 ? audio : w == 1.0 ? removed : (float) ((1.0 - w) * (double) audio + w * (double) removed); };
        for (int j = 0; j < n; ++j)
        {
            w = listen > w ? std::min (w + mixStep, listen) : std::max (w - mixStep, listen);
            const float dry = dryBlock[(size_t) j];
            if (flagBlock[(size_t) j] == (uint8_t) SampleFlag::Repaired)
            {
                // The amount moves only on repaired samples, and min and max stop it exactly on
                // the target.
                t = target > t ? std::min (t + mixStep, target) : std::max (t - mixStep, target);
                const float d = dry - repairedBlock[(size_t) j];
                const auto removed = (float) ((double) d * t);
                io[j] = heard (t == 0.0 ? dry : (float) ((double) dry - (double) d * t), removed);
                dryMix[(size_t) j] += dry * share;
                removedMix[(size_t) j] += removed * share;
                // Only raised here and not cleared by reset, so it holds until its reader clears
                // it.
                removedPeak = std::max (removedPeak, std::abs (removed));
            }
            else
            {
                // An untouched sample ends the repair, so the next one fades in from 0. Other
                // flags keep the amount, letting the glide continue after them.
                if (flagBlock[(size_t) j] == (uint8_t) SampleFlag::Untouched)
                    t = 0.0;
                io[j] = heard (dry, 0.0f);
                dryMix[(size_t) j] += dry * share;
            }
        }
        finalAmount = t;
        finalListen = w;
    }
    // Every channel starts from the stored amounts; the last one's end values are kept.
    mixAmount = finalAmount;
    listenMix = finalListen;
}
} // namespace ostrel::dsp
