#pragma once

#include "effects/parrindel/dsp/LimiterSettings.h"
#include "effects/parrindel/dsp/Quantizer.h"
#include "effects/parrindel/dsp/TrapezoidSmoother.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

namespace parrindel::dsp
{
/** The lookahead peak limiter.

    Per sample: the input is driven by the threshold, the gain each sample needs to stay within
    0 dBFS is taken as a sliding minimum over the lookahead window of L + 1 samples, released
    (automatically, with a time that grows with the sustained reduction, or manually), smoothed with
    a trapezoid of L taps and applied to the input delayed by L, then scaled to the ceiling.
    Because every depth entering the trapezoid covers the sample leaving the delay, the gain never
    exceeds what that sample needs; the final clip only catches rounding. A 10 ms linear crossfade
    to the delayed dry signal follows power, and every sample goes through the word-length
    reduction. The output is delayed by exactly L in every state.

    All arithmetic is double; buffers and meters are float. prepare allocates, process never does.
    Threads: process on the audio thread; prepare and reset never concurrently with it. The meters
    are the only state another thread touches: raised here by compare-and-swap, taken by the
    editor by exchange (peaks back to -150 dB, reduction back to 0). */
class Limiter
{
public:
    static constexpr float silentDb = -150.0f;
    static constexpr double crossfadeSeconds = 0.01;
    static constexpr double smoothingSeconds = 0.02; // drive and ceiling glide

    Limiter();

    /** Sizes and clears everything for a rate; channelMode 1 gives one channel, anything else two. */
    void prepare (double sampleRate, int channelMode);
    /** Clears the signal state and jumps the smoothed values to the current settings. */
    void reset() noexcept;
    /** One block in place over the prepared channel count. */
    void process (float* const* channels, int numSamples) noexcept;

    void setSettings (const LimiterSettings& s) noexcept { settings = s; }
    const LimiterSettings& getSettings() const noexcept { return settings; }

    /** Where the processor has AVX2, the stereo pass and the runs of exp and log use a build for it
        (the same results). Off keeps the baseline build everywhere; read by prepare. */
    void allowWideKernels (bool allow) noexcept { wideAllowed = allow; }

    /** The lookahead L in samples: the latency. */
    int getLookahead() const noexcept { return lookahead; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }

    /** Lookahead by rate: 64 up to 66.15 kHz, 128 up to 132.3 kHz, 256 above. */
    static int lookaheadFor (double sampleRate) noexcept;

    /** How far the gain ever took a sample beyond the ceiling before the clip (linear, since the
        last prepare): rounding only, by design. For checks. */
    double getLargestClipExcess() const noexcept { return largestClipExcess; }

    // Meters, the maximum since the editor last took them.
    std::array<std::atomic<float>, 2> inputPeakDb;
    std::array<std::atomic<float>, 2> outputPeakDb;
    std::atomic<float> gainReductionDb { 0.0f };

    /** Editor side: the value since the last take, leaving the rest value behind. */
    float takeInputPeakDb (int channel) noexcept { return inputPeakDb[(size_t) (channel & 1)].exchange (silentDb); }
    float takeOutputPeakDb (int channel) noexcept { return outputPeakDb[(size_t) (channel & 1)].exchange (silentDb); }
    float takeGainReductionDb() noexcept { return gainReductionDb.exchange (0.0f); }

private:
    void computeCoefficients();
    template <int nch, bool wide = false>
    __attribute__ ((always_inline)) inline void processChannels (float* const* channels, int numSamples) noexcept;
    void processStereoWide (float* const* channels, int numSamples) noexcept;

    LimiterSettings settings;
    double sampleRate = 48000.0;
    int numChannels = 2;
    bool wideAllowed = true;
    bool wideKernels = false; // AVX2 builds of the stereo pass and of exp and log, asked once in prepare
    int lookahead = 64;

    TrapezoidSmoother smoother;

    // A driven and a dry line of L samples, each sample's two channels side by side (the second
    // left at zero for one channel), with one shared position.
    std::vector<double> driven, dry;
    int delayPosition = 0;

    // Sliding minimum over the last L + 1 required gains: the last L of them, and a window and a
    // scratch row of L + maxChunk for the doubling steps.
    static constexpr int maxChunk = 64;
    // Where no gain in the window falls below 1 the minimum is read from a row of ones; unityFor
    // counts the samples since the last chunk with a reduction, up to L.
    std::vector<double> gainHistory, minimumWindow, minimumScratch, unityGains;
    int unityFor = 0;
    const double* slidingMinimum (double* gains, double* scratch, int count, bool anyReduced) noexcept;

    // One chunk on its way through the stages. Up to four are in flight: the release recursions of
    // three chunks run in the quantiser's loop of the oldest, each a stage behind the one before.
    struct Chunk
    {
        int start = 0, count = 0;
        bool together = false;   // stereo, every sample active and quantised: both channels at once
        // Quiet: every value of the chunk is the same (quietValue), so each stage of the release
        // chain whose state rests at that value is skipped and the arrays are left unwritten; a
        // stage that has to run gets them filled first (fillQuiet). flatCoefficients: every
        // release coefficient is quietCoefficient.
        bool quiet = false, flatCoefficients = false;
        double quietValue = 0.0, quietCoefficient = 0.0;
        const double* gMin = nullptr; // the sliding minimum's result, valid until the next chunk's
        alignas (16) double in[maxChunk][2] {}, drv[maxChunk][2] {}, held[maxChunk][2] {};
        double ceilings[maxChunk] {}, mixes[maxChunk] {}, values[maxChunk] {}, depths[maxChunk] {}, limits[maxChunk] {},
            coefficients[maxChunk] {};
        bool active[maxChunk] {};
    };
    static constexpr int chunksInFlight = 4;
    std::vector<Chunk> chunks;

    double programEnvelope = 0, reductionLevel = 0, autoReleaseState = 0, manualReleaseState = 0;
    double envelopeAttack = 0, envelopeRelease = 0, levelRise = 0, levelFall = 0, smoothing = 0;
    double manualCoefficient = 0, rememberedRelease = -1;
    // The drive and ceiling targets of the last block's levels (NaN: none yet).
    double driveTarget = 1, ceilingTarget = 1, rememberedThreshold = std::numeric_limits<double>::quiet_NaN(),
           rememberedCeiling = std::numeric_limits<double>::quiet_NaN();
    bool rememberedCeilingHeld = false;
    double drive = 1, ceilingGain = 1, mix = 1, mixStep = 0.01;
    std::int64_t silentRun = 0, sampleRateRounded = 48000;

    double largestClipExcess = 0.0;

    // A gain of 1 reads quietDb, which is where the sustained level and the automatic release
    // come to rest in a stretch with no reduction.
    double quietDb = 0.0;
    void fillQuiet (Chunk& k) const noexcept;
    // The release coefficient of a level and the automatic depth of a reduction, through the same
    // block forms as the chain (the last value asked is kept: a rest asks the same every chunk).
    double releaseCoefficientOf (double level) noexcept;
    double autoDepthOf (double reductionDb) noexcept;
    double askedLevel = 0.0, askedCoefficient = 0.0, askedReduction = 0.0, askedDepth = 0.0;
    bool levelAsked = false, reductionAsked = false;

    // What each meter (input, output by channel, then the reduction) was last raised with: how
    // far the block reached (NaN: no ordering) and the value in dB it gave.
    struct MeterRaise
    {
        double reach = std::numeric_limits<double>::quiet_NaN();
        float db = 0.0f;
    };
    std::array<MeterRaise, 5> lastRaise {};

    Quantizer quantizer;
};
} // namespace parrindel::dsp
