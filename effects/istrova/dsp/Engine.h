#pragma once

#include "effects/istrova/dsp/Curves.h"
#include "effects/istrova/dsp/Settings.h"
#include "framework/dsp/GaussianNoise.h"

#include <atomic>
#include <cstdint>

namespace istrova::dsp
{
/** The console compressor's signal path for one or two channels, processed in place: input gain,
    a feedback compressor solved per sample against its ratio's measured curve (with an optional
    de-esser shelf on its detector), a limiter on measured curves, makeup, output gain, an
    optional analog noise floor and a 10 ms power fade to the dry input. No latency. Every release
    state follows the reduction being heard in every mode, so a mode change never brings back an
    old level; a switched-off compressor or limiter keeps its state while its contribution fades.

    Audio thread only, except the three meter values published by atomic exchange per block. */
class Engine
{
public:
    Engine();

    /** Copies the snapshot with its indices and limit level clamped. */
    void setSettings (const EngineSettings& newSettings) noexcept;

    /** Coefficients for a rate and channel count (1..2), then reset. */
    void prepare (double newSampleRate, int channelCount) noexcept;
    /** Back to the just-prepared state (a host's transport stop): the de-esser's filter, every
        release, envelope and hold state and the noise floor cleared, the smoothed controls and
        the power fade at their targets. No allocation. */
    void reset() noexcept;

    void process (float* const* channelData, int numSamples) noexcept;

    /** Where the processor has AVX2 with fused multiply-add, the block runs a build of its loops
        that uses it (results differ from the baseline's in the last bits). Off keeps the baseline
        build everywhere; read by prepare. */
    void allowFusedKernels (bool allow) noexcept { fusedAllowed = allow; }


    int getNumChannels() const noexcept { return channels; }

    std::atomic<float> inputPeak { 0.0f };
    std::atomic<float> outputPeak { 0.0f };
    std::atomic<float> gainReductionDb { 0.0f };

    /** Time constants in seconds (also what the derived-figure checks read). */
    static double compressorReleaseSeconds (int ratio, int release) noexcept;
    static double compressorAttackSeconds (int ratio) noexcept;
    /** The limiter's largest rise per sample in dB at a rate, Fast or Slow. */
    static double limiterStepDb (bool slow, double sampleRate) noexcept;

    static constexpr double outputTrimDb = 1.05;
    static constexpr double limiterTrimDb = 0.21;
    static constexpr double presenceThreshold = 1.0e-4;

private:
    double compressorCurve (double x) const noexcept;
    double limiterTarget (double level, double t) const noexcept;
    double limiterCurve (double x) const noexcept;
    void runCompressor (double f, double limFeedback) noexcept;
    void runLimiter (double m) noexcept;
    void processBlock (float* const* channelData, int numSamples) noexcept;
    void processBaseline (float* const* channelData, int numSamples) noexcept;
    void processFused (float* const* channelData, int numSamples) noexcept;

    EngineSettings settings;
    double sampleRate = 48000.0;
    int channels = 1;

    double autoReleaseProportional = 0.0, autoReleaseLinear = 0.0;
    double envelopeAttack = 0.0, envelopePull = 0.0, envelopeDecay = 0.0;
    double releaseCoefficient[ratioCount][3] {};
    double attackCoefficient[ratioCount] {};
    double limiterAttackFast = 0.0, limiterAttackSlow = 0.0;
    double limiterReleaseFast = 0.0, limiterRelease[3] {};
    double limiterAutoShort = 0.0, limiterAutoLong = 0.0;
    double limiterStepFast = 0.0, limiterStepSlow = 0.0;
    double limiterSmoothing = 0.0, gainSmoothing = 1.0, switchSmoothing = 1.0;
    double noiseRampStep = 0.0, powerRampStep = 1.0;
    int holdLength = 0;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    struct ChannelState
    {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    };
    ChannelState channelState[2];
    qmfx::dsp::GaussianNoisePair noise; // one stream per channel

    double compGr = 0.0, autoEnvelope = 0.0, compOut = 0.0;
    double limGr = 0.0, limTotal = 0.0, limAutoShort = 0.0, limAutoLong = 0.0;
    double totalGr = 0.0;
    int holdCounter = 0;

    double inputGain = 1.0, outputGain = 1.0, makeupDb = 0.0;
    double compressFlag = 1.0, limiterFlag = 0.0, activeRamp = 1.0, noiseRamp = 0.0;

    const std::array<Curve, ratioCount>* compressorSet;
    const std::array<Curve, limiterLevelCount>* limiterSet;
    bool wideKernels; // the block logs and exps four lanes at a time (AVX2)
    bool fusedAllowed = true, fusedKernel = false;

    // Per-block targets.
    const Curve* compCurve = nullptr;
    const Curve* previousCompCurve = nullptr; // the curve a ratio change glides from
    double curveBlend = 1.0;                  // 0 old curve .. 1 new, over the switch fade
    const Curve* limCurveA = nullptr;
    const Curve* limCurveB = nullptr;
    double limOffsetA = 0.0, limOffsetB = 0.0, limWeight = 0.0;
    double attackC = 0.0, releaseC = 0.0, limAttack = 0.0, limStep = 0.0;
};
} // namespace istrova::dsp
