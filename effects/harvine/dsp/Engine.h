#pragma once

#include "effects/harvine/dsp/Biquad.h"
#include "effects/harvine/dsp/EngineSettings.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace harvine::dsp
{
/** A linear ramp advanced per sample (or 32 samples at a time by the control update). */
struct Ramp
{
    double current = 0.0, target = 0.0, step = 0.0;
    int remaining = 0;

    bool running() const noexcept { return remaining > 0; }
    void jumpTo (double value) noexcept
    {
        current = target = value;
        step = 0.0;
        remaining = 0;
    }
    /** A new target over `length` samples; the same target again changes nothing (NaN never equals). */
    void start (double value, int length) noexcept
    {
        if (value == target)
            return;
        target = value;
        remaining = length < 1 ? 1 : length;
        step = (value - current) / remaining;
    }
    void advance() noexcept
    {
        if (remaining > 1)
        {
            --remaining;
            current += step;
        }
        else if (remaining == 1)
        {
            current = target;
            remaining = 0;
        }
    }
    /** The control update's 32-sample advance. */
    void advanceBy (int samples) noexcept
    {
        if (remaining > samples)
        {
            remaining -= samples;
            current += samples * step;
        }
        else if (remaining > 0)
        {
            current = target;
            remaining = 0;
        }
    }
};

/** One band of one channel: ramped gain, log2 frequency and ln q, a crossfade between the old and
    new type's coefficients, an enable crossfade (cuts), and two transposed direct form II
    sections whose coefficients are redesigned every 32 samples and interpolated in between. */
struct BandFilter
{
    BandSettings settings {};
    int currentType = bell, previousType = bell;
    Ramp gain, logFreq, logQ;
    Ramp typeFade; // position 0..1 toward the current type
    Ramp enable;   // 1 passes the band's output, 0 its input
    BiquadPair coefficients {}, increments {};
    bool interpolating = false, transparent = true;
    bool secondSection = false; // the second section is not the identity (or is moving): run it
    double s1 = 0.0, s2 = 0.0, t1 = 0.0, t2 = 0.0;

    void setTarget (const BandSettings& s, bool first, int fadeLength, int switchLength, double fs) noexcept;
    BiquadPair design (double fs) const noexcept;
    void update (double fs) noexcept;
    void clearState() noexcept { s1 = s2 = t1 = t2 = 0.0; }
    /** An identity second section that stays so passes its input with its state at 0: skipped. */
    void refreshSections() noexcept;
};

/** A channel's level meter: the decaying peak (20 dB/s), the largest magnitude since the editor
    last took it, and the clip mark (above 1.0). Published by the audio thread at the end of each
    block, read and cleared by the editor: atomics. */
struct MeterRecord
{
    std::atomic<float> level { 0.0f }, peak { 0.0f };
    std::atomic<bool> clip { false };
    double envelope = 0.0; // audio thread only
};

/** The six-band equalizer: per channel six BandFilters and an output gain ramp, an on/off
    crossfade with the dry input, a meter per channel, and a ring of the newest 16384 mono samples
    (the mean of the channels after the bands) for the editor's spectrum display.

    Threads: prepare, setSettings and process run on the audio thread (prepare on the host's
    prepare thread). The ring and its count, the meters and the sample rate are atomics that the
    editor reads without locks: samples are relaxed stores, the count is published with release
    after them and read with acquire. Nothing is allocated after construction. */
class Engine
{
public:
    static constexpr int controlInterval = 32;
    static constexpr int ringSize = 16384;
    static constexpr int analyzerWindow = 4096;
    static constexpr double fadeSeconds = 0.02, switchSeconds = 0.01;

    Engine() noexcept;

    void prepare (double sampleRate, int channelMode) noexcept;
    void setSettings (const EngineSettings& s) noexcept;
    /** In-place over `channels` (1 or 2) channels of numSamples samples. */
    void process (float* const* channels, int numSamples) noexcept;
    /** The on/off crossfade jumps to its target (the processor's reset). */
    void snapActive (bool active) noexcept;

    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    int getChannels() const noexcept { return channels; }
    const EngineSettings& getSettings() const noexcept { return settings; }
    const BandFilter& band (int channel, int index) const noexcept { return chains[(size_t) channel].bands[(size_t) index]; }
    /** A band's filter itself (tests put it into states no signal reaches). */
    BandFilter& band (int channel, int index) noexcept { return chains[(size_t) channel].bands[(size_t) index]; }

    // Meters (any thread)
    float getLevel (int channel) const noexcept { return meters[(size_t) channel].level.load (std::memory_order_relaxed); }
    float getPeak (int channel) const noexcept { return meters[(size_t) channel].peak.load (std::memory_order_relaxed); }
    bool getClip (int channel) const noexcept { return meters[(size_t) channel].clip.load (std::memory_order_relaxed); }
    /** Takes and clears a channel's peak (the editor's read since its last one). */
    float takePeak (int channel) noexcept { return meters[(size_t) channel].peak.exchange (0.0f); }
    bool takeClip (int channel) noexcept { return meters[(size_t) channel].clip.exchange (false); }
    void clearPeaksAndClips() noexcept;
    /** dB that would bring the larger channel peak to 0 dBFS, to 0.1 dB, at most 12 (12 with no signal). */
    double outputHeadroom() const noexcept;

    // Analyzer
    void setAnalyzerEnabled (bool on) noexcept { analyzerEnabled.store (on, std::memory_order_relaxed); }
    bool isAnalyzerEnabled() const noexcept { return analyzerEnabled.load (std::memory_order_relaxed); }
    /** The newest 4096 ring samples, oldest first (0 before the first sample); returns the count of
        samples ever written, read first. Message thread; a block being written may show partly. */
    std::uint64_t readAnalyzer (float* destination) const noexcept;
    std::uint64_t readAnalyzerTail (float* destination) const noexcept { return readAnalyzer (destination); }

private:
    struct Chain
    {
        std::array<BandFilter, numBands> bands;
        Ramp output;
        bool idle = false; // every band transparent or fully off, no enable ramp running
    };
    // A block's largest magnitude and clip mark per channel, published once at its end.
    struct BlockMeter
    {
        float peak = 0.0f;
        bool clip = false;
    };

    static void updateIdle (Chain& chain) noexcept;
    bool isSteady() const noexcept;
    void processSteady (float* const* io, int start, int length, std::array<BlockMeter, 2>& block) noexcept;
    void processSample (float* const* io, int i, bool analyzing, std::array<BlockMeter, 2>& block) noexcept;

    std::atomic<double> sampleRate { 48000.0 };
    int channels = 2;
    int fadeLength = 960, switchLength = 480;
    double meterDecay = 0.99995;
    std::array<double, controlInterval + 1> decayPowers {}; // meterDecay^j
    EngineSettings settings;
    bool firstUpdate = true, wasInactive = false;
    int controlCounter = 0;
    Ramp activeRamp;
    std::array<Chain, 2> chains;
    std::array<MeterRecord, 2> meters;
    std::atomic<bool> analyzerEnabled { false };
    std::array<std::atomic<float>, ringSize> ring;
    std::atomic<std::uint64_t> ringCount { 0 };
};
} // namespace harvine::dsp
