#include "effects/rusbane/dsp/ClickDetector.h"

#include <algorithm>
#include <cmath>

namespace rusbane::dsp
{
namespace
{
// At 44.1/48 kHz the early window is the 1001 newest positions, n - 1000 .. n, and the late window
// the flagged positions among n - 2498 .. n - 398 (2101), whose leading edge trails the early
// candidate by 98 so that the early path's marks of ordinary clicks are in place before a position
// enters it (markNoise keeps the sums right for those that come later, as at the higher rates for
// long runs). The windows keep their lengths in samples at every rate: the fixed latency leaves the
// late window far less time ahead of its candidate above 48 kHz, and a window as long in time as
// at 48 kHz would then look mostly back, into the quiet before every attack, and take its onset
// for a click.
//
// The late candidate trails the output by 250 at 44.1/48 kHz; a span waits at most about 193 x m
// (96 x m of merged span, then an unmergeable run of up to 76 x m and its close), so the higher
// classes keep 200 x m, which leaves the late window as much of the latency ahead of its
// candidate as can be had.
constexpr int64_t earlySpan = 1001;
constexpr int64_t lateWindow = 2101;
constexpr double noiseFloor = 1e-30;
constexpr int longRun = 64;          // exceedance runs past max(gap, 64) are not clicks
constexpr int outputLead = 250;      // late candidate to output position, at 44.1/48 kHz
constexpr int scaledOutputLead = 200; // the same, per rate multiple, at the higher classes
constexpr int earlyMarkLead = 98;    // early candidate to the late window's leading edge

// Above 48 kHz the early noise is also taken as the mean of the window without its loudest
// positions, as many as cover about 1 ms (a tenth of the window at 88.2/96 kHz, a fifth at
// 176.4/192 kHz), scaled so that for Gaussian noise it equals the plain mean (the mean of x^2 over
// |x| below the cut is 0.623 and 0.438 of the variance), and the lower of the two is used: a
// cluster raises only the plain mean, while a tone keeps the trimmed one at or above it. A burst's
// onset ahead of the candidate would lower it too; it is told by its many loud positions (more
// over denseLevel x the trimmed noise than were trimmed), and there the plain mean stands. The
// levels were set on programme with attacks: with a fifth trimmed, 3 x and 4 x still let the
// onsets of hi-hat bursts through as clicks at 176.4/192 kHz; 2 x at 88.2/96 kHz would take
// plain noise for a burst, and a cluster on it would stay hidden.
constexpr double earlyTrimSharePerRate = 0.05;
constexpr double earlyTrimScale[] = { 1.0 / 0.6230, 1.0 / 0.4377 }; // rate multiplier 2, 4
constexpr double denseLevel[] = { 4.0, 2.0 };                       // rate multiplier 2, 4
constexpr double lowestLevel = -60.0; // log2 of the energy of the lowest bin's top
} // namespace

int ClickDetector::levelBin (double e) noexcept
{
    // floor (2 log2 e) from the exponent and whether the mantissa passes 1/sqrt 2.
    if (! (e > 0.0))
        return 0;
    int k = 0;
    const double f = std::frexp (e, &k); // e = f 2^k, f in [0.5, 1)
    const int b = 2 * k - 2 + (f >= 0.70710678118654752 ? 1 : 0) - 2 * (int) lowestLevel + 1;
    return std::clamp (b, 0, levelBins - 1);
}

double ClickDetector::trimmedEarlyNoise() const noexcept
{
    // Energy of the loudest earlyTrimCount positions, the bin at the cut taken in proportion. The
    // scans visit only the bins that hold positions, loudest first.
    double top = 0.0;
    int left = earlyTrimCount;
    for (int word = levelWords - 1; word >= 0 && left > 0; --word)
        for (uint64_t bits = occupiedBins[(size_t) word]; bits != 0 && left > 0;)
        {
            const int high = 63 - __builtin_clzll (bits);
            bits &= ~(uint64_t { 1 } << high);
            const auto b = (size_t) (word * 64 + high);
            const int c = earlyBinCount[b];
            if (c <= left)
            {
                top += earlyBinSum[b];
                left -= c;
            }
            else
            {
                top += earlyBinSum[b] * double (left) / double (c);
                left = 0;
            }
        }
    const double trimmed = earlyTrimScaleNow * std::max (earlySum - top, 0.0) / double (earlySpan - earlyTrimCount);

    // Only sparse loud positions are left out: when more positions stand above the trimmed level
    // than were trimmed, the window holds a burst (the onset of a sustained sound), whose loudest
    // part is no outlier, and the plain mean stands.
    const int cut = levelBin (denseLevel[rate == 4 ? 1 : 0] * trimmed);
    int loud = 0;
    for (int word = levelWords - 1; word >= 0 && loud <= earlyTrimCount; --word)
        for (uint64_t bits = occupiedBins[(size_t) word]; bits != 0 && loud <= earlyTrimCount;)
        {
            const int high = 63 - __builtin_clzll (bits);
            bits &= ~(uint64_t { 1 } << high);
            const int b = word * 64 + high;
            if (b <= cut)
                return trimmed;
            loud += earlyBinCount[(size_t) b];
        }
    return loud > earlyTrimCount ? 0.0 : trimmed;
}

void ClickDetector::countLevel (int b, int change, double e) noexcept
{
    auto& c = earlyBinCount[(size_t) b];
    c += change;
    earlyBinSum[(size_t) b] += change > 0 ? e : -e;
    const uint64_t bit = uint64_t { 1 } << (b & 63);
    if (c > 0)
        occupiedBins[(size_t) (b >> 6)] |= bit;
    else
        occupiedBins[(size_t) (b >> 6)] &= ~bit;
}

void ClickDetector::rebuildLevels() noexcept
{
    earlyBinCount.fill (0);
    occupiedBins.fill (0);
    earlyBinSum.fill (0.0);
    earlySubstituted = 0;
    if (rate == 1)
        return;
    for (int64_t p = position - earlySpan + 1; p <= position; ++p)
    {
        const auto b = (size_t) binRing[slot (p)];
        countLevel ((int) b, 1, energy (p));
        earlySubstituted += substitutedRing[slot (p)];
    }
}

void ClickDetector::setRateMultiplier (int m) noexcept
{
    rate = m >= 4 ? 4 : (m >= 2 ? 2 : 1);
    lag = rate;
    lateDelayNow = latencySamples - (rate == 1 ? outputLead : scaledOutputLead * rate);
    lateLeadNow = earlyDelay + earlyMarkLead;
    lateTrailNow = lateLeadNow + lateWindow - 1;
    localHalf = 4 * rate;
    earlyNoiseCount = double (earlySpan - (2 * localHalf + 1));
    mergeDistanceNow = mergeDistance * rate;
    maxSpanNow = maxSpan * rate;
    maxExtensionNow = maxExtension * rate;
    longRunNow = longRun * rate;
    closeGapNow = 4 * rate;
    holdOpenNow = 6 * rate;
    holdClosedNow = 5 * rate;
    widenStepsNow = 4 * rate;
    marginNow = rate;
    earlyTrimCount = rate == 1 ? 0 : (int) (earlyTrimSharePerRate * rate * double (earlySpan));
    earlyTrimScaleNow = rate == 4 ? earlyTrimScale[1] : earlyTrimScale[0];
}

void ClickDetector::init() noexcept
{
    // The sample rings, flags, sums and trackers are reset's.
    segmentBuffer.fill (0.0);
    otherClicks.fill (0);
    unknownFlags.fill (0);
    knownSamples.fill (0.0);
    unknownPositions.fill (0);
    stretchUnknowns.fill (0);
    systemMatrix.fill (0.0);
    systemVector.fill (0.0);
    modelResult.fill (0.0);
    extendedResult.fill (0.0);
    lineResult.fill (0.0);
    detectionFactor = defaultFactor;
    mergeGap = defaultMergeGap;
    enabled = false;
    reset();
}

void ClickDetector::reset() noexcept
{
    inputRing.fill (0.0f);
    workRing.fill (0.0);
    diffRing.fill (0.0);
    energyRing.fill (0.0);
    lateStatRing.fill (0.0);
    earlyStatRing.fill (0.0);
    noiseFlags.fill (1);
    repairedFlags.fill (0);
    position = 0;
    earlySum = 0.0;
    lateSum = 0.0;
    lateCount = double (lateWindow);
    binRing.fill (0);
    earlyBinCount.fill (0);
    earlyBinSum.fill (0.0);
    earlyBinCount[0] = rate == 1 ? 0 : (int) earlySpan;
    occupiedBins.fill (0);
    occupiedBins[0] = rate == 1 ? 0 : 1;
    substitutedRing.fill (0);
    earlySubstituted = 0;
    earlyTracker.clear();
    lateTracker.clear();
    queuedRepairs = 0;
    queueHead = 0;
    queuedLimit = -1.0;
}

void ClickDetector::recomputeSums() noexcept
{
    const int64_t n = position;
    earlySum = 0.0;
    for (int64_t p = n - earlySpan + 1; p <= n; ++p)
        earlySum += energy (p);
    lateSum = 0.0;
    lateCount = 0.0;
    for (int64_t p = n - lateTrailNow; p <= n - lateLeadNow; ++p)
        if (noiseFlags[slot (p)] != 0)
        {
            lateSum += energy (p);
            lateCount += 1.0;
        }
    rebuildLevels();
}

ClickDetector::Output ClickDetector::processSample (float x) noexcept
{
    // A NaN or infinity would poison the running sums for 4096 samples and spread through the
    // model into every repair near it.
    const bool substituted = ! std::isfinite (x);
    if (substituted)
        x = 0.0f;

    const int64_t n = position;
    const size_t s = slot (n);
    inputRing[s] = x;
    workRing[s] = (double) x;
    repairedFlags[s] = 0;

    const double a = (double) x - 2.0 * (double) inputRing[slot (n - lag)] + (double) inputRing[slot (n - 2 * lag)];
    diffRing[s] = a;
    energyRing[s] = a * a;
    noiseFlags[s] = 1;

    earlySum += energyRing[s] - energy (n - earlySpan);
    if (rate != 1)
    {
        const int gone = binRing[slot (n - earlySpan)];
        countLevel (gone, -1, energy (n - earlySpan));
        const auto b = (uint8_t) levelBin (energyRing[s]);
        binRing[s] = b;
        earlySubstituted += int (substituted) - int (substitutedRing[slot (n - earlySpan)]);
        substitutedRing[s] = substituted ? 1 : 0;
        countLevel (b, 1, energyRing[s]);
    }

    {
        const int64_t p = n - lateLeadNow;
        const int64_t q = n - lateTrailNow - 1;
        const bool fp = noiseFlags[slot (p)] != 0;
        const bool fq = noiseFlags[slot (q)] != 0;
        lateSum += (fp ? energy (p) : 0.0) - (fq ? energy (q) : 0.0);
        lateCount += double (fp) - double (fq);
    }

    if ((n & ringMask) == ringMask)
        recomputeSums();

    {
        const int64_t c = n - earlyDelay;
        double stat = 0.0;
        if (enabled)
        {
            double local = 0.0;
            for (int64_t p = c - localHalf; p <= c + localHalf; ++p)
                local += energy (p);
            double noise = std::max ((earlySum - local) / earlyNoiseCount, noiseFloor);
            // Zeros put in for non-finite input are no clicks of the programme: a window holding
            // any keeps the plain mean, so a stream of them is not repaired sample by sample.
            if (rate != 1 && earlySubstituted == 0)
                if (const double trimmed = trimmedEarlyNoise(); trimmed > 0.0)
                    noise = std::max (std::min (noise, trimmed), noiseFloor);
            stat = std::abs (diffRing[slot (c)]) / std::sqrt (noise);
        }
        earlyStatRing[slot (c)] = stat;
        track (Path::early, c, stat > detectionFactor);
    }

    {
        const int64_t c = n - lateDelayNow;
        double stat = 0.0;
        if (enabled)
        {
            double localSum = 0.0, localCount = 0.0;
            for (int64_t p = c - localHalf; p <= c + localHalf; ++p)
                if (noiseFlags[slot (p)] != 0)
                {
                    localSum += energy (p);
                    localCount += 1.0;
                }
            const double noise = std::max ((lateSum - localSum) / std::max (1.0, lateCount - localCount), noiseFloor);
            stat = std::abs (diffRing[slot (c)]) / std::sqrt (noise);
        }
        lateStatRing[slot (c)] = stat;
        track (Path::late, c, stat > detectionFactor);
    }

    if (queuedRepairs > 0)
        runQueuedRepairs();

    const size_t o = slot (n - latencySamples);
    Output out;
    if (repairedFlags[o] != 0)
    {
        out.output = (float) workRing[o];
        out.removed = (float) ((double) inputRing[o] - workRing[o]);
    }
    else
    {
        out.output = inputRing[o];
        out.removed = 0.0f;
    }
    ++position;
    return out;
}

void ClickDetector::track (Path path, int64_t c, bool exceeds) noexcept
{
    auto& t = path == Path::early ? earlyTracker : lateTracker;
    const int gap = mergeGap * rate;
    if (exceeds)
    {
        if (t.active && c - t.last > gap)
            closeEvent (path);
        if (! t.active)
        {
            t.active = true;
            t.longEvent = false;
            t.first = c;
        }
        t.last = c;
        if (! t.longEvent && c - t.first >= 2 * lag && c - t.first - lag > std::max (gap, longRunNow))
        {
            queueRepair (path, t.first, t.first, 0);
            t.longEvent = true;
        }
    }
    else if (t.active && c - t.last >= std::max (gap, closeGapNow))
    {
        closeEvent (path);
    }

    if (t.pending)
    {
        const int64_t limit = t.active ? (t.longEvent ? t.last - lag : t.first - holdOpenNow) : c - holdClosedNow;
        if (limit > t.pendingEnd + mergeDistanceNow)
        {
            t.pending = false;
            if (path == Path::late)
                releaseRepair (t.pendingStart, t.pendingEnd, t.pendingKind == 2);
        }
    }
}

void ClickDetector::releaseRepair (int64_t start, int64_t end, bool allowExtension) noexcept
{
    if (rate != 4)
    {
        repair (start, end, allowExtension);
        return;
    }
    if (queuedRepairs == repairQueueSize)
    {
        const auto& h = repairQueue[(size_t) queueHead];
        queueHead = (queueHead + 1) % repairQueueSize;
        --queuedRepairs;
        queuedLimit = h.limit;
        repair (h.start, h.end, h.allowExtension);
        queuedLimit = -1.0;
    }
    repairQueue[(size_t) ((queueHead + queuedRepairs) % repairQueueSize)] = { start, end, allowExtension, otherClickLimit() };
    ++queuedRepairs;
}

void ClickDetector::runQueuedRepairs() noexcept
{
    // A queued span's stretch stays in the rings until its first sample reaches the output, and
    // the repairs keep their order, so each still reads the earlier ones' results.
    const int64_t n = position;
    bool turn = ((n + repairTurn * (repairTurnSamples / 2)) % repairTurnSamples) == 0;
    while (queuedRepairs > 0)
    {
        const auto h = repairQueue[(size_t) queueHead];
        const bool due = h.start <= n - latencySamples + repairTurnSamples;
        if (! due && ! turn)
            return;
        turn = turn && due;
        queueHead = (queueHead + 1) % repairQueueSize;
        --queuedRepairs;
        queuedLimit = h.limit;
        repair (h.start, h.end, h.allowExtension);
        queuedLimit = -1.0;
    }
}

void ClickDetector::closeEvent (Path path) noexcept
{
    auto& t = path == Path::early ? earlyTracker : lateTracker;
    t.active = false;
    // A difference at position p spans the samples p - 2 lag .. p.
    const int gap = mergeGap * rate;
    const int64_t d = t.last - t.first >= 2 * lag ? t.first : t.first - lag;
    const int64_t len = std::max<int64_t> (t.last - d - lag, 1);
    const int64_t longLimit = std::max (gap, longRunNow);

    if (! t.longEvent && len > longLimit)
        queueRepair (path, t.first, t.first, 0);

    if (t.longEvent || len > longLimit)
    {
        queueRepair (path, t.last - lag, t.last - lag, 0);
        t.longEvent = true;
        return;
    }

    // Widen over the neighbours that are at least a third of the way to the limit.
    const auto& stat = path == Path::early ? earlyStatRing : lateStatRing;
    const double w = 0.35 * detectionFactor;
    int64_t s = t.first;
    for (int i = 0; i < widenStepsNow && stat[slot (s - 1)] > w; ++i)
        --s;
    int64_t e = t.last;
    for (int i = 0; i < widenStepsNow && stat[slot (e + 1)] > w; ++i)
        ++e;
    const int64_t start = std::min (s, d) - marginNow;
    const int64_t end = std::max ({ d, t.last - 2 * lag, e - 2 * lag }) + marginNow;
    queueRepair (path, start, end, len <= gap ? 2 : 1);
}

void ClickDetector::markNoise (int64_t from, int64_t to) noexcept
{
    // A position already inside the late window leaves it now, so the running sums stay those of
    // the flagged positions (at 44.1/48 kHz every mark comes before its positions enter).
    const int64_t newest = position - lateLeadNow;
    const int64_t oldest = position - lateTrailNow;
    for (int64_t p = from; p <= to; ++p)
    {
        auto& flag = noiseFlags[slot (p)];
        if (flag != 0 && p >= oldest && p <= newest)
        {
            lateSum -= energy (p);
            lateCount -= 1.0;
        }
        flag = 0;
    }
}

void ClickDetector::queueRepair (Path path, int64_t start, int64_t end, int kind) noexcept
{
    auto& t = path == Path::early ? earlyTracker : lateTracker;
    if (t.pending && start <= t.pendingEnd + mergeDistanceNow)
    {
        const int64_t m = std::max (t.pendingEnd, end);
        if (m - t.pendingStart + 1 <= maxSpanNow)
        {
            t.pendingEnd = m;
            t.pendingKind = std::max (t.pendingKind, kind);
            if (path == Path::early)
                markNoise (t.pendingStart - 2 * marginNow, m + 4 * marginNow);
            return;
        }
    }
    // An unmergeable span releases the queued one (the late path repairs it now) and takes its
    // place; on the early path it is marked like any new span, or the second click of a close
    // pair would count as noise and stay hidden from the repair of the first.
    if (t.pending && path == Path::late)
        releaseRepair (t.pendingStart, t.pendingEnd, t.pendingKind == 2);
    t.pending = true;
    t.pendingStart = start;
    t.pendingEnd = end;
    t.pendingKind = kind;
    if (path == Path::early)
        markNoise (start - 2 * marginNow, end + 4 * marginNow);
}
} // namespace rusbane::dsp
