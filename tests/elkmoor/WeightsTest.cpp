#include "Checks.h"
#include "Fit.h"
#include "FrameSet.h"
#include "TakeSynth.h"
#include "Verdict.h"
#include "WeightsData.h"
#include "WeightsSource.h"
#include "effects/elkmoor/dsp/FittedScoreWeights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace elkmoor;

TEST (ScoreWeights, MatchTheCommittedChecksum)
{
    std::ifstream file (ELKMOOR_WEIGHTS_CHECKSUM_FILE);
    std::string committed;
    file >> committed;
    char actual[32];
    std::snprintf (actual, sizeof (actual), "%016" PRIx64, weights::weightsChecksum (dsp::fittedScoreWeights()));
    EXPECT_EQ (committed, actual);
}

// The committed data reads back to the weights the build uses; a changed digit, a missing row or
// a changed score is caught.
TEST (ScoreWeights, CommittedDataReadsBackAndDamageIsCaught)
{
    std::ifstream file (ELKMOOR_WEIGHTS_DATA_FILE, std::ios::binary);
    const std::string text ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
    const auto data = weights::readWeightsData (text);
    ASSERT_EQ (data.error, "");
    EXPECT_EQ (data.weights, dsp::fittedScoreWeights());
    EXPECT_EQ (weights::compareScores (data.scores, data.scores), "");

    auto changed = text;
    const auto at = changed.find ("0x1.", changed.find ('\n', changed.find ("\nscores ") + 1));
    ASSERT_NE (at, std::string::npos);
    changed[at + 4] = changed[at + 4] == '0' ? '1' : '0';
    EXPECT_NE (weights::readWeightsData (changed).error.find ("checksum"), std::string::npos) << weights::readWeightsData (changed).error;
    EXPECT_NE (weights::readWeightsData (text.substr (0, text.rfind ('\n', text.size() - 2) + 1)).error, "");
    auto other = data.scores;
    other.regionMean += 0.5;
    EXPECT_NE (weights::compareScores (data.scores, other), "");
}

TEST (ScoreWeights, GivenRowsAsPrintedOthersFiniteAndSmall)
{
    const auto& w = dsp::fittedScoreWeights();
    // Rows 10 (band 9) and 12 (band 11), six significant digits.
    EXPECT_DOUBLE_EQ (w[10][0], -1.35953);
    EXPECT_DOUBLE_EQ (w[10][11], 1.00861);
    EXPECT_DOUBLE_EQ (w[12][0], 2.46397);
    EXPECT_DOUBLE_EQ (w[12][11], -1.17126);
    int nonZero = 0;
    for (const auto& row : w)
        for (double v : row)
        {
            ASSERT_TRUE (std::isfinite (v));
            ASSERT_LE (std::abs (v), 4.0);
            nonZero += v != 0.0 ? 1 : 0;
        }
    EXPECT_EQ (nonZero, 384);
}

TEST (ScoreWeights, FitGivesTheSameBytesWithAnyThreadCount)
{
    corpus::CorpusOptions corpusOptions { 12.0 };
    corpusOptions.variety = true;
    auto frames = weights::measureCorpus (corpus::makeCorpus (5, corpusOptions));
    frames.append (weights::measureFrames (corpus::makeRoom (6, 3.0, corpus::Floor::brown, -62.0, true), {}).asSteadyFloor());
    using Objective = weights::FitOptions::Objective;
    const struct
    {
        Objective objective;
        double otherSquaresShare, floorShare, noseAndDarkWeight;
        bool anchored;
        double holdShare = 0.0, breathSquaresShare = 1.0, mouthWeight = 1.0;
    } recipes[] = { { Objective::squares, 0.0, 0.0, 1.0, false },
                    { Objective::margins, 0.0, 0.0, 1.0, false },
                    { Objective::margins, 0.3, 0.0, 1.0, false },
                    { Objective::margins, 0.0, 1.0, 2.0, false },
                    { Objective::margins, 0.0, 1.0, 2.0, true },
                    { Objective::squares, 0.0, 1.0, 2.0, true, 4.0, 0.5, 0.5 } };
    for (const auto& recipe : recipes)
    {
        weights::FitOptions options;
        options.objective = recipe.objective;
        options.otherSquaresShare = recipe.otherSquaresShare;
        options.floorShare = recipe.floorShare;
        options.noseAndDarkWeight = recipe.noseAndDarkWeight;
        options.holdShare = recipe.holdShare;
        options.breathSquaresShare = recipe.breathSquaresShare;
        options.mouthWeight = recipe.mouthWeight;
        if (recipe.anchored)
            options.anchor = dsp::fittedScoreWeights();
        options.iterations = 15;
        options.starts = 2;
        options.threads = 1;
        const auto one = weights::fitWeights (frames, options);
        options.threads = 5;
        const auto five = weights::fitWeights (frames, options);
        EXPECT_EQ (weights::weightsChecksum (one.weights), weights::weightsChecksum (five.weights));
        EXPECT_EQ (weights::weightsSource (one.weights), weights::weightsSource (five.weights));
    }
}

namespace
{
/** A minute of the varied corpus with open-mouth breaths, for the short margins fits. */
corpus::Corpus openMouthCorpus()
{
    corpus::CorpusOptions options;
    options.seconds = 60.0;
    options.variety = true;
    options.openMouthBreaths = true;
    return corpus::makeCorpus (11, options);
}
} // namespace

// The margins fit works on what the engine decides: fitted on a short varied corpus with open-mouth
// breaths, the engine's smoothed score flags that corpus's breath frames and leaves the rest, and its
// breath stretches calibrate to 50 or more.
TEST (ScoreWeights, MarginsFitSeparatesWhatItWasFittedOn)
{
    const auto c = openMouthCorpus();
    weights::FitOptions fit;
    fit.objective = weights::FitOptions::Objective::margins;
    fit.iterations = 150;
    const auto result = weights::fitWeights (weights::measureCorpus (c), fit);
    const auto stats = weights::evaluateCorpus (c, result.weights);
    EXPECT_GE (stats.breathFlagged, 0.9);
    EXPECT_GE (stats.otherUnflagged, 0.9);
    EXPECT_GE (stats.breathRegionsHigh, 0.9) << stats.breathRegions << " breath regions";
    for (size_t r = 0; r < dsp::givenRows.size(); ++r)
        EXPECT_EQ (result.weights[(size_t) dsp::givenRows[r]], dsp::givenRowValues[r]);
}

// The margins with the least-squares pull on what is not breath: a steady room that the fit saw
// scores nearer 30, and no higher at its peak, than with the margins alone, which let such frames
// sit just under the threshold; the breaths are still flagged.
TEST (ScoreWeights, HybridFitPullsRoomFramesDown)
{
    const auto c = openMouthCorpus();
    auto frames = weights::measureCorpus (c);
    const auto room = corpus::makeRoom (3, 12.0, corpus::Floor::pink, -62.0, false);
    frames.append (weights::measureFrames (room, {}));
    const auto roomFrames = weights::measureFrames (room, {});

    const auto meanDistanceFrom30 = [&roomFrames] (const dsp::ScoreWeights& w) {
        double sum = 0.0;
        for (const auto& f : roomFrames.features)
            sum += std::abs (dsp::rawFrameScore (f.data(), w) - 30.0);
        return sum / (double) roomFrames.features.size();
    };
    weights::FitOptions fit;
    fit.objective = weights::FitOptions::Objective::margins;
    fit.iterations = 150;
    const auto margins = weights::fitWeights (frames, fit);
    fit.otherSquaresShare = 1.0;
    const auto hybrid = weights::fitWeights (frames, fit);

    const double before = meanDistanceFrom30 (margins.weights), after = meanDistanceFrom30 (hybrid.weights);
    std::printf ("  room frames' mean distance from 30: margins %.2f, with the pull %.2f\n", before, after);
    EXPECT_LT (after, before);
    EXPECT_LE (weights::maxFrameScore (room, hybrid.weights), weights::maxFrameScore (room, margins.weights) + 1.0);
    const auto stats = weights::evaluateCorpus (c, hybrid.weights);
    EXPECT_GE (stats.breathFlagged, 0.9);
    EXPECT_GE (stats.otherUnflagged, 0.9);
}

namespace
{
/** The engine's 11-frame smoothed score of every frame of a recording heard alone. */
std::vector<double> smoothedScores (const weights::FrameSet& frames, const dsp::ScoreWeights& w)
{
    std::vector<double> score;
    for (const auto& f : frames.features)
        score.push_back (std::clamp (dsp::rawFrameScore (f.data(), w), 0.0, 100.0));
    std::vector<double> smoothed;
    const auto last = (int64_t) score.size() - 1;
    for (int64_t k = 0; k <= last; ++k)
    {
        double sum = 0.0;
        for (int64_t d = -5; d <= 5; ++d)
            sum += score[(size_t) std::clamp<int64_t> (k + d, 0, last)];
        smoothed.push_back (sum / 11.0);
    }
    return smoothed;
}
} // namespace

// The margins with the steady-floor hinge: rooms the fit saw alone keep their smoothed score at or
// under the hinge's ceiling, far under the breathy threshold 40, where the margins alone let many of
// their frames sit just under it; the fitted corpus's breaths are still flagged.
TEST (ScoreWeights, FloorHingeHoldsRoomsFarUnderTheThreshold)
{
    const auto c = openMouthCorpus();
    auto frames = weights::measureCorpus (c);
    std::vector<weights::FrameSet> rooms;
    uint64_t seed = 30; // seeds far apart: near ones give the same noise a few draws apart
    for (auto colour : { corpus::Floor::pink, corpus::Floor::brown })
        for (double db : { -75.0, -60.0 })
        {
            rooms.push_back (weights::measureFrames (corpus::makeRoom (seed, 8.0, colour, db, colour == corpus::Floor::brown), {}));
            seed += uint64_t { 1 } << 32;
            frames.append (weights::FrameSet (rooms.back()).asSteadyFloor());
        }
    weights::FitOptions fit;
    fit.objective = weights::FitOptions::Objective::margins;
    fit.iterations = 150;
    const auto margins = weights::fitWeights (frames, fit);
    fit.floorShare = 5.0;
    fit.floorCeiling = 32.0;
    const auto floors = weights::fitWeights (frames, fit);

    // The share of the rooms' frames whose smoothed score is over the ceiling.
    const auto over = [&rooms] (const dsp::ScoreWeights& w) {
        double above = 0.0, count = 0.0;
        for (const auto& room : rooms)
            for (double s : smoothedScores (room, w))
            {
                above += s > 32.0 ? 1.0 : 0.0;
                count += 1.0;
            }
        return above / count;
    };
    const double before = over (margins.weights), after = over (floors.weights);
    std::printf ("  rooms' frames over a smoothed 32: margins %.3f, with the floor hinge %.3f\n", before, after);
    EXPECT_LT (after, 0.5 * before);
    EXPECT_LT (after, 0.1);
    const auto stats = weights::evaluateCorpus (c, floors.weights);
    EXPECT_GE (stats.breathFlagged, 0.9);
    EXPECT_GE (stats.otherUnflagged, 0.9);
}

// The least squares with the margins' hinges added and the breaths' own pull to 55 a quarter of
// what it was: fitted on a short varied corpus and twice as long of words (half of their phrases
// whispered) whose last consonant runs into the room, the breaths are held by the hinges alone
// where the squares would have pulled them, so the words' frames come further down while the
// corpus's breath stretches still calibrate to 50 or more and its breath frames stay flagged.
TEST (ScoreWeights, HeldBreathsLetTheWordsComeFurtherDown)
{
    const auto c = openMouthCorpus();
    auto frames = weights::measureCorpus (c);
    std::vector<weights::FrameSet> endings;
    for (uint32_t seed : { 9901u, 9902u, 9903u, 9904u })
    {
        const auto take = takes::synthesiseWordEndings (seed, 30.0, -12.0, -62.0, seed % 2 == 0 ? takes::Floor::brown : takes::Floor::white, 0.5);
        endings.push_back (weights::measureSpans (take.audio, weights::spansOf (take)));
        frames.append (endings.back());
    }
    weights::FitOptions fit;
    fit.iterations = 150;
    const auto squares = weights::fitWeights (frames, fit);
    fit.holdShare = 4.0;
    fit.breathSquaresShare = 0.25;
    const auto held = weights::fitWeights (frames, fit);

    const auto meanEndingScore = [&endings] (const dsp::ScoreWeights& w) {
        double sum = 0.0, count = 0.0;
        for (const auto& set : endings)
            for (const auto& f : set.features)
            {
                sum += std::clamp (dsp::rawFrameScore (f.data(), w), 0.0, 100.0);
                count += 1.0;
            }
        return sum / count;
    };
    const auto before = weights::evaluateCorpus (c, squares.weights), after = weights::evaluateCorpus (c, held.weights);
    std::printf ("  breath stretches >= 50: squares %.3f, with the hinges %.3f of %d; breath frames flagged %.3f, %.3f;"
                 " the words' mean frame score %.1f, %.1f\n",
                 before.breathRegionsHigh, after.breathRegionsHigh, after.breathRegions, before.breathFlagged, after.breathFlagged,
                 meanEndingScore (squares.weights), meanEndingScore (held.weights));
    EXPECT_GE (after.breathRegionsHigh, before.breathRegionsHigh);
    EXPECT_GE (after.breathRegionsHigh, 0.9);
    EXPECT_GE (after.breathFlagged, 0.9);
    EXPECT_LT (meanEndingScore (held.weights), meanEndingScore (squares.weights) - 0.5);
}

// Open-mouth breaths carry more of their energy above 7 kHz than the plain mouth breaths, and the
// option leaves a corpus without it as it was.
TEST (ScoreWeights, OpenMouthBreathsAreBrighter)
{
    corpus::CorpusOptions options;
    options.seconds = 120.0;
    options.variety = true;
    const auto highBands = [] (const corpus::Corpus& c) {
        const auto frames = weights::measureCorpus (c);
        double sum = 0.0;
        int count = 0;
        size_t k = 0;
        for (const auto& iv : c.timeline)
        {
            if (iv.kind != corpus::Kind::breath || iv.breathKind != corpus::BreathKind::mouth)
                continue;
            // The breath's body: frames within 10 dB of its loudest (its rise and fall show the room).
            const auto first = (size_t) weights::firstFrameFrom (iv.start);
            double loudest = -1e300;
            for (k = first; k < frames.features.size() && (int64_t) k * 128 + 64 < iv.end; ++k)
                loudest = std::max (loudest, frames.level20Db[k]);
            for (k = first; k < frames.features.size() && (int64_t) k * 128 + 64 < iv.end; ++k)
                if (frames.level20Db[k] > loudest - 10.0)
                {
                    sum += 0.5 * (frames.features[k][11] + frames.features[k][12]); // bands 10 and 11
                    ++count;
                }
        }
        return count > 0 ? sum / count : 0.0;
    };
    const auto plain = corpus::makeCorpus (12, options);
    EXPECT_EQ (plain.samples, corpus::makeCorpus (12, options).samples);
    options.openMouthBreaths = true;
    const auto open = corpus::makeCorpus (12, options);
    EXPECT_NE (plain.samples, open.samples);
    EXPECT_GT (highBands (open), highBands (plain) + 3.0);
}

TEST (ScoreWeights, HeldOutVoiceIsClassifiedAsFitted)
{
    // A seed neither the fit nor its build-time checks used.
    const auto stats = weights::evaluateCorpus (corpus::makeCorpus (3, { 60.0 }), dsp::fittedScoreWeights());
    EXPECT_GE (stats.breathFlagged, 0.9);
    EXPECT_GE (stats.otherUnflagged, 0.9);
    EXPECT_GE (stats.breathRegionsHigh, 0.9) << stats.breathRegions << " breath regions";
    EXPECT_GE (stats.otherRegionsLow, 0.95) << stats.otherRegions << " other regions";
    EXPECT_NEAR (stats.regionMean, 38.66, 1.5 * 6.31);
    EXPECT_NEAR (stats.regionP75, 41.37, 1.5 * 6.58);
    EXPECT_NEAR (stats.regionMax, 46.52, 1.5 * 6.57);
}

// A varied corpus of a seed neither the fit nor its checks used, heard through the engine: every
// kind of breath mostly comes down (measured: dark 14 of 15, mouth 22 of 26, nose 20 of 27), and
// speech is cut for under 0.1 s per minute.
TEST (ScoreWeights, HeldOutVariedVoiceThroughTheEngine)
{
    corpus::CorpusOptions options;
    options.seconds = 300.0;
    options.variety = true;
    const auto c = corpus::makeCorpus (4, options);
    std::vector<weights::LabelledSpan> spans;
    for (const auto& iv : c.timeline)
    {
        using What = weights::LabelledSpan::What;
        const char* kind = iv.breathKind == corpus::BreathKind::mouth ? "mouth" : iv.breathKind == corpus::BreathKind::nose ? "nose" : "dark";
        spans.push_back ({ iv.start, iv.end, iv.kind == corpus::Kind::phrase ? What::speech : iv.kind == corpus::Kind::breath ? What::breath : What::other, kind });
    }
    const auto v = weights::judge (c.samples, spans, dsp::fittedScoreWeights());
    std::printf ("  varied corpus, seed 4: %s\n", v.summary().c_str());
    for (const char* kind : { "mouth", "nose", "dark" })
    {
        EXPECT_GE (v.breaths.at (kind).count, 8) << kind;
        EXPECT_GE (v.loweredShare (kind), 0.7) << kind;
    }
    EXPECT_LT (v.speechCutPerMinute(), 0.1);
}

TEST (ScoreWeights, SilenceAndASteadyToneNeverLookBreathy)
{
    const auto& w = dsp::fittedScoreWeights();
    EXPECT_LT (weights::maxFrameScore (std::vector<float> (4 * 44100, 0.0f), w), 40.0);
    for (double hz : { 120.0, 200.0, 280.0 })
        EXPECT_LT (weights::maxFrameScore (weights::steadyTone (hz, -18.0, 4.0), w), 40.0) << hz;
}

// The independent synthesiser's takes as a fitting source: each frame is labelled breath where its
// centre lies in a breath span, with that breath's kind ("tilted" counts as dark), and every
// breath and gap (never speech) is a stretch of its own. A seed no fit or test judges on.
TEST (ScoreWeights, LabelledSpansGiveFramesKindsAndStretches)
{
    const auto take = takes::synthesiseTake (4901, 30.0);
    const auto spans = weights::spansOf (take);
    const auto frames = weights::measureSpans (take.audio, spans);
    ASSERT_EQ (frames.features.size(), frames.breathKind.size());
    const auto spanAt = [&spans] (int64_t t) {
        for (const auto& s : spans)
            if (t >= s.start && t < s.end)
                return &s;
        return static_cast<const weights::LabelledSpan*> (nullptr);
    };
    std::map<corpus::BreathKind, int> framesOfKind;
    for (size_t f = 0; f < frames.features.size(); ++f)
    {
        const auto* s = spanAt ((int64_t) f * 128 + 64);
        const bool breath = s != nullptr && s->what == weights::LabelledSpan::What::breath;
        ASSERT_EQ (frames.breath[f], breath) << f;
        const auto expected = ! breath ? corpus::BreathKind::plain
                              : s->kind == "mouth" ? corpus::BreathKind::mouth
                              : s->kind == "nose"  ? corpus::BreathKind::nose
                                                   : corpus::BreathKind::dark;
        ASSERT_EQ (frames.breathKind[f], expected) << f << " " << (s != nullptr ? s->kind : "");
        ++framesOfKind[frames.breathKind[f]];
    }
    for (auto kind : { corpus::BreathKind::mouth, corpus::BreathKind::nose, corpus::BreathKind::dark })
        EXPECT_GT (framesOfKind[kind], 0) << (int) kind;

    int breathSpans = 0, breathStretches = 0;
    for (const auto& s : spans)
        breathSpans += s.what == weights::LabelledSpan::What::breath ? 1 : 0;
    for (const auto& st : frames.stretches)
    {
        breathStretches += st.breath ? 1 : 0;
        ASSERT_LT (st.first, st.end);
        const auto* s = spanAt ((int64_t) st.first * 128 + 64);
        ASSERT_NE (s, nullptr);
        EXPECT_NE (s->what, weights::LabelledSpan::What::speech);
    }
    EXPECT_EQ (breathStretches, breathSpans);
}

// The independent synthesiser's words with some phrases whispered, a not-breath fitting source:
// asked for no whispers, the take is the one it always was; asked for half, about half of the
// phrases' loud frames are aperiodic, where nearly all of the voiced phrases' loud frames are
// periodic, and the labels say speech (never breath) for all of them.
TEST (ScoreWeights, WhisperedWordsAreAperiodicSpeech)
{
    const auto plain = takes::synthesiseWordEndings (9990, 30.0, -12.0, -75.0, takes::Floor::pink);
    EXPECT_EQ (plain.audio, takes::synthesiseWordEndings (9990, 30.0, -12.0, -75.0, takes::Floor::pink, 0.0).audio);

    const auto periodicShare = [] (const takes::Take& take) {
        const auto spans = weights::spansOf (take);
        const auto frames = weights::measureSpans (take.audio, spans);
        int loud = 0, periodic = 0;
        for (const auto& s : spans)
        {
            EXPECT_NE (s.what, weights::LabelledSpan::What::breath);
            if (s.what != weights::LabelledSpan::What::speech || s.kind == weights::wordEndingKind)
                continue;
            const auto first = (size_t) weights::firstFrameFrom (s.start), end = std::min (frames.features.size(), (size_t) weights::firstFrameFrom (s.end));
            double peak = -140.0;
            for (size_t f = first; f < end; ++f)
                peak = std::max (peak, frames.level20Db[f]);
            for (size_t f = first; f < end; ++f)
                if (frames.level20Db[f] > peak - 10.0)
                {
                    ++loud;
                    periodic += frames.features[f][0] < 0.25 ? 1 : 0;
                }
        }
        return (double) periodic / std::max (1, loud);
    };
    const double voiced = periodicShare (plain);
    const double half = periodicShare (takes::synthesiseWordEndings (9990, 30.0, -12.0, -75.0, takes::Floor::pink, 0.5));
    const double all = periodicShare (takes::synthesiseWordEndings (9991, 30.0, -12.0, -75.0, takes::Floor::pink, 1.0));
    std::printf ("  loud speech frames periodic: voiced %.3f, half whispered %.3f, all whispered %.3f\n", voiced, half, all);
    EXPECT_GT (voiced, 0.75);
    EXPECT_LT (half, voiced - 0.2);
    EXPECT_LT (all, 0.1);
}
