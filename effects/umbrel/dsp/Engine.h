#pragma once

#include "effects/umbrel/dsp/Settings.h"
#include "framework/dsp/Biquad.h"
#include "framework/dsp/LinearFade.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace umbrel::dsp
{
/** A second-order section of the framework with its state (transposed direct form II). */
struct Section
{
    qmfx::dsp::Biquad c;
    qmfx::dsp::BiquadState state;

    double process (double x) noexcept { return state.process (c, x); }
    void clear() noexcept { state = {}; }
};

/** First-order section. */
struct FirstOrder
{
    double b0 = 1.0, b1 = 0.0, a1 = 0.0, s = 0.0;

    double process (double x) noexcept
    {
        const double y = b0 * x + s;
        s = b1 * x - a1 * y;
        return y;
    }
    void clear() noexcept { s = 0.0; }
};

/** One-pole approach of a control value towards its target, one step per sample. */
struct Smoother
{
    double current = 0.0, target = 0.0, coefficient = 1.0;

    double step() noexcept
    {
        // At its target the step adds exactly nothing: skip it, so a settled control carries no
        // chain of arithmetic from sample to sample.
        if (current != target)
            current += (target - current) * coefficient;
        return current;
    }
    bool settled() const noexcept { return current == target; }
};

/** Everything one channel keeps between samples. */
struct ChannelState
{
    // voicing: high-pass (first order in biquad form), peak, high shelf
    Section voicingHighPass, voicingPeak, voicingShelf;
    // detector: high-pass, low-pass, sidechain shelf
    FirstOrder detectorHighPass, detectorLowPass, sidechainShelf;
    FirstOrder harmonicHighPass, hissFilter;
    Smoother inputGain, outputGain, mix, thresholdDb, slope;
    bool scFilter = false;
    // This channel's own detector; in Stereo mode it runs beside the linked one, so a switch to
    // Duo or MS starts from where this channel's detector stands.
    double ms1 = 0.0, ms2 = 0.0;
};

/** The VCA compressor's signal engine: a hard-knee compressor on a two-stage RMS detector whose
    threshold and ratio act through the controls' fitted tables, with a fixed input voicing, an
    optional sidechain low-frequency shelf, linked (Stereo), dual (Duo) and mid/side (MS) operation,
    monitor modes that switch through a 5 ms fade to silence and back, a hum-and-hiss floor, wet/dry
    mix, a fixed latency of 85 samples below 80 kHz and a 10 ms on/off crossfade against the
    latency-aligned dry signal.

    The detectors keep following the input while the engine is off, so switching on starts from
    the present input's reduction. Every detector runs in every mode: each channel's own, the
    linked one (on the louder of left and right, taken back from mid and side in MS) and one of
    the two channels' cross product, so a mode switch hands the new mode its detectors and filter
    states as they stand, taken between left/right and mid/side where the switch crosses them
    (the detector chain and the filters are linear in the signal).

    Threads: `prepare` while audio is stopped; `settings` and `process` on the audio thread. The
    meters are published with atomic exchanges for the editor's timer; the editor asks for a clip
    reset through `clipResetRequest`, which the next block consumes. `process` neither allocates
    nor locks. Arithmetic is in double precision. */
class Engine
{
public:
    static constexpr int maxTones = 24;
    static constexpr int maxGrDelay = 30;
    static constexpr int lowRateLatency = 85;
    /** The on/off crossfade, end to end; a mode switch fades out and back in over modeFadeMs each. */
    static constexpr double onOffFadeMs = 10.0;
    static constexpr double modeFadeMs = 5.0;

    Engine();

    /** Coefficients for a sample rate; channel mode 1 is the mono build, anything else stereo. */
    void prepare (double sampleRate, int channelMode);
    /** Clears every state and jumps the smoothers, ramps and fades to the settings. */
    void reset() noexcept;
    /** The smoother targets from `settings` (once per block). */
    void updateTargets() noexcept;
    /** The processor's per-block hand-over (audio thread). */
    void setSettings (const Settings& s) noexcept { settings = s; }

    /** Processes `channelCount` channels in place. */
    void process (float* const* channels, int numSamples) noexcept;

    /** Latency of the processed and the dry path, samples. */
    int getLatencySamples() const noexcept { return latencySamples; }
    int getChannelCount() const noexcept { return channelCount; }
    double getSampleRate() const noexcept { return sampleRate; }

    Settings settings;

    // Meters of the last block, per channel (only the first channelCount are written). The
    // reduction is the largest of the block as heard (scaled by the on/off crossfade, so 0 while
    // off); the threshold counts as exceeded only while the processed signal is heard.
    std::array<std::atomic<float>, 2> inputPeakDb;
    std::array<std::atomic<float>, 2> outputPeakDb;
    std::array<std::atomic<float>, 2> gainReductionDb;
    std::array<std::atomic<uint8_t>, 2> overThreshold;
    /** Set when an input or output peak reached full scale; stays until a reset request. */
    std::atomic<uint8_t> clipLatch { 0 };
    /** Set by the editor; the next block clears clipLatch first. */
    std::atomic<uint8_t> clipResetRequest { 0 };

    /** Current on/off crossfade position, 0 (dry) .. 1 (processed). Audio thread. */
    double getActiveRamp() const noexcept { return activeFade.get(); }

private:
    static constexpr int chunkSize = 64;
    static constexpr int grRingSize = 32;
    static constexpr int latencyRingSize = 128;

    struct Floor
    {
        double humLevel, hissScale;
    };
    struct BlockMeters
    {
        double inPeak[2] {}, outPeak[2] {}, grPeak[2] {};
        bool over[2] {};
        bool clip = false;
    };
    /** The per-chunk stage buffers of `process`. */
    struct Work
    {
        using Line = std::array<double, chunkSize>;
        Line fade, ramp, hum;
        // The hum's two partial sums (each a pair of lanes) per sample.
        std::array<double, 2 * chunkSize> humLow, humHigh;
        std::array<Line, 2> dry, x, hiss, colour, detected, ms, level, gain, y;
    };

    Floor beginBlock() noexcept;
    void endBlock (const BlockMeters& meters) noexcept;
    /** Up to `count` samples; returns how many it did: a mode switch ends a chunk, so that every
        chunk runs in one mode and the switch happens between two chunks. */
    int processChunk (float* const* channels, int count, const Floor& floor, BlockMeters& meters) noexcept;
    /** The applied modes take the settings' (at the silent point of the mode fade) and the
        smoothed controls their targets; the states cross between left/right and mid/side when
        the switch does. */
    void switchModes() noexcept;
    void runInputStagesAsPair (const std::array<Work::Line, 2>& input, int count, bool withFloor, double hissScale, BlockMeters& meters) noexcept;
    void runDetectorsAsPairs (int count, bool linked, bool midSide) noexcept;
    void runReductionAsPair (int count, BlockMeters& meters) noexcept;
    void runOutputStagesAsPair (int count) noexcept;
    void runMonitorAndLatencyAsPair (float* const* channels, int count, BlockMeters& meters) noexcept;

    /** The hum lines as phasors (c, s) turning by (cosStep, sinStep) per sample; unused lines
        keep amplitude 0 and add nothing. */
    struct Tones
    {
        std::array<double, maxTones> c, s, cosStep, sinStep, amplitude;
    };

    /** Turns every hum phasor `count` samples on, the lines' sum of each sample times `level`
        into work.hum. */
    void humOfChunk (int count, double level) noexcept;

    void clearDetectors() noexcept;

    double sampleRate = 48000.0;
    int channelCount = 1;
    std::array<ChannelState, 2> state;
    double voicingGain = 1.0;
    double k1 = 1.0, k2 = 1.0;
    int grDelayWhole = 0;
    double grDelayFraction = 0.0;
    int latencySamples = 0;
    // The gain-reduction delay and the latency lines, the channels interleaved (left, right) so a
    // stereo pair reads and writes both at once; the mono build uses the even places.
    std::array<double, 2 * grRingSize> grRing {};
    int grWrite = 0;
    std::array<float, 2 * latencyRingSize> wetRing {}, dryRing {};
    int latencyIndex = 0;
    // Four lanes at a time for the levels' logarithms and the gains' exponentials (asked once in prepare).
    bool wideMaths = false;
    double linkedMs1 = 0.0, linkedMs2 = 0.0;
    // The detector of the product of the two channels' detector signals (for the mid/side cross).
    double crossMs1 = 0.0, crossMs2 = 0.0;
    double rampStep = 1.0;
    qmfx::dsp::LinearFade activeFade;
    double modeFade = 1.0;
    int appliedStereoMode = stereoLinked;
    int appliedMonitor = monitorStereo;
    double hissPowerGain = 1.0;
    double hissShare = 1.0;
    Tones tones {};
    int toneCount = 0;
    uint64_t noiseState = noiseSeed;
    Work work {};

    static constexpr uint64_t noiseSeed = 0x9E3779B97F4A7C15ull;
};
} // namespace umbrel::dsp
