#pragma once

#include "effects/dremmet/dsp/DelayLine.h"
#include "effects/dremmet/dsp/EngineSettings.h"
#include "effects/dremmet/dsp/NoiseProfile.h"
#include "effects/dremmet/dsp/SpectralUnit.h"
#include "effects/dremmet/dsp/TransientDetector.h"
#include "framework/MeterHandOver.h"
#include "framework/realtime/SpinLock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace dremmet::dsp
{
/** The noise reducer's engine: per channel three spectral units (Punch, Norm, Smooth: FFT sizes
    2048, 4096, 8192 times the rate factor), of which one runs; a choice change fills the new
    unit's pipeline and then crossfades over 20 ms. Every unit spreads a frame's work over the hop
    after it, so every path (each unit, the dry signal) is delayed to the largest FFT size M plus
    its hop M/4, which is the latency, the same in every mode; power, the difference monitor and
    the crossfade mix aligned signals.

    Threads. process runs on the audio thread and never allocates, locks or waits. The message
    thread posts profiles (postProfile) and reads the published ones (readPublishedProfile)
    through two spin locks that the audio thread only ever try-locks, postponing its side to a
    later block. The editor takes the meters with exchanges and copies the display curves under a
    third lock that neither side waits on. */
class Engine
{
public:
    static constexpr int displayPoints = 256;

    /** What the display copies of the engine's curves (dB at 20 Hz..20 kHz, log spaced). */
    struct DisplayCurves
    {
        std::array<float, displayPoints> in {}, out {}, threshold {};
        std::int64_t lastShownFrame = -1; // below 0: no frame analysed yet
        bool learningShown = false;
    };

    Engine();

    /** Allocates everything for rate fs (48 kHz when fs is not above 0) and 1 or 2 channels, then
        restarts the units. Not on the audio thread. */
    void prepare (double fs, int channels);
    /** Back to the just-prepared state: the active units restarted from the profile grids,
        every delay line, FIFO and overlap-add cleared, detectors, learners, a choice change and
        meters dropped, the ramps at their targets. The grids (the learned profile) stay. Never
        allocates; also a host stop. */
    void resetUnits() noexcept;
    /** Processes getChannelCount() channels of n samples in place. Audio thread. */
    void process (float* const* channels, int n) noexcept;

    /** The snapshot used by the next block; written by the processor on the audio thread. */
    EngineSettings settings;
    void setSettings (const EngineSettings& s) noexcept { settings = s; }

    // Profile handover, message thread
    /** Posts a profile (both grids of 8193 points) or, with isDefault, a default request; the
        engine applies it at a later block. Spins on the pending lock. */
    void postProfile (const double* grid0, const double* grid1, bool isDefault);
    /** Copies the last published grids; false (nothing copied) when nothing was published yet. */
    bool readPublishedProfile (std::vector<double>& grid0, std::vector<double>& grid1, bool& isDefault);
    int getPublishCount() const noexcept { return publishCount.load(); }
    /** Loads a profile directly while audio is stopped (before prepare): a pending post is dropped. */
    void loadProfile (const double* grid0, const double* grid1, bool isDefault);
    /** Copies the grid to the published copy (audio thread or preparing thread). */
    void publishProfile() noexcept;
    /** The lock the message thread holds while it posts (tests hold it to show the engine waits). */
    qmfx::realtime::SpinLock& getPendingLock() noexcept { return pendingLock; }
    /** The lock readPublishedProfile holds (tests hold it to show a publish is retried). */
    qmfx::realtime::SpinLock& getPublishLock() noexcept { return publishLock; }

    // Editor reads
    /** Highest removed-noise level (dB) since the last take; -200 when none. */
    float takeRemovedLevelDb() noexcept { return removedLevel.take(); }
    /** Highest absolute output sample of a channel since the last take; 0 when none. */
    float takeOutputPeak (int channel) noexcept { return outputPeak[(size_t) (channel & 1)].take(); }
    /** Copies the display curves when the display lock is free; false when it was taken. */
    bool copyDisplayCurves (DisplayCurves& destination) noexcept;
    /** The engine's profile is the default profile (read without a lock). */
    bool isGridDefault() const noexcept { return gridIsDefaultCopy.load(); }
    double getSampleRate() const noexcept { return sampleRateCopy.load(); }

    int getChannelCount() const noexcept { return channelCount; }
    int getMaxFftSize() const noexcept { return maxFftSize; }
    int getLatencySamples() const noexcept { return latency; }
    int getActiveUnit() const noexcept { return activeUnit; }
    int getPendingUnit() const noexcept { return pendingUnit; }
    const SpectralUnit& getUnit (int channel, int choice) const noexcept { return units[(size_t) channel][(size_t) choice]; }
    const std::vector<double>& getGrid (int channel) const noexcept { return grid[(size_t) channel]; }
    std::int64_t getSampleCounter() const noexcept { return sampleCounter; }

    /** The largest FFT size at a rate: 8192, 16384 from 60 kHz, 32768 from 120 kHz. */
    static int maxFftSizeFor (double fs) noexcept;
    /** The latency at a rate: the largest FFT size and its hop, 10240 samples below 60 kHz. */
    static int latencyFor (double fs) noexcept;

private:
    void applyPendingProfile() noexcept;
    void handleProfileChange() noexcept;
    void updateDisplay() noexcept;
    void fillGrid (int channel, const double* source, bool isDefault) noexcept;

    qmfx::PeakHandOver removedLevel { -200.0f };
    std::array<qmfx::PeakHandOver, 2> outputPeak;

    double sampleRate = 48000.0;
    int channelCount = 1, maxFftSize = 8192, latency = 10240;
    int activeUnit = 1, pendingUnit = -1, switchWait = 0;
    double switchFade = 0.0, rampStep = 0.01, fadeStep = 0.01, activeRamp = 1.0, monitorRamp = 0.0;
    std::int64_t sampleCounter = 0;
    // A choice change whose running frame was still in progress: taken over when it is done.
    std::array<bool, 2> takeOverPending { false, false };
    std::array<std::int64_t, 2> framesAtSwitch { 0, 0 };

    std::array<std::array<SpectralUnit, 3>, 2> units;
    std::array<std::array<DelayLine, 3>, 2> unitDelay;
    std::array<DelayLine, 2> dryDelay;
    std::array<TransientDetector, 2> detectors;
    std::array<ProfileLearner, 2> learners;

    std::array<std::vector<double>, 2> grid, pendingGrid, publishedGrid;
    bool gridIsDefault = true, pendingDefault = true, publishedDefault = true, publishRetry = false;
    std::atomic<int> pendingCount { 0 }, publishCount { 0 };
    int appliedCount = 0;
    qmfx::realtime::SpinLock pendingLock, publishLock, displayLock;
    std::atomic<bool> gridIsDefaultCopy { true };
    std::atomic<double> sampleRateCopy { 48000.0 };

    std::array<float, displayPoints> displayIn {}, displayOut {}, displayThreshold {};
    std::int64_t lastShownFrame = -1;
    bool learningShown = false;
};
} // namespace dremmet::dsp
