#pragma once

#include "effects/tavrik/dsp/GainComputer.h"
#include "effects/tavrik/dsp/Settings.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace tavrik::dsp
{
/** The multiband compressor's signal path.

    Per sample: smooth the settings; split each channel into four bands with a tree of
    state-variable crossovers (mid split, each half through the other side's all-pass, then the
    low and high splits), so the bands sum to the input through three all-passes, flat in
    magnitude for any Q; take each band's peak over a window of 128 f samples (f = rate / 48 kHz,
    at least 1) with a monotonic queue; turn it into a gain factor; apply band gain, in and solo
    to the band delayed by 32 f; sum, apply output gain, delay by another 32 f and crossfade
    against the input delayed by 64 f (power and bypass), so switching never shifts the signal.

    Threads: prepare, setSettings, reset and process run on the processor's processing path, never
    concurrently. The meter outputs are atomics written once per block; any thread may read them
    and set resetHeldPeak. process never allocates, locks or throws. */
class Engine
{
public:
    Engine();

    /** Sizes everything for the rate (f = lround(rate / 48000), at least 1) and clears the state.
        channels is clamped to 1..2. */
    void prepare (double sampleRate, int channels);
    /** Clears filters, windows, envelopes and delays, then lands every smoothed value. */
    void reset() noexcept;
    /** Takes the block's parameter snapshot; values are clamped to the parameter ranges. */
    void setSettings (const Settings& settings) noexcept;
    /** Processes the first `channels` channels in place. bypassed is the host's bypassed call. */
    void process (float* const* channels, int numSamples, bool bypassed) noexcept;
    /** Lands every smoothed value at its target (no ramps). */
    void jumpToTargets() noexcept;

    int getLookahead() const noexcept { return lookahead; }
    int getWindow() const noexcept { return window; }
    std::int64_t getRingSize() const noexcept { return ringSize; }
    /** The prepared rate; any thread (the display reads it while a prepare may run). */
    double getSampleRate() const noexcept { return publishedRate.load (std::memory_order_relaxed); }
    const Settings& getSettings() const noexcept { return settings; }

    // Meter outputs, written at the end of every block.
    std::atomic<float> inputPeak { 0 };
    std::array<std::atomic<float>, 2> outputPeak {};
    std::atomic<float> heldOutputPeak { 0 };
    std::array<std::atomic<float>, 4> bandLevel {};  // linear window peak, block maximum
    std::array<std::atomic<float>, 4> bandGainDb {}; // gain change after the last sample
    /** Set by a reader: the held peak restarts at the end of the next block. */
    std::atomic<std::uint8_t> resetHeldPeak { 0 };

    static constexpr int numBands = 4;

private:
    struct Coefficients
    {
        double k = 1, a1 = 0, a2 = 0, a3 = 0;
    };
    struct Section
    {
        double ic1 = 0, ic2 = 0;
    };
    struct SlidingMax
    {
        std::vector<double> values;
        std::vector<std::int64_t> indices;
        std::int64_t head = 0, tail = 0;
    };
    struct Smoothed
    {
        double target = 0, current = 0;
    };
    struct TwoStage
    {
        double target = 0, stage = 0, current = 0;
    };
    struct Band
    {
        Smoothed gain, range, threshold;
        double gainLinear = 1;
        GainComputerBand computer;
        double attackUsed = -1, releaseUsed = -1;
        int modeUsed = -1;
        bool coefficientsValid = false;
        Smoothed in, solo;
        double factor = 1;
    };

    /** Sizes the windows and delay lines for the current lookahead, zeroed. */
    void allocate();
    void advanceSmoothing() noexcept;
    /** Recomputes the coefficients of the crossovers that moved (all of them when Q moved). */
    void computeCrossoverCoefficients (bool qMoved, std::array<bool, 3> moved) noexcept;
    /** Which of a band's derived values to recompute (the ones whose inputs moved). */
    enum DerivedParts
    {
        gainPart = 1,
        rangePart = 2,
        thresholdPart = 4,
        cellPart = 8,
        allParts = 15
    };
    void updateBandDerived (Band& band, int parts) noexcept;
    double pushPeak (SlidingMax& window, double level) noexcept;

    double sampleRate = 48000;
    std::atomic<double> publishedRate { 48000 };
    int channels = 1;
    int lookahead = 64, halfLookahead = 32, window = 128;
    std::int64_t ringSize = 256, ringMask = 255;

    double smooth20 = 1, smooth10 = 1, rampStep = 1, slowRise = 1, depthFall = 1;

    Settings settings;
    std::array<TwoStage, 3> crossover; // log frequency
    TwoStage q;
    Smoothed knee, outputGain;
    double outputGainLinear = 1;
    double powerTarget = 1;
    Smoothed mix;

    std::array<Coefficients, 3> coefficients; // low, mid, high
    double crossoverWarp = 1;                 // follows Q
    std::array<std::array<Section, 8>, 2> sections;
    std::array<SlidingMax, numBands> windows;
    std::int64_t sampleCounter = 0;
    std::array<Band, numBands> bands;

    std::vector<double> bandDelay, outputDelay, dryDelay;
    int bandDelayPosition = 0, outputDelayPosition = 0, dryDelayPosition = 0;
    float heldPeak = 0;
};
} // namespace tavrik::dsp
