#pragma once

#include "effects/bressik/dsp/ColourStage.h"
#include "effects/bressik/dsp/DelaySettings.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace bressik::dsp
{
/** Biquad coefficients (a0 normalised); `bypassed` makes the filter the identity. */
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    bool bypassed = true;
};

/** RBJ low-pass (or high-pass) at `hz` with quality `q`, the cutoff pre-warped so that it stays
    below Nyquist. */
Biquad makeBiquad (bool highPass, double hz, double q, double sampleRate) noexcept;

/** The delay's signal engine: two lines with a glide toward the (tempo-synced or free) target,
    a triangle modulation of the delay, feedback through a soft limiter and the cut filters,
    ping-pong and dual routing (the polarity switches, the routing and the ping-pong's side
    crossfade over 10 ms), the
    colour stage on the wet signal (the lo-fi switch crossfades its filter over 10 ms), an
    equal-power mix, the output gain and a 10 ms power fade.

    Threads: prepare and process run on the audio thread (the processor's constructor prepares
    it before it is shared). What the editor and the tail query need is published per block as
    atomics (sample rate, left current delay, left target delay and feedback of the applied
    settings). */
class DelayEngine
{
public:
    DelayEngine();
    ~DelayEngine();

    /** Allocates the lines (16.5 s and a margin, a power of two) when their length changes. */
    void prepare (double sampleRate, int channelMode);
    /** Clears the lines and every state and starts as a preparation does (375 ms glide start,
        ramps at the settings, the hiss from its seed again), without allocating. */
    void reset() noexcept;
    /** Frees both lines; process does nothing until the next prepare. */
    void release();

    /** In place; channel 0 left, channel 1 right (stereo engine only). hostBpm <= 0: none. */
    void process (float* const* channels, int numSamples, double hostBpm) noexcept;
    /** Whether prepare() may pick the AVX2 build of the sample loop where the processor has it
        (the default); off, the baseline build runs. Both give the same bits. */
    void allowWideKernel (bool allow) noexcept { wideAllowed = allow; }

    /** The snapshot the next block runs with (written by the processor on the audio thread). */
    void setSettings (const DelaySettings& s) noexcept { current = s; }
    const DelaySettings& currentSettings() const noexcept { return current; }
    const DelaySettings& appliedSettings() const noexcept { return applied; }
    /** Makes the settings of the next block the applied ones (the processor's re-preparation). */
    void applyCurrentSettings() noexcept { applied = current; }

    /** Whole-sample target delay of a line for a snapshot, 1 .. mask - 64. */
    int targetDelay (const DelaySettings& s, bool right) const noexcept;

    void clearLines() noexcept;
    void updateFilters (const DelaySettings& s) noexcept;
    /** Catmull-Rom read of a line `delay` samples back (at least 1); unwritten history reads 0. */
    double readLine (int line, double delay) const noexcept;

    /** Jumps the power fade to 1 (on) or 0 (off). */
    void setPowerRamp (double value) noexcept { powerRamp = value; }
    void setCurrentDelay (double left, double right) noexcept
    {
        currentDelay[0] = left;
        currentDelay[1] = right;
    }

    double getSampleRate() const noexcept { return sampleRate; }
    int getChannels() const noexcept { return channels; }
    double getCurrentDelay (int line) const noexcept { return currentDelay[line & 1]; }
    int lineLength() const noexcept { return (int) length; }
    double limiterGain (int line) const noexcept { return limiter[line & 1]; }
    const ColourStage& colourStage() const noexcept { return colour; }
    /** The hiss from the given seeds (comparing runs of two engines). */
    void seedHiss (std::uint32_t left, std::uint32_t right) noexcept { colour.seedNoise (left, right); }

    /** Published once per block, readable from any thread. */
    double publishedSampleRate() const noexcept { return published.sampleRate.load (std::memory_order_relaxed); }
    double publishedCurrentDelay() const noexcept { return published.currentDelay.load (std::memory_order_relaxed); }
    double publishedTargetDelay() const noexcept { return published.targetDelay.load (std::memory_order_relaxed); }
    double publishedFeedback() const noexcept { return published.feedback.load (std::memory_order_relaxed); }

    /** Largest magnitude that entered the cut filters since the last call (tests). */
    double takeFilterInputPeak() noexcept
    {
        const double p = filterInputPeak;
        filterInputPeak = 0.0;
        return p;
    }

    /** How far the lo-fi filter is faded in (0 off, 1 on); it fades over 10 ms. */
    double lofiAmount() const noexcept { return lofiMix; }

private:
    void publish (int leftTarget) noexcept;
    void processBaseline (float* const* channels, int numSamples) noexcept;
    void processAvx2 (float* const* channels, int numSamples) noexcept;
    void processBody (float* const* channels, int numSamples) noexcept;
    /** Fills the lo-fi filter's history from the lines as its reads would have given it. */
    void primeLofi (std::uint64_t write, std::uint64_t valid, double delayL, double delayR) noexcept;

    double sampleRate = 48000.0;
    int channels = 2;
    bool wideAllowed = true, wideKernel = false; // processAvx2 runs (chosen while preparing)
    DelaySettings current, applied;

    std::vector<float> lines[2];
    std::uint64_t length = 0, mask = 0;
    std::uint64_t writeIndex = 0, validStart = 0;

    double currentDelay[2] { 18000.0, 18000.0 };
    double lfoPhase = 0.75;
    double limiter[2] { 1.0, 1.0 };
    double lastRead[2] { 0.0, 0.0 };
    Biquad highPass, lowPass;
    double highPassState[2][2] {}, lowPassState[2][2] {};

    ColourStage colour;
    double hostTempo = 120.0;
    double powerRamp = 1.0;
    double lofiMix = 0.0;
    double polarity[2] { 1.0, 1.0 }; // the input's sign into each line, swung through 0 on a switch
    double pingPongMix = 0.0;        // 0 the plain routing, 1 ping-pong
    double bounceMix = 0.0;          // ping-pong from the left (0) or the right (1)
    bool clearedWhileOff = false;
    int silenceCountdown = 0;
    double wetGain0 = 1.0, outputGain0 = 1.0, feedback0 = 0.6;
    double filterInputPeak = 0.0;

    struct Published
    {
        std::atomic<double> sampleRate { 48000.0 }, currentDelay { 18000.0 }, targetDelay { 18000.0 }, feedback { 0.6 };
    } published;
};
} // namespace bressik::dsp
