// The event stage driven directly: per-frame series are written into the engine's rings and the
// counters advanced as the front end would, so each rule can be set up frame by frame.
#include "BreathFixtures.h"
#include "effects/elkmoor/dsp/RegionScore.h"

#include <gtest/gtest.h>

#include <cmath>

using elkmoor::dsp::BreathEngine;
using namespace elkmoortest;

namespace
{
struct FlagRun
{
    int frames;
    bool breathy;
};

/** An engine whose rings hold a scripted timeline: every frame quiet and unvoiced unless set. */
class Script
{
public:
    explicit Script (int frames) : engine (preparedEngine (analysisRate)), flags ((size_t) frames, false)
    {
        for (int k = 0; k < frames; ++k)
        {
            set (k, -80.0, -80.0);
            e().levelSlope[(size_t) k] = 0.0;
            voice (k, 0.0);
            e().aperiodicity[(size_t) k] = 0.35;
            e().energyDb[(size_t) k] = -60.0;
            e().frameScore[(size_t) k] = 30.0;
            e().smoothedScore[(size_t) k] = 30.0;
            auto& f = e().features[(size_t) k];
            f[13] = elkmoor::dsp::regionTerms[4].mean;
            f[14] = elkmoor::dsp::regionTerms[5].mean;
            for (int b = 0; b < 12; ++b)
                f[(size_t) (1 + b)] = elkmoor::dsp::regionTerms[(size_t) (7 + b)].mean;
        }
    }

    BreathEngine& e() { return *engine; }

    /** A region around frame f that scores clearly as breath (75), at the given level. */
    static BreathEngine::Region breathRegionAround (int64_t f, float level)
    {
        BreathEngine::Region r { f - 2, f + 2 };
        r.score = 75.0f;
        r.level = level;
        return r;
    }

    /** Frame f decided inside breathRegionAround (f, level), with every scripted frame analysed
        and no energy threshold. */
    bool decideAsBreath (int64_t f, float level)
    {
        e().framesAnalysed = (int64_t) flags.size();
        e().settings.energy = 0.0;
        return decideIn (breathRegionAround (f, level), f);
    }

    /** Frame f decided as region r, written into the gain ring from its start, would have it. */
    bool decideIn (const BreathEngine::Region& r, int64_t f)
    {
        e().gainCursor = r.start;
        e().writeRegion (r.end, r);
        e().slot (f).decided = true;
        return e().decideFrame (f);
    }

    /** Frame k voiced (1) or not (0), as both pitch searches would measure it. */
    void voice (int64_t k, double v)
    {
        e().voiced[(size_t) k] = v;
        e().lowVoiced[(size_t) k] = v;
    }

    void set (int k, double level10, double level20)
    {
        e().level10Db[(size_t) k] = level10;
        e().level20Db[(size_t) k] = level20;
    }

    void runs (std::initializer_list<FlagRun> list)
    {
        int k = 0;
        for (const auto& r : list)
            for (int i = 0; i < r.frames; ++i, ++k)
                flags[(size_t) k] = r.breathy;
    }

    /** Advances the counters frame by frame up to n frames analysed, as the front end does. */
    void advanceTo (int64_t n)
    {
        for (int64_t a = e().framesAnalysed + 1; a <= n; ++a)
        {
            e().framesAnalysed = a;
            e().slopeCount = std::max<int64_t> (0, a - 1);
            e().relativeCount = std::max<int64_t> (0, a - 34);
            e().scoredCount = std::max<int64_t> (0, a - 66);
            while (e().smoothedCount + 5 < e().scoredCount)
            {
                const int64_t k = e().smoothedCount;
                double sum = 0.0;
                for (int64_t i = k - 5; i <= k + 5; ++i)
                    sum += e().frameScore[(size_t) std::max<int64_t> (0, i)];
                e().smoothedScore[(size_t) k] = sum / 11.0;
                e().addSegmentFrame (k, flags[(size_t) k]);
                ++e().smoothedCount;
            }
            e().refineEvents();
        }
    }

    std::unique_ptr<BreathEngine> engine;
    std::vector<bool> flags;
};

// How many frames the front end has analysed beyond the frame whose samples leave the one-second
// delay (344.5 frames, less the analysis look-ahead).
constexpr int64_t delayLeadFrames = 340;

/** A breathy stretch from frame 300, breathyFrames long, with a word inside it: breath frames at
    -45 dB scoring as breath, a consonant rising from frame 372 and voiced frames 380-389 at
    -30 dB. The breath is cut at 368, 4 frames before the rise. */
Script breathWithAWord (int breathyFrames)
{
    Script s (2000);
    for (int k = 300; k < 300 + breathyFrames; ++k)
    {
        s.set (k, -45.0, -45.0);
        s.e().frameScore[(size_t) k] = 70.0;
    }
    s.runs ({ { 300, false }, { breathyFrames, true }, { 1700 - breathyFrames, false } });
    s.e().levelSlope[295] = -9.0;
    s.e().levelSlope[372] = 4.0;
    for (int k = 372; k < 380; ++k) // the consonant, scoring as breath
        s.set (k, -40.0, -40.0);
    for (int k = 380; k < 390; ++k)
    {
        s.voice (k, 1.0);
        s.e().aperiodicity[(size_t) k] = 0.1;
        s.set (k, -30.0, -30.0);
    }
    return s;
}

/** One frame inside a decided region that scores as breath (75): what its measurements are. */
struct FrameInRegion
{
    double regionLevel;
    double aperiodicity, voiced, energy, level20, frameScore;
    double energyThreshold = -30.0;
    double lowVoiced = -1.0; // voiced by the longer pitch search (-1: as voiced)
};

/** Whether the sample path lowers that frame. */
bool lowers (const FrameInRegion& c)
{
    Script s (100);
    const int64_t f = 50;
    auto& slot = s.e().slot (f);
    slot = BreathEngine::GainSlot { f };
    slot.score1 = 75.0f;
    slot.level1 = (float) c.regionLevel;
    slot.decided = true;
    s.e().settings.energy = c.energyThreshold;
    s.e().aperiodicity[(size_t) f] = c.aperiodicity;
    s.voice (f, c.voiced);
    if (c.lowVoiced >= 0.0)
        s.e().lowVoiced[(size_t) f] = c.lowVoiced;
    s.e().energyDb[(size_t) f] = c.energy;
    s.e().level20Db[(size_t) f] = c.level20;
    s.e().frameScore[(size_t) f] = c.frameScore;
    return s.e().decideFrame (f);
}
} // namespace

TEST (BreathEvents, ShortSegmentsJoinANeighbour)
{
    const struct
    {
        const char* name;
        std::vector<FlagRun> runs;
        std::vector<std::array<int64_t, 3>> events; // start, end (-1: still open), breathy
    } cases[] = {
        { "short after a long event joins it", { { 200, false }, { 8, true }, { 300, false } },
          { { 0, 208, 0 }, { 208, -1, 0 } } },
        { "short before a longer segment joins that", { { 30, false }, { 8, true }, { 300, false } },
          { { 0, 30, 0 }, { 30, -1, 0 } } },
        { "neighbours above 100 frames count as 100", { { 100, false }, { 8, true }, { 300, false } },
          { { 0, 108, 0 }, { 108, -1, 0 } } },
        { "short at the very start joins the following", { { 8, true }, { 300, false } }, { { 0, -1, 0 } } },
        { "long segments make events of their own", { { 60, false }, { 40, true }, { 300, false } },
          { { 0, 60, 0 }, { 60, 100, 1 }, { 100, -1, 0 } } },
    };
    for (const auto& c : cases)
    {
        int total = 0;
        for (const auto& r : c.runs)
            total += r.frames;
        Script s (total + 80);
        int k = 0;
        for (const auto& r : c.runs)
            for (int i = 0; i < r.frames; ++i, ++k)
                s.flags[(size_t) k] = r.breathy;
        s.advanceTo (total + 60);
        ASSERT_EQ (s.e().eventCount, (int64_t) c.events.size()) << c.name;
        for (size_t i = 0; i < c.events.size(); ++i)
        {
            const auto& ev = s.e().event ((int64_t) i);
            EXPECT_EQ (ev.start, c.events[i][0]) << c.name << " event " << i;
            if (c.events[i][1] >= 0)
            {
                EXPECT_EQ (ev.end, c.events[i][1]) << c.name << " event " << i;
            }
            EXPECT_EQ (ev.breathy, c.events[i][2] != 0) << c.name << " event " << i;
        }
    }
}

TEST (BreathEvents, OnsetCutAndRelease)
{
    // A breath from frame 300 between two long non-breathy stretches.
    const struct
    {
        const char* name;
        int breathFrames;
        int onsetPeak;    // frame of the largest |slope| near the start (a fall)
        int speechAt;     // first of 10 voiced frames 20 dB over the breath, or -1
        int risePeak;     // largest rise: before the speech, or near the end
        int64_t onset, releaseEnd, cut;
    } cases[] = {
        { "release at the peak before the end", 120, 295, -1, 428, 298, 424, -1 },
        { "a release within 12 frames of the onset keeps the end", 20, 295, -1, 305, 298, 320, -1 },
        { "speech inside the breath cuts it 4 frames before the rise", 120, 295, 380, 372, 298, 368, 368 },
        // A cut that would lie at or before the onset: the voiced run is the phrase the breathy
        // stretch rose in, so the onset moves past it and the breath keeps its frames.
        { "speech at the very start is passed over", 120, 318, 333, 322, 343, 391, -1 },
    };
    for (const auto& c : cases)
    {
        Script s (1000);
        for (int k = 0; k < 1000; ++k)
            s.set (k, -50.0, -50.0);
        s.runs ({ { 300, false }, { c.breathFrames, true }, { 600, false } });
        s.e().levelSlope[(size_t) c.onsetPeak] = -9.0;
        s.e().levelSlope[(size_t) c.risePeak] = 4.0;
        if (c.speechAt >= 0)
            for (int k = c.speechAt; k < c.speechAt + 10; ++k)
            {
                s.voice (k, 1.0);
                s.set (k, -30.0, -30.0);
            }
        s.advanceTo (900);
        ASSERT_GE (s.e().eventCount, 3) << c.name;
        const auto& breath = s.e().event (1);
        ASSERT_TRUE (breath.breathy) << c.name;
        EXPECT_TRUE (breath.finalised) << c.name;
        EXPECT_EQ (breath.onset, c.onset) << c.name;
        EXPECT_EQ (breath.cut, c.cut) << c.name;
        EXPECT_EQ (breath.releaseEnd, c.releaseEnd) << c.name;
    }
}

TEST (BreathEvents, RegionScoresAndCaps)
{
    const struct
    {
        const char* name;
        int start, end;
        double score;        // frameScore over the region
        double voicedShare;  // leading share of voiced frames in the region
        bool voicedAfter;    // voiced sound of comparable level right after
        bool voicedBefore;   // ten voiced frames right before
        float expected;
        double levelBefore = -45.0; // over the 25 frames on either side
        double levelAfter = -45.0;
    } cases[] = {
        { "breath-like region", 400, 520, 70.0, 0.0, false, false, 75.0f },
        { "speech-like region", 400, 520, 20.0, 0.0, false, false, 20.0f },
        { "more than 35 % voiced", 400, 520, 70.0, 0.4, false, false, 40.0f },
        { "35 % voiced is allowed", 400, 520, 70.0, 0.3, false, false, 75.0f },
        { "short, then comparable voiced sound", 400, 440, 70.0, 0.0, true, false, 40.0f },
        { "short, after ten voiced frames", 400, 440, 70.0, 0.0, false, true, 40.0f },
        { "short, alone", 400, 440, 70.0, 0.0, false, false, 75.0f },
        // A consonant inside a phrase: speech at its level just before, louder speech just after.
        { "consonant inside a phrase", 400, 480, 70.0, 0.0, false, false, 40.0f, -40.0, -30.0 },
        { "short consonant inside a phrase", 400, 440, 70.0, 0.0, false, false, 40.0f, -40.0, -30.0 },
        { "after a pause, before a phrase", 400, 480, 70.0, 0.0, false, false, 75.0f, -80.0, -30.0 },
        { "after quiet speech, before a phrase", 400, 480, 70.0, 0.0, false, false, 75.0f, -55.0, -30.0 },
        { "longer than a consonant", 400, 560, 70.0, 0.0, false, false, 75.0f, -40.0, -30.0 },
        { "speech after it no louder", 400, 480, 70.0, 0.0, false, false, 75.0f, -40.0, -42.0 },
    };
    for (const auto& c : cases)
    {
        Script s (1000);
        for (int k = 0; k < 1000; ++k)
            s.set (k, -45.0, -45.0);
        for (int k = c.start - 25; k < c.start; ++k)
            s.set (k, c.levelBefore, c.levelBefore);
        for (int k = c.end; k < c.end + 25; ++k)
            s.set (k, c.levelAfter, c.levelAfter);
        for (int k = c.start; k < c.end; ++k)
            s.e().frameScore[(size_t) k] = c.score;
        for (int k = c.start; k < c.start + (int) (c.voicedShare * (c.end - c.start)); ++k)
            s.voice (k, 1.0);
        if (c.voicedAfter)
            for (int k = c.end; k < c.end + 10; ++k)
            {
                s.voice (k, 1.0);
                s.set (k, -40.0, -40.0);
            }
        if (c.voicedBefore)
            for (int k = c.start - 12; k < c.start; ++k)
                s.voice (k, 1.0);
        s.e().framesAnalysed = 1000;
        s.e().scoredCount = 900;
        BreathEngine::Region r { c.start, c.end };
        ASSERT_TRUE (s.e().classifyRegion (r, true)) << c.name;
        EXPECT_NEAR (r.score, c.expected, 1e-4) << c.name;
        EXPECT_NEAR (r.level, -45.0f, 1e-4) << c.name;
    }
}

// A word's last consonant (the release of a /t/, a final /s/) follows its vowel and fades into the
// pause, with nothing louder after it. A region against voiced speech that is shorter than the
// shortest breath, or as loud as the speech it touches, is part of the word and never lowered,
// at any breath setting; a breath against speech is longer and lies well under it.
TEST (BreathEvents, ARegionAgainstVoicedSpeechShorterThanABreathOrAtItsLevelIsKept)
{
    const struct
    {
        const char* name;
        int start, end;
        int vowelGapBefore; // frames between the end of 10 voiced frames and the region; -1: none
        int vowelGapAfter;  // frames between the region's end and 10 voiced frames; -1: none
        int vowelFrames;
        double regionDb;
        bool kept;
        double gapDb = -80.0; // between the vowel and the region
    } cases[] = {
        { "short, right after its vowel", 400, 430, 0, -1, 10, -45.0, true },
        { "short, three frames after its vowel", 400, 440, 3, -1, 10, -45.0, true },
        { "short, right before a vowel", 400, 440, -1, 0, 10, -45.0, true },
        { "short, after the silent closure of a stop", 400, 430, 20, -1, 10, -45.0, true },
        { "short, after frication from the vowel on", 400, 430, 60, -1, 10, -45.0, true, -40.0 },
        { "short, after frication too long for a word's end", 400, 430, 80, -1, 10, -45.0, false, -40.0 },
        { "short, a pause away from the vowel", 400, 430, 30, -1, 10, -45.0, false },
        { "short, a pause before the next vowel", 400, 430, -1, 12, 10, -45.0, false },
        { "short, after a vowel of three frames", 400, 430, 0, -1, 3, -45.0, false },
        { "short, alone", 400, 430, -1, -1, 10, -45.0, false },
        { "long, right after the vowel, at its level", 400, 520, 0, -1, 10, -33.0, true },
        { "long, right after the vowel, well under it", 400, 520, 0, -1, 10, -45.0, false },
        { "long, right before a phrase, well under it", 400, 520, -1, 0, 10, -45.0, false },
    };
    for (const auto& c : cases)
    {
        Script s (1000);
        for (int k = 0; k < 1000; ++k)
            s.set (k, -80.0, -80.0);
        for (int k = c.start - 100; k < c.end + 40; ++k)
            s.set (k, c.gapDb, c.gapDb);
        for (int k = c.start; k < c.end; ++k)
        {
            s.set (k, c.regionDb, c.regionDb);
            s.e().frameScore[(size_t) k] = 70.0;
            s.e().smoothedScore[(size_t) k] = 70.0;
        }
        const auto vowel = [&] (int from) {
            for (int k = from; k < from + c.vowelFrames; ++k)
            {
                s.voice (k, 1.0);
                s.e().aperiodicity[(size_t) k] = 0.1;
                s.set (k, -30.0, -30.0);
            }
        };
        if (c.vowelGapBefore >= 0)
            vowel (c.start - c.vowelGapBefore - c.vowelFrames);
        if (c.vowelGapAfter >= 0)
            vowel (c.end + c.vowelGapAfter);
        s.e().framesAnalysed = 1000;
        s.e().scoredCount = 900;
        BreathEngine::Region r { c.start, c.end };
        ASSERT_TRUE (s.e().classifyRegion (r, true)) << c.name;
        EXPECT_EQ (r.speech, c.kept) << c.name;

        // At the most sensitive settings a kept region's frames stay; the others come down.
        s.e().settings.breath = 0.0;
        s.e().settings.energy = 0.0;
        s.e().gainCursor = c.start;
        s.e().writeRegion (c.end, r);
        const int64_t f = (c.start + c.end) / 2;
        s.e().slot (f).decided = true;
        EXPECT_EQ (s.e().decideFrame (f), ! c.kept) << c.name;
    }
}

// A vowel of `vowelFrames` voiced frames at -25 dB ending at frame 390, then frames at `frameDb`
// scoring `score` up to the frame asked about (`framesAfterVowel` on), the first `quietFrames` of
// them silent, inside a region that would lower it: is that frame lowered?
namespace
{
bool decideAfterVowel (int vowelFrames, int framesAfterVowel, int quietFrames, double frameDb, double score)
{
    Script s (1000);
    const int vowelEnd = 390, f = vowelEnd + framesAfterVowel;
    for (int k = vowelEnd - vowelFrames; k < vowelEnd; ++k)
    {
        s.voice (k, 1.0);
        s.e().aperiodicity[(size_t) k] = 0.1;
        s.set (k, -25.0, -25.0);
    }
    for (int k = vowelEnd; k <= f; ++k)
    {
        s.set (k, frameDb, frameDb);
        s.e().frameScore[(size_t) k] = score;
        s.e().smoothedScore[(size_t) k] = score;
    }
    for (int k = vowelEnd; k < vowelEnd + quietFrames; ++k)
        s.set (k, -80.0, -80.0);
    return s.decideAsBreath (f, (float) frameDb - 3.0f);
}
} // namespace

// Inside a region that would lower it, a frame of a word's unvoiced end (frication, a stop's
// closure and release, up to 0.3 s after the vowel with no pause longer than a closure in between)
// is kept where it is louder than the speech floor, when the sound after the vowel stops sooner
// than the shortest breath lasts or the frame lies within 12 dB of the vowel. A breath right after
// a word goes on for longer and lies further under it.
TEST (BreathEvents, AWordsUnvoicedEndAfterItsVowelIsKept)
{
    const struct
    {
        const char* name;
        int framesAfterVowel; // from the vowel's last frame to the frame asked about
        int quietFrames;      // of them, a silence right after the vowel
        double frameDb;
        bool lowered;
    } cases[] = {
        { "frication right after the vowel", 10, 0, -40.0, false },
        { "0.14 s after the vowel, then the pause", 48, 0, -40.0, false },
        { "a longer stretch well under the vowel", 65, 0, -40.0, true },
        { "a longer stretch near the vowel's level", 65, 0, -32.0, false },
        { "0.28 s after the vowel, near its level", 97, 0, -32.0, false },
        { "0.35 s after the vowel", 120, 0, -32.0, true },
        { "a release after a closure", 30, 20, -40.0, false },
        { "after a pause longer than a closure", 40, 30, -40.0, true },
        { "quieter than the speech floor", 10, 0, -55.0, true },
    };
    for (const auto& c : cases) // the frames after the vowel score as a breath's frames do
        EXPECT_EQ (decideAfterVowel (10, c.framesAfterVowel, c.quietFrames, c.frameDb, 70.0), c.lowered) << c.name;
}

// Within 0.3 s after voiced speech (a run of three or more voiced frames), with no more pause in
// between than a stop's closure, a frame above the speech floor whose smoothed score says breath
// only faintly (under 50) is the word's unvoiced end running on, and is kept even where it lies far under the
// vowel and lasts longer than the shortest breath. A breath taken right after the word scores as
// breath clearly and is lowered.
TEST (BreathEvents, AFaintlyBreathyFrameSoonAfterVoicedSpeechIsKept)
{
    const struct
    {
        const char* name;
        int vowelFrames;
        int framesAfterVowel; // from the vowel's last frame to the frame asked about
        int quietFrames;      // of them, a silence right after the vowel
        double frameDb;
        double frameScore;
        bool lowered;
    } cases[] = {
        { "0.19 s after the vowel, 15 dB under it, faintly breathy", 10, 65, 0, -40.0, 45.0, false },
        { "0.28 s after the vowel, faintly breathy", 10, 97, 0, -40.0, 45.0, false },
        { "0.19 s after the vowel, clearly breathy", 10, 65, 0, -40.0, 60.0, true },
        { "0.35 s after the vowel, faintly breathy", 10, 120, 0, -40.0, 45.0, true },
        { "after a closure, faintly breathy", 10, 60, 20, -40.0, 45.0, false },
        { "after a pause longer than a closure, faintly breathy", 10, 60, 30, -40.0, 45.0, true },
        { "quieter than the speech floor, faintly breathy", 10, 65, 0, -55.0, 45.0, true },
        { "after two stray voiced frames, faintly breathy", 2, 65, 0, -40.0, 45.0, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (decideAfterVowel (c.vowelFrames, c.framesAfterVowel, c.quietFrames, c.frameDb, c.frameScore), c.lowered) << c.name;
}

// A breath lies well under the voiced speech on both sides of it; an aperiodic or whispered
// syllable inside the speech does not. A frame above the speech floor in a region within 12 dB of
// the louder side's loudest voiced run (within 2.9 s before it and 0.87 s after it) is kept. A
// stray voiced frame or two is no speech, and without speech on both sides nothing is kept.
TEST (BreathEvents, AnAperiodicSyllableAtTheLevelOfTheSpeechAroundItIsKept)
{
    const struct
    {
        const char* name;
        double beforeDb, afterDb; // the voiced speech's level; 0: none
        int afterFrames;          // how many frames long the voiced speech after it is
        double regionDb, frameDb;
        bool lowered;
    } cases[] = {
        { "a syllable near the speech's level", -30.0, -30.0, 100, -38.0, -36.0, false },
        { "a breath well under the speech", -25.0, -25.0, 100, -44.0, -42.0, true },
        { "under a soft phrase but far under the loud one after", -32.0, -18.0, 100, -39.0, -37.0, true },
        { "near the speech before, none after", -30.0, 0.0, 0, -38.0, -36.0, true },
        { "none before, near the speech after", 0.0, -30.0, 100, -38.0, -36.0, true },
        { "a stray voiced frame after it", -30.0, -30.0, 2, -38.0, -36.0, true },
        { "quieter than the speech floor", -30.0, -30.0, 100, -38.0, -55.0, true },
    };
    for (const auto& c : cases)
    {
        Script s (2000);
        const auto voice = [&] (int from, int to, double db) {
            for (int k = from; k < to; ++k)
            {
                s.voice (k, 1.0);
                s.e().aperiodicity[(size_t) k] = 0.1;
                s.set (k, db, db);
            }
        };
        if (c.beforeDb < 0.0)
            voice (200, 400, c.beforeDb);
        if (c.afterDb < 0.0)
            voice (800, 800 + c.afterFrames, c.afterDb);
        const int f = 650;
        for (int k = 600; k < 700; ++k)
            s.set (k, c.frameDb, c.frameDb);
        EXPECT_EQ (s.decideAsBreath (f, (float) c.regionDb), c.lowered) << c.name;
    }
}

namespace
{
/** A stretch of aperiodic sound from frame 600: `syllables` swells of 40 frames at `peakDb`, each
    followed by 20 frames at `dipDb`, then quiet; optionally a voiced run of 100 frames at
    `voicedDb` on either side, `voicedGap` quiet frames away from it. Is frame 20 of syllable
    `asked` lowered, inside a region scoring as breath a few dB under it? */
struct SwellScene
{
    const char* name;
    int syllables;
    double peakDb, dipDb;
    int asked;
    double voicedDb; // 0: no voiced speech
    int voicedGap;
    bool lowered;
    double aperiodicity = 0.9; // of the stretch's frames: as turbulent as a breath
};

bool lowersInSwells (const SwellScene& c)
{
    Script s (2000);
    const int start = 600, syllable = 60, end = start + c.syllables * syllable;
    for (int i = 0; i < c.syllables; ++i)
        for (int k = 0; k < syllable; ++k)
        {
            const double db = k < 40 ? c.peakDb : c.dipDb;
            s.set (start + i * syllable + k, db, db);
            s.e().aperiodicity[(size_t) (start + i * syllable + k)] = c.aperiodicity;
        }
    if (c.voicedDb < 0.0)
        for (int from : { start - c.voicedGap - 100, end + c.voicedGap })
            for (int k = from; k < from + 100; ++k)
            {
                s.voice (k, 1.0);
                s.e().aperiodicity[(size_t) k] = 0.1;
                s.set (k, c.voicedDb, c.voicedDb);
            }
    const int f = start + c.asked * syllable + 20;
    return s.decideAsBreath (f, (float) c.peakDb - 3.0f);
}
} // namespace

// Whispered or breathy speech measures aperiodic throughout, and may lie far from any voiced run;
// its level rises and falls with its syllables several times a second. A breath is one swell, or
// two where it falters. A frame above the speech floor in a stretch of sound (between voiced runs
// and pauses longer than a stop's closure) with three or more swells parted by dips of more than
// 6 dB is kept, where it lies within 20 dB of the voiced speech around it (26 dB where the
// stretch is part periodic on the whole, mean aperiodicity under 0.66, as a breathy voice); with
// no voiced speech within reach, only between the stretch's first and last dips (a breath may
// stand at either end of a whispered phrase). A swell against voiced speech belongs to it and
// does not count.
TEST (BreathEvents, WhisperedSyllablesAreKept)
{
    const SwellScene cases[] = {
        { "four whispered syllables, no voice near, the second", 4, -36.0, -48.0, 1, 0.0, 0, false },
        { "four whispered syllables, no voice near, the first", 4, -36.0, -48.0, 0, 0.0, 0, true },
        { "four whispered syllables, no voice near, the last", 4, -36.0, -48.0, 3, 0.0, 0, true },
        { "a breath: one swell", 1, -36.0, -48.0, 0, 0.0, 0, true },
        { "a breath that falters: two swells", 2, -36.0, -48.0, 0, 0.0, 0, true },
        { "three swells parted by 4 dB", 3, -36.0, -40.0, 1, 0.0, 0, true },
        { "three syllables between phrases, 14 dB under their voice", 3, -36.0, -48.0, 0, -22.0, 40, false },
        { "three swells between phrases, 26 dB under their voice", 3, -40.0, -52.0, 1, -14.0, 40, true },
        { "three breathy syllables, part periodic, 24 dB under their voice", 3, -38.0, -50.0, 1, -14.0, 40, false, 0.6 },
        { "three swells as aperiodic as the least aperiodic breath, 24 dB under", 3, -38.0, -50.0, 1, -14.0, 40, true, 0.68 },
        { "three breathy syllables, part periodic, 28 dB under their voice", 3, -42.0, -54.0, 1, -14.0, 40, true, 0.6 },
        { "four swells, two against voiced speech", 4, -36.0, -48.0, 2, -22.0, 0, true },
        { "five swells, two against voiced speech", 5, -36.0, -48.0, 2, -22.0, 0, false },
        { "whispered syllables under the speech floor", 4, -52.0, -64.0, 1, 0.0, 0, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lowersInSwells (c), c.lowered) << c.name;
}

// A whispered phrase's words are parted by gaps longer than a stop's closure, each word a single
// swell. With no voiced speech within reach, the phrase is read across gaps of up to 0.13 s: a frame
// between its first and last dips is kept. A breath beside the words stands at one end of that
// reading, or further off than a word's gap. The word at an end is kept too where it is as loud as
// the words inside (within 6 dB) and the phrase's spectrum moves from phone to phone; a breath
// lies further under them, and a breath fluttering into swells keeps one spectrum.
TEST (BreathEvents, WhisperedWordsPartedByShortGapsAreKept)
{
    const struct
    {
        const char* name;
        int gap;   // quiet frames between words of 40 frames at -36 dB
        int asked; // which of the four words
        bool moving; // the words' spectra alternate between a vowel's and a fricative's
        double endDb; // the first and last words' level
        bool lowered;
    } cases[] = {
        { "the second of four whispered words, 0.1 s apart", 35, 1, false, -36.0, false },
        { "the third of four whispered words, 0.1 s apart", 35, 2, false, -36.0, false },
        { "the first of them, one spectrum throughout", 35, 0, false, -36.0, true },
        { "the last of them, one spectrum throughout", 35, 3, false, -36.0, true },
        { "the first of them, the spectrum moving", 35, 0, true, -36.0, false },
        { "the last of them, the spectrum moving", 35, 3, true, -36.0, false },
        { "the first, 4 dB under the words inside", 35, 0, true, -40.0, false },
        { "a breath before them, 9 dB under the words", 35, 0, true, -45.0, true },
        { "a breath after them, 9 dB under the words", 35, 3, true, -45.0, true },
        { "the second of four swells 0.2 s apart", 70, 1, false, -36.0, true },
    };
    for (const auto& c : cases)
    {
        Script s (2000);
        const int start = 600, word = 40;
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < word; ++k)
            {
                const int at = start + i * (word + c.gap) + k;
                const double db = i == 0 || i == 3 ? c.endDb : -36.0;
                s.set (at, db, db);
                s.e().aperiodicity[(size_t) at] = 0.9;
                const bool fricative = c.moving && i % 2 == 1;
                for (int b = 0; b < 12; ++b)
                    s.e().bandDb[(size_t) at][(size_t) b] = ((b < 6) != fricative ? -5.0 : -25.0) + db;
            }
        const int f = start + c.asked * (word + c.gap) + word / 2;
        EXPECT_EQ (s.decideAsBreath (f, -39.0f), c.lowered) << c.name;
    }
}

// Inside a phrase, the breathy part of a word may run from one voiced run straight into the next,
// one or two swells of steady spectrum far under the vowels. A breath needs the voice to stop: a
// stretch with no pause longer than a stop's closure on either side, shorter than 0.5 s, is kept
// however far under the voiced speech it lies and however breathy it scores; so is a longer one
// that is still part periodic (a breathy voice's vowels: mean aperiodicity under 0.7, where a
// breath's turbulence lies above). With a pause on either side, or longer than a word and as
// aperiodic as a breath, it is judged as any stretch between phrases.
TEST (BreathEvents, BreathySpeechRunningBetweenVoicedRunsIsKept)
{
    const struct
    {
        const char* name;
        int length;          // frames of the stretch from frame 600: two swells at -40 dB, a dip at -52 dB
        int gapBefore, gapAfter; // quiet frames between it and the voiced runs at -14 dB
        double aperiodicity; // of the stretch's frames
        bool lowered;
    } cases[] = {
        { "two swells straight between voiced runs", 160, 0, 0, 0.9, false },
        { "a closure's length of quiet on either side", 160, 20, 20, 0.9, false },
        { "a pause before it", 160, 40, 0, 0.9, true },
        { "a pause after it", 160, 0, 40, 0.9, true },
        { "longer than a word", 240, 0, 0, 0.9, true },
        { "longer than a word, part periodic", 240, 0, 0, 0.6, false },
        { "longer than a word, just aperiodic enough for a breath", 240, 0, 0, 0.72, true },
        { "part periodic with a pause before it", 240, 40, 0, 0.6, true },
    };
    for (const auto& c : cases)
    {
        Script s (2000);
        const int start = 600, end = start + c.length;
        for (int k = start; k < end; ++k)
        {
            const bool dip = k >= start + c.length / 2 - 10 && k < start + c.length / 2 + 10;
            s.set (k, dip ? -52.0 : -40.0, dip ? -52.0 : -40.0);
            s.e().smoothedScore[(size_t) k] = 70.0;
            s.e().aperiodicity[(size_t) k] = c.aperiodicity;
        }
        for (int from : { start - c.gapBefore - 100, end + c.gapAfter })
            for (int k = from; k < from + 100; ++k)
            {
                s.voice (k, 1.0);
                s.e().aperiodicity[(size_t) k] = 0.1;
                s.set (k, -14.0, -14.0);
            }
        const int f = start + c.length / 2 + 30; // in the second swell, over 0.3 s from the vowel before
        EXPECT_EQ (s.decideAsBreath (f, -43.0f), c.lowered) << c.name;
    }
}

// Breathy speech between phrases may hold fewer swells than a run of syllables, yet its spectrum
// moves from phone to phone (formants, frication); a breath's is steady, and over a loud room its
// bands rise and fall together. A frame above the speech floor within 20 dB of the voiced speech
// around it is kept where two 35 ms blocks of its stretch differ in spectral shape by more than
// 12 dB; the 0.1 s beside a voiced run (a consonant's transition into the vowel) does not count.
TEST (BreathEvents, BreathySpeechWhoseSpectrumMovesIsKept)
{
    const struct
    {
        const char* name;
        int stretchStart;     // the stretch runs on to frame 860 at -36 dB
        int changeFrom, changeTo; // frames whose spectrum is a fricative's (the rest a vowel's); -1: none
        double bandRise;      // dB all bands rise by in the second half (a swell over a room)
        double voicedDb;      // the phrases on either side; 0: none
        bool lowered;
    } cases[] = {
        { "breathy speech whose spectrum moves", 540, 700, 760, 0.0, -22.0, false },
        { "a breath, its spectrum steady", 540, -1, -1, 0.0, -22.0, true },
        { "a breath whose bands rise together", 540, -1, -1, 10.0, -22.0, true },
        { "moving only beside the voiced run", 500, 500, 530, 0.0, -22.0, true },
        { "moving, 26 dB under the voiced speech", 540, 700, 760, 0.0, -10.0, true },
        { "moving, no voiced speech within reach", 540, 700, 760, 0.0, 0.0, true },
    };
    for (const auto& c : cases)
    {
        Script s (2000);
        if (c.voicedDb < 0.0)
            for (int from : { 400, 900 })
                for (int k = from; k < from + 100; ++k)
                {
                    s.voice (k, 1.0);
                    s.e().aperiodicity[(size_t) k] = 0.1;
                    s.set (k, c.voicedDb, c.voicedDb);
                }
        for (int k = c.stretchStart; k < 860; ++k)
        {
            s.set (k, -36.0, -36.0);
            const bool fricative = k >= c.changeFrom && k < c.changeTo;
            const double rise = k >= 700 ? c.bandRise : 0.0;
            for (int b = 0; b < 12; ++b)
                s.e().bandDb[(size_t) k][(size_t) b] = ((b < 6) != fricative ? -5.0 : -25.0) + rise - 10.0;
        }
        const int f = 650;
        EXPECT_EQ (s.decideAsBreath (f, -39.0f), c.lowered) << c.name;
    }
}

TEST (BreathEvents, SilentRegionsAreClassifiedFromTheirStartOnceComplete)
{
    Script s (1000);
    for (int k = 0; k < 1000; ++k)
        s.set (k, -100.0, -100.0);
    s.e().framesAnalysed = 500;
    s.e().scoredCount = 450;
    BreathEngine::Region r { 100, 300 };
    EXPECT_FALSE (s.e().classifyRegion (r, false)); // no sound yet and not final: wait
    ASSERT_TRUE (s.e().classifyRegion (r, true));
    EXPECT_NEAR (r.level, -100.0f, 1e-4);
    BreathEngine::Region later { 400, 700 };
    EXPECT_FALSE (s.e().classifyRegion (later, true)); // its frames do not exist yet
}

TEST (BreathEvents, LongQuietStretchIsWrittenAsItGrows)
{
    // One long quiet non-breathy event: its first 130 frames are classified once at least 135
    // exist, and its slots are written up to 5 frames before the analysed end.
    Script s (3000);
    for (int k = 0; k < 3000; ++k)
        s.set (k, -100.0, -100.0);
    s.runs ({ { 3000, false } });
    s.advanceTo (2000);
    EXPECT_EQ (s.e().eventCount, 1);
    const auto& quiet = s.e().event (0);
    EXPECT_GT (quiet.end, 1900);
    EXPECT_EQ (quiet.soundCursor, quiet.end - 22); // searched once, up to the gain range's end
    EXPECT_EQ (s.e().gainFrontier, quiet.end - 22 - 5);
    EXPECT_EQ (quiet.headMemo.soundStart, 0);
    EXPECT_EQ (quiet.headMemo.limit, 130);
    EXPECT_EQ (s.e().slot (1500).frame, 1500);
    EXPECT_NEAR (s.e().slot (1500).level1, -100.0f, 1e-4);
}

// A breathy event that runs on into an unvoiced phrase: the score of its first 130 sound frames
// (breath-like) stands for the region only as far as the longest breath reaches (one second);
// every stretch after that is classified by itself, so the phrase's quieter syllables are not
// lowered on the strength of the breath it began with.
TEST (BreathEvents, ARegionLongerThanABreathIsClassifiedStretchByStretch)
{
    Script s (3000);
    for (int k = 100; k < 900; ++k)
    {
        s.set (k, -45.0, -45.0);
        s.e().frameScore[(size_t) k] = k < 500 ? 70.0 : 20.0;
    }
    s.runs ({ { 100, false }, { 800, true }, { 2100, false } });
    s.advanceTo (2000);
    ASSERT_GE (s.e().eventCount, 2);
    const auto& breathy = s.e().event (1);
    ASSERT_TRUE (breathy.breathy);
    ASSERT_TRUE (breathy.finalised);
    EXPECT_GT (breathy.releaseEnd, 800);
    for (int64_t f : { 150, 300, 440 })
    {
        EXPECT_EQ (s.e().slot (f).frame, f);
        EXPECT_NEAR (s.e().slot (f).score1, 75.0f, 1e-4) << f; // within a breath's reach of the head
    }
    for (int64_t f : { 600, 700, 800 })
    {
        EXPECT_EQ (s.e().slot (f).frame, f);
        EXPECT_NEAR (s.e().slot (f).score1, 20.0f, 1e-4) << f; // the phrase, scored on its own
    }
}

// Speech starts inside a breathy stretch whose segment stays open (the breath goes on after a
// short word): the breath is cut before the speech, and its frames after the cut belong to the
// event that follows, which exists only once the segment ends. They are written and decided as
// they come, so a frame leaves the one-second delay decided (and, scoring as breath, lowered)
// even while the segment is still open seconds later.
TEST (BreathEvents, FramesAfterACutInsideAnOpenSegmentAreDecidedInTime)
{
    auto s = breathWithAWord (1500);

    // 1300 frames analysed: frames up to 960 have left the delay, and the breathy segment (flags
    // up to 1800) is still open.
    s.advanceTo (1300);
    ASSERT_EQ (s.e().eventCount, 2);
    const auto& breath = s.e().event (1);
    ASSERT_TRUE (breath.breathy);
    ASSERT_TRUE (breath.finalised);
    EXPECT_EQ (breath.cut, 368);
    EXPECT_EQ (breath.releaseEnd, 368);
    for (int64_t f = 300; f < 368; ++f)
        EXPECT_TRUE (s.e().decideFrame (f)) << f; // the breath before the cut
    for (int64_t f = 380; f < 390; ++f)
        EXPECT_FALSE (s.e().decideFrame (f)) << f; // the word
    const int64_t leftTheDelay = 1300 - delayLeadFrames;
    for (int64_t f = 400; f < leftTheDelay; ++f)
    {
        const auto& slot = s.e().slot (f);
        ASSERT_EQ (slot.frame, f);
        ASSERT_TRUE (slot.decided) << f;
        EXPECT_TRUE (s.e().decideFrame (f)) << f; // the breath after the word
    }

    // Once the segment ends, the event that follows takes over from where the range in progress
    // stopped: every frame is written once, and all of them up to the next region are decided.
    s.advanceTo (1900);
    ASSERT_GE (s.e().eventCount, 3);
    for (int64_t f = 368; f < 1400; ++f)
    {
        const auto& slot = s.e().slot (f);
        ASSERT_EQ (slot.frame, f);
        EXPECT_LT (slot.score2, 0.0f) << f;
        EXPECT_TRUE (slot.decided) << f;
    }
}

// The voiced run a breath is cut for, and the rise into it from the cut, are speech: whatever
// region follows the cut (the next event's, or the range in progress while the breathy stretch
// is still open), those frames are never lowered. The breath before the cut still is.
TEST (BreathEvents, TheSpeechABreathWasCutForIsKept)
{
    for (int breathyFrames : { 150, 1500 })
    {
        auto s = breathWithAWord (breathyFrames);
        s.advanceTo (1300);
        const auto& breath = s.e().event (1);
        ASSERT_TRUE (breath.breathy) << breathyFrames;
        ASSERT_EQ (breath.cut, 368) << breathyFrames;
        ASSERT_EQ (breath.voicedAt, 385) << breathyFrames;
        for (int64_t f = 300; f < 368; ++f)
            EXPECT_TRUE (s.e().decideFrame (f)) << breathyFrames << " frame " << f;
        for (int64_t f = 368; f < 390; ++f)
        {
            ASSERT_TRUE (s.e().slot (f).decided) << breathyFrames << " frame " << f;
            EXPECT_FALSE (s.e().decideFrame (f)) << breathyFrames << " frame " << f;
        }
        EXPECT_EQ (s.e().decideFrame (420), breathyFrames > 120) << breathyFrames; // the breath after the word
    }
}

// An event that runs on for seconds is classified stretch by stretch beyond a breath's reach;
// each stretch is written as soon as its frames are scored and what is left behind it cannot
// become a short region, so no frame of it leaves the one-second delay undecided.
TEST (BreathEvents, EveryFrameOfALongEventIsDecidedBeforeItLeavesTheDelay)
{
    for (bool breathy : { false, true })
    {
        Script s (3000);
        for (int k = 100; k < 2900; ++k)
        {
            s.set (k, -45.0, -45.0);
            s.e().frameScore[(size_t) k] = k < 500 ? 70.0 : 20.0;
        }
        s.runs ({ { 100, false }, { 2900, breathy } });
        for (int64_t analysed = 500; analysed < 2800; ++analysed)
        {
            s.advanceTo (analysed);
            const int64_t leaving = analysed - delayLeadFrames;
            ASSERT_EQ (s.e().slot (leaving).frame, leaving) << breathy;
            ASSERT_TRUE (s.e().slot (leaving).decided) << (breathy ? "breathy " : "") << "frame " << leaving;
        }
    }
}

// Within a breath's reach of its head, a region stands only as far as a sound that rises more
// than 20 dB above its level (a syllable after the breath or pause it was measured on); from
// there, the stretches are classified by themselves. A smaller swell stays in the region.
TEST (BreathEvents, ARegionEndsWhereASoundRisesFarAboveIt)
{
    const struct
    {
        double laterLevel;
        float laterScore; // what frames 320 and 400 get
    } cases[] = { { -35.0, 20.0f }, { -45.0, 75.0f } };
    for (const auto& c : cases)
    {
        Script s (3000);
        for (int k = 100; k < 900; ++k)
        {
            s.set (k, k < 300 ? -60.0 : c.laterLevel, k < 300 ? -60.0 : c.laterLevel);
            s.e().frameScore[(size_t) k] = k < 300 ? 70.0 : 20.0;
        }
        s.runs ({ { 100, false }, { 800, true }, { 2100, false } });
        s.advanceTo (2000);
        ASSERT_GE (s.e().eventCount, 2);
        EXPECT_NEAR (s.e().slot (150).score1, 75.0f, 1e-4) << c.laterLevel;
        for (int64_t f : { 320, 400 })
        {
            EXPECT_EQ (s.e().slot (f).frame, f);
            EXPECT_NEAR (s.e().slot (f).score1, c.laterScore, 1e-4) << c.laterLevel << " frame " << f;
        }
    }
}

// A clearly voiced frame is kept when it is loud, and also when it stands more than 12 dB above
// the level of the region that would lower it; so is an aperiodic frame that far above (a breathy
// voice) unless it scores as breath itself. More than 20 dB above, further than a breath swells,
// no frame is lowered. Frames near the region's level are lowered as before.
TEST (BreathEvents, AFrameFarAboveItsRegionIsKeptUnlessItSoundsLikeBreath)
{
    const struct
    {
        double aperiodicity, energy, level20, frameScore;
        bool lowered;
    } cases[] = {
        { 0.1, -20.0, -20.0, 60.0, false }, // voiced and loud
        { 0.1, -40.0, -45.0, 60.0, false }, // voiced, 15 dB above the region
        { 0.1, -50.0, -50.0, 60.0, true },  // voiced, 10 dB above the region
        { 0.5, -40.0, -45.0, 60.0, true },  // unvoiced, 15 dB above, scores as breath
        { 0.6, -40.0, -45.0, 30.0, false }, // unvoiced, 15 dB above, does not score as breath
        { 0.6, -50.0, -50.0, 30.0, true },  // the same 10 dB above the region
        { 0.6, -40.0, -45.0, 40.0, true },  // at the breathy score
        { 0.5, -36.0, -38.0, 60.0, false }, // scores as breath, but 22 dB above: a syllable
        { 0.5, -42.0, -41.0, 60.0, true },  // scores as breath, 19 dB above: a breath's swell
    };
    for (const auto& c : cases)
        EXPECT_EQ (lowers ({ -60.0, c.aperiodicity, 0.0, c.energy, c.level20, c.frameScore }), c.lowered)
            << c.aperiodicity << " " << c.level20 << " " << c.frameScore;
}

// A region is lowered only when its level is at or under the energy threshold, and that level is
// measured on its first frames; a frame of it louder than the threshold (a syllable later in the
// stretch) is kept, whatever it scores. The threshold is the user's: raising it lowers the frame.
TEST (BreathEvents, AFrameLouderThanTheEnergyThresholdIsKept)
{
    const struct
    {
        double energyThreshold, level20;
        bool lowered;
    } cases[] = {
        { -30.0, -28.0, false }, // louder than the threshold
        { -30.0, -31.0, true },  // under it, near its region's level
        { -20.0, -28.0, true },  // the same frame under a higher threshold
    };
    for (const auto& c : cases)
        EXPECT_EQ (lowers ({ -34.0, 0.6, 0.0, c.level20, c.level20, 60.0, c.energyThreshold }), c.lowered)
            << c.energyThreshold << " " << c.level20;
}

// A breath is never voiced: a periodic, voiced frame above the speech floor (-50 dBFS) is kept
// even close to its region's level and under the energy threshold. Periodic without the voiced
// flag, or under the floor, it is lowered as before.
TEST (BreathEvents, AVoicedFrameIsKeptEvenNearItsRegionsLevel)
{
    const struct
    {
        double aperiodicity, voiced, lowVoiced, level20;
        bool lowered;
    } cases[] = {
        { 0.08, 1.0, 1.0, -45.0, false }, // a soft vowel, 5 dB above its region
        { 0.08, 0.0, 0.0, -45.0, true },  // periodic, but not voiced
        { 0.08, 1.0, 1.0, -52.0, true },  // voiced, under the speech floor
        { 0.45, 1.0, 0.0, -45.0, true },  // voiced flag on an aperiodic frame
        { 0.45, 0.0, 1.0, -45.0, false }, // a low voice's vowel: only the longer search finds its period
        { 0.45, 0.0, 1.0, -52.0, true },  // the same under the speech floor
    };
    for (const auto& c : cases)
        EXPECT_EQ (lowers ({ -50.0, c.aperiodicity, c.voiced, c.level20, c.level20, 60.0, -30.0, c.lowVoiced }), c.lowered)
            << c.aperiodicity << " " << c.voiced << " " << c.lowVoiced << " " << c.level20;
}

namespace
{
/** A Script whose floor tracker has measured frames [0, frames) with the given level above 150 Hz
    (dB; below -140 digital silence). */
template <typename Level>
void measureRoom (Script& s, int64_t frames, Level&& levelDb)
{
    for (int64_t k = 0; k < frames; ++k)
    {
        const double db = levelDb (k);
        s.e().upperPower[(size_t) BreathEngine::ring (k)] = db < -140.0 ? 0.0 : std::pow (10.0, db / 10.0);
    }
    for (int64_t k = 0; k < frames; ++k)
    {
        s.e().trackFloor (k);
        s.e().floorCount = k + 1;
    }
}

/** Whether frame 2500, in a decided region scoring as breath (75) with the given level, level above
    150 Hz and number of frames that level is the mean of, is lowered. */
bool lowersRegion (Script& s, double level, double upper, int upperFrames)
{
    const int64_t f = 2500;
    auto& slot = s.e().slot (f);
    slot = BreathEngine::GainSlot { f };
    slot.score1 = 75.0f;
    slot.level1 = (float) level;
    slot.upper1 = (float) upper;
    slot.upperFrames1 = upperFrames;
    slot.decided = true;
    return s.e().decideFrame (f);
}
} // namespace

// A region that scores as breath but whose level above 150 Hz does not rise more than 3 dB above
// the room's floor is the room: it is kept. Before any floor is measured, nothing is kept for it.
TEST (BreathEvents, ARegionThatDoesNotRiseAboveTheRoomsFloorIsKept)
{
    const struct
    {
        const char* name;
        double regionUpper;
        bool measured, lowered;
    } cases[] = {
        { "the room itself", -70.0, true, false },
        { "2 dB above the room", -68.0, true, false },
        { "6 dB above the room", -64.0, true, true },
        { "no floor measured yet", -70.0, false, true },
    };
    for (const auto& c : cases)
    {
        Script s (3000);
        if (c.measured)
            measureRoom (s, 2840, [] (int64_t) { return -70.0; });
        EXPECT_EQ (lowersRegion (s, -72.0, c.regionUpper, 0), c.lowered) << c.name;
    }
}

// How far above the floor a region of the room itself may reach depends on how the room's power
// above 150 Hz spreads over the spectrum: spread wide (white or pink noise) its level hardly moves
// and 3 dB is enough; held in the few bins just above 150 Hz (brown noise) it swings by several dB,
// the more so over a short region. A region above that reach is still lowered.
TEST (BreathEvents, ARegionWithinWhatASwingingRoomReachesIsKept)
{
    const struct
    {
        const char* name;
        double concentration; // of the room's frames: 1 / the number of bins holding its power
        double regionAbove;   // dB above the floor
        int regionFrames;
        bool lowered;
    } cases[] = {
        { "broadband room, 4 dB above", 0.002, 4.0, 130, true },
        { "broadband room, short region 4 dB above", 0.002, 4.0, 8, true },
        { "brown room, 4 dB above", 0.11, 4.0, 130, false },
        { "brown room, short region 6 dB above", 0.11, 6.0, 8, false },
        { "brown room, 9 dB above", 0.11, 9.0, 130, true },
    };
    for (const auto& c : cases)
    {
        Script s (3000);
        for (int64_t k = 0; k < 2840; ++k)
            s.e().upperConcentration[(size_t) BreathEngine::ring (k)] = c.concentration;
        measureRoom (s, 2840, [] (int64_t) { return -70.0; });
        EXPECT_EQ (lowersRegion (s, -60.0, s.e().roomFloorAt (2500) + c.regionAbove, c.regionFrames), c.lowered) << c.name;
    }
}

// The floor is the quietest twentieth of the 6 s up to the frame: a breath or a phrase in them does
// not lift it. A quieter room within the second ahead lowers it (a take spliced to a quieter one);
// digital silence ahead (the end of a take) does not.
TEST (BreathEvents, TheRoomsFloorFollowsTheQuietestStretchOfTheLastSixSeconds)
{
    const struct
    {
        const char* name;
        double (*levelDb) (int64_t);
        double floor;
    } cases[] = {
        { "steady room", [] (int64_t) { return -70.0; }, -70.0 },
        { "a breath and a phrase before the frame", [] (int64_t k) { return k >= 1800 && k < 2500 ? -40.0 : -70.0; }, -70.0 },
        { "a quieter room ahead", [] (int64_t k) { return k < 2600 ? -70.0 : -85.0; }, -85.0 },
        { "digital silence ahead", [] (int64_t k) { return k < 2600 ? -70.0 : -200.0; }, -70.0 },
    };
    for (const auto& c : cases)
    {
        Script s (3000);
        measureRoom (s, 2840, c.levelDb);
        EXPECT_NEAR (s.e().roomFloorAt (2500), c.floor, 0.5) << c.name;
    }
}

// A word's last sound (a final /z/ or the release of a stop) may follow the vowel only after the
// syllable's aperiodic end (a nasal, an r-coloured vowel), a fall and a stop's closure, further
// from the voiced run than the word-end rules reach. It is kept where it gives way to the room
// sooner than the shortest breath lasts, counted from its closure (or from the syllable's end
// where there is none); over a room's noise, the closure and the pause after the word are that
// noise, judged against the room's floor. A breath after a word lasts longer, or follows a pause.
TEST (BreathEvents, AWordsLastSoundFallingIntoTheRoomIsKept)
{
    const struct
    {
        const char* name;
        bool room;       // a room at -58 dBFS (its floor above 150 Hz at -60 dB), else silence
        bool vowel;      // a voiced run at -25 dB before the syllable's aperiodic end
        int fallFrames;  // at -42 dB after the syllable's end, before the closure
        int closureFrames;
        int soundFrames; // of the last sound, at -44 dB
        bool lowered;
    } cases[] = {
        { "after the syllable's aperiodic end and a closure, over silence", false, true, 0, 5, 35, false },
        { "the same, running on for 0.2 s", false, true, 0, 5, 70, true },
        { "after a fall from the syllable and a closure", false, true, 30, 5, 35, false },
        { "after a fall from the syllable, no closure", false, true, 30, 0, 35, true },
        { "after a pause longer than a stop's closure", false, true, 0, 30, 35, true },
        { "with no vowel before the stretch", false, false, 0, 5, 35, true },
        { "over a room, after a closure of its noise", true, true, 0, 15, 35, false },
        { "over a room, running on for 0.2 s", true, true, 0, 15, 70, true },
        { "over a room, after more of its noise than a closure", true, true, 0, 30, 35, true },
    };
    for (const auto& c : cases)
    {
        Script s (3000);
        const double background = c.room ? -58.0 : -80.0;
        if (c.room)
        {
            measureRoom (s, 2000, [] (int64_t) { return -60.0; });
            for (int k = 0; k < 3000; ++k)
                s.set (k, background, background);
        }
        if (c.vowel)
            for (int k = 2300; k < 2330; ++k)
            {
                s.voice (k, 1.0);
                s.e().aperiodicity[(size_t) k] = 0.1;
                s.set (k, -25.0, -25.0);
            }
        for (int k = 2330; k < 2430; ++k) // the syllable's aperiodic end, near the vowel's level
            s.set (k, -30.0, -30.0);
        for (int k = 2430; k < 2430 + c.fallFrames; ++k)
            s.set (k, -42.0, -42.0);
        const int soundStart = 2430 + c.fallFrames + c.closureFrames;
        for (int k = soundStart; k < soundStart + c.soundFrames; ++k)
            s.set (k, -44.0, -44.0);
        s.e().framesAnalysed = 3000;
        const int f = soundStart + 10;
        auto r = Script::breathRegionAround (f, -46.0f);
        r.upper = -20.0f; // far above any room
        r.upperFrames = 130;
        s.e().settings.energy = 0.0;
        EXPECT_EQ (s.decideIn (r, f), c.lowered) << c.name;
    }
}

namespace
{
/** A stretch of frames whose level runs from one value to another (a level below -140: the room). */
struct Stretch
{
    int frames;
    double fromDb, toDb;
};

enum class Vowel
{
    voiced,     // voiced frames at -25 dB
    loud,       // aperiodic frames at -25 dB (a low voice's vowel)
    quiet,      // aperiodic frames at -35 dB
    none
};

/** A word over a room whose floor is measured (levels above 150 Hz at `roomDb`; below -140 digital
    silence): `before` ends at frame 2300, a vowel fills frames 2300-2329, `after` starts at frame
    2330, the room everywhere else. Is frame f, in a decided region that scores as breath, lowered at
    the default energy threshold? */
bool lowersBesideVowel (double roomDb, std::initializer_list<Stretch> before, std::initializer_list<Stretch> after, int64_t f,
                        Vowel vowel = Vowel::voiced)
{
    Script s (3000);
    measureRoom (s, 2840, [roomDb] (int64_t) { return roomDb; });
    const auto setLevel = [&s, roomDb] (int64_t k, double db) {
        db = db < -140.0 ? roomDb : db;
        s.set ((int) k, db, db);
        s.e().upperPower[(size_t) k] = db < -140.0 ? 0.0 : std::pow (10.0, db / 10.0);
    };
    for (int64_t k = 0; k < 3000; ++k)
    {
        setLevel (k, roomDb);
        s.e().frameScore[(size_t) k] = 70.0;
        s.e().smoothedScore[(size_t) k] = 70.0;
    }
    if (vowel != Vowel::none)
        for (int64_t k = 2300; k < 2330; ++k)
        {
            s.voice (k, vowel == Vowel::voiced ? 1.0 : 0.0);
            s.e().aperiodicity[(size_t) k] = vowel == Vowel::voiced ? 0.1 : 0.5;
            setLevel (k, vowel == Vowel::quiet ? -35.0 : -25.0);
        }
    const auto lay = [&] (int64_t k, std::initializer_list<Stretch> stretches) {
        for (const auto& t : stretches)
            for (int i = 0; i < t.frames; ++i, ++k)
                setLevel (k, t.fromDb < -140.0 ? roomDb : t.fromDb + (t.toDb - t.fromDb) * i / std::max (1, t.frames - 1));
    };
    int64_t length = 0;
    for (const auto& t : before)
        length += t.frames;
    lay (2300 - length, before);
    lay (2330, after);
    s.e().framesAnalysed = 2840;
    s.e().slopeCount = 2839;
    auto r = Script::breathRegionAround (f, -46.0f);
    return s.decideIn (r, f);
}
} // namespace

// A word's tail is a fall from its vowel into the room: frication that fades, a stop's closure
// down at the room and its release, the whole of it shorter than 0.3 s before the sound goes back
// to the room for longer than a closure. Its frames are kept, however far under the vowel and
// however breathy they score. A breath right after the word swells again after its onset, or lasts
// longer; a sound after a pause, or running on into the next word, is no word's tail. Silence (under
// -65 dB) is the room as well: a word dies away into it in a silent take. A vowel is a
// run of voiced frames or of frames louder than the energy threshold (a low voice's vowels measure
// aperiodic).
TEST (BreathEvents, AWordsTailFallingFromItsVowelIntoTheRoomIsKept)
{
    constexpr double room = -200.0;
    const std::initializer_list<Stretch> none {};
    const struct
    {
        const char* name;
        double roomDb;
        std::initializer_list<Stretch> tail;
        int64_t frame;
        bool lowered;
        Vowel vowel = Vowel::voiced;
    } cases[] = {
        { "frication fading into the room", -70.0, { { 60, -42.0, -52.0 } }, 2360, false },
        { "frication, a closure, a release", -70.0, { { 30, -44.0, -48.0 }, { 12, room, room }, { 20, -40.0, -47.0 } }, 2380, false },
        { "the frication before that closure", -70.0, { { 30, -44.0, -48.0 }, { 12, room, room }, { 20, -40.0, -47.0 } }, 2340, false },
        { "the same over digital silence", -200.0, { { 30, -44.0, -48.0 }, { 12, room, room }, { 20, -40.0, -47.0 } }, 2380, false },
        { "frication dying away under the silence limit", -200.0, { { 30, -44.0, -50.0 }, { 100, -72.0, -80.0 } }, 2345, false },
        { "a release after a dip above the room", -70.0, { { 30, -44.0, -52.0 }, { 4, -60.0, -60.0 }, { 20, -42.0, -48.0 } }, 2375, false },
        { "a release after a shallow dip", -70.0, { { 35, -44.0, -44.0 }, { 4, -52.0, -52.0 }, { 25, -42.0, -48.0 } }, 2375, false },
        { "after a low voice's loud vowel", -70.0, { { 30, -44.0, -48.0 }, { 12, room, room }, { 20, -40.0, -47.0 } }, 2380, false, Vowel::loud },
        { "a breath right after the word, swelling", -70.0, { { 15, -44.0, -50.0 }, { 30, -50.0, -40.0 }, { 50, -40.0, -44.0 } }, 2340, true },
        { "a breath right after the word, fading slowly", -70.0, { { 130, -42.0, -48.0 } }, 2350, true },
        { "a breath right after the word, held into a pause", -70.0, { { 70, -45.0, -45.0 } }, 2340, true },
        { "after a pause at the room longer than a closure", -70.0, { { 30, room, room }, { 30, -44.0, -48.0 } }, 2375, true },
        { "running on into the next word", -70.0, { { 70, -44.0, -48.0 }, { 20, -25.0, -25.0 } }, 2350, true },
        { "after a quiet aperiodic stretch", -70.0, { { 30, -44.0, -48.0 }, { 12, room, room }, { 20, -40.0, -47.0 } }, 2380, true, Vowel::quiet },
        { "with no vowel before it", -70.0, { { 40, -42.0, -50.0 } }, 2350, true, Vowel::none },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lowersBesideVowel (c.roomDb, none, c.tail, c.frame, c.vowel), c.lowered) << c.name;
}

// Its mirror: a word's onset rises out of the room or a closure straight into its vowel
// (frication, aspiration, a stop's burst), and is shorter than the shortest breath (0.15 s). A
// sound a silence away from the vowel is a pause away from it; a breath right before a phrase
// fades into it, or lasts longer.
TEST (BreathEvents, AWordsOnsetRisingOutOfTheRoomIntoItsVowelIsKept)
{
    constexpr double room = -200.0;
    const std::initializer_list<Stretch> none {};
    const struct
    {
        const char* name;
        std::initializer_list<Stretch> onset;
        int64_t frame;
        bool lowered;
        Vowel vowel = Vowel::voiced;
    } cases[] = {
        { "aspiration rising into the vowel", { { 20, -48.0, -38.0 } }, 2290, false },
        { "a burst after a closure", { { 15, -45.0, -42.0 }, { 8, room, room }, { 10, -40.0, -44.0 } }, 2295, false },
        { "a sound a closure away from the vowel", { { 15, -45.0, -42.0 }, { 8, room, room }, { 10, -40.0, -44.0 } }, 2275, true },
        { "before a low voice's loud vowel", { { 20, -48.0, -38.0 } }, 2290, false, Vowel::loud },
        { "a breath right before the phrase, fading into it", { { 5, -50.0, -38.0 }, { 20, -38.0, -38.0 }, { 20, -38.0, -54.0 } }, 2262, true },
        { "longer than the shortest breath", { { 60, -44.0, -40.0 } }, 2270, true },
        { "before a quiet aperiodic stretch", { { 20, -48.0, -38.0 } }, 2290, true, Vowel::quiet },
    };
    for (const auto& c : cases)
        EXPECT_EQ (lowersBesideVowel (-70.0, c.onset, none, c.frame, c.vowel), c.lowered) << c.name;
}

TEST (RegionCalibration, Knots)
{
    const auto& knots = elkmoor::dsp::calibrationKnots;
    EXPECT_EQ (elkmoor::dsp::calibrateRegionScore (0.0), 20.0);
    EXPECT_EQ (elkmoor::dsp::calibrateRegionScore (200.0), 75.0);
    for (size_t j = 1; j < knots.size(); ++j)
    {
        EXPECT_NEAR (elkmoor::dsp::calibrateRegionScore (knots[j].x), knots[j].y, 1e-9) << j;
        const double mid = 0.5 * (knots[j - 1].x + knots[j].x);
        EXPECT_NEAR (elkmoor::dsp::calibrateRegionScore (mid), 0.5 * (knots[j - 1].y + knots[j].y), 1e-9) << j;
    }
    EXPECT_NEAR (elkmoor::dsp::calibrateRegionScore (35.398302793763399), 25.0, 1e-9);
}
