#pragma once

#include "effects/fenwitch/dsp/EngineSettings.h"
#include "framework/dsp/Biquad.h"
#include "framework/dsp/GaussianNoise.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace fenwitch::dsp
{
/** One second-order section's coefficients (the framework's), run in transposed direct form II. */
using BiquadCoefficients = qmfx::dsp::Biquad;

/** Knee fit of one ratio's static curve: reduction = l f + q f^2 + c f^3 over the knee input f. */
struct KneeCoefficients
{
    double l, w, q, c;
};

constexpr int numRatios = 3;
constexpr int numThresholdPoints = 16;

extern const KneeCoefficients kneeCoefficients[numRatios];
extern const double thresholdGrid[numThresholdPoints];
extern const double thresholdCurves[numRatios][numThresholdPoints];

/** Per ratio: the static reduction (dB) as a function of the output level in 0.01 dB steps. */
struct GainTables
{
    double firstOutputLevel[numRatios] {};
    std::vector<float> table[numRatios];
    /** Per entry j the entry and the step to the next (both exact as doubles), side by side: the
        per-sample read on the reduction's recursion is entry + fraction x step. */
    std::vector<double> steps[numRatios];
};

/** The module's tables, built once on first use (thread-safe) and kept until exit. */
const GainTables& buildGainTables();
const std::array<std::array<double, numThresholdPoints>, numRatios>& buildThresholdSlopes();

/** Releases the float tables' memory at module exit; nothing may use them afterwards. */
void destroyGainTables();

/** The threshold offset (dB) for a ratio at a dial position (clamped to -15..15), on the monotone
    cubic through the fitted points. */
double thresholdOffset (int ratio, double dial) noexcept;

/** The Fenwitch bus compressor's signal path for one or two channels, processed in place.

    A peak detector with a fixed pre-emphasis reads the main input or an external sidechain
    (optionally high-passed); the gain computer enters the ratio's fitted static table with the
    detector level minus the present reduction; attack and release act on the reduction in dB (four
    fixed releases or a two-stage automatic one). Makeup, a faint noise floor while material plays,
    a slight second-order term, a linear-in-dB auto-fade and a 10 ms power crossfade follow. No
    latency. The settings are copied in before every block. */
class Engine
{
public:
    Engine();

    /** Coefficients for a rate and channel count, the auto-fade at full level, then reset. */
    void prepare (double sampleRate, int channels);
    /** Back to the just-prepared state (a host's transport stop): detector filters, the reduction
        and its release stages, the noise floor and its hold cleared, the smoothed threshold and
        makeup and the power crossfade at their targets. An auto-fade under way is the user's
        performance and stays where it is. No allocation. */
    void reset() noexcept;

    /** Processes channelCount channels in place; sidechain may be null. */
    void process (float* const* channels, int numSamples, const float* const* sidechain, int sidechainChannels) noexcept;

    EngineSettings settings;

    std::atomic<float> gainReductionDb { 0.0f };
    std::atomic<bool> fadeResetRequest { false };

    double fadeDb = 0.0;
    bool fadedOut = false;

    int getChannelCount() const noexcept { return channelCount; }
    double getSampleRate() const noexcept { return sampleRate; }

    double getPowerMix() const noexcept { return powerMix; }
    double getTargetScale() const noexcept { return targetScale; }
    double getReduction() const noexcept { return reduction; }
    double getCurrentThresholdOffset() const noexcept { return currentThresholdOffset; }

    static constexpr double emphasis = 0.07319573782456397;
    static constexpr double noiseLevelDb = -112.5;

private:
    struct ChannelState
    {
        double previous = 0.0;
        double hp1 = 0.0, hp2 = 0.0;
        double prePre1 = 0.0, prePre2 = 0.0;
        double post1 = 0.0, post2 = 0.0;
        qmfx::dsp::GaussianNoise noiseSource;
    };

    double detect (double s, int slot, int hpf) noexcept;
    double noise (int slot, bool post) noexcept;
    /** The table at `aboveFirst` dB over the ratio's first output level. */
    double lookUp (int ratio, double aboveFirst) const noexcept;

    const GainTables& tables;

    double sampleRate = 48000.0, sampleTime = 1.0 / 48000.0;
    int channelCount = 1;
    double attackCoefficient[6] {};
    double releaseCoefficient[4] {};
    double targetScale = 1.0, smoothing = 0.0, powerStep = 0.0, noiseStep = 0.0;
    BiquadCoefficients filters[6];
    int holdSamples = 0, holdCounter = 0;

    double reduction = 0.0, auxiliary = 0.0, gain = 1.0, lastReduction = 0.0, appliedReduction = 0.0;
    double currentThresholdOffset = 0.0, makeupGain = 1.0, powerMix = 1.0, noiseAmount = 0.0;
    double noiseNormalise = 1.0;

    ChannelState state[2];
};
} // namespace fenwitch::dsp
