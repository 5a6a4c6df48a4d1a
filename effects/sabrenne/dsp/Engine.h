#pragma once

#include "effects/sabrenne/dsp/DelayLine.h"
#include "effects/sabrenne/dsp/Settings.h"
#include "effects/sabrenne/dsp/Smoothed.h"

#include <array>
#include <cstdint>

namespace sabrenne::dsp
{
/** The flanger's signal path (also a chorus and a phaser by its settings), per output channel:
    a modulated fractional delay in a feedback loop; in tape (through-zero) mode a second line
    delays the dry signal to the middle of the sweep; an optional nine-tap linear-phase filter on
    the wet signal from the rate-class tables; equal-power dry/wet mix with polarity switches; an
    input gain; a 10 ms fade for power and bypass; protection against non-finite samples (a bad
    sample empties its own channel's lines and counts as silence; the other channel plays on);
    meters.

    The LFO (sine, triangle, or a blend while switching) runs free in Hz or, synced and given a
    tempo, in cycles per beat. Its phase is computed from the start of the current segment (a
    segment begins when the frequency or hold changes), never accumulated, so rate changes, hold
    and release are seamless and the phase does not drift.

    Every derived value is smoothed by two one-pole stages (4 ms for gains, 8 ms for delays and
    the stereo offset), so no setting clicks. All arithmetic in double; samples are floats.

    Threads: prepare and reset are called by the owner while no block runs; process on the audio
    thread (no allocation, no locks). The editor reads the meters (atomics) from the message
    thread. */
class Engine
{
public:
    Engine();

    /** Sizes the lines for 50 ms at this rate (a rate not above 0, or NaN, counts as 48 kHz;
        channel counts are clamped to 1..2), picks the rate class and smoothing constants, then
        resets. Allocates. */
    void prepare (double sampleRate, int inputChannels, int outputChannels);

    /** Clears the lines and rings, restarts the LFO, jumps every smoothed value to its target
        and the fade to its end. Meters are left alone. No allocation. */
    void reset() noexcept;

    /** Derives the smoothing targets from the sanitised settings; `jump` sets them at once. */
    void update (bool jump) noexcept;

    /** Renders n frames. Input and output pointers may be the same buffers. Input 1 is read only
        with two inputs, output 1 written only with two outputs. */
    void process (const float* const* inputs, float* const* outputs, int numSamples) noexcept;

    /** The fade jumps to its end state (1 active, 0 not) after the settings were read. */
    void snapFade() noexcept;

    // Written by the owner before process.
    Settings settings;
    /** Host tempo in beats per minute; counts only when finite and above 0. */
    double tempo = 0.0;

    Meters meters;

    /** Blocks in which nothing moves (every smoother on its target, the fade at its end) take a
        path with the settings' products hoisted out of the sample loop; off, every block steps
        the smoothers per sample. The output is the same either way. */
    bool steadyBlocks = true;

    // Read by tests and the editor's owner.
    double getSampleRate() const noexcept { return sampleRate; }
    int getCapacity() const noexcept { return capacity; }
    int getRateClass() const noexcept { return rateClass; }
    const ChannelState& channel (int index) const noexcept { return channels[(size_t) (index & 1)]; }
    double getFade() const noexcept { return fade; }
    double getPhase() const noexcept { return phase; }
    double centreDelay() const noexcept { return centre.get(); }
    double modulationAmplitude() const noexcept { return amplitude.get(); }
    double dryOffsetSamples() const noexcept { return dryOffset.get(); }

private:
    void clearAll() noexcept;
    void advancePhase (double frequency) noexcept;
    bool settled() const noexcept;
    void processSteady (const float* const* in, float* const* out, int numSamples, double frequency, double* blockPeak) noexcept;
    void processMoving (const float* const* in, float* const* out, int numSamples, double frequency, double* blockPeak) noexcept;
    void publishMeters (double* blockPeak) noexcept;

    double sampleRate = 48000.0;
    int inputs = 1;
    int outputs = 1;
    int capacity = 64;
    int rateClass = 1;
    double fadeStep = 1.0 / 480.0;
    double fade = 1.0;

    bool active = true;
    bool sync = false;
    bool hold = false;
    bool previousHold = true;
    double rate = 0.2;
    double segmentFrequency = -1.0;
    double segmentStep = 0.0; // cycles per sample of the segment
    double phaseBase = 0.0;
    double phase = 0.0;
    std::int64_t phaseCounter = 0;

    Smoothed inputGain, mixFraction, feedbackFactor, wetCompensation, loopSign, wetSign;
    Smoothed centre, amplitude, dryOffset, phaseOffset, waveformBlend;
    std::array<Smoothed, 9> taps;

    std::array<ChannelState, 2> channels;
};
} // namespace sabrenne::dsp
