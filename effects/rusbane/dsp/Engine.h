#pragma once

#include "effects/rusbane/dsp/ClickDetector.h"
#include "effects/rusbane/dsp/EngineSettings.h"
#include "framework/MeterHandOver.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace rusbane::dsp
{
/** The click remover: one detector per channel, the monitor choice, a 10 ms fade to the delayed
    dry signal for power off and bypass, the meters and a 10-second history for the editor.

    Every path is delayed by the same 2048 samples, in every state. The detectors and the history
    run while switched off or bypassed too; only the click peak reads 0 then.

    Threads: process on the audio thread; prepare on the message thread while no block runs;
    applySettings on the caller's thread after `settings` is written. The editor takes the peaks
    by exchange and copies the history rings when `historyCount` moved (published with release
    after the slots it covers). The engine is large (two detectors inline): allocate it once. */
class Engine
{
public:
    static constexpr int historySlots = 600; // 10 s at 60 slots per second
    static constexpr int latencySamples = ClickDetector::latencySamples;
    static constexpr double fadeSeconds = 0.01;

    Engine() noexcept;

    /** Detection factor for a threshold setting: 20.5 at 0..15 down to 4.1 at 100. */
    static double detectionFactorFor (double threshold) noexcept;
    /** Merge gap for a shape setting: 3 up to 10, one more per 10, 12 above 90. */
    static int mergeGapFor (double shape) noexcept;

    void applySettings() noexcept;
    /** A rate of 0 or less acts as 48 kHz; channelMode is clamped to 1..2. Resets the detectors
        and the history. */
    void prepare (double sampleRate, int channelMode) noexcept;
    /** In place on the first channelCount channels, of which the first numChannels are present. */
    void process (float* const* channels, int numChannels, int numSamples, bool bypassed) noexcept;

    /** Snaps the fade to the settings' target. */
    void snapMix() noexcept { mix = settings.active ? 1.0 : 0.0; }
    /** The host stopped or moved: forgets the 2048 samples in flight and every detection state,
        so no earlier audio comes out later; snaps the fade. The history and meters stay. */
    void reset() noexcept;

    int getChannelCount() const noexcept { return channelCount; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getSlotSamples() const noexcept { return slotSamples; }
    double getMix() const noexcept { return mix; }
    const ClickDetector& detector (int channel) const noexcept { return detectors[(std::size_t) (channel & 1)]; }
    ClickDetector& detector (int channel) noexcept { return detectors[(std::size_t) (channel & 1)]; }

    std::array<ClickDetector, 2> detectors;
    EngineSettings settings;

    std::array<std::atomic<float>, historySlots> historyLevel;
    std::array<std::atomic<float>, historySlots> historyClicks;
    std::atomic<int64_t> historyCount { 0 };
    std::array<qmfx::PeakHandOver, 2> outputPeak;
    qmfx::PeakHandOver clickPeak;

private:
    double sampleRate = 48000.0;
    int channelCount = 1;
    double mix = 1.0;
    double mixStep = 1.0 / 480.0;
    int slotSamples = 800;
    int slotCounter = 0;
    float slotLevel = 0.0f;
    float slotClicks = 0.0f;
};
} // namespace rusbane::dsp
