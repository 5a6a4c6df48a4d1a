#pragma once

#include "RateConfig.h"
#include "StageFft.h"

#include <algorithm>
#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel::dsp
{
/** One detect-and-repair stage of the crackle remover; a channel runs three in series.

    Detection: the input is split by centred linear-phase FIR kernels (overlap-save FFT, two real
    kernels per complex pass) into a primary band and four detection bands. The primary band is
    whitened by an order-24 predictor re-estimated per block; its error divided by a robust running
    level is the detection statistic. Each band marks where it exceeds its own robust level, and
    runs of detections are grouped into events of at most 64 x m positions (m: the rate multiplier).

    Repair: a queued event is confirmed by the high band, interpolated by least squares on an
    order-16 autoregressive model fitted around it (above 60 kHz only over the samples in it that
    break that model), and the difference is removed only in the bands that marked it. The repair is kept as a correction ring subtracted when samples leave, and is
    rejected when it would exceed the local peak of the channel's input by more than 0.5 dB.

    Positions count from 0 at reset; every step consumes what the previous one produced, so the
    result does not depend on how the input is pushed. prepare allocates; everything else is
    real-time safe. */
class RepairStage
{
public:
    RepairStage();
    ~RepairStage();

    void prepare (const RateConfig& config);
    void reset() noexcept;

    /** The channel input (ring and index mask) and the channel position of stage position 0, used
        by the plausibility check. */
    void setReference (const float* ring, int64_t ringMask, int64_t offset) noexcept;

    void push (const float* samples, int count) noexcept;
    void pushOne (float sample) noexcept { input[(size_t) (inputCount++ & mask)] = sample; }

    /** Runs every step the arrived input allows. In a short host call (shortCall) the filter hops
        wait while holdHop is set (the later steps run on what is already filtered), and above
        60 kHz a completed block's residual is written at most half a block per call. */
    void advance (double detectionLevel, double confirmationFactor, bool shortCall = false, bool holdHop = false) noexcept;
    /** Whether the input of the next filter hop has all arrived (with `more` further samples). */
    bool hopDue (int64_t more = 0) const noexcept { return inputCount + more >= filteredEnd + config.fftHop + h; }
    /** The samples emitSafe would hand on now (at most). */
    int64_t releasable() noexcept { return updateSafeEnd() - emitted; }

    /** Hands every sample that no open run, pending or queued event can still change, in order;
        at most maxCount of them per call. */
    template <typename Sink>
    void emitSafe (Sink&& sink, int64_t maxCount = INT64_MAX) noexcept
    {
        const int64_t safe = updateSafeEnd();
        const int64_t end = safe - emitted > maxCount ? emitted + maxCount : safe;
        for (int64_t n = emitted; n < end; ++n)
        {
            const auto i = (size_t) (n & mask);
            const float out = input[i] - (float) correction[i];
            correction[i] = 0.0;
            sink (out);
        }
        emitted = std::max (emitted, end);
    }

    // Read-only views for tests and the channel's bookkeeping.
    const RateConfig& getConfig() const noexcept { return config; }
    int64_t getRingSize() const noexcept { return ringSize; }
    int64_t getInputCount() const noexcept { return inputCount; }
    int64_t getFilteredEnd() const noexcept { return filteredEnd; }
    int64_t getStatisticEnd() const noexcept { return statisticEnd; }
    int64_t getEmitted() const noexcept { return emitted; }
    float primaryAt (int64_t p) const noexcept { return primaryBand[(size_t) (p & mask)]; }
    float bandAt (int band, int64_t p) const noexcept { return bands[band][(size_t) (p & mask)]; }
    int64_t getResidualReady() const noexcept { return residualReady; }
    float residualAt (int64_t p) const noexcept { return residual[(size_t) (p & mask)]; }
    float statisticAt (int64_t p) const noexcept { return statistic[(size_t) (p & mask)]; }
    uint8_t detectionAt (int64_t p) const noexcept { return detections[(size_t) (p & mask)]; }
    uint8_t bandBitsAt (int64_t p) const noexcept { return bandBits[(size_t) (p & mask)]; }

    struct Event
    {
        int64_t start = 0, end = 0;
        int64_t queuedAt = 0; // the stage's input count when it was queued
    };
    static constexpr int kQueueSize = 4096;
    int64_t queuedEvents() const noexcept { return queueWrite - queueRead; }
    int64_t repairedEvents() const noexcept { return repairedCount; }

    // The steps of advance, public so tests can drive detection with prepared data.
    void filterBands() noexcept;
    /** Fits each completed predictor block's whitening filter; writes at most residualBudget
        positions of residual (the rest follow in later calls). */
    void whitenPrimaryBand (int64_t residualBudget = INT64_MAX) noexcept;
    void updateStatistic (double detectionLevel) noexcept;
    void updateBandBits (double confirmationFactor) noexcept;
    void groupEvents() noexcept;
    /** Repairs the queued events whose context has arrived, in order; past `budget` of them only
        those queued (or ready) repairSpread or more input samples ago. */
    void repairEvents (int64_t budget = INT64_MAX) noexcept;

    /** Test hooks: write detections, statistics or band bits directly. */
    void setDetectionForTest (int64_t p, uint8_t d, float s) noexcept
    {
        detections[(size_t) (p & mask)] = d;
        statistic[(size_t) (p & mask)] = s;
    }
    void setBandBitsForTest (int64_t p, uint8_t bits) noexcept { bandBits[(size_t) (p & mask)] = bits; }
    void setStatisticEndForTest (int64_t end) noexcept { statisticEnd = end; }
    void setBandEndForTest (int64_t end) noexcept { bandEnd = end; }
    bool popEventForTest (Event& e) noexcept;
    bool pendingForTest (Event& e) const noexcept
    {
        e = { pendingStart, pendingEnd };
        return pendingValid;
    }
    void pushEventForTest (int64_t s, int64_t e) noexcept { pushEvent (s, e); }

    bool interpolateGap (int64_t start, int64_t end, float* values) noexcept;
    bool shapeAndCheck (int64_t start, int count, const float* values, const float* kernelRow) noexcept;

private:
    struct Model16
    {
        double r[16 * 16];
        double v[16];
        int equations;
    };

    void closeEvent() noexcept;
    bool solveGap (const float* x, int d, int f, const double* a, float* values) noexcept;
    bool findClickCore (const float* x, int d, int f, int total, const double* a, int& first, int& last) const noexcept;
    void sumLags (int64_t upTo) noexcept;
    void writeResiduals (int64_t upTo) noexcept;
    void pushEvent (int64_t s, int64_t e) noexcept;
    void accumulateSegment (const float* local, int first, int length, Model16& model) const noexcept;
    int64_t updateSafeEnd() noexcept;
    float referenceAt (int64_t p) const noexcept;
    /** The stage input at p, less the corrections already held there when fromCorrected is set. */
    double repairInputAt (int64_t p) const noexcept
    {
        const auto i = (size_t) (p & mask);
        return fromCorrected ? (double) input[i] - correction[i] : (double) input[i];
    }

    RateConfig config;
    int64_t ringSize = 0, mask = 0;
    int h = 0;

    std::vector<float> input, primaryBand, residual, statistic;
    std::vector<float> bands[4];
    std::vector<uint8_t> bandBits, detections;
    std::vector<double> correction;

    std::unique_ptr<StageFft> fft;
    using Complex = std::complex<float>;
    std::vector<Complex> fftInput, fftSpectrum, fftProduct, fftOutput;
    std::vector<Complex> pairSpectra[3];

    std::vector<double> predictorWindow;
    // The next predictor block's 25 lag sums, four lanes each (as the block's dot products keep
    // them), summed while its window arrives so the block's own step is short; lagSumsDone counts
    // the products already taken, windowFilled the window samples already copied.
    double lagSums[25 * 4] = {};
    int64_t lagSumsDone = 0, windowFilled = 0;
    // The last fitted block's prediction-error filter and input (its new samples and the order
    // before them); its residual is written up to residualReady.
    double errorFilter[25] = {};
    bool blockFiltered = false;
    std::vector<double> errorWindow;
    int64_t residualReady = 0;
    std::vector<float> repairKernelTable;
    std::vector<float> medianScratch;
    std::vector<double> eventCorrection;
    // |reference| over a repair's reach, and its maximum in each aligned block of 64.
    std::vector<float> peakMagnitude, peakBlocks;
    std::vector<Event> eventQueue;
    std::vector<float> gapValues, gapLocal;
    std::vector<double> gapMatrix, gapRhs;

    int64_t inputCount = 0;
    int64_t filteredEnd = 0, residualEnd = 0, statisticEnd = 0, bandEnd = 0, groupPos = 0;
    int64_t statBlockStart = 0, bandBlockStart = 0;
    bool statReady = false, bandReady = false;
    double statLevel = 0.0;
    double bandLevels[4] = {};
    int32_t statMiddle = 0, bandMiddles[4] = {}; // the last middle values, to start the next search near

    bool eventOpen = false;
    int64_t openStart = 0, openLast = 0, peakPos = 0;
    float peakValue = 0.0f;
    bool pendingValid = false;
    int64_t pendingStart = 0, pendingEnd = 0;
    float pendingPeak = 0.0f; // largest statistic of the pending event's runs
    int64_t queueRead = 0, queueWrite = 0;
    int64_t safeEnd = 0, emitted = 0;
    int64_t repairedCount = 0;
    int64_t inputAtAdvance = 0; // the input count at the last advance
    int64_t waitingSince = 0;   // the input count when the queue's first event last lacked its context

    // Limits that count samples, all m times their base-rate value, so that a click of a given
    // duration is grouped and repaired alike at every rate: the gap that still joins two
    // detections, the padding of a closed run, the positions a long run is cut to, the length
    // merged events may reach, the margin before a pending event is queued, and the repair's
    // interpolation context and plausibility reach.
    int runGap = 3, padBefore = 1, padAfter = 2, runCap = 12, mergeLimit = 64, queueMargin = 6;
    int context = 64, peakReach = 64;
    // Above 60 kHz a click's filtered ringing also raises detections some tens of samples around
    // it, and the events they make must interpolate from the click as already repaired, not from
    // the click itself: the stage then reads its input less the corrections it holds. The base
    // rates read the raw input, as they always have.
    bool fromCorrected = false;
    // Above 60 kHz the filters' pre-ringing also raises a weak run just before a click; repaired on
    // its own it would interpolate from the unrepaired click. A pending event weaker than the run
    // that closes within joinGap positions after it joins that run (0 at the base rates: only
    // touching events merge there).
    int joinGap = 0;
    // A click is broadband, so a band between two marked bands that shows no mark is hidden by the
    // programme there, not free of the click: above 60 kHz it is repaired with its neighbours.
    bool fillMaskHoles = false;
    // Above 60 kHz the interpolation's model is fitted on 128 or 256 known samples a side: their
    // covariances come from 17 lag sums and the shift recursion instead of 136 sums each. The base
    // rates keep the direct sums, so their output stays as it always was.
    bool recursiveCovariance = false;
    // The input samples over which a queued event's repair may be put off (256 x m).
    int64_t repairSpread = 256;
    // Above 60 kHz a programme with a busy top (noise-like material) hides most clicks from the
    // high band at the base rates' confirmation level, while the repair itself tells a click from
    // programme far better there: the event is interpolated only over the samples that break the
    // gap's own model (trimToClick), and an event in which none does is left alone. The high band
    // then only has to show the click at confirmationScale of the base level.
    bool trimToClick = false;
    double confirmationScale = 1.0;
    // Above 60 kHz a completed block's residual (and so its statistic) is written half a block,
    // or eight times the input's pace, per call, so that not all of it lands in the call of the
    // filter hop that completed the block; it is done at most one step later. In short calls the
    // pace is half a block only: a release from the stage before, handed on in one call, would
    // otherwise have the whole block written there.
    bool spreadResidual = false;

    const float* referenceRing = nullptr;
    int64_t referenceMask = 0, referenceOffset = 0;
    static constexpr double plausibilityFactor = 1.0592537251772889; // 10^0.025, +0.5 dB
};
} // namespace ostrel::dsp
