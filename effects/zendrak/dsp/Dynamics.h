#pragma once

#include "effects/zendrak/dsp/Biquad.h"
#include "framework/dsp/FastMath.h"
#include "framework/dsp/Pair.h"

#include <algorithm>

namespace zendrak::dsp
{
/** e^(-1/(t·fs)) for a time in milliseconds, 0 (instant) for t ≤ 0. */
double timeCoefficient (double milliseconds, double sampleRate) noexcept;

struct CompressorSpec
{
    int linearDrive;
    double driveDb[5];
    double linearOffsetDb, linearSlopeDb;
    int toneCount;
    FilterSpec tones[4];
    double makeupDb, thresholdDb, ratio, kneeDb, peakAttackMs, peakReleaseMs, peakWeight, meanSquareMs,
        attackSmoothingMs, releaseBaseMs, releaseExtraMs, fastRiseMs, fastFallMs, slowRiseMs, slowFallMs, attackCurve;
    bool detectorHighPass;
    double detectorHighPassHz, detectorHighPassMix;
};

/** Compressor colours 1 "Smooth", 2 "Punch", 3 "Limit". */
const CompressorSpec& compressorSpec (int colour) noexcept;

/** The linear drive of a compress colour (0..3, clamped) at a knob value. */
double compressDrive (int colour, double knob) noexcept;

struct DetectorState
{
    double peak = 0.0, meanSquare = 0.0, gainReduction = 0.0, fast = 0.0, slow = 0.0;
};

/** One prepared compressor colour. */
struct Compressor
{
    double threshold = 0.0, ratio = 4.0, knee = 6.0;
    double peakAttack = 0.0, peakRelease = 0.0, peakWeight = 1.0, meanSquare = 0.0, attackSmoothing = 0.0;
    double releaseBaseMs = 100.0, releaseExtraMs = 0.0;
    double fastRise = 0.0, fastFall = 0.0, slowRise = 0.0, slowFall = 0.0, attackCurve = 0.0;
    double sampleRate = 48000.0;
    int toneCount = 0;
    BiquadCoefficients tones[4];
    double makeupGain = 1.0;
    bool detectorHighPass = false;
    BiquadCoefficients detectorHighPassCoefficients;
    double detectorHighPassMix = 0.0;

    void prepare (const CompressorSpec& spec, double sampleRate) noexcept;

    /** The static curve: wanted reduction in dB at a detector level in dB. */
    double staticReductionDb (double levelDb) const noexcept;

    /** The largest detector level taken (+40 dB re full scale): levels above it count as it. */
    static constexpr double maxDetectorLevel = 100.0;

    /** Gain reduction in dB for this frame's detector level (linear), taken as at most
        maxDetectorLevel. */
    double gainReductionDb (DetectorState& state, double level) const noexcept;
};

// Inline: the chain takes it every frame.
inline double Compressor::gainReductionDb (DetectorState& s, double x) const noexcept
{
    // A level beyond any the input stage can make from a full-scale signal is a fault (a stray
    // huge sample); taken at face value it would hold the reduction down for seconds.
    x = std::min (x, maxDetectorLevel);
    if (x > s.peak)
        s.peak = (1.0 - peakAttack) * x + peakAttack * s.peak;
    else
        s.peak *= peakRelease;
    s.meanSquare = (1.0 - meanSquare) * x * x + meanSquare * s.meanSquare;
    // 20 log10 and 10 log10 through the table-read natural logarithm (no divide; its error,
    // below 1e-13, is some 1e-12 dB).
    constexpr double dbPerNeper = 8.6858896380650366;
    double d = dbPerNeper * qmfx::dsp::quickLog (s.peak + 1e-12) * peakWeight;
    if (peakWeight != 1.0)
        d += 0.5 * dbPerNeper * qmfx::dsp::quickLog (2.0 * s.meanSquare + 1e-24) * (1.0 - peakWeight);
    const double l = staticReductionDb (d);
    const double g = s.gainReduction;
    double step;
    if (l > g)
    {
        const double r = (l - g) / 10.0;
        step = std::min ((1.0 - attackSmoothing) * (attackCurve * r * r + 1.0), 1.0) * (l - g);
    }
    else
    {
        step = (l - g) / ((releaseExtraMs * s.slow + releaseBaseMs) * 0.001 * sampleRate);
    }
    s.gainReduction = g + step;
    const double t = std::max (l - s.gainReduction, 0.0);
    const double cf = t > s.fast ? fastRise : fastFall;
    s.fast = (1.0 - cf) * t + cf * s.fast;
    const double cs = s.gainReduction > s.slow ? slowRise : slowFall;
    s.slow = (1.0 - cs) * s.gainReduction + cs * s.slow;
    return s.gainReduction + s.fast;
}

struct ShaperSpec
{
    int inputHighPassSecondOrder, outputHighPassSecondOrder;
    double inputHighPassHz, inputHighPassQ, inputLowPass1Hz, inputLowPass1Q, inputLowPass2Hz, inputLowPass2Q;
    double driveDb, bias, exponent;
    double outputHighPassHz, outputHighPassQ, outputLowPassHz, outputLowPassQ, outputGainDb;
    double dryBandHz, dryBandQ, dryBandGainDb, outputSign;
    bool envelope;
    double envelopeThresholdDb, envelopeExponent, envelopeAttackMs, envelopeReleaseMs;
    bool sideFilter;
    double sideHighPassHz, sideLowPassHz, sideLowPassQ;
    bool parallel;
    double parallelHighPassHz, parallelLowPassHz, parallelGainDb;
    bool allPass;
    double allPassHz, allPassQ;
};

const ShaperSpec& subShaperSpec() noexcept;
/** Distortion colours 1 "Warm", 2 "Drive", 3 "Fuzz". */
const ShaperSpec& distortionShaperSpec (int colour) noexcept;

enum ShaperFilter : int
{
    inputHighPass,
    inputLowPass1,
    inputLowPass2,
    outputHighPass,
    outputLowPass,
    dryBand,
    sideHighPass,
    sideLowPass,
    parallelHighPass,
    parallelLowPass,
    shaperAllPass,
    numShaperFilters
};

/** A shaper's running state for one channel (double, BiquadStage) or a stereo pair of channels
    that share the shaper (qmfx::dsp::Pair, qmfx::dsp::BiquadPairState). */
template <typename Value, typename Stage>
struct ShaperStateOf
{
    Stage stages[numShaperFilters];
    Value envelope = Value (0.0);

    void reset() noexcept
    {
        for (auto& s : stages)
            s.reset();
        envelope = Value (0.0);
    }
};

using ShaperState = ShaperStateOf<double, BiquadStage>;
using ShaperPairState = ShaperStateOf<qmfx::dsp::Pair, qmfx::dsp::BiquadPairState>;

/** The constants of a shaper's curves. */
struct ShaperCurve
{
    double inverseThreshold = 1.0, envelopeExponent = 1.0, inverseEnvelopeExponent = 1.0, bias = 0.0, exponent = 2.0,
           inverseExponent = 0.5, biasOffset = 0.0;
    bool envelope = false;
};

/** A prepared waveshaper: band-limited drive into a soft curve, with an envelope limit ahead of it. */
struct Shaper
{
    BiquadCoefficients filters[numShaperFilters];
    double preGain = 1.0, postGain = 1.0, outputSign = 1.0, exponent = 2.0, bias = 0.0, biasOffset = 0.0;
    double envelopeThreshold = 1.0, envelopeExponent = 1.0, envelopeAttack = 0.0, envelopeRelease = 0.0;
    double parallelGain = 0.0;
    bool envelope = false, sideFilter = false, parallel = false, allPass = false;
    ShaperCurve curve;
    /** Four lanes at a time for the curves (cpuHasAvx2(), asked in prepare); the same bits either way. */
    bool wideCurves = false;

    /** The most samples one chunk call takes. */
    static constexpr int maxChunk = 64;

    void prepare (const ShaperSpec& spec, double sampleRate) noexcept;
    double process (ShaperState& state, double x) const noexcept;
    /** `count` (up to maxChunk) samples in turn, as many calls of `process` would, bit for bit: the
        filters and the envelope run sample by sample, the curves (four logarithms and four
        exponentials a sample, no recursion) over the whole chunk, so they overlap. */
    void processChunk (ShaperState& state, const double* x, double* out, int count) const noexcept;
    /** Both channels of a pair at once; each lane equals the one-channel form on that channel. */
    void processChunk (ShaperPairState& state, const qmfx::dsp::Pair* x, qmfx::dsp::Pair* out, int count) const noexcept;

private:
    template <typename Value, typename Stage>
    void run (ShaperStateOf<Value, Stage>& state, const Value* x, Value* out, int count) const noexcept;
    // `level` is only read; not const, since the compiler cannot see that the caller wrote every value read.
    void curves (double* u, double* level, int n) const noexcept;
};

} // namespace zendrak::dsp
