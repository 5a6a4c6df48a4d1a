// The event stage: breathy-flag segments into events, refinement of breathy events (onset, the
// start of voiced speech, release), regions with calibrated scores and levels in the gain ring,
// and the per-frame decision of the sample path. Audio thread; preallocated rings only.
//
// Every step that needs frames not analysed yet stops and is retried after the next frame. The
// searches of the gain stage keep their position (and a region head, once classified, its
// result), so a long quiet stretch costs a bounded amount per frame and never re-reads frames the
// rings have since overwritten.
#include "effects/elkmoor/dsp/BreathEngine.h"
#include "effects/elkmoor/dsp/RegionScore.h"

#include <algorithm>
#include <cmath>

namespace elkmoor::dsp
{
namespace
{
constexpr int64_t shortestSegment = 12;
constexpr int64_t longestNeighbour = 100;
constexpr int64_t regionFrames = 130;
constexpr double soundLevelDb = -65.0;
constexpr double frameSeconds = 128.0 / 44100.0;
constexpr double shortRegionSeconds = 0.15;
constexpr float scoreCap = 40.0f;
constexpr double frameAboveRegionDb = 12.0;
constexpr double breathyFrameScore = 40.0; // a frame's score from which it counts as breathy
constexpr double riseAboveRegionDb = 20.0; // a new sound, far above what a breath swells by
constexpr double phraseConsonantSeconds = 0.35; // under a region head (130 frames), whose end is no boundary
constexpr int64_t followingFrames = 34; // what the rules on a region's neighbours read after it
constexpr int64_t flankFrames = 25;      // about 70 ms: a consonant's closure or a gap between words
constexpr double speechLevelDb = -50.0;   // speech, not the room

bool isShort (int64_t frames) noexcept { return (double) frames * frameSeconds < shortRegionSeconds; }
constexpr int64_t longestBreathFrames = 345; // one second
constexpr int64_t shortRegionFrames = 52; // the fewest frames that are not a short region
// Voiced speech beside a region: a run of this many voiced frames (about 15 ms) that ends or
// begins within adjoinGapFrames (about 12 ms) of the region's edge.
constexpr int64_t adjoinRunFrames = 5;
constexpr int64_t adjoinGapFrames = 4;
constexpr double besideSpeechDb = 6.0; // a region this close under the speech beside it is part of the word
constexpr int64_t closureFrames = 25; // about 70 ms: the silent closure of a final stop before its release
constexpr int64_t wordTailFrames = 70; // about 0.2 s: the unvoiced end of a word (/sts/, /fts/) after its vowel
constexpr double closureBelowDb = 10.0; // a closure is this far under the release that follows it
constexpr int64_t vowelFrames = 20; // the end of a vowel a word's consonants are measured against (about 60 ms)
constexpr double consonantUnderVowelDb = 12.0; // a word's consonants lie no further under its vowel
constexpr int64_t consonantReachFrames = 100; // about 0.3 s: the longest unvoiced end of a word (/ksts/)
// The voiced speech a region is weighed against: the loudest run of voiced frames within about
// 2.9 s before a frame and within 0.87 s after it (what the one second's look-ahead holds).
constexpr int64_t speechBeforeFrames = 1000;
constexpr int64_t speechAfterFrames = 300;
constexpr int speechRunFrames = 3;
constexpr double breathUnderSpeechDb = 12.0; // a breath lies at least this far under the voiced speech around it
// Right after voiced speech, a frame is lowered only where its smoothed score says breath this
// clearly (a breathy frame needs 40): a word's last consonant scores as breath only faintly.
constexpr double clearBreathScore = 50.0;
// A word's tail after its vowel: a release burst reaches its peak within about 30 ms (its 20 ms
// level included); a breath swells by more than this after its onset.
constexpr int64_t releaseRiseFrames = 10;
constexpr double swellDb = 6.0;
// Aperiodic speech. A breath is one swell (a rise, a plateau, a fall) of at most a second; a run of
// whispered or breathy syllables rises and falls several times a second. The level contour is the
// 10 ms level in power averaged over 11 frames (about 32 ms), which keeps a syllable rate of 3-8 Hz
// and smooths the frame-to-frame flicker of noise.
constexpr int64_t syllableReachFrames = longestBreathFrames; // looked at on either side of a frame
constexpr int64_t syllableSmoothingFrames = 5;               // either side of a frame
constexpr double syllableDipDb = 6.0;   // a dip that parts two syllables
constexpr int syllableSwells = 3;        // more swells than a breath beside a syllable makes
constexpr double roomMarginDb = 12.0;    // sound stands this far above the room's floor
constexpr double whisperUnderSpeechDb = 20.0; // whispered syllables lie no further under their phrase's voiced speech
constexpr int64_t transitionFrames = 35;     // about 0.1 s: a consonant's transition into or out of a vowel
constexpr int64_t spectrumBlockFrames = 12;  // about 35 ms: a phone's steady part
constexpr double soundUnderPeakDb = 20.0;    // frames of a stretch's sound, not its gaps
constexpr double spectrumMoveDb = 12.0;      // RMS over the bands: one phone against another, not a breath's drift
constexpr int64_t wordFrames = 172;          // about 0.5 s: a word of a syllable or two
constexpr int64_t wordGapFrames = 45;        // about 0.13 s: the longest gap between a whispered phrase's words
constexpr double breathyVoiceAperiodicity = 0.7; // a breathy voice's mean, still part periodic; a breath's lies above
constexpr double breathyUnderSpeechDb = 26.0;     // part periodic syllables lie no further under their phrase's voiced speech
constexpr double breathySyllablesAperiodicity = 0.66; // their stretch's mean; the least aperiodic breath measured 0.68
} // namespace

void BreathEngine::addSegmentFrame (int64_t k, bool breathy) noexcept
{
    if (segmentCount == 0)
    {
        segment (segmentCount++) = { k, -1, breathy };
        return;
    }
    auto& last = segment (segmentCount - 1);
    if (last.breathy != breathy)
    {
        last.end = k;
        segment (segmentCount++) = { k, -1, breathy };
    }
    buildEvents();
}

void BreathEngine::pushEvent (int64_t start, int64_t end, bool breathy) noexcept
{
    if (eventCount > 0)
        event (eventCount - 1).followed = true;
    auto& ev = event (eventCount++);
    ev = BreathEvent {};
    ev.start = start;
    ev.end = end;
    ev.breathy = breathy;
}

void BreathEngine::buildEvents() noexcept
{
    while (segmentsConsumed < segmentCount)
    {
        auto& s = segment (segmentsConsumed);
        const bool open = s.end < 0;
        const int64_t e = open ? smoothedCount : s.end;

        if (e - s.start >= shortestSegment)
        {
            const bool lastIsOpenFromHere = eventCount > 0 && event (eventCount - 1).start == s.start && openEvent;
            if (open)
            {
                if (! lastIsOpenFromHere)
                {
                    pushEvent (s.start, e, s.breathy);
                    openEvent = true;
                }
                event (eventCount - 1).end = e;
                return;
            }
            if (lastIsOpenFromHere)
                event (eventCount - 1).end = s.end;
            else
                pushEvent (s.start, s.end, s.breathy);
            openEvent = false;
        }
        else
        {
            if (open || segmentsConsumed + 1 >= segmentCount)
                return;
            const int64_t prevLength = eventCount > 0 ? event (eventCount - 1).end - event (eventCount - 1).start : -1;
            auto& next = segment (segmentsConsumed + 1);
            int64_t nextLength;
            if (next.end >= 0)
                nextLength = next.end - next.start;
            else
            {
                nextLength = smoothedCount - next.start;
                if (nextLength < longestNeighbour)
                    return;
            }
            if (prevLength >= 0 && prevLength >= std::min (nextLength, longestNeighbour))
                event (eventCount - 1).end = s.end;
            else
                next.start = s.start;
        }
        ++segmentsConsumed;
    }
}

void BreathEngine::refineEvents() noexcept
{
    for (int64_t i = eventsFinalised; i < eventCount; ++i)
    {
        auto& ev = event (i);
        if (ev.finalised)
            continue;
        if (! ev.breathy)
        {
            if (! ev.followed)
                break;
            ev.finalised = true;
            continue;
        }
        if (! ev.onsetFound)
        {
            if (ev.start + 26 >= slopeCount)
                break;
            int64_t best = std::max<int64_t> (1, ev.start - 25);
            for (int64_t k = best + 1; k <= ev.start + 25; ++k)
                if (std::abs (levelSlope[(size_t) ring (k)]) > std::abs (levelSlope[(size_t) ring (best)]))
                    best = k;
            ev.onset = best + 3;
            ev.onsetFound = true;
        }
        if (! scanForSpeech (ev))
            break;
        if (ev.cut >= 0)
            ev.releaseEnd = std::max (ev.cut, ev.onset);
        else
        {
            if (! (ev.followed && ev.end + 26 < slopeCount && ev.scanDone))
                break;
            const int64_t p = peakBefore (ev.end);
            ev.releaseEnd = p - ev.onset < 12 ? ev.end : p;
        }
        ev.finalised = true;
    }

    while (eventsFinalised < eventCount && event (eventsFinalised).finalised)
        ++eventsFinalised;
    assignGains();
    markDecided();
}

bool BreathEngine::scanForSpeech (BreathEvent& ev) noexcept
{
    if (ev.scanDone)
        return true;

    if (! ev.medianDone)
    {
        int64_t limit = ev.onset + regionFrames;
        if (ev.followed)
        {
            if (ev.end + 26 >= slopeCount)
                return false;
            limit = std::min (limit, peakBefore (ev.end));
        }
        else if (ev.end - 29 < limit)
            return false;
        if (limit > framesAnalysed)
            return false;
        if (limit <= ev.onset)
        {
            ev.scanDone = true;
            return true;
        }
        const int n = (int) (limit - ev.onset);
        for (int i = 0; i < n; ++i)
            scratch[(size_t) i] = level10Db[(size_t) ring (ev.onset + i)];
        // Only the middle of the order is needed, not the whole of it.
        const auto mid = scratch.begin() + n / 2;
        std::nth_element (scratch.begin(), mid, scratch.begin() + n);
        ev.median = (n % 2) != 0 ? *mid : 0.5 * (*std::max_element (scratch.begin(), mid) + *mid);
        ev.medianDone = true;
        ev.scanCursor = ev.onset + 12;
        ev.runLength = 0;
    }

    const bool endKnown = ev.followed && ev.end + 26 < slopeCount;
    const int64_t limit = endKnown ? peakBefore (ev.end) : ev.end - 29;

    if (ev.voicedStart < 0)
    {
        const int64_t stop = endKnown ? std::min ({ limit, framesAnalysed, slopeCount }) : std::min (slopeCount, framesAnalysed);
        for (int64_t k = ev.scanCursor; k < stop; ++k)
        {
            const int f = ring (k);
            ev.scanCursor = k + 1;
            const bool speech = voiced[(size_t) f] > 0.5 && level10Db[(size_t) f] > ev.median + 6.0;
            if (ev.tailRun)
            {
                ev.tailRun = speech;
                if (! speech)
                    ev.onset = k;
                continue;
            }
            ev.runLength = speech ? ev.runLength + 1 : 0;
            if (ev.runLength >= 6)
            {
                const int64_t rs = k - 5;
                const int64_t lo = std::max (ev.onset + 1, rs - 25);
                int64_t best = lo;
                for (int64_t j = lo + 1; j <= rs; ++j)
                    if (levelSlope[(size_t) ring (j)] > levelSlope[(size_t) ring (best)])
                        best = j;
                // A cut at or before the onset: the run is the phrase the breathy stretch rose
                // in, not one after it; the speech after it is looked for past that phrase.
                if (best - 4 <= ev.onset)
                {
                    ev.tailRun = true;
                    ev.runLength = 0;
                    continue;
                }
                ev.voicedStart = rs;
                ev.voicedAt = k;
                ev.cutCandidate = best - 4;
                break;
            }
        }
        if (ev.voicedStart < 0)
        {
            if (endKnown && ev.scanCursor >= limit)
                ev.scanDone = true;
            return true;
        }
    }

    if (ev.voicedAt < limit)
    {
        ev.cut = ev.cutCandidate;
        ev.scanDone = true;
    }
    else if (endKnown)
        ev.scanDone = true;
    return true;
}

int64_t BreathEngine::peakBefore (int64_t e) const noexcept
{
    int64_t best = -1;
    double bestValue = -1e300;
    for (int64_t k = std::max<int64_t> (1, e - 25); k <= e + 25; ++k)
    {
        const double v = levelSlope[(size_t) ring (k)];
        if (v > bestValue)
        {
            bestValue = v;
            best = k;
        }
    }
    return best - 4;
}

int64_t BreathEngine::provisionalEnd (const BreathEvent& ev) const noexcept
{
    const int64_t a = ev.onsetFound ? ev.onset : ev.start - 22;
    const int64_t r = ev.end - 29;
    if (ev.scanDone)
        return r;
    if (ev.voicedStart >= 0)
        return std::min (r, std::max (a, ev.cutCandidate));
    const int64_t b = (ev.medianDone ? ev.scanCursor - ev.runLength : a + 12) - 25;
    return std::min (r, std::max (a, std::max (a + 1, b) - 4));
}

double BreathEngine::percentile (int n, double p) noexcept
{
    if (n == 1)
        return scratch[0];
    // The two values either side of the rank, without ordering the rest.
    const double x = p / 100.0 * (n - 1);
    const int i = (int) std::floor (x);
    const auto first = scratch.begin(), at = first + i, last = first + n;
    std::nth_element (first, at, last);
    const double lo = *at;
    const double hi = i + 1 < n ? *std::min_element (at + 1, last) : lo;
    return lo + (hi - lo) * (x - i);
}

bool BreathEngine::eventBounds (int64_t i, int64_t& b, int64_t& c, bool& final) const noexcept
{
    const auto& ev = event (i);
    if (ev.breathy && ! ev.onsetFound)
        return false;
    b = ev.breathy ? ev.onset : ev.start;

    if (i > 0)
    {
        const auto& prev = event (i - 1);
        if (prev.breathy)
        {
            if (! prev.finalised)
                return false;
            b = ev.breathy ? std::max (b, prev.releaseEnd) : prev.releaseEnd;
        }
    }

    if (ev.breathy)
    {
        final = ev.finalised;
        c = final ? ev.releaseEnd : provisionalEnd (ev);
        return true;
    }

    final = false;
    c = ev.end - 22;
    if (ev.followed && i + 1 < eventCount)
    {
        const auto& next = event (i + 1);
        if (! next.breathy)
        {
            c = ev.end;
            final = true;
        }
        else if (next.onsetFound)
        {
            c = next.onset;
            final = true;
        }
    }
    return true;
}

void BreathEngine::assignGains() noexcept
{
    while (eventsGained < eventCount)
    {
        int64_t b = 0, c = 0;
        bool final = false;
        if (! eventBounds (eventsGained, b, c, final))
            return;
        // The voiced run a breath was cut for opens the range after it: that is speech.
        const auto* prev = eventsGained > 0 ? &event (eventsGained - 1) : nullptr;
        cutSpeechEnd = prev != nullptr && prev->breathy && prev->cut >= 0 ? prev->voicedAt + 1 : -1;
        if (! (final && c <= b) && ! gainRange (event (eventsGained), b, c, final))
            return;
        ++eventsGained;
        gainCursor = -1;
    }

    // A breath cut where speech starts inside it while its segment is still open: the frames
    // after the cut belong to the event that follows, which exists only once the segment ends,
    // possibly seconds later. Until then they are written as that event's range in progress, so
    // they are decided before they leave the delay line.
    if (eventCount == 0)
        return;
    const auto last = eventCount - 1;
    const auto& ev = event (last);
    if (! (ev.breathy && ev.finalised && ev.cut >= 0 && ev.end - 22 > ev.releaseEnd))
        return;
    if (tailOf != last)
    {
        tailOf = last;
        tail = BreathEvent {};
    }
    cutSpeechEnd = ev.voicedAt + 1;
    gainRange (tail, ev.releaseEnd, ev.end - 22, false);
}

bool BreathEngine::gainRange (BreathEvent& ev, int64_t b, int64_t c, bool final) noexcept
{
    if (gainCursor < 0)
    {
        gainCursor = b;
        // Frames between events get empty slots of their own (never lowered).
        for (int64_t f = std::max (gainFrontier, b - ringSize); f < b; ++f)
            slot (f) = GainSlot { f };
        gainFrontier = std::max (gainFrontier, b);
    }
    else if (gainCursor < b)
    {
        // After the range in progress behind a cut breath: the event that ends it starts later.
        for (int64_t f = std::max (gainCursor, b - ringSize); f < b; ++f)
            slot (f) = GainSlot { f };
        gainFrontier = std::max (gainFrontier, b);
        gainCursor = b;
    }

    const int64_t e = std::min (framesAnalysed, c);
    if (ev.soundFrom != b)
    {
        ev.soundFrom = b;
        ev.soundCursor = b;
        ev.soundFrame = -1;
    }
    for (; ev.soundFrame < 0 && ev.soundCursor < e; ++ev.soundCursor)
        if (level20Db[(size_t) ring (ev.soundCursor)] > soundLevelDb)
            ev.soundFrame = ev.soundCursor;
    const int64_t p = (ev.soundFrame >= 0 && ev.soundFrame < e) ? ev.soundFrame : -1;
    const bool complete = final && e >= c;

    Region regionB { b, c };
    if (p >= 0 && p - b > 4)
    {
        Region regionA { b, p - 4 };
        regionB.start = p - 4;
        if (! classifyRegion (regionA, true, ev.soundCursor, &ev.headMemo))
            return false;
        writeRegion (regionA.end, regionA);
    }
    else if (p < 0 && ! complete)
    {
        if (e - b < regionFrames + 5)
            return false;
        Region head { b, b + regionFrames };
        if (classifyRegion (head, true, ev.soundCursor, &ev.headMemo))
            writeRegion (e - 5, head);
        return false;
    }

    if (! classifyRegion (regionB, final, p >= 0 ? -1 : ev.soundCursor, p >= 0 ? nullptr : &ev.headMemo))
        return false;
    // A score and a level are measured on the 130 frames from the first sound frame and
    // stand for the region as far as the longest breath reaches. A region that runs on
    // beyond that (an event spanning a phrase) has every further stretch classified by
    // itself, so quiet syllables late in a phrase are not lowered on the strength of the
    // pause or breath at its start.
    // It stands no further than a sound that rises far above its level (a syllable after
    // the pause or breath it was measured on): from there on, the stretches are scored by
    // themselves.
    const int64_t reach = std::min (c, (p >= 0 ? p : regionB.start) + longestBreathFrames);
    const int64_t seen = std::min (reach, framesAnalysed);
    int64_t rise = seen;
    for (int64_t k = std::max (gainCursor, regionB.start); k < seen; ++k)
        if (level20Db[(size_t) ring (k)] > (double) regionB.level + riseAboveRegionDb)
        {
            rise = k;
            break;
        }
    writeRegion (rise, regionB);
    if (rise == seen && seen < reach)
        return false;
    while (gainCursor < c)
    {
        const int64_t rest = c - gainCursor;
        int64_t length = regionFrames;
        // While the range still grows, a stretch is written as soon as what is left behind it
        // cannot become a short region (the range never shrinks), so its frames are decided
        // before they leave the delay; waiting for two stretches' worth left frames undecided.
        if (! final && rest < regionFrames + shortRegionFrames)
            return false;
        if (final && rest < 2 * regionFrames)
        {
            // The tail in one or two stretches, none shorter than a short region.
            length = rest >= 2 * shortRegionFrames ? (rest + 1) / 2 : rest;
        }
        Region piece { gainCursor, gainCursor + length };
        if (! classifyRegion (piece, true))
            return false;
        writeRegion (piece.end, piece);
    }
    return final;
}

void BreathEngine::writeRegion (int64_t endFrame, const Region& r) noexcept
{
    for (; gainCursor < endFrame; ++gainCursor)
    {
        const int64_t f = gainCursor;
        if (f < r.start)
            continue;
        auto& s = slot (f);
        if (s.frame != f)
            s = GainSlot { f };
        if (f < cutSpeechEnd)
            s.cutSpeech = true;
        if (s.score1 < 0.0f)
        {
            s.score1 = r.score;
            s.level1 = r.level;
            s.upper1 = r.upper;
            s.upperFrames1 = r.upperFrames;
            s.speech1 = r.speech;
        }
        else
        {
            s.score2 = r.score;
            s.level2 = r.level;
            s.upper2 = r.upper;
            s.upperFrames2 = r.upperFrames;
            s.speech2 = r.speech;
        }
        if (gainCursor >= gainFrontier)
            gainFrontier = gainCursor + 1;
    }
}

bool BreathEngine::classifyRegion (Region& r, bool final, int64_t searchFrom, RegionMemo* memo) noexcept
{
    const int64_t s = r.start, e = r.end;

    // First sound frame; searchFrom, when given, says [s, searchFrom) is known to be quiet.
    int64_t sound = -1;
    const int64_t searchEnd = std::min (e, framesAnalysed);
    for (int64_t k = std::max (s, searchFrom); k < searchEnd; ++k)
        if (level20Db[(size_t) ring (k)] > soundLevelDb)
        {
            sound = k;
            break;
        }
    if (sound < 0)
    {
        if (! (final && framesAnalysed >= e))
            return false;
        sound = s;
    }

    const int64_t lim = std::min (e, sound + regionFrames);
    if ((! final && e < sound + regionFrames) || lim <= sound || lim - 1 >= scoredCount)
        return false;

    const bool shortFromSound = isShort (e - sound);
    const bool shortFromStart = isShort (e - s);
    // A region no longer than a consonant may lie inside a phrase; that needs the frames after it.
    const bool consonantLength = (double) (e - s) * frameSeconds < phraseConsonantSeconds;
    if ((shortFromSound || consonantLength) && final && e + followingFrames >= framesAnalysed)
        return false;
    if (shortFromSound && ! final)
        return false;
    if (shortFromStart && ! final)
        return false;
    // Whether voiced speech begins right after a final region needs those frames.
    if (final && e + adjoinGapFrames + adjoinRunFrames > framesAnalysed)
        return false;

    // No rule on the region's neighbours applies: the result depends only on [sound, lim).
    const bool memoUsable = memo != nullptr && ! shortFromSound && ! shortFromStart && ! (final && consonantLength);
    if (memoUsable && memo->soundStart == sound && memo->limit == lim)
    {
        r.score = memo->score;
        r.level = memo->level;
        r.upper = memo->upper;
        r.upperFrames = memo->upperFrames;
        r.speech = final && adjoinsVoicedSpeech (s, sound, e, (double) r.level);
        return true;
    }

    const int n = (int) (lim - sound);
    double meanScore = 0.0, maxScore = -1e300, meanAperiodicity = 0.0, meanFlatness = 0.0, meanRelative = 0.0, meanVoiced = 0.0;
    double meanUpper = 0.0;
    std::array<double, bandCount> meanBands {};
    for (int64_t k = sound; k < lim; ++k)
    {
        const int f = ring (k);
        const double fs = frameScore[(size_t) f];
        scratch[(size_t) (k - sound)] = fs;
        meanScore += fs;
        maxScore = std::max (maxScore, fs);
        meanAperiodicity += aperiodicity[(size_t) f];
        meanFlatness += features[(size_t) f][13];
        meanRelative += features[(size_t) f][14];
        meanVoiced += voiced[(size_t) f];
        meanUpper += upperPower[(size_t) f];
        for (int b = 0; b < bandCount; ++b)
            meanBands[(size_t) b] += features[(size_t) f][(size_t) (1 + b)];
    }
    meanScore /= n;
    meanAperiodicity /= n;
    meanFlatness /= n;
    meanRelative /= n;
    meanVoiced /= n;
    for (auto& m : meanBands)
        m /= n;
    const double p75 = percentile (n, 75.0);

    std::array<double, 19> inputs { p75, meanScore, maxScore, meanAperiodicity, meanFlatness, meanRelative,
                                    std::min (n, 200) / 100.0 };
    for (int b = 0; b < bandCount; ++b)
        inputs[(size_t) (7 + b)] = meanBands[(size_t) b];
    double w = regionScoreOffset;
    for (size_t t = 0; t < regionTerms.size(); ++t)
        w += regionTerms[t].weight * (inputs[t] - regionTerms[t].mean) / regionTerms[t].std;
    double score = calibrateRegionScore (w);

    if (meanVoiced > 0.35)
        score = std::min (score, (double) scoreCap);

    // A short region directly followed by voiced sound of comparable level.
    if (shortFromSound)
    {
        const auto voicedAt = [this] (int64_t k) { return voiced[(size_t) ring (k)] > 0.5; };
        if (voicedAt (e) || voicedAt (e + 1) || voicedAt (e + 2))
        {
            double peak = -1e300;
            for (int64_t k = e; k <= e + 33; ++k)
                peak = std::max (peak, level20Db[(size_t) ring (k)]);
            const int m = (int) (e - sound);
            for (int i = 0; i < m; ++i)
                scratch[(size_t) i] = level20Db[(size_t) ring (sound + i)];
            if (percentile (m, 90.0) > peak - 14.0)
                score = std::min (score, (double) scoreCap);
        }
    }

    // A short region directly after ten voiced frames.
    if (shortFromStart)
    {
        const int64_t j0 = std::max<int64_t> (0, s - 30);
        const int64_t len = s - j0;
        if (len >= 10)
        {
            bool found = false;
            for (int64_t j = std::max<int64_t> (9, len - 20); j <= len - 1 && ! found; ++j)
            {
                bool all = true;
                for (int64_t q = j0 + j - 9; q <= j0 + j && all; ++q)
                    all = voiced[(size_t) ring (q)] >= 0.5;
                found = all;
            }
            if (found)
                score = std::min (score, (double) scoreCap);
        }
    }

    // A consonant inside a phrase: a stretch no longer than a consonant with speech close on both
    // sides, at its level before it and louder after it. A breath between phrases lies after a
    // pause or is longer.
    if (final && consonantLength && s >= flankFrames && e > sound)
    {
        double loud = -1e300;
        for (int64_t k = sound; k < e; ++k)
            loud = std::max (loud, level20Db[(size_t) ring (k)]);
        double before = -1e300, after = -1e300;
        for (int64_t k = s - flankFrames; k < s; ++k)
            before = std::max (before, level20Db[(size_t) ring (k)]);
        for (int64_t k = e; k < e + flankFrames; ++k)
            after = std::max (after, level20Db[(size_t) ring (k)]);
        if (before > speechLevelDb && before > loud - 6.0 && after > loud + 6.0)
            score = std::min (score, (double) scoreCap);
    }

    const int64_t t = n > 8 ? 3 : 0;
    double level = -140.0;
    if (lim - t > sound + t)
    {
        const int m = (int) (lim - t - sound - t);
        for (int i = 0; i < m; ++i)
            scratch[(size_t) i] = level20Db[(size_t) ring (sound + t + i)];
        level = percentile (m, 75.0);
    }

    r.score = (float) score;
    r.level = (float) level;
    r.upper = (float) (10.0 * std::log10 (std::max (1e-14, meanUpper / n)));
    r.upperFrames = n;
    if (memoUsable)
        *memo = { sound, lim, r.score, r.level, r.upper, r.upperFrames };
    r.speech = final && adjoinsVoicedSpeech (s, sound, e, level);
    return true;
}

bool BreathEngine::inWordTail (int64_t f) const noexcept
{
    // A word's unvoiced end (/s/, /ft/, a stop's closure and release) follows its vowel, stays
    // near the vowel's level or stops soon; a breath taken right after a word goes on for longer
    // than the shortest breath and lies further under the vowel.
    const double pause = level20Db[(size_t) ring (f)] - closureBelowDb;
    const auto isQuiet = [&] (int64_t k) { return level20Db[(size_t) ring (k)] < pause; };
    const auto isVoiced = [this] (int64_t k) { return speechVoiced (k); };
    int64_t vowelEnd = -1;
    int64_t quiet = 0, run = 0;
    for (int64_t k = f - 1; k >= std::max<int64_t> (0, f - consonantReachFrames - adjoinRunFrames); --k)
    {
        if (isVoiced (k))
        {
            if (++run >= adjoinRunFrames)
            {
                vowelEnd = k + run;
                break;
            }
            continue;
        }
        run = 0;
        if (f - k > consonantReachFrames || (isQuiet (k) && ++quiet > closureFrames))
            return false;
    }
    if (vowelEnd < 0)
        return false;
    // Consonants of a word stay within a few dB of its vowel; a breath after the word lies further under.
    double vowelLevel = -1e300;
    for (int64_t k = std::max<int64_t> (0, vowelEnd - vowelFrames); k < vowelEnd; ++k)
        if (isVoiced (k))
            vowelLevel = std::max (vowelLevel, level20Db[(size_t) ring (k)]);
    if (level20Db[(size_t) ring (f)] > vowelLevel - consonantUnderVowelDb)
        return true;
    // Where the sound after the vowel stops (a pause longer than a closure, or the next word):
    // sooner than the shortest breath lasts.
    quiet = 0;
    for (int64_t k = vowelEnd; k < std::min (framesAnalysed, vowelEnd + shortRegionFrames + closureFrames); ++k)
    {
        if (isVoiced (k) && k > f)
            return k - quiet < vowelEnd + shortRegionFrames;
        quiet = isQuiet (k) ? quiet + 1 : 0;
        if (quiet > closureFrames)
            return k - quiet < vowelEnd + shortRegionFrames - 1 && k - quiet >= f;
    }
    return false;
}

bool BreathEngine::adjoinsVoicedSpeech (int64_t s, int64_t sound, int64_t e, double level) const noexcept
{
    // A word's last consonant (the release of a /t/, a final /s/ or /ft/) follows its vowel
    // directly and fades into the pause: nothing louder comes after it, so the rules on speech
    // after a region do not see it. A breath beside speech is longer than the shortest breath an
    // event can hold and lies well under the speech it touches; a stretch shorter than that, or as
    // loud as the voiced frames it touches, is part of the word.
    const auto isVoiced = [this] (int64_t k) { return k >= 0 && k < framesAnalysed && speechVoiced (k); };
    const bool isShortRegion = e - sound < shortRegionFrames || e - s < shortRegionFrames;
    double speechLevel = -1e300;
    bool adjoins = false;
    // Voiced speech ending just before the region; before a short one, the word's unvoiced end
    // may lie between: frication and the silent closure of a stop, but no pause longer than a
    // closure.
    int64_t quiet = 0;
    for (int64_t end = sound, gap = 0; end >= adjoinRunFrames && gap <= (isShortRegion ? wordTailFrames : adjoinGapFrames); --end, ++gap)
    {
        if (end < sound && level20Db[(size_t) ring (end)] < level - closureBelowDb && ++quiet > closureFrames)
            break;
        bool run = true;
        for (int64_t k = end - adjoinRunFrames; k < end && run; ++k)
            run = isVoiced (k);
        if (run)
        {
            adjoins = true;
            for (int64_t k = end - adjoinRunFrames; k < end; ++k)
                speechLevel = std::max (speechLevel, level20Db[(size_t) ring (k)]);
            break;
        }
    }
    // Voiced speech beginning just after it.
    for (int64_t start = e; start <= e + adjoinGapFrames; ++start)
    {
        bool run = true;
        for (int64_t k = start; k < start + adjoinRunFrames && run; ++k)
            run = isVoiced (k);
        if (run)
        {
            adjoins = true;
            for (int64_t k = start; k < start + adjoinRunFrames; ++k)
                speechLevel = std::max (speechLevel, level20Db[(size_t) ring (k)]);
            break;
        }
    }
    if (! adjoins)
        return false;
    return isShortRegion || level > speechLevel - besideSpeechDb;
}

bool BreathEngine::inVoicedRun (int64_t k) const noexcept
{
    // Only runs of voiced frames count: a breath can hold a stray voiced frame or two. The shorter
    // pitch search only: these runs bound the stretches the syllable rules read, and a breath
    // against a run found by the longer one (a dark breath's low resonance) would pass for the
    // breathy end of a word.
    const auto isVoiced = [this] (int64_t j) { return j >= 0 && j < framesAnalysed && voiced[(size_t) ring (j)] > 0.5; };
    if (! isVoiced (k))
        return false;
    static_assert (speechRunFrames == 3, "the run test below looks two frames either side");
    return (isVoiced (k - 2) && isVoiced (k - 1)) || (isVoiced (k - 1) && isVoiced (k + 1)) || (isVoiced (k + 1) && isVoiced (k + 2));
}

double BreathEngine::voicedPeakIn (int64_t from, int64_t to) noexcept
{
    from = std::max<int64_t> (0, from);
    to = std::min (framesAnalysed, to);
    double peak = -1e300;
    const auto frameByFrame = [&] (int64_t a, int64_t b) {
        for (int64_t k = a; k < b; ++k)
            if (inVoicedRun (k))
                peak = std::max (peak, level20Db[(size_t) ring (k)]);
    };
    // Whole blocks whose frames and run neighbours are all analysed are measured once and kept.
    int64_t k = std::min (to, (from + peakBlockFrames - 1) / peakBlockFrames * peakBlockFrames);
    frameByFrame (from, k);
    for (; k + peakBlockFrames <= to && k + peakBlockFrames + 2 <= framesAnalysed; k += peakBlockFrames)
    {
        const int64_t block = k / peakBlockFrames;
        const auto at = (size_t) (block % (int64_t) blockPeakOf.size());
        if (blockPeakOf[at] != block)
        {
            double p = -1e300;
            for (int64_t j = k; j < k + peakBlockFrames; ++j)
                if (inVoicedRun (j))
                    p = std::max (p, level20Db[(size_t) ring (j)]);
            blockPeakOf[at] = block;
            blockPeak[at] = p;
        }
        peak = std::max (peak, blockPeak[at]);
    }
    frameByFrame (k, to);
    return peak;
}

double BreathEngine::voicedPeakAround (int64_t f) noexcept
{
    const double before = voicedPeakIn (f - speechBeforeFrames, f), after = voicedPeakIn (f, f + speechAfterFrames);
    if (before < -1e299 || after < -1e299)
        return 1e300;
    return std::max (before, after);
}

double BreathEngine::voicedPeakAt (int64_t f) noexcept
{
    return peakMemo.at (f, [this, f] { return voicedPeakAround (f); });
}

void BreathEngine::markDecided() noexcept
{
    int64_t a = -1;
    int64_t b = 0, c = 0;
    bool final = false;
    if (eventsGained < eventCount && eventBounds (eventsGained, b, c, final))
    {
        const auto& ev = event (eventsGained);
        const int64_t x = gainCursor >= 0 ? gainCursor : b;
        int64_t z = ev.end - 22;
        if (eventsGained + 1 < eventCount)
        {
            const auto& next = event (eventsGained + 1);
            z = next.end - 22;
            if (next.breathy)
                z = std::min (z, next.finalised ? next.releaseEnd : provisionalEnd (next));
        }
        a = std::min ({ x, c, z });
    }
    else if (eventsGained >= eventCount && eventCount > 0)
    {
        const auto& last = event (eventCount - 1);
        a = std::min (last.releaseEnd, last.end - 22);
        if (gainCursor >= 0) // the range in progress behind a cut breath, written up to here
            a = std::min (gainCursor, last.end - 22);
    }

    decidedLimit = std::max (decidedLimit, a);
    const int64_t stop = std::min (decidedLimit, gainFrontier);
    for (int64_t f = std::max (decidedFrontier, stop - ringSize); f < stop; ++f)
    {
        auto& s = slot (f);
        if (s.frame == f)
            s.decided = true;
    }
    decidedFrontier = std::max (decidedFrontier, stop);
}

bool BreathEngine::wordTailAt (int64_t f) noexcept
{
    return tailMemo.at (f, [this, f] { return inWordTail (f); });
}

bool BreathEngine::soonAfterVoiced (int64_t f) const noexcept
{
    // Frames on the fixed analysis grid: 0.3 s and a closure's length are the same at every host
    // rate.
    const double pause = level20Db[(size_t) ring (f)] - closureBelowDb;
    int64_t quiet = 0;
    for (int64_t k = f - 1; k >= std::max<int64_t> (0, f - consonantReachFrames); --k)
    {
        if (inVoicedRun (k))
            return true;
        if (level20Db[(size_t) ring (k)] < pause && ++quiet > closureFrames)
            return false;
    }
    return false;
}

bool BreathEngine::soonAfterVoicedAt (int64_t f) noexcept
{
    return afterVoicedMemo.at (f, [this, f] { return soonAfterVoiced (f); });
}

bool BreathEngine::inWordNucleus (int64_t k) const noexcept
{
    // A vowel: a run of frames that are voiced (down to 70 Hz) or louder than the energy threshold
    // (kept as they are, whatever they measure), as long as the voiced speech beside a region
    // (about 15 ms) - longer than the stray voiced frames a breath can hold.
    const auto vowelLike = [this] (int64_t j) {
        return j >= 0 && j < framesAnalysed && (speechVoiced (j) || level20Db[(size_t) ring (j)] > settings.energy);
    };
    if (! vowelLike (k))
        return false;
    int64_t run = 1;
    for (int64_t j = k - 1; j > k - adjoinRunFrames && vowelLike (j); --j)
        ++run;
    for (int64_t j = k + 1; j < k + adjoinRunFrames && vowelLike (j); ++j)
        ++run;
    return run >= adjoinRunFrames;
}

bool BreathEngine::inWordFall (int64_t f) const noexcept
{
    // Frames on the fixed analysis grid, so every length holds at every host rate. A frame is at
    // the room when its level above 150 Hz lies within what one frame of the room itself reaches
    // (digital silence included), or when it is silence (a word dying away in a silent take).
    const double roomTop = roomFloorAt (f) + roomReachAt (f, 1);
    const auto atRoom = [&] (int64_t k) {
        return level20Db[(size_t) ring (k)] <= soundLevelDb || 10.0 * std::log10 (std::max (1e-14, upperPower[(size_t) ring (k)])) <= roomTop;
    };
    const auto level = [this] (int64_t k) { return level20Db[(size_t) ring (k)]; };
    if (atRoom (f))
        return false;

    // Back to the vowel, within 0.3 s and with no pause at the room longer than a stop's closure
    // in between.
    int64_t vowelEnd = -1, room = 0;
    for (int64_t k = f - 1; k >= std::max<int64_t> (0, f - consonantReachFrames); --k)
    {
        if (inWordNucleus (k))
        {
            vowelEnd = k + 1;
            break;
        }
        room = atRoom (k) ? room + 1 : 0;
        if (room > closureFrames)
            return false;
    }
    if (vowelEnd < 0)
        return false;
    double vowelLevel = -1e300;
    for (int64_t k = std::max<int64_t> (0, vowelEnd - vowelFrames); k < vowelEnd; ++k)
        vowelLevel = std::max (vowelLevel, level (k));

    // On from the vowel to where the sound goes back to the room for longer than a closure. Each
    // stretch of sound (the first from the vowel, then one after each closure, or dip of more than
    // a swell) may rise for as long as a release burst takes to reach its peak, and from there on
    // only fall: a frame that rises further above the quietest since is a new sound swelling.
    const int64_t last = vowelEnd + consonantReachFrames + closureFrames + 1;
    if (last + adjoinRunFrames > framesAnalysed)
        return false;
    int64_t stretchStart = vowelEnd;
    double peak = level (vowelEnd), quietest = 1e300;
    bool dipped = false;
    room = 0;
    for (int64_t k = vowelEnd; k < last; ++k)
    {
        if (inWordNucleus (k))
            return false; // the next word follows before any pause
        if (atRoom (k))
        {
            if (++room > closureFrames)
                return k - room + 1 - vowelEnd <= consonantReachFrames && f < k - room + 1;
            dipped = true;
            continue;
        }
        room = 0;
        const double l = level (k);
        if (l > vowelLevel)
            return false; // a word's consonants lie under its vowel
        if (dipped && l > level (k - 1))
        {
            stretchStart = k;
            peak = l;
            quietest = 1e300;
            dipped = false;
            continue;
        }
        if (k < stretchStart + releaseRiseFrames)
        {
            peak = std::max (peak, l);
            continue;
        }
        if (l > std::min (peak, quietest) + swellDb)
            return false;
        // A sound held as long as the shortest breath without fading is a breath's body.
        if (k >= stretchStart + shortRegionFrames && l > peak - swellDb)
            return false;
        quietest = std::min (quietest, l);
        if (l < peak - swellDb)
            dipped = true;
    }
    return false;
}

bool BreathEngine::inWordRise (int64_t f) const noexcept
{
    // The tail's mirror: a word's onset (frication, aspiration, a stop's burst) rises out of the
    // room or a closure straight into its vowel, and read backwards from the vowel it only falls.
    // A sound a silence away from the vowel is a pause away from it; a breath right before a
    // phrase fades into it (its release), or lasts longer than the shortest breath.
    const double roomTop = roomFloorAt (f) + roomReachAt (f, 1);
    const auto atRoom = [&] (int64_t k) {
        return level20Db[(size_t) ring (k)] <= soundLevelDb || 10.0 * std::log10 (std::max (1e-14, upperPower[(size_t) ring (k)])) <= roomTop;
    };
    const auto level = [this] (int64_t k) { return level20Db[(size_t) ring (k)]; };
    if (atRoom (f) || f + shortRegionFrames + adjoinRunFrames >= framesAnalysed)
        return false;

    int64_t vowelStart = -1;
    for (int64_t k = f + 1; k < f + shortRegionFrames; ++k)
    {
        if (inWordNucleus (k))
        {
            vowelStart = k;
            break;
        }
        if (atRoom (k))
            return false;
    }
    if (vowelStart < 1)
        return false;
    double vowelLevel = -1e300;
    for (int64_t k = vowelStart; k < std::min (framesAnalysed, vowelStart + vowelFrames); ++k)
        vowelLevel = std::max (vowelLevel, level (k));

    int64_t stretchStart = vowelStart - 1;
    double peak = level (stretchStart), quietest = 1e300;
    for (int64_t k = vowelStart - 1; k >= std::max<int64_t> (0, vowelStart - shortRegionFrames); --k)
    {
        if (inWordNucleus (k))
            return false; // the word before runs on into this one
        if (atRoom (k))
            return f > k;
        const double l = level (k);
        if (l > vowelLevel)
            return false;
        if (k > stretchStart - releaseRiseFrames)
        {
            peak = std::max (peak, l);
            continue;
        }
        if (l > std::min (peak, quietest) + swellDb)
            return false;
        quietest = std::min (quietest, l);
    }
    return false;
}

bool BreathEngine::wordFallAt (int64_t f) noexcept
{
    return fallMemo.at (f, [this, f] { return inWordFall (f) || inWordRise (f); });
}

BreathEngine::SoundStretch BreathEngine::stretchAround (int64_t f, int64_t longestGap) noexcept
{
    const double quietBelow = std::max (roomFloorAt (f) + roomMarginDb, soundLevelDb);
    const auto isQuiet = [&] (int64_t k) { return level20Db[(size_t) ring (k)] < quietBelow; };
    const int64_t newest = framesAnalysed - syllableSmoothingFrames - 3; // a voiced run's neighbours too
    SoundStretch st { f, f, false, false };
    // Out from f one way (step -1 or +1, up to but not including `end`): the sound's edge, and
    // whether a voiced run stopped the walk.
    const auto walk = [&] (int64_t step, int64_t end, int64_t& edge, bool& endsAtVoice) {
        int64_t quiet = 0;
        for (int64_t k = f + step; k != end; k += step)
        {
            if (inVoicedRun (k))
            {
                endsAtVoice = true;
                return;
            }
            if (isQuiet (k) && ++quiet > longestGap)
                return;
            if (! isQuiet (k))
            {
                quiet = 0;
                edge = k;
            }
        }
    };
    walk (-1, std::min (f, std::max<int64_t> (syllableSmoothingFrames, f - syllableReachFrames)) - 1, st.first, st.voicedBefore);
    walk (1, std::max (f + 1, std::min (newest, f + syllableReachFrames)), st.last, st.voicedAfter);
    return st;
}

int BreathEngine::swellsIn (int64_t first, int64_t last, int64_t& firstDip, int64_t& lastDip) noexcept
{
    // Counted with a hysteresis of one dip, where the contour's frames all lie inside the stretch
    // (next to voiced speech it would rise into the vowel).
    int swells = 0;
    bool rising = true;
    double peak = -1e300, dip = 1e300;
    int64_t dipAt = -1;
    firstDip = lastDip = -1;
    for (int64_t k = first + syllableSmoothingFrames; k <= last - syllableSmoothingFrames; ++k)
    {
        const double level = swellLevelAt (k);
        if (rising)
        {
            peak = std::max (peak, level);
            if (level < peak - syllableDipDb)
            {
                ++swells;
                rising = false;
                dip = level;
                dipAt = k;
            }
        }
        else
        {
            if (level < dip)
            {
                dip = level;
                dipAt = k;
            }
            if (level > dip + syllableDipDb)
            {
                rising = true;
                peak = level;
                firstDip = firstDip < 0 ? dipAt : firstDip;
                lastDip = dipAt;
            }
        }
    }
    if (rising && peak > -1e299)
        ++swells;
    return swells;
}

bool BreathEngine::inAperiodicSpeech (int64_t f) noexcept
{
    // Frames on the fixed analysis grid: every span here is the same at every host rate. The
    // stretch is bounded by a second either side, so a frame costs a few hundred steps at most
    // (each frame's contour is measured once), and only frames that would be lowered ask.
    if (f < syllableSmoothingFrames)
        return false;
    // A swell against voiced speech belongs to it (that syllable's consonant, or a breath taken
    // against the phrase): only the swells clear of voiced speech count as syllables.
    const auto st = stretchAround (f, closureFrames);
    const int64_t first = st.first, last = st.last;
    const bool voicedBefore = st.voicedBefore, voicedAfter = st.voicedAfter;
    int64_t firstDip = -1, lastDip = -1;
    const int swells = swellsIn (first, last, firstDip, lastDip);
    // Whispered or breathy syllables inside a phrase lie within whisperUnderSpeechDb of its voiced
    // speech; a breath's own flutter, further under. A stretch with fewer swells is still speech
    // where its spectrum moves as a syllable's formants and consonants do (a breath's is steady);
    // the transition into or out of a vowel (about 0.1 s beside a voiced run) does not count, as
    // a breath against the phrase would take its spectrum from there. A stretch no longer than a
    // word that runs from one voiced run straight into the next, with no pause longer than a stop's
    // closure on either side, is the breathy part of a word inside the phrase, however far under
    // the vowels: a breath needs the voice to stop, and one taken inside a phrase runs on for
    // longer than that with the consonants around it, or adds a swell of its own. Longer, such a
    // stretch is still a breathy voice while it stays part periodic on the whole (its vowels'
    // pulses under the aspiration); a breath's turbulence measures more aperiodic than that. For
    // the same reason a stretch that is part periodic on the whole may lie further under the
    // phrase's voiced speech than whispered syllables do.
    const double speech = std::max (voicedPeakIn (f - speechBeforeFrames, f), voicedPeakIn (f, f + speechAfterFrames));
    if (speech > -1e299)
    {
        const auto underPhrase = [&] {
            const double level = level20Db[(size_t) ring (f)];
            return level > speech - whisperUnderSpeechDb
                   || (level > speech - breathyUnderSpeechDb && meanAperiodicityIn (first, last) < breathySyllablesAperiodicity);
        };
        if (swells - (voicedBefore ? 1 : 0) - (voicedAfter ? 1 : 0) < syllableSwells)
            return (voicedBefore && voicedAfter && (last - first < wordFrames || meanAperiodicityIn (first, last) < breathyVoiceAperiodicity))
                   || (underPhrase()
                       && spectrumMoves (first + (voicedBefore ? transitionFrames : 0), last - (voicedAfter ? transitionFrames : 0)));
        return underPhrase();
    }
    // With no voiced speech within reach (a whispered phrase), the swells at the stretch's ends
    // may be a breath beside the syllables: only the frames between its first and last dips count.
    if (swells >= syllableSwells && f > firstDip && f < lastDip)
        return true;
    // A whispered phrase's words are parted by gaps longer than a stop's closure, each word a
    // swell or two: read across the gaps between words, the phrase holds the syllables (a breath
    // beside it still stands at one of its ends, past the first or last dip). The swell at an end
    // is the phrase's first or last word where it stands as loud as the words inside (within a
    // dip's depth) and the phrase's spectrum moves from phone to phone: a breath lies well under
    // the words it is taken with, and one that flutters into swells of its own keeps one spectrum.
    const auto phrase = stretchAround (f, wordGapFrames);
    if (phrase.voicedBefore || phrase.voicedAfter || swellsIn (phrase.first, phrase.last, firstDip, lastDip) < syllableSwells)
        return false;
    if (f > firstDip && f < lastDip)
        return true;
    const auto loudestIn = [this] (int64_t from, int64_t last) {
        double loudest = -1e300;
        for (int64_t k = from; k <= last; ++k)
            loudest = std::max (loudest, swellLevelAt (k));
        return loudest;
    };
    const double end = f <= firstDip ? loudestIn (phrase.first + syllableSmoothingFrames, firstDip)
                                     : loudestIn (lastDip, phrase.last - syllableSmoothingFrames);
    return end > loudestIn (firstDip, lastDip) - syllableDipDb && spectrumMoves (phrase.first, phrase.last);
}

double BreathEngine::meanAperiodicityIn (int64_t from, int64_t last) const noexcept
{
    double sum = 0.0;
    for (int64_t k = from; k <= last; ++k)
        sum += aperiodicity[(size_t) ring (k)];
    return sum / (double) std::max<int64_t> (1, last - from + 1);
}

bool BreathEngine::spectrumMoves (int64_t from, int64_t last) noexcept
{
    // Blocks of a phone's steady length; only frames of the sound count (within 20 dB of its
    // loudest), and a block needs most of its frames to be sound.
    double peak = -1e300;
    for (int64_t k = from; k <= last; ++k)
        peak = std::max (peak, level20Db[(size_t) ring (k)]);
    int blocks = 0;
    for (int64_t b = from; b + spectrumBlockFrames <= last + 1 && blocks < (int) spectrumBlocks.size(); b += spectrumBlockFrames)
    {
        auto& m = spectrumBlocks[(size_t) blocks];
        m.fill (0.0);
        int n = 0;
        for (int64_t k = b; k < b + spectrumBlockFrames; ++k)
            if (level20Db[(size_t) ring (k)] > peak - soundUnderPeakDb)
            {
                for (int q = 0; q < bandCount; ++q)
                    m[(size_t) q] += bandDb[(size_t) ring (k)][(size_t) q];
                ++n;
            }
        if (n * 3 >= spectrumBlockFrames * 2)
        {
            // Its shape, not its level: a sound swelling over a loud room changes its bands'
            // share of the room's power, not the bands' ratios.
            double mean = 0.0;
            for (int q = 1; q < bandCount - 1; ++q)
                mean += m[(size_t) q] / n;
            mean /= bandCount - 2;
            for (auto& v : m)
                v = v / n - mean;
            ++blocks;
        }
    }
    // Bands 1-10 (220 Hz to 10.8 kHz), where formants and frication lie.
    for (int i = 0; i < blocks; ++i)
        for (int j = i + 1; j < blocks; ++j)
        {
            double d = 0.0;
            for (int q = 1; q < bandCount - 1; ++q)
            {
                const double e = spectrumBlocks[(size_t) i][(size_t) q] - spectrumBlocks[(size_t) j][(size_t) q];
                d += e * e;
            }
            if (d > spectrumMoveDb * spectrumMoveDb * (bandCount - 2))
                return true;
        }
    return false;
}

double BreathEngine::swellLevelAt (int64_t k) noexcept
{
    const int at = ring (k);
    if (swellLevelOf[(size_t) at] != k)
    {
        double sum = 0.0;
        for (int64_t j = k - syllableSmoothingFrames; j <= k + syllableSmoothingFrames; ++j)
            sum += std::pow (10.0, level10Db[(size_t) ring (std::max<int64_t> (0, j))] / 10.0);
        swellLevelOf[(size_t) at] = k;
        swellLevelDb[(size_t) at] = 10.0 * std::log10 (std::max (1e-14, sum / (2 * syllableSmoothingFrames + 1)));
    }
    return swellLevelDb[(size_t) at];
}

bool BreathEngine::fallsIntoRoom (int64_t f) noexcept
{
    // Over a room's noise a stop's closure and the pause after a word are the room, not silence:
    // quiet is measured against the room's floor. The vowel's level reaches on through the
    // aperiodic part of the syllable (a nasal or an r-coloured vowel that measures aperiodic) as
    // long as the sound stays near it.
    const double quietBelow = std::max (roomFloorAt (f) + roomMarginDb, soundLevelDb);
    const auto isQuiet = [&] (int64_t k) { return level20Db[(size_t) ring (k)] < quietBelow; };
    int64_t vowelEnd = -1, quiet = 0, run = 0;
    for (int64_t k = f - 1; k >= std::max<int64_t> (0, f - syllableReachFrames); --k)
    {
        if (speechVoiced (k))
        {
            if (++run >= adjoinRunFrames)
            {
                vowelEnd = k + run;
                break;
            }
            continue;
        }
        run = 0;
        quiet = isQuiet (k) ? quiet + 1 : 0;
        if (quiet > closureFrames)
            return false;
    }
    if (vowelEnd < 0)
        return false;
    double vowelLevel = -1e300;
    for (int64_t k = std::max<int64_t> (0, vowelEnd - vowelFrames); k < vowelEnd; ++k)
        if (speechVoiced (k))
            vowelLevel = std::max (vowelLevel, level20Db[(size_t) ring (k)]);
    // A frame near the vowel's level is the syllable itself, not the sound after it.
    if (level20Db[(size_t) ring (f)] > vowelLevel - consonantUnderVowelDb)
        return false;
    int64_t syllableEnd = vowelEnd;
    for (int64_t k = vowelEnd; k < f; ++k)
        if (level20Db[(size_t) ring (k)] > vowelLevel - consonantUnderVowelDb)
            syllableEnd = k + 1;
    // The last sound begins after the closure before it, where there is one.
    for (int64_t k = f - 1; k >= syllableEnd; --k)
        if (isQuiet (k))
        {
            syllableEnd = k + 1;
            break;
        }
    // That sound ends in the room sooner than the shortest breath lasts.
    quiet = 0;
    for (int64_t k = f + 1; k < std::min (framesAnalysed - 2, syllableEnd + shortRegionFrames + closureFrames); ++k)
    {
        if (inVoicedRun (k))
            return false;
        quiet = isQuiet (k) ? quiet + 1 : 0;
        if (quiet > closureFrames)
            return k - quiet + 1 < syllableEnd + shortRegionFrames;
    }
    return false;
}

bool BreathEngine::aperiodicSpeechAt (int64_t f) noexcept
{
    return aperiodicMemo.at (f, [this, f] { return inAperiodicSpeech (f) || fallsIntoRoom (f); });
}

bool BreathEngine::decideFrame (int64_t f) noexcept
{
    const auto& s = gainRing[(size_t) ring (f)];
    if (s.frame != f || ! s.decided)
    {
        shownScore = -1.0f;
        shownLevel = 0.0f;
        shownPresent = false;
        return false;
    }
    const auto breathThreshold = (float) settings.breath;
    const auto energyThreshold = (float) settings.energy;
    const int fr = ring (f);
    // A region whose level above 150 Hz does not rise above what the room's own level reaches is
    // the room, whatever it scores: steady noise alone is never lowered.
    const double roomFloor = roomFloorAt (f);
    const bool a = s.score1 >= 0.0f && s.score1 >= breathThreshold && s.level1 <= energyThreshold
                   && (double) s.upper1 > roomFloor + roomReachAt (f, s.upperFrames1) && ! s.speech1;
    const bool b = s.score2 >= 0.0f && s.score2 >= breathThreshold && s.level2 <= energyThreshold
                   && (double) s.upper2 > roomFloor + roomReachAt (f, s.upperFrames2) && ! s.speech2;
    // A clearly voiced frame is never lowered when it is loud, nor when it stands far above the
    // level of the region that would lower it (a syllable after the pause the region began with).
    // Far above its region, a frame that does not itself sound breathy is kept too: a breathy or
    // whispered voice measures aperiodic, but a breath's own frames score as breath. Further above
    // than a breath swells, a frame is a syllable whatever it scores (the region's level came
    // from the pause or breath around it). A frame louder than the energy threshold is kept as
    // well: the region's level is measured on its first frames only, and nothing louder than the
    // threshold is what the user asked to have lowered. A breath is never voiced: a periodic,
    // voiced frame above the speech floor (a soft vowel in a stretch scored as breath, or a low voice's
    // vowel whose period only the longer pitch search finds) is kept too,
    // and so is the speech a breath was cut for (the rise from the cut into the voiced run), and a
    // word's unvoiced end after its vowel above the speech floor. A breath lies well under the
    // voiced speech on both sides of it: a region within 12 dB of the louder side is an aperiodic
    // or whispered syllable inside the speech, and its frames above the speech floor are kept.
    // Within 0.3 s after voiced speech, with no pause longer than a stop's closure in between, a
    // frame above the speech floor is most likely the word's unvoiced end (/st/, /ft/, a release
    // that runs on), and it is kept unless its smoothed score clearly says breath. So is a frame
    // above the speech floor in a word's tail falling from its vowel into the room, or in its
    // onset rising out of the room into its vowel. A frame above the speech floor in a stretch
    // that rises and falls as syllables do (whispered or breathy speech, which measures aperiodic
    // throughout) is kept as well, and so is a word's last sound that falls into the room sooner
    // than a breath would (its closure and the pause after it are the room's noise, not silence,
    // over a loud floor).
    const double frameLevel = level20Db[(size_t) fr];
    const double regionLevel = (double) (a ? s.level1 : s.level2);
    const bool far = frameLevel > regionLevel + frameAboveRegionDb;
    const bool keep = (a || b)
                      && (((aperiodicity[(size_t) fr] < 0.25 || lowVoiced[(size_t) fr] > 0.5) && (energyDb[(size_t) fr] > -30.0 || far))
                          || (far && frameScore[(size_t) fr] < breathyFrameScore)
                          || frameLevel > regionLevel + riseAboveRegionDb
                          || frameLevel > (double) energyThreshold
                          || (lowVoiced[(size_t) fr] > 0.5 && frameLevel > speechLevelDb)
                          || s.cutSpeech || (frameLevel > speechLevelDb && wordTailAt (f))
                          || (frameLevel > speechLevelDb && regionLevel > voicedPeakAt (f) - breathUnderSpeechDb)
                          || (frameLevel > speechLevelDb && smoothedScore[(size_t) fr] < clearBreathScore && soonAfterVoicedAt (f))
                          || (frameLevel > speechLevelDb && wordFallAt (f))
                          || (frameLevel > speechLevelDb && aperiodicSpeechAt (f)));

    const bool second = b && ! a;
    shownScore = second ? s.score2 : s.score1;
    shownLevel = second ? s.level2 : s.level1;
    shownPresent = true;
    return (a || b) && ! keep;
}
} // namespace elkmoor::dsp
