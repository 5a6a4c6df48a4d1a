#pragma once

#include "effects/vessarin/dsp/Engine.h"
#include "framework/realtime/RetireQueue.h"
#include "effects/vessarin/dsp/ReverbSettings.h"
#include "framework/realtime/SpinLock.h"
#include "framework/realtime/WakeSignal.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

namespace vessarin::dsp
{
/** Stands between the processor and the reverb engines: engines are designed and built on the
    "Vessarin build" thread and reach the audio thread through one atomic pointer; the audio thread
    crossfades to each new engine over 20 ms and lets the old one ring out. Engines no longer used
    go back through a lock-free queue and are deleted on the build thread, never on the audio one.

    Besides the swap the host owns what belongs to no single engine: the equal-power wet/dry mix
    (wet amount smoothed over 20 ms), the dry-path delay of negative predelays, and a 10 ms ramp to
    the unprocessed input when the reverb is switched off or bypassed.

    Ownership of an engine: the build thread until it is exchanged into `pending`; the audio side
    (process, prepare, reset) from taking it to retiring it; the build thread again for deletion.

    Threads. `process` runs on the audio thread; `prepare`, `reset` and direct posts on the message
    thread, never during `process`; the build thread owns the design and the engine it builds.
    `process` neither allocates, frees, locks nor waits (except the offline wait for a build): the
    settings record is guarded by a spin lock it tries once, and the build thread is woken by a
    semaphore post. Shutdown is cooperative: the destructor asks the build thread to exit (a build
    in progress checks the request and gives up) and waits for it however long it takes; the
    thread is never killed. */
class EngineHost : private juce::Thread
{
public:
    explicit EngineHost (bool stereo);
    ~EngineHost() override;

    /** Hands settings to the build thread; returns their generation. Any thread but the audio
        thread (it may spin); several posters at once are safe. */
    int postSettings (const ReverbSettings& settings);

    /** Sets up the audio side for a sample rate; no block may run meanwhile. */
    void prepare (double sampleRate, const ReverbSettings& settings, bool active);

    /** One block, in place on channel 0 (and 1 in the stereo build). Audio thread. */
    void process (juce::AudioBuffer<float>& buffer, const ReverbSettings& settings, bool active, bool nonRealtime) noexcept;

    /** A host reset; no block may run meanwhile. */
    void reset (bool active);

    /** Activity as the processor last set it before a direct post. */
    void setActive (bool isActive) noexcept { active.store (isActive); }

    /** Engines this host has built and published (diagnostics and tests). */
    int getBuildCount() const noexcept { return buildCount.load(); }

    /** Engines deleted, by any host of the process, on a thread other than its build thread:
        stays 0 unless a build thread could not run. */
    static int deletionsOffBuildThread() noexcept;

    /** Generation the build thread has finished with. */
    int getBuiltGeneration() const noexcept { return builtGeneration.load(); }

    /** Generation of the settings last handed to the build thread (by a post, a prepare or a block). */
    int getPostedGeneration() const noexcept { return postedGeneration.load(); }

    /** Waits until the build thread has finished with `generation` (built it, or found nothing to
        build), for at most `timeoutMs`; true when it has. Never on the audio thread. */
    bool waitForGeneration (int generation, int timeoutMs);

    /** Test gate: while held, the build thread leaves posted settings waiting (a build already
        running finishes), so a test decides when an engine arrives. */
    void holdBuildsForTesting (bool hold);

private:
    static constexpr int parkedCapacity = 8;

    void run() override;
    void buildGeneration();
    void drainRetired();
    void deleteEngine (Engine* engine);
    void deleteAllEngines();

    void retireEngine (Engine* engine) noexcept;
    void retireSlot (Engine*& slot) noexcept;
    void takePublished (const EngineParams& p, bool nonRealtime) noexcept;
    void runEngines (const float* inL, const float* inR, int o, int m) noexcept;
    void mixChunk (juce::AudioBuffer<float>& buffer, const float* inL, const float* inR, int o, int m,
                   double wetTarget, double coef) noexcept;
    void latchActive() noexcept;

    const bool stereo;
    double sampleRate = 48000.0;
    std::atomic<double> buildSampleRate { 48000.0 };
    qmfx::realtime::SpinLock settingsLock;
    ReverbSettings pendingSettings;
    std::atomic<bool> active { true };
    std::atomic<int> postedGeneration { 0 };
    std::atomic<int> builtGeneration { 0 };
    juce::WaitableEvent builtEvent;
    qmfx::realtime::WakeSignal wake;
    std::atomic<bool> exitRequested { false };
    std::atomic<bool> buildsHeld { false };
    std::atomic<bool> forgetCurrentKey { false }; // the audio side dropped the last engine built
    std::atomic<bool> buildThreadDone { false }; // its last store: the destructor's view of its work

    Engine* current = nullptr;
    Engine* previous = nullptr;
    Engine* fading = nullptr;
    std::atomic<Engine*> pending { nullptr };
    qmfx::realtime::RetireQueue<Engine> retireQueue;
    std::array<Engine*, parkedCapacity> parked {}; // retired while the queue was full; audio side
    juce::String currentKey;

    int crossfadeLength = 960;
    int crossfadePosition = 0;
    int fadeOutLength = 960;
    int fadeOutPosition = 0;
    double previousSeconds = 0.0;
    bool activeLatch = true;
    bool rampFeedsEngine = false; // the engine restarted at switching on: its input follows the ramp
    int rampLength = 480;
    int rampPosition = 0;
    std::vector<float> dryRingL, dryRingR;
    int dryMask = 0;
    int dryWriteIndex = 0;
    int dryDelay = 0;
    int previousDryDelay = 0;
    int dryFadeRemaining = 0;
    std::vector<float> fadeInGain, fadeOutGain, powerOnGain, wetL, wetR, auxL, auxR, zeroGain;
    double wetSmoothed = 1.0;
    ReverbSettings lastSettings;
    int wantedGeneration = 0;
    bool postPending = false;
    bool firstAfterPrepare = true;
    EngineParams lastParams;

    std::atomic<int> buildCount { 0 };

    JUCE_DECLARE_NON_COPYABLE (EngineHost)
};
} // namespace vessarin::dsp
