// The engine's outer face: construction, prepare, reset and the per-sample path (delay line,
// gain-ring decision, smoothed gain, room tone, monitor, crossfade and chart columns).
#include "effects/elkmoor/dsp/BreathEngine.h"

#include <algorithm>
#include <cmath>

namespace elkmoor::dsp
{
namespace
{
// Must not be zero, because xorshift maps zero to itself and the noise would stay stuck at one
// value.
constexpr uint32_t noiseSeed = 20261118u;
constexpr double roomToneLevel = 1.0e-4; // -80 dBFS peak at full reduction
constexpr double crossfadeSeconds = 0.01;
constexpr double monitorFadeMs = 10.0;
// A reduction setting of -80 dB falls at or below this and becomes a gain of exactly 0 instead of
// 0.0001.
constexpr double fullReductionDb = -79.999999;
constexpr double minFadeMs = 0.1;
constexpr double settledGain = 1.0e-12;

inline uint32_t xorshift (uint32_t s) noexcept
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
} // namespace

BreathEngine::BreathEngine (const ScoreWeights& w) : weights (w)
{
    clearCharts();
}

// Sizes the buffers and has to run before process, which uses the kernel and these buffers without
// checking them. It allocates, so it does not belong in the audio callback.
void BreathEngine::prepare (double rate, int blockSize, double latencySeconds)
{
    sampleRate = rate;
    maxBlock = std::max (1, blockSize);
    latencySamples = (int) std::lround (rate * latencySeconds);
    samplesPerColumn = std::max (1, (int) std::lround (rate * 5.0 / chartColumns));

    kernel = kernelForRate ((int) std::lround (rate));
    rateRatio = analysisRate / rate;

    delayLine.assign ((size_t) latencySamples + 2, 0.0f);
    monitorFade.prepare (rate, monitorFadeMs);

    // convertBlock writes a whole block before reading the taps of its earliest conversion, so the
    // ring holds a filter's reach plus one block. The history is twice that long because each
    // sample is stored twice, which lets the taps run backwards from the newest sample without
    // wrapping.
    historyReach = kernel->isIdentity() ? 16 : std::max (16, 2 * kernel->halfLength / kernel->up + 8);
    historyRing = historyReach + maxBlock;
    history.assign (2 * (size_t) historyRing, 0.0);
    // The most conversions one block can complete, with room for rounding. With up/down at
    // 147/160, a block of 512 gives 470 + 2 = 472. The 64-bit product keeps large blocks from
    // overflowing.
    const auto mostPerBlock = (size_t) ((int64_t) maxBlock * kernel->up / kernel->down + 2);
    pendingValue.assign (mostPerBlock, 0.0);
    pendingAfter.assign (mostPerBlock, 0);
    analysisRing.assign (ringSize, 0.0);
    for (auto* series : { &aperiodicity, &energyDb, &level20Db, &level10Db, &flatnessDb, &voiced, &lowVoiced, &levelSlope,
                          &relativeEnergyDb, &frameScore, &smoothedScore, &upperPower, &upperConcentration, &floorDb, &floorSwing })
        series->assign (ringSize, 0.0);
    bandDb.assign (ringSize, {});
    floorStep.assign (ringSize, 0);
    features.assign (ringSize, {});
    swellLevelDb.assign (ringSize, 0.0);
    swellLevelOf.assign (ringSize, -1);
    spectrumBlocks.assign (64, {});
    fft1024.prepare (1024);
    fft2048.prepare (2048);
    spectrum.assign (1024, {});
    corrLong.assign (2048, {});
    corrShort.assign (2048, {});
    scratch.assign (1024, 0.0);
    // The pitch windows start at sample 256 and the transform reads 2048 from there. analyseFrame
    // rewrites only the first 1319, so the zeros beyond must never be overwritten.
    frameSamples.assign (256 + 2048, 0.0); // 870 + 448 + 1 samples, then zeros for the long window
    shortPadded.assign (2048, 0.0);
    // Three arrays laid end to end, each indexed by lag 0 to 551: difference, cumulative sum and
    // ratio.
    lagWork.assign (3 * 552, 0.0);

    window.resize (1024);
    for (size_t i = 0; i < window.size(); ++i)
        window[i] = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / 1023.0);

    // Bands spaced evenly in log frequency from 150 Hz to 16 kHz; each edge is the first bin at or
    // above it.
    const auto firstBinAtOrAbove = [] (double hz) { return (int) std::ceil (hz * 1024.0 / analysisRate - 1e-9); };
    // Each band's upper edge is the next one's lower edge and the end bin is exclusive, so no bin
    // is skipped or counted twice. Band 0 runs from 150 to about 221 Hz, or 3.48 to 5.14 in bins,
    // and so holds bins 4 and 5.
    for (int b = 0; b < bandCount; ++b)
    {
        const double lo = 150.0 * std::pow (16000.0 / 150.0, b / 12.0);
        const double hi = b == bandCount - 1 ? 16000.0 : 150.0 * std::pow (16000.0 / 150.0, (b + 1) / 12.0);
        bandStart[(size_t) b] = firstBinAtOrAbove (lo);
        bandEnd[(size_t) b] = firstBinAtOrAbove (hi);
    }
    flatStart = firstBinAtOrAbove (300.0);
    flatEnd = firstBinAtOrAbove (12000.0);

    segments.assign (queueSize, Segment {});
    events.assign (queueSize, BreathEvent {});
    gainRing.assign (ringSize, GainSlot {});

    // Comes last because the starting positions are computed from the kernel and the ring length
    // set above.
    reset();
}

void BreathEngine::clearCharts() noexcept
{
    for (int i = 0; i < chartColumns; ++i)
    {
        chartScore[(size_t) i].store (-1.0f, std::memory_order_relaxed);
        chartLevel[(size_t) i].store (-200.0f, std::memory_order_relaxed);
        chartMinGain[(size_t) i].store (1.0f, std::memory_order_relaxed);
        chartRemoving[(size_t) i].store (false, std::memory_order_relaxed);
    }
    // Stored last with release order, so a reader that acquires this zero also sees the cleared
    // columns.
    chartCount.store (0, std::memory_order_release);
}

// Returns to the start of a stream without allocating. Settings and buffer sizes are kept.
void BreathEngine::reset() noexcept
{
    std::fill (delayLine.begin(), delayLine.end(), 0.0f);
    delayAt = 0;
    std::fill (history.begin(), history.end(), 0.0);
    std::fill (analysisRing.begin(), analysisRing.end(), 0.0);
    // Every ring of measurements and decisions goes back to its just-prepared state too, so no
    // reader can meet a value from before the stop.
    for (auto* series : { &aperiodicity, &energyDb, &level20Db, &level10Db, &flatnessDb, &voiced, &lowVoiced, &levelSlope,
                          &relativeEnergyDb, &frameScore, &smoothedScore, &upperPower, &upperConcentration, &floorDb, &floorSwing,
                          &pendingValue, &scratch, &frameSamples, &shortPadded, &lagWork })
        std::fill (series->begin(), series->end(), 0.0);
    std::fill (pendingAfter.begin(), pendingAfter.end(), 0);
    std::fill (bandDb.begin(), bandDb.end(), std::array<double, bandCount> {});
    std::fill (features.begin(), features.end(), std::array<double, featureCount> {});
    std::fill (floorStep.begin(), floorStep.end(), 0);
    std::fill (swellLevelOf.begin(), swellLevelOf.end(), -1);
    std::fill (spectrum.begin(), spectrum.end(), std::complex<double> {});
    std::fill (corrLong.begin(), corrLong.end(), std::complex<double> {});
    std::fill (corrShort.begin(), corrShort.end(), std::complex<double> {});
    std::fill (segments.begin(), segments.end(), Segment {});
    std::fill (events.begin(), events.end(), BreathEvent {});

    inputCount = analysisCount = framesAnalysed = 0;
    // Starting half a kernel in lines converted sample 0 up with input sample 0, which process
    // relies on when it turns an input position into a frame. The null checks let reset run before
    // prepare.
    nextNewest = kernel != nullptr ? kernel->halfLength / kernel->up : 0;
    nextPhase = kernel != nullptr ? kernel->halfLength % kernel->up : 0;
    nextNewestAt = historyRing > 0 ? (int) (nextNewest % historyRing) : 0;
    pendingCount = 0;
    slopeCount = relativeCount = scoredCount = smoothedCount = 0;
    floorHistogram.fill (0);
    floorConcentration.fill (0);
    floorCount = floorMeasured = floorSilent = 0;
    segmentCount = segmentsConsumed = 0;
    eventCount = eventsFinalised = eventsGained = 0;
    openEvent = false;
    gainCursor = -1;
    gainFrontier = decidedFrontier = decidedLimit = 0;
    tail = BreathEvent {};
    tailOf = -1;
    cutSpeechEnd = -1;
    tailMemo = {};
    afterVoicedMemo = {};
    fallMemo = {};
    aperiodicMemo = {};
    peakMemo = {};
    blockPeakOf.fill (-1);
    std::fill (gainRing.begin(), gainRing.end(), GainSlot {});

    gain = 1.0;
    noiseState = noiseSeed;
    // The mix and the monitor fade start on their targets, so a fresh stream does not open with a
    // crossfade.
    mix = settings.active ? 1.0 : 0.0;
    monitorFade.setTarget (settings.monitor);
    monitorFade.snap();
    shownScore = -1.0f;
    shownLevel = 0.0f;
    shownPresent = false;
    columnSamples = 0;
    columnRemoving = false;
    columnMinGain = 1.0f;
    clearCharts();
}

// Fills the next column of the ring and only then raises the count with release order, so a reader
// that acquires the count finds that column complete. The count itself keeps growing; only the
// index wraps.
void BreathEngine::publishColumn() noexcept
{
    const int64_t count = chartCount.load (std::memory_order_relaxed);
    const auto j = (size_t) (count % chartColumns);
    const bool shown = shownPresent && shownScore >= 0.0f;
    chartScore[j].store (shown ? shownScore : -1.0f, std::memory_order_relaxed);
    chartLevel[j].store (shown ? shownLevel : -200.0f, std::memory_order_relaxed);
    chartMinGain[j].store (columnMinGain, std::memory_order_relaxed);
    chartRemoving[j].store (columnRemoving, std::memory_order_relaxed);
    chartCount.store (count + 1, std::memory_order_release);
    columnSamples = 0;
    columnRemoving = false;
    columnMinGain = 1.0f;
}

void BreathEngine::process (float* samples, int count) noexcept
{
    if (count > maxBlock) // the conversion's buffers hold one block
    {
        for (int done = 0; done < count; done += maxBlock)
            process (samples + done, std::min (maxBlock, count - done));
        return;
    }

    const double r = settings.reduction <= fullReductionDb ? 0.0 : std::pow (10.0, settings.reduction / 20.0);
    // The fade times are time constants: after one of them about 63% of the way is covered. 10 ms
    // at 48000 Hz is 480 samples, giving exp(-1/480), about 0.9979.
    const double aDown = std::exp (-1.0 / (std::max (settings.fadeOut, minFadeMs) * 0.001 * sampleRate));
    const double aUp = std::exp (-1.0 / (std::max (settings.fadeIn, minFadeMs) * 0.001 * sampleRate));
    const double target = settings.active ? 1.0 : 0.0;
    const double step = 1.0 / (sampleRate * crossfadeSeconds);
    const int delayLength = latencySamples + 2;
    const bool converting = ! kernel->isIdentity();
    monitorFade.setTarget (settings.monitor);
    // Must run before the loop, since it takes inputCount as the index of the block's first
    // sample.
    if (converting)
        convertBlock (samples, count);
    int pushed = 0;

    for (int i = 0; i < count; ++i)
    {
        // Non-finite input would poison the medians and percentiles: it enters as silence.
        const float x = std::isfinite (samples[i]) ? samples[i] : 0.0f;
        const int64_t n = inputCount;
        // The line is latency + 2 long: sample n goes to n mod length, and n - latency is read
        // two places on.
        delayLine[(size_t) delayAt] = x;
        // With a latency of 3 the length is 5, and (n + 2) mod 5 is the slot of n - 3. With a
        // latency of 0 this is the slot just written, so the write has to come before the read.
        const int readAt = delayAt + 2 < delayLength ? delayAt + 2 : delayAt + 2 - delayLength;
        if (++delayAt == delayLength)
            delayAt = 0;
        if (! converting)
            pushAnalysisSample ((double) x);
        // Each converted value waits for the newest input sample it was built from, so frames are
        // analysed at the same sample whatever the block size.
        for (; pushed < pendingCount && pendingAfter[(size_t) pushed] <= n; ++pushed)
            pushAnalysisSample (pendingValue[(size_t) pushed]);
        ++inputCount;

        // Input index of the sample now leaving the delay line. It is negative for the first
        // latencySamples samples, which come out as silence.
        const int64_t m = n - latencySamples;
        float d = 0.0f;
        bool removing = false;
        if (m >= 0)
        {
            d = delayLine[(size_t) readAt];
            // At 48000 Hz, m = 48000 is analysis sample 44100, which lies in frame 344 with a hop
            // of 128. The analysis above has already run ahead of this frame by the latency.
            removing = decideFrame ((int64_t) ((double) m * rateRatio) / hop);
        }

        const double toward = removing ? r : 1.0;
        gain = toward + (gain - toward) * (removing ? aDown : aUp);
        // Within -240 dB of its target the gain settles on it, so it never decays into denormals.
        if (std::abs (gain - toward) < settledGain)
            gain = toward;

        columnRemoving = columnRemoving || removing;
        columnMinGain = std::min (columnMinGain, (float) gain);
        if (++columnSamples >= samplesPerColumn)
            publishColumn();

        float y = (float) (d * gain);
        if (settings.roomTone)
        {
            const uint32_t s1 = xorshift (noiseState);
            // Two uniform values in -1 to 1 are summed and halved, giving triangular noise. Its
            // level follows 1 - gain, so it fills in only as the sound is taken away.
            const uint32_t s2 = xorshift (s1);
            noiseState = s2;
            const double u1 = 2.0 * s1 * 0x1p-32 - 1.0;
            const double u2 = 2.0 * s2 * 0x1p-32 - 1.0;
            y += (float) ((u1 + u2) * (1.0 - gain) * roomToneLevel * 0.5);
        }

        // The clamp lands exactly on the target, which ends the fade. Analysis and gain keep
        // running while inactive, so switching back on meets current decisions.
        if (mix != target)
            mix = target > mix ? std::min (target, mix + step) : std::max (target, mix - step);

        // The monitor switch slides between the result and the part taken away (d - y).
        const double heard = monitorFade.next();
        // With d = 0.8 and y = 0.2 the full switch gives 0.6, and halfway gives 0.2 + 0.4 * 0.5 =
        // 0.4.
        if (heard >= 1.0)
            y = d - y;
        else if (heard > 0.0)
            y = (float) ((double) y + ((double) d - 2.0 * (double) y) * heard);

        // The end cases skip the blend, so the inactive output is exactly the delayed input and
        // keeps the same latency as the processed one.
        if (mix >= 1.0)
            samples[i] = y;
        else if (mix <= 0.0)
            samples[i] = d;
        else
            samples[i] = (float) ((y - d) * mix + d);
    }
}
} // namespace elkmoor::dsp
