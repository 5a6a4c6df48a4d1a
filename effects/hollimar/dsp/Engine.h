#pragma once

#include "effects/hollimar/dsp/Biquad.h"
#include "effects/hollimar/dsp/EngineSettings.h"
#include "effects/hollimar/dsp/RateTables.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace hollimar
{
/** The Hollimar compressor's signal path for one or two channels, processed in place.

    A feedback compressor: the detector listens to the compressed signal through a five-stage
    weighting, an emphasis high shelf and two all-pass branches, picks the peak linked across the
    channels and follows it with a fast envelope; the reading is looked up in the rate's gain table
    (shared, see getRateTables) and the reduction is shared out over three one-pole cells whose
    weights shift with the amount, so small reductions recover slowly. A level-dependent even and
    odd saturation, three output filters, dry/wet mix and trim follow; optional mains hum and noise
    fade in over 50 ms and power crossfades to the dry input over 10 ms. No latency.

    Settings are smoothed per sample (20 ms). Audio thread only, except the three block meters,
    published by atomic exchange at the end of every block. prepare takes the rate's tables and may
    build them: never on the audio thread. */
class Engine
{
public:
    Engine() = default;

    /** Stores the snapshot and its clamped smoothing targets; resets nothing. */
    void setSettings (const EngineSettings& newSettings) noexcept;

    /** Takes the rate's tables, designs every filter and coefficient for a rate and a channel count
        (clamped to 1..2), clears all state and jumps the smoothed values and fades to their targets. */
    void prepare (double newSampleRate, int channels);

    /** Where the processor has AVX2 with fused multiply-add, settled stretches run a build of
        their loops that uses it (the same steps, rounded once per multiply-add); false keeps the
        baseline build. Taken at the next prepare. */
    void allowFusedKernels (bool allow) noexcept { fusedAllowed = allow; }

    /** Processes the first channel-count channels in place. */
    void process (float* const* channels, int numSamples) noexcept;

    /** Back to the just-prepared state for the rate (a host's transport stop): every filter, the
        detector and its cells, hum and noise cleared, the smoothed values and fades at their
        targets. No allocation. */
    void reset() noexcept;

    int getNumChannels() const noexcept { return numChannels; }
    double getSampleRate() const noexcept { return sampleRate; }
    int getRateClass() const noexcept { return rateClass; }
    const RateTables* getTables() const noexcept { return tables.get(); }
    const Biquad& getStage (int index) const noexcept { return stages[(size_t) index]; }

    /** Largest absolute input and output sample, and largest gain reduction (dB), of the last block. */
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<float> outputPeak { 0.0f };
    std::atomic<float> gainReductionPeak { 0.0f };

    static constexpr double smoothingSeconds = 0.02;
    static constexpr double powerFadeSeconds = 0.01;
    static constexpr double humFadeSeconds = 0.05;

    /** Stage indices: 0..4 weighting, 5 emphasis shelf, 6..7 saturation pre-filter, 8..10 output. */
    static constexpr int numStages = 11;
    static constexpr int emphasisStage = 5;

    /** The emphasis shelf's frequency, Q and gain at an amount in percent for a rate class. */
    struct ShelfDesign
    {
        double frequencyHz, q, gainDb;
    };
    static ShelfDesign emphasisDesign (int rateClass, double percent) noexcept;

private:
    void designEmphasis() noexcept;
    void smoothControls() noexcept;

    // The two channels run as the two lanes of one vector (a mono engine leaves lane 1 silent):
    // every filter of the path is one vector step for both.
    using Lanes = double __attribute__ ((vector_size (16)));

    struct LaneState
    {
        Lanes s1 {}, s2 {};
    };

    struct Channel
    {
        double q1 = 0.0, q2 = 0.0, q3 = 0.0;
        uint32_t noise = 0;
    };

    Lanes stageStep (int s, Lanes x) noexcept;
    Lanes readInput (float* const* channels, int i, double& inPeak) const noexcept;
    double detectorLevel (Lanes x) noexcept;
    // The feedback gain's state from one sample to the next.
    struct GainChain
    {
        double envelope = 0.0;
        double inverse = 1.0; // the gain element's last gain: the detector hears the signal through it
        Lanes cells {}, cellGoals {};       // the fast and middle cells
        Lanes slowCell {}, slowGoal {};     // the slow cell (lane 0)
    };
    double gainStep (GainChain& g, double drivenLevel, double& largestDivisor) const noexcept;
    void writeOutput (float* const* channels, int i, Lanes x, double gain, double& outPeak) noexcept;
    bool controlsSettled() const noexcept;
    bool fadesSettled() const noexcept;
    template <bool wide>
    void settledChunk (float* const* channels, int start, int count, double& inPeak, double& outPeak, double& largestDivisor) noexcept;
    void processSettled (float* const* channels, int start, int count, double& inPeak, double& outPeak, double& largestDivisor) noexcept;
    void processSettledFused (float* const* channels, int start, int count, double& inPeak, double& outPeak, double& largestDivisor) noexcept;
    void flushFilterState() noexcept;
    struct Targets
    {
        Lanes cells, slow;
    };
    Targets exactTargets (double reading, int mode) const noexcept;
    static constexpr int maxChunk = 64;
    static constexpr int pipelineDepth = 3; // the detector's stage pairs in the AVX2 build: u lags its input by three steps

    // The three cells' targets straight from the envelope's bits: the exponent and the top six
    // bits of the mantissa pick an interval, the rest of the mantissa is the position t in it
    // (0 to 1, held as t / 64). An interval is narrower than one step of the gain table, so at
    // most one of the table's corners falls in it, at `split`: below it one set of quartics in t,
    // above it another in t - 1 (split is 2 where there is no corner). Each quartic is proven
    // within 1e-10 of the gain while preparing; an interval that misses the bound is split into
    // parts by the mantissa's next bits (2, 4, ... up to 16), and one that no split brings within
    // the bound takes the exact path.
    static constexpr int intervalBits = 6;
    struct EnvelopePiece
    {
        static constexpr int terms = 5;
        Lanes lower[terms], upper[terms]; // the fast and middle cells' targets
        Lanes slow[terms];                // the slow cell's, below and above the corner
        Lanes origin;                     // 1 + the part's two ends / 64 (for the split parts)
        double split;                     // as t / 64 from the part's start
        int parts;     // 1: this piece; more: the interval's parts, from `first` in the split pieces; 0: exact
        int partShift; // the part's bits in the envelope's
        int first;
    };
    static constexpr int mostParts = 16;
    struct EnvelopePieces
    {
        std::vector<EnvelopePiece> pieces[2]; // per mode, from the first interval's key up
        std::vector<EnvelopePiece> split[2];  // per mode, the steep intervals' parts
        int64_t firstKey[2] {};
    };
    // The pieces depend only on the rate's tables: fitted once per tables, shared by every engine.
    std::shared_ptr<const EnvelopePieces> envelopePieces;
    std::shared_ptr<const EnvelopePieces> sharedTargetPieces() const;
    void buildTargetPieces (EnvelopePieces& built) const;
    Lanes silentGoals[2] {}, silentSlowGoal[2] {}; // per mode: the targets below the table

    double sampleRate = 48000.0;
    bool fusedAllowed = true, fusedKernel = false;
    int numChannels = 1;
    int rateClass = 1;
    std::shared_ptr<const RateTables> tables;
    Biquad stages[numStages];

    double attack = 1.0, release = 1.0, smoothing = 1.0;
    EngineSettings settings;

    struct Controls
    {
        double peak = 0.0, makeUpDb = 0.0, emphasis = 0.0, mix = 1.0, trimDb = 0.0;
    };
    Controls target, current;
    double drive = 1.0, makeUpGain = 1.0, trimGain = 1.0;

    LaneState stageState[numStages];
    Lanes p1 {}, p2 {}, previous {};
    Channel channelState[2];
    GainChain chain;
    double silentEnvelope[2] {};     // per mode: envelopes below this read under the table
    double readingScale[2] {}, readingOffset[2] {}; // per mode: table position = ln (envelope) * scale - offset
    double tableSlope[2][GainTable::size] {};        // per mode: each entry's step to the next
    Lanes envelopeRates {}, envelopeKeeps {}; // attack and release rates, and one less each
    Lanes cellRise {}, cellFall {}; // the fast and middle cells' rates
    Lanes slowRise {}, slowFall {}; // the slow cell's (lane 0)
    double powerFade = 1.0, powerStep = 1.0;
    double humFade = 0.0, humStep = 1.0;
    int humFrequency = 60;
    double humPhase = 0.0;
    double white = 0.0, rumble = 0.0, rumbleK1 = 0.0, rumbleK2 = 0.0;
};
} // namespace hollimar
