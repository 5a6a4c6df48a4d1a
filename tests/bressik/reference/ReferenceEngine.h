#pragma once

// The delay's engine as it was before its sample loop and colour stage were made cheaper: the
// engine's output is compared against this copy. It shares the engine's settings and colour data.
#include "effects/bressik/dsp/DelaySettings.h"
#include "effects/bressik/dsp/RateRecord.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace bressik::reference
{
using dsp::RateRecord;
using dsp::rateRecords;

/** The colour of the delay's wet signal: the linear-phase lo-fi low-pass, one of four measured
    analog curves and a faint hiss whose level belongs to the curve. The data come from the rate
    record nearest the sample rate (by |ln ratio|). Audio thread only; no allocation. */
class ColourStage
{
public:
    /** Picks the record, seeds the hiss and clears the state. */
    void prepare (double sampleRate) noexcept;
    void clear() noexcept;
    /** Starts the hiss again from the given seeds (nonzero), kept until the next preparation. */
    void seedNoise (std::uint32_t left, std::uint32_t right) noexcept
    {
        seeded[0] = left | 1u;
        seeded[1] = right | 1u;
        restartNoise();
    }
    /** The hiss from this preparation's seed again (a reset repeats a run exactly). */
    void restartNoise() noexcept
    {
        noise[0] = seeded[0];
        noise[1] = seeded[1];
    }

    /** One sample pair in place (wetR stays 0 with one channel). */
    void process (bool lofi, int analog, bool hissAllowed, double& wetL, double& wetR, int channels) noexcept;
    /** The same with the lo-fi filter faded in by `lofiAmount`: the filtered wet, blended with
        the plain reads below 1. */
    void process (double lofiAmount, double plainL, double plainR, int analog, bool hissAllowed, double& wetL, double& wetR,
                  int channels) noexcept;
    /** The lo-fi filter's history of a channel (2 x latency samples, oldest first). */
    void primeLowPass (int channel, const double* history) noexcept;

    /** The lo-fi filter's delay in samples at the chosen rate. */
    int latency() const noexcept { return record->latency; }
    const RateRecord& rateRecord() const noexcept { return *record; }

    /** The RMS of the hiss of a curve (1..4), as a linear level. */
    static double hissLevel (int analog) noexcept;

private:
    static constexpr int ringRoom = RateRecord::maxTaps;

    /** One channel's sample through a curve (0 passes it unchanged) on that curve's own state. */
    double runCurve (int analog, int channel, double x) noexcept;

    const RateRecord* record = &rateRecords[1];
    // Each channel's FIR history written twice (index and index + taps), so the convolution reads
    // one contiguous run without wrapping.
    double ring[2][2 * ringRoom] {};
    int ringIndex = 0;
    // Every curve keeps its own section states: one curve's states run through another's
    // coefficients burst far past full scale. A change of curve starts the new one from rest and
    // crossfades to it from the old one.
    double state[4][2][RateRecord::maxSections][2] {};
    int sounding = -1; // the curve heard now (0 none); -1 after a clear, when nothing is held
    int fadingFrom = 0;
    int fadeLength = 480, fadeLeft = 0;
    std::uint32_t noise[2] { 1, 1 }, seeded[2] { 1, 1 };
};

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
    ping-pong and dual routing, the colour stage on the wet signal (the lo-fi switch crossfades
    its filter over 10 ms, the filter started from the history it would have had), an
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

private:
    void publish (int leftTarget) noexcept;
    static double filter (double x, const Biquad& q, double* s) noexcept
    {
        const double y = q.b0 * x + s[0];
        s[0] = q.b1 * x - q.a1 * y + s[1];
        s[1] = q.b2 * x - q.a2 * y;
        return y;
    }

    double sampleRate = 48000.0;
    int channels = 2;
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
    bool clearedWhileOff = false;
    int silenceCountdown = 0;
    double wetGain0 = 1.0, outputGain0 = 1.0, feedback0 = 0.6;
    double filterInputPeak = 0.0;

    struct Published
    {
        std::atomic<double> sampleRate { 48000.0 }, currentDelay { 18000.0 }, targetDelay { 18000.0 }, feedback { 0.6 };
    } published;
};
} // namespace bressik::reference
