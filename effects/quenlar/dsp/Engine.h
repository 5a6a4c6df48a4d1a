#pragma once

#include "effects/quenlar/dsp/BandDesign.h"
#include "effects/quenlar/dsp/Settings.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace quenlar::dsp
{
/** A linear ramp towards a target. Global ramps advance per sample, band ramps per control step
    of 32 samples. */
struct Ramp
{
    double current = 0.0, target = 0.0, step = 0.0;
    int remaining = 0;

    /** Jumps when `jump`; otherwise a new target starts a ramp of `length` samples (a NaN counts
        as new); the same target changes nothing. */
    void set (double value, int length, bool jump) noexcept;
    bool moving() const noexcept { return remaining > 0; }
    void advanceSample() noexcept;
    void advanceControl (int samples) noexcept;
};

/** One band's control ramps (gain dB, log2 Hz, ln Q, variant 0..1) and its raw targets. */
struct BandControl
{
    Ramp gain, frequency, q, variant;
    double rawGain = 0.0, rawFrequency = 1000.0, rawQ = 1.0;
    bool rawVariant = false;
};

struct BandState
{
    BandControl control;
    Coefficients current, delta;
    bool interpolating = false;
    /** Both current sections are identity: the band is skipped. */
    bool identity = true;
};

/** The transposed direct form II state of one section. */
struct StatePair
{
    double s1 = 0.0, s2 = 0.0;
};

/** What the editor reads of a channel: a 10 ms rms of the output (linear) and a clip flag held
    600 ms after the last sample above 1. Written by the audio thread, read on the message thread. */
struct ChannelMeter
{
    std::atomic<float> rms { 0.0f };
    std::atomic<bool> clip { false };
};

/** The equalizer's signal engine: per channel an optional analogue noise floor, an 18 dB/octave
    high-pass, a low shelf, two peaking mids (each with an alternative voicing), a high shelf, the
    polarity and the output gain, all inside a click-free power crossfade; then the meters.

    Band controls move on ramps evaluated every 32 samples of the stream (the count runs on across
    blocks); between two evaluations the coefficients are interpolated per sample, and when a band
    comes to rest its exact design is installed. Every switch is a 10 ms crossfade, the output gain
    a 20 ms ramp. A design that comes out non-finite is never installed, and a filter state that
    turned non-finite is cleared at its band's next control step; a non-finite input sample enters
    as 0, so it never spreads through the band states.

    Threads: update and process run on the audio thread (and, with prepare, in the processor's
    constructor, prepareToPlay and reset while no block runs). They never allocate or lock. The
    meters are the only data another thread reads. */
class Engine
{
public:
    static constexpr int controlInterval = 32;
    static constexpr double gainRampSeconds = 0.02;
    static constexpr double switchRampSeconds = 0.01;
    static constexpr double meterSeconds = 0.01;
    static constexpr double clipHoldSeconds = 0.6;

    Engine();

    /** Rate in Hz; channels clamped to 1..2. Clears the filter state, reseeds the noise, zeroes
        the meters; the next update jumps to its settings and designs every band at once. */
    void prepare (double sampleRate, int numChannels) noexcept;
    /** Sets every ramp from the snapshot (the first after prepare jumps). */
    void update (const Settings& settings) noexcept;
    /** `channelData` holds getNumChannels() buffers, processed in place. */
    void process (float* const* channelData, int numSamples) noexcept;
    /** The power crossfade jumps to its target (host reset). */
    void snapPower() noexcept;

    int getNumChannels() const noexcept { return channels; }
    double getSampleRate() const noexcept { return sampleRate; }
    const BandState& band (int index) const noexcept { return bands[(std::size_t) index]; }

    std::array<ChannelMeter, 2> meters;

private:
    struct Channel
    {
        std::array<StatePair, 6> pairs {}; // high-pass 1st, high-pass 2nd, low shelf, low mid, high mid, high shelf
        double meanSquare = 0.0;
        int clipHold = 0;
        std::uint64_t noise = 0;
    };

    /** The crossfades and gain of one sample. */
    struct Mix
    {
        double p = 1.0, fi = 0.0, e = 1.0, a = 0.0, gain = 1.0;
        bool running = true, filtering = false, equalising = true;
    };

    void setBandTargets (int b, double gain, double frequency, double q, bool variant, bool jump) noexcept;
    Coefficients designNow (int b) const noexcept;
    void controlStep() noexcept;
    void updateBand (int b) noexcept;
    Mix currentMix() const noexcept;
    bool isSteady() const noexcept;
    double processChannel (Channel& ch, double x, const Mix& m) noexcept;
    void meterSample (Channel& ch, double out) noexcept;
    void processSample (float* const* channelData, int i) noexcept;
    void processSteady (float* const* channelData, int start, int n) noexcept;
    void publishMeters() noexcept;

    double sampleRate = 48000.0;
    int channels = 2;
    int gainRampLength = 960;
    int switchRampLength = 480;
    double meterCoefficient = 0.002;
    int clipHoldSamples = 28800;
    bool firstUpdate = true;
    int controlCounter = 0;
    double noiseLevel;
    Ramp power, filterIn, eqIn, analog, phase, output;
    std::array<BandState, numBands> bands {};
    std::array<Channel, 2> channelState {};
};
} // namespace quenlar::dsp
