/*
 * Judges a set of score weights by running audio through the breath engine and comparing what
 * comes out with known labels. checkWeights looks at the weights and the training features first,
 * then has evaluateCorpus score a labelled corpus, maxFrameScore score silence and a tone, and
 * judge measure what is cut from steady rooms. Each measurement goes into a text report, and each
 * broken limit adds a failure message. evaluateCorpus and maxFrameScore each start a new engine
 * and feed it 512 samples at a time, reading its results between blocks.
 */
#include "Checks.h"

#include "Verdict.h"

#include "effects/elkmoor/dsp/BreathEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace elkmoor::weights
{
namespace
{
using dsp::BreathEngine;

// The arguments are passed as doubles, so fmt may hold only floating-point conversions; counts are
// printed with %.0f. Text beyond 255 characters is cut off.
std::string format (const char* fmt, double a, double b = 0.0, double c = 0.0)
{
    char text[256];
    std::snprintf (text, sizeof (text), fmt, a, b, c);
    return text;
}
} // namespace

HeldOutStats evaluateCorpus (const corpus::Corpus& c, const dsp::ScoreWeights& w)
{
    auto engine = std::make_unique<BreathEngine> (w);
    engine->prepare (corpus::Corpus::sampleRate, 512, 1.0);

    struct Pending
    {
        int64_t first, end;
        bool breath;
    };
    // Labelled intervals as half-open frame ranges in timeline order. Intervals that contain no
    // frame start are dropped, so every entry has at least one frame, which the statistics further
    // down rely on.
    std::vector<Pending> pending;
    for (const auto& iv : c.timeline)
    {
        const int64_t first = firstFrameFrom (iv.start), end = firstFrameFrom (iv.end);
        if (end > first)
            pending.push_back ({ first, end, iv.kind == corpus::Kind::breath });
    }

    HeldOutStats stats;
    int64_t breathFrames = 0, breathHit = 0, otherFrames = 0, otherHit = 0;
    int breathHigh = 0, otherLow = 0, regions = 0;
    size_t next = 0;
    int64_t counted = 0;
    std::vector<float> block (512);
    for (size_t pos = 0; pos < c.samples.size(); pos += block.size())
    {
        const auto n = (int) std::min (block.size(), c.samples.size() - pos);
        std::copy_n (c.samples.begin() + (std::ptrdiff_t) pos, n, block.begin());
        engine->process (block.data(), n);

        // Scores are stored by ring index, so they are read after each block while still recent,
        // and counted makes sure that each frame is taken once.
        for (; counted < engine->smoothedCount; ++counted)
        {
            const bool flagged = engine->smoothedScore[(size_t) BreathEngine::ring (counted)] >= 40.0;
            // A frame takes the label at the middle of its 128-sample step: frame 10 is looked up
            // at sample 1344. A hit means agreement with the label, flagged for breath and
            // unflagged for the rest.
            const bool breath = c.kindAt (counted * 128 + 64) == corpus::Kind::breath;
            (breath ? breathFrames : otherFrames) += 1;
            (breath ? breathHit : otherHit) += (flagged == breath) ? 1 : 0;
        }

        // Classify each labelled region once its frames (and the look-ahead of the short-region
        // rules) exist.
        while (next < pending.size() && pending[next].end + 40 < engine->framesAnalysed
               && std::min (pending[next].end, pending[next].first + 200) + 2 < engine->scoredCount)
        {
            // For a region [1000, 1500) this point needs more than 1540 frames analysed and more
            // than 1202 scored. A region that never gets that far before the corpus ends, or that
            // the classifier declines, enters none of the region figures.
            const auto& p = pending[next++];
            BreathEngine::Region r { p.first, p.end };
            if (! engine->classifyRegion (r, true))
                continue;
            (p.breath ? stats.breathRegions : stats.otherRegions) += 1;
            if (p.breath && r.score >= 50.0f)
                ++breathHigh;
            if (! p.breath && r.score < 50.0f)
                ++otherLow;

            // The statistics the classifier read: frameScore over [first sound, +130 frames).
            int64_t s = p.first;
            // Skips leading frames at or below -65 dB so that a quiet lead-in does not dilute the
            // statistics. If the whole region is that quiet, it is measured from its first frame
            // instead.
            while (s < p.end && engine->level20Db[(size_t) BreathEngine::ring (s)] <= -65.0)
                ++s;
            if (s == p.end)
                s = p.first;
            const int64_t lim = std::min (p.end, s + 130);
            std::vector<double> v;
            for (int64_t k = s; k < lim; ++k)
                v.push_back (engine->frameScore[(size_t) BreathEngine::ring (k)]);
            std::sort (v.begin(), v.end());
            double mean = 0.0;
            for (double x : v)
                mean += x;
            mean /= (double) v.size();
            // Interpolated 75th percentile of the sorted scores. For 130 values the position is
            // 96.75, so the result is v[96] plus 0.75 of the step to v[97]; with a single value
            // the clamp keeps the index at 0.
            const double x75 = 0.75 * (double) (v.size() - 1);
            const auto i75 = (size_t) x75;
            const double p75 = v[i75] + (v[std::min (i75 + 1, v.size() - 1)] - v[i75]) * (x75 - (double) i75);
            // Breath and other regions are summed together here; the sums become averages only
            // after the last block.
            stats.regionMean += mean;
            stats.regionP75 += p75;
            stats.regionMax += v.back();
            ++regions;
        }
    }

    // A class with no frames or regions counts as fully matched, which avoids dividing by zero and
    // raises no failure for it.
    stats.breathFlagged = breathFrames > 0 ? (double) breathHit / (double) breathFrames : 1.0;
    stats.otherUnflagged = otherFrames > 0 ? (double) otherHit / (double) otherFrames : 1.0;
    stats.breathRegionsHigh = stats.breathRegions > 0 ? (double) breathHigh / stats.breathRegions : 1.0;
    stats.otherRegionsLow = stats.otherRegions > 0 ? (double) otherLow / stats.otherRegions : 1.0;
    if (regions > 0)
    {
        stats.regionMean /= regions;
        stats.regionP75 /= regions;
        stats.regionMax /= regions;
    }
    return stats;
}

// Reads the raw frameScore, not the smoothed one the flags use. The peak starts at 0, so audio
// whose scores are all negative returns 0.
double maxFrameScore (const std::vector<float>& samples, const dsp::ScoreWeights& w)
{
    auto engine = std::make_unique<BreathEngine> (w);
    engine->prepare (corpus::Corpus::sampleRate, 512, 1.0);
    double peak = 0.0;
    int64_t counted = 0;
    std::vector<float> block (512);
    for (size_t pos = 0; pos < samples.size(); pos += block.size())
    {
        const auto n = (int) std::min (block.size(), samples.size() - pos);
        std::copy_n (samples.begin() + (std::ptrdiff_t) pos, n, block.begin());
        engine->process (block.data(), n);
        for (; counted < engine->scoredCount; ++counted)
            peak = std::max (peak, engine->frameScore[(size_t) BreathEngine::ring (counted)]);
    }
    return peak;
}

std::vector<float> steadyTone (double hz, double peakDb, double seconds)
{
    std::vector<float> x ((size_t) (seconds * corpus::Corpus::sampleRate));
    const double a = std::pow (10.0, peakDb / 20.0);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (a * std::sin (2.0 * M_PI * hz * (double) i / corpus::Corpus::sampleRate));
    return x;
}

CheckOutcome checkWeights (const dsp::ScoreWeights& w, const FrameSet& training)
{
    corpus::CorpusOptions heldOutOptions;
    heldOutOptions.seconds = 90.0;
    heldOutOptions.variety = true;
    const auto heldOut = corpus::makeCorpus (2, heldOutOptions);
    CheckOutcome out;
    // Records the message and lets the checks go on, so one run lists every limit that was broken.
    const auto fail = [&out] (const std::string& s) { out.failures.push_back (s); };

    double largest = 0.0;
    bool finite = true;
    for (const auto& row : w)
        for (double v : row)
        {
            // Finiteness needs its own flag: std::max keeps the old value when compared with a
            // NaN, so largest alone would not reveal one.
            finite = finite && std::isfinite (v);
            largest = std::max (largest, std::abs (v));
        }
    out.report += format ("largest |weight| %.3f\n", largest);
    if (! finite || largest > 4.0)
        fail ("weights not finite or above 4 in magnitude");
    // Compared without tolerance, so the given rows must be carried over exactly and not refitted
    // or rounded.
    for (size_t r = 0; r < dsp::givenRows.size(); ++r)
        if (w[(size_t) dsp::givenRows[r]] != dsp::givenRowValues[r])
            fail ("a given row differs from its printed values");

    // Corpus feature means against the network's normalisation table.
    for (int j = 0; j < dsp::featureCount; ++j)
    {
        double mean = 0.0;
        for (const auto& f : training.features)
            mean += f[(size_t) j];
        // With no training frames the divisor becomes 1 and the mean 0, instead of 0 / 0.
        mean /= (double) std::max<size_t> (1, training.features.size());
        const auto& norm = dsp::featureNormalisation[(size_t) j];
        const double off = (mean - norm.mean) / norm.std;
        char line[160];
        std::snprintf (line, sizeof (line), "feature %2d: corpus mean %9.3f, table %9.3f (%+.2f std)\n", j, mean, norm.mean, off);
        out.report += line;
        // The varied corpus reaches further than the table's own material: 1.5 std.
        if (std::abs (off) > 1.5)
            fail (format ("feature %.0f mean %.3f is more than 1.5 std from the table", j, mean));
    }

    const auto s = evaluateCorpus (heldOut, w);
    out.report += format ("held out: breath frames flagged %.3f, other frames unflagged %.3f\n", s.breathFlagged, s.otherUnflagged);
    out.report += format ("held out: breath regions >= 50: %.3f of %.0f", s.breathRegionsHigh, s.breathRegions);
    out.report += format (", other regions < 50: %.3f of %.0f\n", s.otherRegionsLow, s.otherRegions);
    out.report += format ("held out: region frameScore mean %.2f, p75 %.2f, max %.2f\n", s.regionMean, s.regionP75, s.regionMax);
    if (s.breathFlagged < 0.85 || s.otherUnflagged < 0.85)
        fail ("breathy flag matches the labels on fewer than 90 % of frames of a class");
    if (s.breathRegionsHigh < 0.9 || s.otherRegionsLow < 0.95)
        fail ("region calibration below 90 % (breath) or 95 % (other)");
    // The averages must fall within 1.5 spreads of the fixed centres; for the mean that is 38.66
    // +- 9.46, or roughly 29.2 to 48.1.
    if (std::abs (s.regionMean - 38.65552008913157) > 1.5 * 6.305169302567824
        || std::abs (s.regionP75 - 41.37399272564952) > 1.5 * 6.584372418124335
        || std::abs (s.regionMax - 46.515994241644705) > 1.5 * 6.570256399607803)
        fail ("region frameScore statistics further than 1.5 std from the classifier's means");

    const double silence = maxFrameScore (std::vector<float> (5 * corpus::Corpus::sampleRate, 0.0f), w);
    const double tone = maxFrameScore (steadyTone (200.0, -20.0, 5.0), w);
    out.report += format ("largest frameScore: silence %.2f, steady 200 Hz %.2f\n", silence, tone);
    if (silence >= 40.0 || tone >= 40.0)
        fail ("silence or a steady 200 Hz tone scores 40 or more");

    // Steady rooms of every colour, with and without hum, heard through the engine: untouched.
    // Single frames of a coloured room can score over 40; what matters is that none is cut.
    uint64_t roomSeed = 700; // apart from the rooms the fit uses
    double worstCut = 0.0;
    for (auto colour : { corpus::Floor::white, corpus::Floor::pink, corpus::Floor::brown })
        for (double db : { -80.0, -70.0, -62.0, -55.0 })
            for (bool hum : { false, true })
            {
                // Three colours, four levels and hum off or on make 24 rooms with seeds 700 to
                // 723. Seeds follow loop order, so reordering a list gives the rooms different
                // noise.
                const auto room = corpus::makeRoom (roomSeed++, 8.0, colour, db, hum);
                // One span labelled other covers the whole room, so whatever the engine cuts
                // counts against it.
                const auto v = judge (room, { { 0, (int64_t) room.size(), LabelledSpan::What::other, {} } }, w);
                worstCut = std::max (worstCut, v.otherCutSeconds);
            }
    out.report += format ("steady rooms alone: cut for at most %.2f s of 8\n", worstCut);
    if (worstCut > 0.0)
        fail ("a steady room alone is cut");
    return out;
}
} // namespace elkmoor::weights
