#include "effects/rusbane/dsp/ClickDetector.h"

#include <algorithm>
#include <cmath>

namespace rusbane::dsp
{
namespace
{
// Early window: the 1001 newest positions, n - 1000 .. n. Late window: the flagged positions among
// n - 2498 .. n - 398 (2101).
constexpr int64_t earlySpan = 1001;
constexpr int64_t lateLead = 398;
constexpr int64_t lateTrail = 2498;
constexpr double lateSpan = double (lateTrail - lateLead + 1);
constexpr double earlyNoiseCount = double (earlySpan - 9);
constexpr double noiseFloor = 1e-30;
constexpr int longRun = 64; // exceedance runs past max(gap, 64) are not clicks
} // namespace

void ClickDetector::init() noexcept
{
    // The sample rings, flags, sums and trackers are reset's.
    segmentBuffer.fill (0.0);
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
    lateCount = lateSpan;
    earlyTracker.clear();
    lateTracker.clear();
}

void ClickDetector::recomputeSums() noexcept
{
    const int64_t n = position;
    earlySum = 0.0;
    for (int64_t p = n - earlySpan + 1; p <= n; ++p)
        earlySum += energy (p);
    lateSum = 0.0;
    lateCount = 0.0;
    for (int64_t p = n - lateTrail; p <= n - lateLead; ++p)
        if (noiseFlags[slot (p)] != 0)
        {
            lateSum += energy (p);
            lateCount += 1.0;
        }
}

ClickDetector::Output ClickDetector::processSample (float x) noexcept
{
    // A NaN or infinity would poison the running sums for 4096 samples and spread through the
    // model into every repair near it.
    if (! std::isfinite (x))
        x = 0.0f;

    const int64_t n = position;
    const size_t s = slot (n);
    inputRing[s] = x;
    workRing[s] = (double) x;
    repairedFlags[s] = 0;

    const double a = (double) x - 2.0 * (double) inputRing[slot (n - 1)] + (double) inputRing[slot (n - 2)];
    diffRing[s] = a;
    energyRing[s] = a * a;
    noiseFlags[s] = 1;

    earlySum += energyRing[s] - energy (n - earlySpan);

    {
        const int64_t p = n - lateLead;
        const int64_t q = n - lateTrail - 1;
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
            for (int64_t p = c - 4; p <= c + 4; ++p)
                local += energy (p);
            const double noise = std::max ((earlySum - local) / earlyNoiseCount, noiseFloor);
            stat = std::abs (diffRing[slot (c)]) / std::sqrt (noise);
        }
        earlyStatRing[slot (c)] = stat;
        track (Path::early, c, stat > detectionFactor);
    }

    {
        const int64_t c = n - lateDelay;
        double stat = 0.0;
        if (enabled)
        {
            double localSum = 0.0, localCount = 0.0;
            for (int64_t p = c - 4; p <= c + 4; ++p)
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
    if (exceeds)
    {
        if (t.active && c - t.last > mergeGap)
            closeEvent (path);
        if (! t.active)
        {
            t.active = true;
            t.longEvent = false;
            t.first = c;
        }
        t.last = c;
        if (! t.longEvent && c - t.first >= 2 && c - t.first - 1 > std::max (mergeGap, longRun))
        {
            queueRepair (path, t.first, t.first, 0);
            t.longEvent = true;
        }
    }
    else if (t.active && c - t.last >= std::max (mergeGap, 4))
    {
        closeEvent (path);
    }

    if (t.pending)
    {
        const int64_t limit = t.active ? (t.longEvent ? t.last - 1 : t.first - 6) : c - 5;
        if (limit > t.pendingEnd + mergeDistance)
        {
            t.pending = false;
            if (path == Path::late)
                repair (t.pendingStart, t.pendingEnd, t.pendingKind == 2);
        }
    }
}

void ClickDetector::closeEvent (Path path) noexcept
{
    auto& t = path == Path::early ? earlyTracker : lateTracker;
    t.active = false;
    const int64_t d = t.last - t.first >= 2 ? t.first : t.first - 1;
    const int64_t len = std::max<int64_t> (t.last - d - 1, 1);

    if (! t.longEvent && len > std::max (mergeGap, longRun))
        queueRepair (path, t.first, t.first, 0);

    if (t.longEvent || len > std::max (mergeGap, longRun))
    {
        queueRepair (path, t.last - 1, t.last - 1, 0);
        t.longEvent = true;
        return;
    }

    // Widen over the neighbours that are at least a third of the way to the limit.
    const auto& stat = path == Path::early ? earlyStatRing : lateStatRing;
    const double w = 0.35 * detectionFactor;
    int64_t s = t.first;
    for (int i = 0; i < 4 && stat[slot (s - 1)] > w; ++i)
        --s;
    int64_t e = t.last;
    for (int i = 0; i < 4 && stat[slot (e + 1)] > w; ++i)
        ++e;
    const int64_t start = std::min (s, d) - 1;
    const int64_t end = std::max ({ d, t.last - 2, e - 2 }) + 1;
    queueRepair (path, start, end, len <= mergeGap ? 2 : 1);
}

void ClickDetector::markNoise (int64_t from, int64_t to) noexcept
{
    for (int64_t p = from; p <= to; ++p)
        noiseFlags[slot (p)] = 0;
}

void ClickDetector::queueRepair (Path path, int64_t start, int64_t end, int kind) noexcept
{
    auto& t = path == Path::early ? earlyTracker : lateTracker;
    if (t.pending && start <= t.pendingEnd + mergeDistance)
    {
        const int64_t m = std::max (t.pendingEnd, end);
        if (m - t.pendingStart + 1 <= maxSpan)
        {
            t.pendingEnd = m;
            t.pendingKind = std::max (t.pendingKind, kind);
            if (path == Path::early)
                markNoise (t.pendingStart - 2, m + 4);
            return;
        }
    }
    // An unmergeable span releases the queued one (the late path repairs it now) and takes its
    // place as it is.
    if (t.pending)
    {
        if (path == Path::late)
            repair (t.pendingStart, t.pendingEnd, t.pendingKind == 2);
        t.pendingStart = start;
        t.pendingEnd = end;
        t.pendingKind = kind;
        return;
    }
    t.pending = true;
    t.pendingStart = start;
    t.pendingEnd = end;
    t.pendingKind = kind;
    if (path == Path::early)
        markNoise (start - 2, end + 4);
}
} // namespace rusbane::dsp
