#pragma once

#include "effects/gorvath/dsp/HumSettings.h"
#include "effects/gorvath/dsp/Smoothing.h"
#include "effects/gorvath/dsp/SvfSection.h"
#include "framework/dsp/Pair.h"

#include <array>
#include <atomic>

namespace gorvath::dsp
{
/** The hum remover's engine: per channel an optional 12 or 24 dB/oct high-pass, then eight
    state-variable cut sections in series, one on each of the first eight harmonics of the hum.
    A section adds its band output back with weight k * depth, so depth -1 is a full notch and 0
    leaves the band alone; "Inverse" turns the cuts into boosts of 0.3 times their depth.

    Smoothing: hum frequency, Q and high-pass corner glide in the log domain and the sections are
    redesigned every 16 samples, the coefficients stepping linearly in between; gains, depths and
    mode weights glide per sample; switching on or off crossfades over 10 ms. All eleven sections
    run on every sample whatever the settings, so the cost is constant.

    Threads: prepare where the processor prepares; update and process on the audio thread; the
    editor takes the meters and reads sampleRate. No allocation after construction. */
class HumFilterBank
{
public:
    static constexpr int numHarmonics = 8;
    static constexpr int numSections = 11; // 0..7 harmonics, 8 the 12 dB/oct, 9 and 10 the 24 dB/oct
    static constexpr int maxChannels = 2;
    static constexpr int redesignInterval = 16;
    static constexpr double smoothingSeconds = 0.01;
    static constexpr double fadeSeconds = 0.01;

    HumFilterBank() noexcept;

    /** sampleRate not above 0 is taken as 48000; numChannels is clamped to 1..2. Clears the filter
        states and jumps every smoothed value to the current settings; meters are kept. */
    void prepare (double sampleRate, int numChannels) noexcept;

    /** Takes `settings` as new targets (immediate: jumps to them and redesigns at once). */
    void update (bool immediate) noexcept;

    /** Processes the first min(numChannels, prepared channels) channels in place. Non-finite input
        samples enter the filters and the dry path as 0. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    /** Ends any crossfade at once on the current active state (the processor's reset). */
    void settleCrossfade() noexcept;

    /** Editor side: highest absolute output since the last take, and whether anything clipped. */
    float takePeak (int channel) noexcept;
    bool takeClip (int channel) noexcept;

    /** The gain applied to the input: input gain, lowered in "Inverse" by the root of the summed
        cut depths so the boosted hum is not louder than the programme. */
    static double outputGainDb (const HumSettings& s) noexcept;
    double outputGainDb() const noexcept { return outputGainDb (settings); }

    /** Effective Q: "Inverse" keeps at least 20 so the boosts stay narrow. */
    static double effectiveQ (const HumSettings& s) noexcept;

    /** Eleven sections for the current (possibly gliding) frequency, Q and corner. */
    std::array<SvfCoefficients, numSections> designSections() const noexcept;

    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    int getNumChannels() const noexcept { return numChannels; }

    HumSettings settings;

private:
    double rate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }
    double depthFor (int harmonic) const noexcept;
    void redesignTarget() noexcept;
    /** The controls of each sample of a run (at most one redesign interval). */
    struct RunControls
    {
        bool interpolated = false; // the coefficients step per sample
        bool settled = false;      // no coefficient and no cut moves during the run
        double gain[redesignInterval], cut[numHarmonics][redesignInterval];
        double weightOff[redesignInterval], weight12[redesignInterval], weight24[redesignInterval], wet[redesignInterval];
    };

    /** A run of one channel (double) or of both (Pair): high-passes, mode mix, the eight cuts and
        the on/off crossfade. `settled` (rc.settled) takes the coefficients and cuts once for the
        run, spread over the lanes, instead of on every sample: the same values. */
    template <bool settled, typename V, typename States>
    void runStages (States& st, const V* raw, V* out, const RunControls& rc, int run) noexcept;
    /** The mode mix of sample j: the input, either high-pass, or a crossfade of them. */
    template <typename V>
    static void mixModes (V& y, V s, V hA, V hB, const RunControls& rc, int j) noexcept;

    std::atomic<double> sampleRate { 0.0 }; // read by the editor and the display
    double sampleCoef = 1.0;
    double blockCoef = 1.0;
    int numChannels = 1;
    int samplesToRedesign = 0;
    bool interpolating = false;

    SmoothedValue logFreq, logQ, logHighPass;
    SmoothedValue outputGain;
    SmoothedValue weightOff, weight12, weight24;
    Crossfade crossfade;
    SmoothedValue depth[numHarmonics];

    std::array<SvfCoefficients, numSections> current {}, target {}, step {};
    SvfState state[maxChannels][numSections] {};
    SvfStateOf<qmfx::dsp::Pair> pairState[numSections] {}; // both channels during a stereo block
    RunControls controls {};
    /** A run's input, output and intermediate signals: kept here so a run does not clear them on the stack each time. */
    template <typename V>
    struct StageScratch
    {
        V raw[redesignInterval], out[redesignInterval];
        V s[redesignInterval], hA[redesignInterval], t[redesignInterval], y[numHarmonics + 1][redesignInterval];
    };
    StageScratch<qmfx::dsp::Pair> pairScratch;
    StageScratch<double> monoScratch {};

    std::atomic<float> peak[maxChannels] {};
    std::atomic<bool> clip[maxChannels] {};
};
} // namespace gorvath::dsp
