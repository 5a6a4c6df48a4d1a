#pragma once

#include "effects/tirravel/dsp/EngineSettings.h"

#include <atomic>
#include <cstdint>

namespace tirravel::dsp
{
/** The vocal compressor's signal path: a linked lookahead compressor with gate and makeup.

    A peak detector (the input and two allpass phase shifts of it, so a sine's peak is caught at
    any phase) feeds a maximum over the lookahead window with a short hold. The gain law
    1 / ((k - 1) * level + 1) is smoothed by two-stage running means, whose combined length equals
    the delay line, so the reduction is fully in place when the peak leaves the delay. A
    programme-dependent envelope (attack and release rates looked up from the recent reduction)
    and a slow gain that caps it follow. The automatic makeup is k itself (smoothed through the
    same running means), so a level of 0 dBFS stays at about 0 dBFS whatever the amount. The
    gate is downward, in the ratio of the held level to its threshold.

    One gain for all channels. Arithmetic in double precision. The lookahead is the latency.
    Audio thread only, except the meter values (published by atomic exchange at the end of every
    block) and the two reset flags (set by the editor, taken by the next block). */
class Engine
{
public:
    Engine();

    /** Stores the clamped snapshot; the per-sample smoothing moves toward it. */
    void setSettings (const EngineSettings& newSettings) noexcept;

    /** Chooses the window sizes for the rate, clears the delay line and every state, and jumps
        the smoothed settings and the power ramp to their targets. Channel count 1..2. */
    void prepare (double newSampleRate, int channelCount) noexcept;

    /** Back to the just-prepared state for the rate (a host's transport stop): the delay line,
        detector, window, running means and envelope cleared, the smoothed settings and the power
        ramp at their targets (a reset never fades). The held meter values stay. No allocation. */
    void reset() noexcept;

    /** Processes getNumChannels() channels in place. */
    void process (float* const* channelData, int numSamples) noexcept;

    /** Whether prepare() may pick the envelope pass built with fused multiply-add where the
        processor has it (the default); off, the baseline build runs everywhere. */
    void allowFusedKernels (bool allow) noexcept { fusedAllowed = allow; }

    /** The power fade position (0 dry, 1 processed). */
    double getPowerRamp() const noexcept { return powerRamp; }

    /** The delay line's length D in samples: the lookahead, reported as latency. */
    int getDelayLength() const noexcept { return delayLength; }
    int getNumChannels() const noexcept { return numChannels; }
    double getSampleRate() const noexcept { return sampleRate; }
    const EngineSettings& getSettings() const noexcept { return settings; }

    /** Meter values of the last block: the largest input sample, the largest reduction of the
        compressor alone (dB, positive), the largest output sample per channel (left or mono,
        right), and the held largest values since the last reset request. */
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<float> gainReductionDb { 0.0f };
    std::atomic<float> heldGainReductionDb { 0.0f };
    std::atomic<float> outputPeak[2] { { 0.0f }, { 0.0f } };
    std::atomic<float> heldOutputPeak[2] { { 0.0f }, { 0.0f } };

    /** Requests from the editor: the next block restarts the held values from its own. */
    std::atomic<uint8_t> resetHeldGainReduction { 0 };
    std::atomic<uint8_t> resetHeldOutputPeaks { 0 };

    /** Ramp times and rates. */
    static constexpr double powerFadeSeconds = 0.01;
    static constexpr double settingSmoothingSeconds = 0.02;
    static constexpr double gateReleaseSeconds = 0.1295;
    static constexpr int maxDelay = 256;

private:
    static constexpr int chunk = 128;
    static constexpr int maxMeanWindow = 149;

    /** A running mean over W1 values followed by a running mean over W2 values. */
    struct TwoStageMean
    {
        double first[maxMeanWindow] {};
        double second[maxMeanWindow] {};
        double firstSum = 0.0, secondSum = 0.0;
        int firstPosition = 0, secondPosition = 0;
        double lastInput = 0.0, lastOutput = 0.0; // the last value in, and the mean it gave
        int repeats = 0;                          // how many times in a row lastInput came

        void fill (double value, int w1, int w2) noexcept;
        void recomputeSums (int w1, int w2) noexcept;
    };

    /** What the level pass carries from sample to sample besides the running means: the
        sample count, the held level, the gate's follower and the slow gain. */
    struct LevelState
    {
        uint64_t counter = 0;
        double heldLevel = 0.0, gateFollower = 0.0, slowGain = 1.0;
    };

    /** The envelope (and its log) with its memory M of the recent reduction, the memory's gain
        exp(M) (carried from sample to sample, and exact) and its segment of the rate tables. */
    struct EnvelopeState
    {
        double envelope = 1.0, envelopeLog = 0.0, memory = 0.0;
        double gainBefore = 0.0, lastStep = 0.0; // exp (M) before M's last step (0: not known), and the step
        int segment = 0;                         // the rate tables' segment of gainBefore
    };

    /** A chunk's values from the level pass for the envelope pass: the smoothed gain law, the
        slow gain, and the factors after the compressor (makeup with the output scale, gate,
        output gain). */
    struct LevelRun
    {
        double target[chunk], slowGain[chunk];
        double makeup[chunk], gate[chunk], gain[chunk];
    };

    /** The inputs of samples start..start+n (non-finite ones as 0) into `frames`, the detector's
        level of each into `levels`, the largest input into `blockInputPeak`. */
    void detect (const float* const* channelData, int start, int n, double (*frames)[2], double* levels,
                 double& blockInputPeak) noexcept;
    /** The maximum over the last P levels for each of the chunk's n levels, which follow the
        P - 1 slots of history at the start of `levels`; `scratch` is as long. */
    const double* slidingMaximum (double* levels, double* scratch, int n) noexcept;
    /** The held level, the gain law through its running means, the makeup, the gate and the
        slow gain for a chunk: none of them hangs on the envelope. */
    template <bool gliding>
    void levelPass (const double* windowMax, int n, LevelRun& run) noexcept;
    /** The envelope sample by sample from the level pass's values: the compressor's gain into
        `reductions`, the whole gain into `gains`. */
    void envelopeRun (const LevelRun& run, int n, double* gains, double* reductions) noexcept;
    /** Both passes over a chunk: the gains into `gains`, the compressor's into `reductions`;
        the baseline build and the one with fused multiply-add. */
    void passes (const double* windowMax, int n, double* gains, double* reductions) noexcept;
    void chunkPasses (const double* windowMax, int n, double* gains, double* reductions) noexcept;
    void chunkPassesFused (const double* windowMax, int n, double* gains, double* reductions) noexcept;
    double movingAverage (double value, double* ring, double& sum, int& position) const noexcept;
    double twoStage (TwoStageMean& mean, double value) const noexcept;
    void smoothSettings() noexcept;
    /** The detector, window, running means and envelope as prepared. */
    void clearDetector() noexcept;
    void publishMeters (double blockInputPeak, double blockReduction, const double* blockOutputPeak) noexcept;

    EngineSettings settings;
    double sampleRate = 48000.0;
    int numChannels = 1;
    int lookahead = 64, window1 = 27, window2 = 38, delayLength = 64;
    double hold = 0.6178;
    double inverseWindow1 = 1.0 / 27.0, inverseWindow2 = 1.0 / 38.0;
    bool fusedAllowed = true, fusedKernel = false;
    double stepOrigin = 0.0; // (ln T + 40) * 32: the step table's position for a rate of 1/s

    double slowDown = 0.0, slowUp = 0.0, memoryDown = 0.0, memoryUp = 0.0;
    double gateRelease = 0.0, settingSmoothing = 0.0, powerStep = 0.0;

    // Targets and their smoothed copies.
    double compDb = 0.0, gateDb = -80.0, gainDb = 0.0;
    double compFactor = 1.0, gateLevel = 0.0, gainFactor = 1.0;
    double smoothCompDb = 0.0, smoothGateDb = -80.0, smoothGainDb = 0.0;
    double smoothCompFactor = 1.0, smoothGateLevel = 0.0, smoothGainFactor = 1.0;
    double powerRamp = 1.0;

    // Detector: two allpass outputs and the previous input per channel.
    double allpass1[2] {}, allpass2[2] {}, previousInput[2] {};

    // The last P - 1 detector levels, for the window maximum.
    double levelHistory[maxDelay - 1] {};

    TwoStageMean gainMean, gateMean, makeupMean;
    LevelState levelState;
    EnvelopeState envelopeState;

    double delayLine[maxDelay][2] {};
    int delayPosition = 0;

    double heldReduction = 0.0;
    double heldOutput[2] {};
};
} // namespace tirravel::dsp
