#pragma once

#include "effects/merrowk/dsp/Ballistics.h"
#include "effects/merrowk/dsp/FilterSet.h"
#include "effects/merrowk/dsp/GainCell.h"
#include "effects/merrowk/dsp/Settings.h"

#include <atomic>
#include <cstdint>

namespace merrowk::dsp
{
/** The FET compressor's whole signal path for one or two channels, processed in place.

    Continuous settings are smoothed per sample (20 ms). A change of ratio, revision or compression
    crossfades from the current cell to a copy of it with the new model over 10 ms; a further change
    mid-fade fades again from the mix being heard (the running cells keep their present weights and
    fade out together), so a fast run of changes never splices two cells' outputs. Optional mains hum and hiss of the modelled hardware fade in and out over
    50 ms, and power crossfades to the dry input over 10 ms. The effect has no latency.

    Audio thread only, except the three block peaks, published by atomic exchange at the end of
    every block for the editor. */
class Engine
{
public:
    Engine();

    /** Stores the snapshot and its clamped targets; the block process follows them. */
    void setSettings (const Settings& newSettings) noexcept;

    /** Designs the filters and time constants for a rate and a channel count (clamped to 1..2),
        clears every state and jumps all ramps and smoothed values to their targets. */
    void prepare (double newSampleRate, int channels) noexcept;

    /** Whether prepare() may pick the settled chunks' build with fused multiply-add where the
        processor has it (the default); off, the baseline build runs everywhere. */
    void allowFusedKernels (bool allow) noexcept { fusedAllowed = allow; }

    /** Processes numChannels float channels in place. */
    void process (float* const* channels, int numSamples) noexcept;

    /** Back to the just-prepared state for the rate (a host's transport stop): every cell's stores
        and filters, hum and hiss cleared, one cell of the present model, every ramp and smoothed
        value at its target (power too: a reset never fades). No allocation. */
    void reset() noexcept;

    int getNumChannels() const noexcept { return numChannels; }
    double getSampleRate() const noexcept { return sampleRate; }

    /** Staging gains of a revision (0 Early, 1 Late) at the current smoothed controls. */
    double getInputGain (int revision) const noexcept { return inputGain[revision & 1]; }
    double getOutputGain (int revision) const noexcept { return outputGain[revision & 1]; }
    double getOutputGainAll (int revision) const noexcept { return outputGainAll[revision & 1]; }

    /** Largest absolute input and output sample, and largest gain reduction (dB, positive), of
        the last block. */
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<float> outputPeak { 0.0f };
    std::atomic<float> gainReductionPeak { 0.0f };

    /** Ramp times. */
    static constexpr double smoothingSeconds = 0.02;
    static constexpr double crossfadeSeconds = 0.01;
    static constexpr double humFadeSeconds = 0.05;

private:
    void refreshCoefficients() noexcept;
    void updateStaging() noexcept;
    void updateSmoothing() noexcept;
    void startCrossfade() noexcept;
    /** One model, no fade, no hum, power fully on and every control at its target. */
    bool isSettled() const noexcept;
    void processSettledChunk (float* const* channels, int start, int count, float& inPeak, float& outPeak,
                              double& reductionPeak) noexcept;
    const GainCell& newestCell() const noexcept { return cells[cellCount - 1]; }
    /** The weight of cell i in what is heard: the newest fades in, the others fade out together. */
    double cellWeight (int i) const noexcept
    {
        return cellCount == 1 ? 1.0 : (i == cellCount - 1 ? fadePosition : fadeFromWeight[i] * (1.0 - fadePosition));
    }
    double outputGainOf (const GainCell& cell) const noexcept;

    double sampleRate = 48000.0;
    double sampleTime = 1.0 / 48000.0;
    int numChannels = 1;
    bool fusedAllowed = true, fusedKernel = false;
    FilterSet filters;
    Ballistics ballistics;
    double smoothCoefficient = 1.0;
    double fastStep = 1.0;
    double slowStep = 1.0;
    Settings settings;

    struct Controls
    {
        double input = -30.0, output = -18.0, attack = 4.0, release = 4.0, mix = 1.0, trim = 0.0;
    };
    Controls target, smoothed;

    double inputGain[2] { 1.0, 1.0 };
    double outputGain[2] { 1.0, 1.0 };
    double outputGainAll[2] { 1.0, 1.0 };
    double trimGain = 1.0;
    double powerRamp = 1.0;
    // Eight cells let a ratio swept end to end and back overlap inside one fade; a further change
    // folds the faintest cell's share into the loudest.
    static constexpr int maxCells = 8;
    GainCell cells[maxCells];
    double fadeFromWeight[maxCells] {};
    int cellCount = 1;
    double fadePosition = 0.0;
    double gainReduction = 0.0;

    int mainsFrequency = 60;
    double humLevel = 0.0;
    double humPhase = 0.0;
    double humAmplitude[2][2] {};
    double whiteAmplitude[2] {};
    double colouredAmplitude[2] {};
    double noiseCoefficientA[2] {};
    double noiseCoefficientB[2] {};
    double activeNoiseA = 0.0, activeNoiseB = 0.0;
    double noiseState1[2] {}, noiseState2[2] {}, noiseState3[2] {};
    uint32_t noiseSeed[2] { 0x9e3779b9u, 0x7f4a7c15u };
};
} // namespace merrowk::dsp
