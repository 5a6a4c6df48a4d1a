#pragma once

#include "CrackleCurves.h"
#include "RepairChannel.h"

#include <vector>

namespace ostrel::dsp
{
/** The crackle remover's engine: per channel a dry delay line and a cascade of three repair stages,
    mixed by a repair amount that glides at most 1/(10 ms) per sample, so switching the repair or
    changing its strength never steps the sound. Also produces the mono mixes of the delayed input
    and of the removed part for the display, and the removed part's peak.

    The processor writes threshold, reduction, monitorDifference and enabled before each block;
    prepare allocates for the worst case, process never allocates. */
class CrackleEngine
{
public:
    CrackleEngine();

    void prepare (double sampleRate, int channels, int maxBlockSize);
    /** A host stop: forgets all input (nothing played before it comes out again), the repair
        amount jumps to its target. Allocates nothing. */
    void reset() noexcept;
    void process (float* const* channelData, int numChannels, int numSamples) noexcept;

    int latencySamples() const noexcept { return 3 * config.stageLatency(); }
    int preparedBlockSize() const noexcept { return (int) dryBlock.size(); }
    bool isPrepared() const noexcept { return prepared; }
    const RateConfig& getConfig() const noexcept { return config; }
    const RepairChannel& channel (int c) const noexcept { return channels[c]; }

    /** The repair amount the controls ask for: the reduction curve when enabled, else 0. */
    double targetAmount() const noexcept;
    /** 1 while the removed part is to be heard (monitor on, enabled), else 0. */
    double listenTarget() const noexcept { return monitorDifference && enabled ? 1.0 : 0.0; }

    // Controls, written by the processor before each block.
    double threshold = 0.0;        // 0..100, higher detects more
    double reduction = 0.0;        // 0..100
    bool monitorDifference = false; // output the removed part
    bool enabled = true;            // power on and not bypassed

    // State the processor reads (display mixes, peak) and writes (mixAmount on reset).
    double mixAmount = 0.0;
    double listenMix = 0.0; // 0 the audio is heard, 1 the removed part; glides like the amount
    float removedPeak = 0.0f;
    const float* dryMixData() const noexcept { return dryMix.data(); }
    const float* removedMixData() const noexcept { return removedMix.data(); }
    const uint8_t* flagData() const noexcept { return flagBlock.data(); }

private:
    double sampleRate = 48000.0;
    RateConfig config;
    int channelCount = 2;
    RepairChannel channels[2];
    std::vector<float> inputScratch, dryBlock, repairedBlock;
    std::vector<uint8_t> flagBlock;
    std::vector<float> dryMix, removedMix;
    double mixStep = 0.001;
    bool prepared = false;
};
} // namespace ostrel::dsp
