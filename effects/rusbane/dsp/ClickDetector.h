#pragma once

#include "effects/rusbane/dsp/EventTracker.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace rusbane::dsp
{
/** Click detection and repair for one channel: a fixed delay line of 2048 samples whose output
    is the input, with every click span replaced by a least-squares autoregressive interpolation.

    Detection looks at the second difference a[n] = x[n] - 2 x[n-1] + x[n-2]; a position's
    statistic is |a| over the RMS of a in a window around it, leaving out the 9 positions centred
    on it. Two paths judge the same signal: the early path (300 behind the input, plain window)
    only marks click positions so that the late path (1798 behind, window without the marked
    positions) is not deafened around a loud click; the late path's spans are repaired, each
    before its first sample reaches the output 250 samples later.

    Every limit that counts samples is set for 44.1/48 kHz and scales with the rate class
    (setRateMultiplier: 1, 2 or 4), so a click of a given duration is found and repaired alike at
    every rate: the difference lag, the merge gap, span lengths and margins, the long-run cap. The
    latency stays 2048 at every rate; at the higher classes the late path sits nearer the input so
    that its spans still have 200 x m samples to be repaired in before they reach the output. The
    noise windows keep their lengths in samples; above 48 kHz the early path's noise may leave out
    the window's loudest millisecond, so a dense cluster cannot hide its own clicks (see
    ClickDetector.cpp). At 176.4/192 kHz a span the late path lets go is repaired on its channel's
    next turn (setRepairTurn), within the time the latency leaves it, with the output it would
    have had at once.

    Everything is inline; nothing is allocated after construction. Audio thread only; `enabled`,
    `detectionFactor` and `mergeGap` are written by the engine between samples. */
class ClickDetector
{
public:
    static constexpr int ringSize = 4096;
    static constexpr int64_t ringMask = ringSize - 1;
    static constexpr int latencySamples = 2048;
    static constexpr int earlyDelay = 300;
    // At 44.1/48 kHz; each scales with the rate multiplier m (the late delay as 2048 - 200 m).
    static constexpr int lateDelay = 1798;
    static constexpr int maxSpan = 96;     // a queued span never grows past this
    static constexpr int maxExtension = 8; // lengthening of a kind-2 span by the repair
    static constexpr int mergeDistance = 9; // spans at most this far apart become one
    static constexpr int maxRateMultiplier = 4;
    static constexpr int maxRepair = (maxSpan + maxExtension) * maxRateMultiplier;
    static constexpr double defaultFactor = 20.5;
    static constexpr int defaultMergeGap = 7;

    struct Output
    {
        float output;  // the delayed, possibly repaired, sample
        float removed; // delayed input minus output
    };

    enum class Path
    {
        early,
        late
    };

    /** Zeroes everything, sets the defaults (factor 20.5, gap 7, detection off) and resets. */
    void init() noexcept;
    /** Clears the signal state and both trackers; keeps enabled, factor, gap and rate. */
    void reset() noexcept;
    /** The rate multiplier m (1 below 60 kHz, 2 below 120 kHz, else 4; other values are taken as
        the nearest of these). Sets the scaled limits; call reset before the next sample. */
    void setRateMultiplier (int m) noexcept;
    int getRateMultiplier() const noexcept { return rate; }
    /** The channel's turn for starting repairs at 176.4/192 kHz (0 or 1): there a span the late
        path lets go waits, in order, for the next of its channel's turns, one every 128 samples
        with channel 1's halfway between channel 0's, unless its first sample is within 128 of the
        output; so a 64-sample block starts at most one such repair of either channel, and a
        cluster's repairs in both channels do not all fall into one block. The output is the same
        as with every repair made at once. */
    void setRepairTurn (int turn) noexcept { repairTurn = turn & 1; }
    /** The late path's distance behind the input at the current rate. */
    int getLateDelay() const noexcept { return lateDelayNow; }
    /** One sample in, the sample of 2048 positions ago out. A non-finite sample enters as 0. */
    Output processSample (float x) noexcept;

    /** The untouched input at the current output position (the dry sample, after processSample). */
    float delayedInput() const noexcept { return inputRing[(std::size_t) ((position - 1 - latencySamples) & ringMask)]; }

    bool enabled = false;
    double detectionFactor = defaultFactor;
    int mergeGap = defaultMergeGap;

    // The repair (see ClickRepair.cpp). Public for tests; the late path calls it from track and
    // queueRepair.
    void repair (int64_t start, int64_t end, bool allowExtension) noexcept;
    void interpolateSpan (int64_t start, int64_t end, double* out) noexcept;
    int64_t extendSpan (int64_t start, int64_t end, const double* interpolation) noexcept;

    // Read access for tests and the engine.
    int64_t getPosition() const noexcept { return position; }
    double work (int64_t p) const noexcept { return workRing[slot (p)]; }
    float input (int64_t p) const noexcept { return inputRing[slot (p)]; }
    bool isRepaired (int64_t p) const noexcept { return repairedFlags[slot (p)] != 0; }
    bool countsAsNoise (int64_t p) const noexcept { return noiseFlags[slot (p)] != 0; }
    double lateStatistic (int64_t p) const noexcept { return lateStatRing[slot (p)]; }
    double earlyStatistic (int64_t p) const noexcept { return earlyStatRing[slot (p)]; }
    double lateNoiseCount() const noexcept { return lateCount; }
    const EventTracker& tracker (Path path) const noexcept { return path == Path::early ? earlyTracker : lateTracker; }

    /** Test hooks: write samples into the working copy (and the input) at absolute positions. */
    void setWork (int64_t p, double v) noexcept { workRing[slot (p)] = v; }
    void setInput (int64_t p, float v) noexcept { inputRing[slot (p)] = v; }

    /** Called for every repaired span (tests and benches count them); null by default. */
    void (*onRepair) (void* context, int64_t start, int64_t end) = nullptr;
    void* onRepairContext = nullptr;

private:
    static std::size_t slot (int64_t p) noexcept { return (std::size_t) (p & ringMask); }
    double energy (int64_t p) const noexcept { return energyRing[slot (p)]; }
    void recomputeSums() noexcept;
    void track (Path path, int64_t c, bool exceeds) noexcept;
    void closeEvent (Path path) noexcept;
    void queueRepair (Path path, int64_t start, int64_t end, int kind) noexcept;
    void markNoise (int64_t from, int64_t to) noexcept;
    // A span the late path lets go: repaired now, or at 176.4/192 kHz queued for its turn.
    void releaseRepair (int64_t start, int64_t end, bool allowExtension) noexcept;
    // Repairs the queued spans that are due, and the first one on the channel's turn.
    void runQueuedRepairs() noexcept;

    // The level over which a difference after the span marks another click (see markOtherClicks),
    // against the late path's noise when the span was let go.
    double otherClickLimit() const noexcept;
    struct QueuedRepair
    {
        int64_t start = 0, end = 0;
        bool allowExtension = false;
        double limit = 0.0; // otherClickLimit when it was let go
    };
    double queuedLimit = -1.0; // the limit of the queued repair under way, -1 when none is
    static constexpr int repairTurnSamples = 128; // at 176.4/192 kHz: one turn every 64 samples between two channels
    static constexpr int repairQueueSize = 16;
    std::array<QueuedRepair, repairQueueSize> repairQueue {};
    int queuedRepairs = 0;
    int queueHead = 0;
    int repairTurn = 0;

    // The early window's energies by level (half-octave bins), kept above 48 kHz only, so its noise
    // can leave out its loudest positions: a dense cluster of clicks fills a larger share of the
    // window there and would otherwise hide its own clicks.
    static constexpr int levelBins = 128;
    static int levelBin (double e) noexcept;
    // The trimmed noise, or 0 where the window's loud positions are too many to be outliers.
    double trimmedEarlyNoise() const noexcept;
    void rebuildLevels() noexcept;
    std::array<uint8_t, ringSize> binRing {};
    std::array<uint8_t, ringSize> substitutedRing {}; // 1 where a non-finite sample entered as 0
    int earlySubstituted = 0;                          // such samples in the early window
    std::array<int, levelBins> earlyBinCount {};
    // One bit per bin that holds positions, so the scans step from one such bin to the next.
    static constexpr int levelWords = levelBins / 64;
    std::array<uint64_t, levelWords> occupiedBins {};

    void countLevel (int b, int change, double e) noexcept;
    std::array<double, levelBins> earlyBinSum {};
    int earlyTrimCount = 0;
    double earlyTrimScaleNow = 1.0;

    // The scaled limits (see setRateMultiplier).
    int rate = 1;
    int lag = 1;
    int lateDelayNow = lateDelay;
    int64_t lateLeadNow = 398;
    int64_t lateTrailNow = 2498;
    int localHalf = 4; // the statistic leaves out 2 localHalf + 1 positions around its candidate
    double earlyNoiseCount = 992.0;
    int mergeDistanceNow = mergeDistance;
    int maxSpanNow = maxSpan;
    int maxExtensionNow = maxExtension;
    int longRunNow = 64;
    int closeGapNow = 4;
    int holdOpenNow = 6;
    int holdClosedNow = 5;
    int widenStepsNow = 4;
    int marginNow = 1;

    std::array<float, ringSize> inputRing {};
    std::array<double, ringSize> workRing {};
    std::array<double, ringSize> diffRing {};
    std::array<double, ringSize> energyRing {};
    std::array<double, ringSize> lateStatRing {};
    std::array<double, ringSize> earlyStatRing {};
    std::array<uint8_t, ringSize> noiseFlags {};
    std::array<uint8_t, ringSize> repairedFlags {};
    int64_t position = 0;
    double earlySum = 0.0;
    double lateSum = 0.0;
    double lateCount = 0.0;
    EventTracker earlyTracker, lateTracker;

    // The fitting context on each side of a span of L samples: 192, and at 176.4/192 kHz for a long
    // span four times that, so the model sees as much time about it as at 48 kHz.
    static constexpr int wideContext = 4 * 192;
    static constexpr int longSpanAtRate4 = 48;
    int contextFor (int L) const noexcept { return rate == 4 && L > longSpanAtRate4 ? wideContext : 192; }
    int contextNow = 192; // the context of the stretch segmentBuffer and otherClicks hold

    // Marks in otherClicks the samples of the stretch around [start, end] (contextNow on each side) that
    // belong to other clicks no repair has touched yet (the early path's marks, and ahead of the
    // span any difference already over the limit), leaving out those of this span itself; returns
    // their count.
    int markOtherClicks (int64_t start, int64_t end) noexcept;
    // interpolateSpan's form for a stretch with other clicks in it (segmentBuffer and otherClicks
    // filled for a span of L samples).
    void interpolateAmongClicks (int L, double* out) noexcept;

    // Repair workspace: the stretch around a span, the band factor, the right-hand side and the
    // three candidate replacements. With other clicks in the stretch they join the span's
    // unknowns (up to contextNow - 24 on each side), so no model is fitted over, nor any interpolation drawn
    // towards, a click that is still there.
    static constexpr int stretchSize = 2 * wideContext + maxRepair;
    static constexpr int maxUnknowns = maxRepair + 2 * (wideContext - 24);
    std::array<double, stretchSize> segmentBuffer {};
    std::array<uint8_t, stretchSize> otherClicks {};
    std::array<uint8_t, stretchSize> unknownFlags {};
    std::array<double, stretchSize> knownSamples {}; // the stretch with its unknowns at zero
    std::array<int, maxUnknowns> unknownPositions {}; // of the unknowns solved with the span
    std::array<int, maxUnknowns> stretchUnknowns {};  // of every unknown in the stretch
    std::array<double, maxUnknowns * (24 + 1)> systemMatrix {}; // the band factor, (order + 1) per row
    std::array<double, maxUnknowns> systemVector {};
    std::array<double, maxRepair> modelResult {}, extendedResult {}, lineResult {};
};
} // namespace rusbane::dsp
