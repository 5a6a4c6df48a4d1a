// The tube-voice generator, the breath weights' second fitting source: what it says it renders is
// what its labels and levels say, and its breaths are tilted as asked.
#include "FrameSet.h"
#include "TractCorpus.h"
#include "tests/support/OctaveBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace elkmoor;

namespace
{
const tract::Take& minute()
{
    static const auto take = tract::makeTake (301, { 60.0 });
    return take;
}

double peakDb (const std::vector<float>& mix, const std::vector<float>& room, int64_t from, int64_t to)
{
    double p = 1.0e-12;
    for (auto i = from; i < to; ++i)
        p = std::max (p, std::abs ((double) mix[(size_t) i] - (double) room[(size_t) i]));
    return 20.0 * std::log10 (p);
}

double rmsDb (const std::vector<float>& x, int64_t from, int64_t to)
{
    double e = 1.0e-30;
    for (auto i = from; i < to; ++i)
        e += (double) x[(size_t) i] * x[(size_t) i];
    return 10.0 * std::log10 (e / (double) std::max<int64_t> (1, to - from));
}

/** Least-squares slope of octave band levels (per octave, dB) over the bands from 250 Hz to 8 kHz. */
double slopeDbPerOctave (const std::vector<float>& x)
{
    std::vector<double> sum;
    for (size_t from = 0; from + 32768 <= x.size(); from += 32768)
    {
        const auto bands = qmtest::octaveEnergies (x, from, 44100.0, 15, 62.5);
        sum.resize (bands.size(), 0.0);
        for (size_t b = 0; b < bands.size(); ++b)
            sum[b] += bands[b];
    }
    // Band b is centred at 62.5 * 2^b; the band energy of a slope s per octave density grows by
    // s + 3 dB per octave (each band is twice as wide as the last).
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    for (size_t b = 2; b <= 7; ++b, ++n)
    {
        const double y = 10.0 * std::log10 (sum[b]) - 3.0103 * (double) b;
        sx += (double) b;
        sy += y;
        sxx += (double) b * (double) b;
        sxy += (double) b * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}
} // namespace

TEST (TractCorpus, SameSeedSameTakeOtherSeedOtherTake)
{
    const auto again = tract::makeTake (301, { 60.0 });
    EXPECT_EQ (again.corpus.samples, minute().corpus.samples);
    const auto other = tract::makeTake (302, { 60.0 });
    EXPECT_FALSE (std::equal (other.corpus.samples.begin(), other.corpus.samples.begin() + 44100, again.corpus.samples.begin()));
}

// The spans lie end to end over every sample, a take holds speech, pauses and breaths of every
// kind, and each breath lasts 100-900 ms, stands 10-40 dB under the phrase after it (as recorded)
// and at least 18 dB above the room under it.
TEST (TractCorpus, LabelsCoverTheAudioAndBreathsSitWhereAsked)
{
    std::map<corpus::BreathKind, int> kinds;
    int phrases = 0, breathsAtPhraseStart = 0, breathsAfterLongPause = 0;
    for (uint64_t seed : { 301u, 302u, 303u })
    {
        const auto take = seed == 301u ? minute() : tract::makeTake (seed, { 60.0 });
        const auto& c = take.corpus;
        ASSERT_FALSE (c.timeline.empty());
        EXPECT_EQ (c.timeline.front().start, 0);
        EXPECT_EQ (c.timeline.back().end, (int64_t) c.samples.size());
        EXPECT_GE (c.samples.size(), (size_t) (60.0 * 44100));
        ASSERT_EQ (take.room.size(), c.samples.size());
        for (size_t i = 1; i < c.timeline.size(); ++i)
            EXPECT_EQ (c.timeline[i].start, c.timeline[i - 1].end) << i;

        size_t next = 0;
        for (size_t i = 0; i < c.timeline.size(); ++i)
        {
            const auto& iv = c.timeline[i];
            EXPECT_LT (iv.start, iv.end) << i;
            phrases += iv.kind == corpus::Kind::phrase ? 1 : 0;
            if (iv.kind != corpus::Kind::breath)
                continue;
            ASSERT_LT (next, take.breaths.size());
            const auto& info = take.breaths[next++];
            ASSERT_EQ (info.interval, i);
            ++kinds[iv.breathKind];
            EXPECT_EQ (iv.breathKind == corpus::BreathKind::dark, info.tiltDbPerOctave <= -9.0);
            const double seconds = (double) (iv.end - iv.start) / 44100.0;
            EXPECT_GE (seconds, 0.1);
            EXPECT_LE (seconds, 0.9);

            size_t phrase = i + 1;
            while (phrase < c.timeline.size() && c.timeline[phrase].kind != corpus::Kind::phrase)
                ++phrase;
            ASSERT_LT (phrase, c.timeline.size()) << "every breath comes before a phrase";
            breathsAtPhraseStart += phrase == i + 1 ? 1 : 0;
            breathsAfterLongPause += i > 0 && c.timeline[i - 1].kind == corpus::Kind::pause && c.timeline[i - 1].end - c.timeline[i - 1].start > 2 * 44100 ? 1 : 0;
            const double breathDb = peakDb (c.samples, take.room, iv.start, iv.end);
            const double phraseDb = peakDb (c.samples, take.room, c.timeline[phrase].start, c.timeline[phrase].end);
            EXPECT_NEAR (phraseDb - breathDb, info.underPhraseDb, 0.05);
            EXPECT_GE (phraseDb - breathDb, 10.0 - 0.05);
            EXPECT_LE (phraseDb - breathDb, 40.0 + 0.05);
            EXPECT_NEAR (breathDb, iv.peakDb, 0.05);
            EXPECT_GE (breathDb - rmsDb (take.room, iv.start, iv.end), 18.0 - 0.5);
            EXPECT_GE (phraseDb, -30.05);
            EXPECT_LE (phraseDb, -5.95);
        }
        EXPECT_EQ (next, take.breaths.size());
    }
    EXPECT_GE (phrases, 20);
    for (auto kind : { corpus::BreathKind::mouth, corpus::BreathKind::nose, corpus::BreathKind::dark })
        EXPECT_GE (kinds[kind], 3) << (int) kind;
    EXPECT_GE (breathsAtPhraseStart, 1);
    EXPECT_GE (breathsAfterLongPause, 1);
}

// The tilt filter gives the slope asked of it, so "dark" means what it says.
TEST (TractCorpus, TiltFilterGivesTheAskedSlope)
{
    for (double slope : { 0.0, -3.0, -6.0, -9.0, -12.0 })
        EXPECT_NEAR (slopeDbPerOctave (tract::tiltedNoise (7, 8 * 32768, slope)), slope, 0.6) << slope;
}

// Rooms: pauses carry either digital silence or a room of -90 to -55 dBFS, and the room under a take
// changes now and then.
TEST (TractCorpus, RoomsLieBetweenSilenceAndMinus55)
{
    int silent = 0, noisy = 0, changes = 0;
    for (uint64_t seed = 301; seed < 309; ++seed)
    {
        const auto take = seed == 301u ? minute() : tract::makeTake (seed, { 60.0 });
        double last = 0.0;
        bool first = true;
        for (const auto& iv : take.corpus.timeline)
        {
            if (iv.kind != corpus::Kind::pause || iv.end - iv.start < 4410)
                continue;
            // Each stretch of 0.1 s apart, so that a change of room inside a pause shows.
            for (auto at = iv.start; at + 4410 <= iv.end; at += 4410)
            {
                const double db = rmsDb (take.room, at, at + 4410);
                if (db < -200.0)
                    ++silent;
                else
                {
                    ++noisy;
                    EXPECT_GE (db, -93.0);
                    EXPECT_LE (db, -52.0);
                }
                if (! first && std::abs (db - last) > 3.0)
                    ++changes;
                first = false;
                last = db;
            }
        }
    }
    EXPECT_GT (silent, 0);
    EXPECT_GT (noisy, silent);
    EXPECT_GE (changes, 2);
}

// Speech from the tube is voiced where the engine's front end looks for voicing, and the fit's
// frames carry the take's labels: breath frames where the timeline says breath, a stretch each.
TEST (TractCorpus, PhrasesAreVoicedAndTheFitSeesEveryLabel)
{
    const auto frames = weights::measureCorpus (minute().corpus);
    size_t breathFrames = 0, voicedInPhrases = 0, phraseFrames = 0;
    for (size_t f = 0; f < frames.features.size(); ++f)
    {
        const auto centre = (int64_t) f * 128 + 64;
        const bool inPhrase = minute().corpus.kindAt (centre) == corpus::Kind::phrase;
        EXPECT_EQ (frames.breath[f], minute().corpus.kindAt (centre) == corpus::Kind::breath) << f;
        breathFrames += frames.breath[f] ? 1 : 0;
        phraseFrames += inPhrase ? 1 : 0;
        voicedInPhrases += inPhrase && frames.voiced[f] ? 1 : 0;
    }
    EXPECT_GT (breathFrames, 500u);
    EXPECT_GT ((double) voicedInPhrases, 0.3 * (double) phraseFrames);
    int breathStretches = 0;
    for (const auto& s : frames.stretches)
        breathStretches += s.breath ? 1 : 0;
    EXPECT_EQ (breathStretches, (int) minute().breaths.size());
}

// Through the open mouth a breath hisses at the teeth; through the nose it is resonant low and
// damped high. At the same tilt, mouth breaths carry more of their energy above 4 kHz.
TEST (TractCorpus, MouthBreathsAreBrighterThanNoseBreaths)
{
    double mouthHigh = 0.0, noseHigh = 0.0;
    int mouth = 0, nose = 0;
    for (uint64_t seed = 301; seed < 309; ++seed)
    {
        const auto take = seed == 301u ? minute() : tract::makeTake (seed, { 60.0 });
        for (const auto& b : take.breaths)
        {
            if (b.tiltDbPerOctave < -4.0)
                continue;
            const auto& iv = take.corpus.timeline[b.interval];
            std::vector<float> alone ((size_t) (iv.end - iv.start));
            for (size_t i = 0; i < alone.size(); ++i)
                alone[i] = take.corpus.samples[(size_t) iv.start + i] - take.room[(size_t) iv.start + i];
            const size_t centre = alone.size() / 2;
            const auto bands = qmtest::octaveEnergies (alone, centre > 2048 ? centre - 2048 : 0, 44100.0, 12, 125.0);
            double all = 0.0, high = 0.0;
            for (size_t k = 0; k < bands.size(); ++k)
            {
                all += bands[k];
                high += k >= 5 ? bands[k] : 0.0; // 4 kHz and up
            }
            (b.nose ? noseHigh : mouthHigh) += high / all;
            ++(b.nose ? nose : mouth);
        }
    }
    ASSERT_GE (mouth, 3);
    ASSERT_GE (nose, 3);
    EXPECT_GT (mouthHigh / mouth, 4.0 * noseHigh / nose) << mouthHigh / mouth << " " << noseHigh / nose;
}
