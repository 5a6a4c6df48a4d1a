/*
 * Fits the free weights of a network with one tanh layer that scores audio frames, while the rows
 * in dsp::givenRows stay fixed. fitWeights turns the labelled frames into a Problem holding
 * inputs, targets and weights; minimise then runs L-BFGS on it, calling Problem::evaluate for the
 * loss and gradient of each trial vector. An evaluation runs forward over the frames, through
 * decisionLoss if hinges are in use, and back through the network. Layout sets the one order of
 * free weights that trial vector, gradient and anchor share. The Problem must be filled before
 * minimising and is only read from then on, so the worker threads need no locks.
 */
#include "Fit.h"

#include "effects/elkmoor/dsp/RegionScore.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>
#include <thread>

namespace elkmoor::weights
{
namespace
{
using dsp::featureCount;
using dsp::hiddenCount;

// Floating-point rounding depends on how a sum is split, so the split follows this constant and
// not the number of threads.
constexpr int chunkCount = 64;          // fixed partition of the frames: partial sums are added in this order
constexpr double breathyThreshold = 40.0; // on the smoothed score
constexpr int smoothingReach = 5;         // the smoothed score is the mean of frames k-5 ... k+5
constexpr int regionFrames = 130;         // a region is scored on its first 130 sound frames
constexpr double soundLevelDb = -65.0;    // its first sound frame: the first above this (20 ms level)
constexpr double voicedCap = 0.35;        // a region more voiced than this is capped under 50

// Given rows take their values from dsp::givenRowValues and never enter the vector being fitted.
bool isGivenRow (int j) noexcept
{
    return std::find (dsp::givenRows.begin(), dsp::givenRows.end(), j) != dsp::givenRows.end();
}

/** The free weights in a flat vector, row by row, skipping the given rows. */
struct Layout
{
    // Matrix rows in ascending order, one per block of hiddenCount entries in the flat vector. If
    // row 1 were given, rows would begin 0, 2 and x[hiddenCount] would be row 2's first weight.
    std::vector<int> rows;
    Layout()
    {
        for (int j = 0; j < featureCount; ++j)
            if (! isGivenRow (j))
                rows.push_back (j);
    }
    size_t size() const noexcept { return rows.size() * hiddenCount; }

    // Rebuilds the full matrix from both sources: given rows from their constants, the rest from
    // x. x must hold size() values in the order that evaluate's gradient and the anchor also use.
    dsp::ScoreWeights toMatrix (const std::vector<double>& x) const
    {
        dsp::ScoreWeights w {};
        for (size_t r = 0; r < dsp::givenRows.size(); ++r)
            w[(size_t) dsp::givenRows[r]] = dsp::givenRowValues[r];
        for (size_t r = 0; r < rows.size(); ++r)
            for (int m = 0; m < hiddenCount; ++m)
                w[(size_t) rows[r]][(size_t) m] = x[r * hiddenCount + (size_t) m];
        return w;
    }
};

/** A stretch as the region classifier sees it: frames [first, end) and the part of its linear
    score that does not depend on the frame scores. */
struct Region
{
    // Indices into the whole frame set, not offsets within a recording, so decisionLoss can use
    // them directly on the score vector.
    size_t first = 0, end = 0;
    bool breath = false;
    corpus::BreathKind kind = corpus::BreathKind::plain;
    double fixedPart = 0.0;
    // Stays 0 until regionsOf has seen every region, because it depends on the class totals.
    double weight = 0.0;
};

/** A breath's weight for its kind. */
double kindWeight (corpus::BreathKind kind, const FitOptions& options) noexcept
{
    // Plain breaths are the reference at 1.0, so the two options are ratios to a plain breath.
    if (kind == corpus::BreathKind::nose || kind == corpus::BreathKind::dark)
        return options.noseAndDarkWeight;
    return kind == corpus::BreathKind::mouth ? options.mouthWeight : 1.0;
}

/** Squared hinge: 0.5 max(0, u)^2 and its slope. */
double hinge (double u, double& slope) noexcept
{
    // The slope is overwritten, not added to, so callers scale and accumulate it themselves. For
    // example u = 3 gives a loss of 4.5 and a slope of 3, while u = -2 gives 0 for both. The slope
    // reaches 0 smoothly at u = 0, which suits a gradient method.
    slope = u > 0.0 ? u : 0.0;
    return u > 0.0 ? 0.5 * u * u : 0.0;
}

// The objective as a function of the free weights, with everything that stays constant during the
// fit worked out beforehand. It keeps a reference to the Layout, which therefore has to outlive
// it.
struct Problem
{
    const Layout& layout;
    // Normalised features per frame, computed once since they don't depend on the weights.
    std::vector<std::array<double, featureCount>> z;
    std::vector<bool> breath;
    std::vector<double> frameWeight;
    std::vector<double> hingeWeight;   // the frame hinges' weight (margins, or the squares' hold)
    std::vector<double> floorWeight;   // margins: the steady-floor hinge's weight (empty: none)
    std::vector<double> target;        // squares
    std::vector<double> squaresWeight; // margins: the pull of not-breath frames to otherTarget
    std::vector<size_t> recordingOf;   // margins: first frame of the frame's recording
    std::vector<size_t> recordingEnd;  // and the frame after its last
    std::vector<Region> regions;
    FitOptions options;
    std::vector<double> anchorX; // the anchor's free weights (empty: none)

    bool margins() const noexcept { return options.objective == FitOptions::Objective::margins; }
    /** Whether the decision margins' hinges are part of the loss. */
    bool hinges() const noexcept { return margins() || options.holdShare > 0.0; }

    // Calls runChunk once for each chunk and returns after all have finished, so callers may
    // capture locals by reference. Chunks must write to separate places, as nothing here locks.
    template <typename Run>
    void inParallel (Run&& runChunk) const
    {
        std::vector<std::thread> pool;
        // At least one worker even if threads is 0 or negative, and no more workers than chunks.
        const int workers = std::max (1, std::min (options.threads, chunkCount));
        for (int k = 0; k < workers; ++k)
            pool.emplace_back ([&, k] {
                // Workers take chunks in turn: with 4 workers, worker 1 runs chunks 1, 5, 9 and so
                // on up to 61.
                for (int c = k; c < chunkCount; c += workers)
                    runChunk (c);
            });
        for (auto& th : pool)
            th.join();
    }

    /** The margins' loss; dScore gets its slope with respect to each frame's (clamped) score. */
    double decisionLoss (const std::vector<double>& score, std::vector<double>& dScore) const
    {
        // dScore must come in zeroed and as long as score, because slopes are added to it. This
        // part runs on one thread: a frame's smoothing window and a region can both reach across
        // chunk borders.
        const size_t n = score.size();
        double loss = 0.0;
        for (size_t k = 0; k < n; ++k)
        {
            const double floorPart = floorWeight.empty() ? 0.0 : floorWeight[k];
            // A frame of zero weight has no hinge of its own, but its score still counts in its
            // neighbours' windows and can receive slope from them.
            if (hingeWeight[k] == 0.0 && floorPart == 0.0)
                continue;
            // Signed arithmetic, since k + d goes below zero near the start. The window stops at
            // the recording's ends by repeating the end frame: for a recording's first frame, the
            // six offsets -5 to 0 all read that frame.
            const auto first = (int64_t) recordingOf[k], last = (int64_t) recordingEnd[k] - 1;
            double sum = 0.0;
            for (int d = -smoothingReach; d <= smoothingReach; ++d)
                sum += score[(size_t) std::clamp<int64_t> ((int64_t) k + d, first, last)];
            const double smoothed = sum / (2 * smoothingReach + 1);
            double slope = 0.0;
            // With the default margins a breath frame is pushed while its smoothed score is under
            // 52 and another frame while it is over 34. A breath smoothed to 45 has u = 7, so it
            // adds 24.5 times its weight.
            loss += hingeWeight[k] * hinge (breath[k] ? breathyThreshold + options.frameMargin - smoothed
                                                      : smoothed - (breathyThreshold - options.otherFrameMargin),
                                            slope);
            // Slope with respect to one score in the window: the sign is negative for a breath,
            // whose hinge shrinks as the score rises, and the division comes from the mean of 11.
            double g = hingeWeight[k] * slope * (breath[k] ? -1.0 : 1.0) / (2 * smoothingReach + 1);
            if (floorPart != 0.0)
            {
                double floorSlope = 0.0;
                loss += floorPart * hinge (smoothed - options.floorCeiling, floorSlope);
                g += floorPart * floorSlope / (2 * smoothingReach + 1);
            }
            if (g == 0.0)
                continue;
            // The same clamped indices as in the sum above, so a repeated end frame gets its slope
            // once for every time it was read. Changing one loop without the other would make the
            // gradient disagree with the loss.
            for (int d = -smoothingReach; d <= smoothingReach; ++d)
                dScore[(size_t) std::clamp<int64_t> ((int64_t) k + d, first, last)] += g;
        }

        // The first three region terms depend on the frame scores and are evaluated here; the
        // others are already in Region::fixedPart.
        const auto& p75Term = dsp::regionTerms[0];
        const auto& meanTerm = dsp::regionTerms[1];
        const auto& maxTerm = dsp::regionTerms[2];
        const double fifty = dsp::calibrationKnots[7].x; // the linear score that calibrates to 50
        std::vector<size_t> order;
        for (const auto& r : regions)
        {
            // Each region needs at least one frame, as count - 1 is unsigned and count is a
            // divisor.
            const size_t count = r.end - r.first;
            order.resize (count);
            std::iota (order.begin(), order.end(), r.first);
            // A stable sort keeps tied scores in frame order, so the frames that receive the
            // percentile and maximum slopes are the same on every run. Ties are common where
            // scores are clamped to 0 or 100.
            std::stable_sort (order.begin(), order.end(), [&score] (size_t a, size_t b) { return score[a] < score[b]; });
            double mean = 0.0;
            for (size_t i = r.first; i < r.end; ++i)
                mean += score[i];
            mean /= (double) count;
            // Percentile by linear interpolation between sorted scores. With 130 frames, at is
            // 96.75, so p75 lies three quarters of the way from sorted score 96 to 97. With a
            // single frame lo and hi are both 0.
            const double at = 0.75 * (double) (count - 1);
            const auto lo = (size_t) at;
            const size_t hi = std::min (lo + 1, count - 1);
            const double frac = at - (double) lo;
            const double p75 = score[order[lo]] + (score[order[hi]] - score[order[lo]]) * frac;
            const double top = score[order.back()];
            const double linear = r.fixedPart + p75Term.weight * (p75 - p75Term.mean) / p75Term.std
                                + meanTerm.weight * (mean - meanTerm.mean) / meanTerm.std
                                + maxTerm.weight * (top - maxTerm.mean) / maxTerm.std;
            double slope = 0.0;
            loss += r.weight * hinge (r.breath ? fifty + options.regionMargin - linear : linear - (fifty - options.otherRegionMargin), slope);
            // The region is already beyond its margin and asks for no change.
            if (slope == 0.0)
                continue;
            // Chain rule back to the frame scores: the percentile's slope is split between its two
            // frames (0.25 and 0.75 for 130 frames), the maximum's goes to the top frame alone and
            // the mean's is spread evenly. A frame can collect from all three.
            const double g = r.weight * slope * (r.breath ? -1.0 : 1.0);
            dScore[order[lo]] += g * p75Term.weight / p75Term.std * (1.0 - frac);
            dScore[order[hi]] += g * p75Term.weight / p75Term.std * frac;
            dScore[order.back()] += g * maxTerm.weight / maxTerm.std;
            for (size_t i = r.first; i < r.end; ++i)
                dScore[i] += g * meanTerm.weight / meanTerm.std / (double) count;
        }
        return loss;
    }

    // Returns the loss at x and replaces gradient with its slope for the free weights. The steps
    // must keep their order: decisionLoss needs every frame's score, and the backward pass needs
    // the finished dScore.
    double evaluate (const std::vector<double>& x, std::vector<double>& gradient) const
    {
        const auto w = layout.toMatrix (x);
        const size_t n = z.size();
        std::vector<double> raw (n);
        std::vector<std::array<double, hiddenCount>> t (n);

        // The network on every frame.
        inParallel ([&] (int c) {
            // Chunk borders by integer division, which leaves no gap or overlap: 1000 frames give
            // 0 to 15, then 15 to 31, and the last chunk ends at 1000. With fewer than 64 frames
            // some chunks are empty.
            const size_t from = n * (size_t) c / chunkCount, to = n * (size_t) (c + 1) / chunkCount;
            for (size_t i = from; i < to; ++i)
            {
                double y = dsp::scoreOffset;
                for (int m = 0; m < hiddenCount; ++m)
                {
                    double h = dsp::hiddenUnits[(size_t) m].bias;
                    for (int j = 0; j < featureCount; ++j)
                        h += w[(size_t) j][(size_t) m] * z[i][(size_t) j];
                    // The activations are kept because the backward pass needs them for the slope
                    // of tanh.
                    t[i][(size_t) m] = std::tanh (h);
                    y += dsp::hiddenUnits[(size_t) m].out * t[i][(size_t) m];
                }
                raw[i] = y;
            }
        });

        // The loss's slope with respect to each frame's score: on the clamped score the engine
        // uses for the margins, on the network's output for the squares.
        std::vector<double> dScore (n, 0.0);
        double loss = 0.0;
        if (hinges())
        {
            std::vector<double> score (n);
            for (size_t i = 0; i < n; ++i)
                score[i] = std::clamp (raw[i], 0.0, 100.0);
            loss = decisionLoss (score, dScore);
        }

        // Back through the network, per chunk (the squares' loss too).
        std::vector<double> chunkLoss (chunkCount, 0.0);
        // One gradient buffer per chunk, so threads never add to the same numbers.
        std::vector<std::vector<double>> chunkGrad (chunkCount, std::vector<double> ((size_t) featureCount * hiddenCount, 0.0));
        inParallel ([&] (int c) {
            const size_t from = n * (size_t) c / chunkCount, to = n * (size_t) (c + 1) / chunkCount;
            auto& gc = chunkGrad[(size_t) c];
            for (size_t i = from; i < to; ++i)
            {
                double slope = 0.0;
                if (margins())
                {
                    // Outside 0 to 100 the clamped score doesn't move with the output, so the
                    // hinges pass no slope. A raw output of 112 counts as 100 and gets none from
                    // them.
                    if (raw[i] >= 0.0 && raw[i] <= 100.0)
                        slope = dScore[i];
                    if (squaresWeight[i] != 0.0)
                    {
                        // The pull works on the unclamped output, so it can still bring back a
                        // not-breath frame that lies beyond 100.
                        const double r = raw[i] - options.otherTarget;
                        chunkLoss[(size_t) c] += 0.5 * squaresWeight[i] * r * r;
                        slope += squaresWeight[i] * r;
                    }
                    if (slope == 0.0)
                        continue;
                }
                else
                {
                    const double r = raw[i] - target[i];
                    chunkLoss[(size_t) c] += 0.5 * frameWeight[i] * r * r;
                    slope = frameWeight[i] * r;
                    if (hinges() && raw[i] >= 0.0 && raw[i] <= 100.0)
                        slope += dScore[i];
                }
                for (int m = 0; m < hiddenCount; ++m)
                {
                    // Slope with respect to the hidden unit's input, using 1 - t^2 as the
                    // derivative of tanh. Multiplying it by each feature gives the slope for that
                    // feature's weight.
                    const double dh = slope * dsp::hiddenUnits[(size_t) m].out * (1.0 - t[i][(size_t) m] * t[i][(size_t) m]);
                    for (int j = 0; j < featureCount; ++j)
                        gc[(size_t) (j * hiddenCount + m)] += dh * z[i][(size_t) j];
                }
            }
        });

        // Adding the chunks on one thread in index order gives the same rounding for any number of
        // workers.
        std::vector<double> full ((size_t) featureCount * hiddenCount, 0.0);
        for (int c = 0; c < chunkCount; ++c)
        {
            loss += chunkLoss[(size_t) c];
            for (size_t k = 0; k < full.size(); ++k)
                full[k] += chunkGrad[(size_t) c][k];
        }

        // The chunks hold slopes for all rows, but only the free ones are copied out, which is
        // what keeps the given rows fixed.
        gradient.assign (layout.size(), 0.0);
        for (size_t r = 0; r < layout.rows.size(); ++r)
            for (int m = 0; m < hiddenCount; ++m)
            {
                const size_t k = r * hiddenCount + (size_t) m;
                // The penalty is measured from the anchor if there is one, otherwise from zero. At
                // d = 0.5 and l2 = 0.02 it adds 0.0025 to the loss and 0.01 to the gradient.
                const double d = anchorX.empty() ? x[k] : x[k] - anchorX[k];
                gradient[k] = full[(size_t) (layout.rows[r] * hiddenCount + m)] + options.l2 * d;
                loss += 0.5 * options.l2 * d * d;
            }
        return loss;
    }
};

double dot (const std::vector<double>& a, const std::vector<double>& b)
{
    double s = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

/** Full-batch L-BFGS (memory 10, Armijo backtracking) from x for a fixed number of iterations. */
double minimise (const Problem& problem, std::vector<double>& x, int iterations)
{
    std::vector<double> g;
    double f = problem.evaluate (x, g);
    std::deque<std::pair<std::vector<double>, std::vector<double>>> memory; // (s, y)
    constexpr size_t memorySize = 10;

    for (int iter = 0; iter < iterations; ++iter)
    {
        // Two-loop recursion for the direction -H g.
        std::vector<double> d = g;
        std::vector<double> alpha (memory.size());
        // Newest pair first here and oldest first in the second loop; the recursion needs these
        // opposite orders, with the scaling between them.
        for (size_t k = memory.size(); k-- > 0;)
        {
            const auto& [sk, yk] = memory[k];
            // The divisor is positive because only pairs with a clearly positive product are
            // stored below.
            alpha[k] = dot (sk, d) / dot (yk, sk);
            for (size_t i = 0; i < d.size(); ++i)
                d[i] -= alpha[k] * yk[i];
        }
        if (! memory.empty())
        {
            const auto& [sk, yk] = memory.back();
            // Scales by the curvature along the latest step, so that a full step is usually a good
            // first try.
            const double gamma = dot (sk, yk) / dot (yk, yk);
            for (auto& v : d)
                v *= gamma;
        }
        for (size_t k = 0; k < memory.size(); ++k)
        {
            const auto& [sk, yk] = memory[k];
            const double beta = dot (yk, d) / dot (yk, sk);
            for (size_t i = 0; i < d.size(); ++i)
                d[i] += sk[i] * (alpha[k] - beta);
        }
        for (auto& v : d)
            v = -v;
        double slope = dot (g, d);
        // A direction that doesn't lead downhill is replaced by the plain negative gradient.
        if (slope >= 0.0)
        {
            d = g;
            for (auto& v : d)
                v = -v;
            slope = dot (g, d);
            // Dropping the pairs also makes the line search begin with a step of min(1, 1/|g|), so
            // the first move is at most 1 long: |g| = 4 gives a step of 0.25.
            memory.clear();
        }
        // Only a zero gradient gets here with a zero slope, so there is nothing left to descend.
        if (slope == 0.0)
            break;

        // Backtracking line search (Armijo).
        double step = memory.empty() ? std::min (1.0, 1.0 / std::sqrt (dot (g, g))) : 1.0;
        std::vector<double> xNew (x.size()), gNew;
        double fNew = f;
        bool accepted = false;
        for (int tries = 0; tries < 40; ++tries)
        {
            for (size_t i = 0; i < x.size(); ++i)
                xNew[i] = x[i] + step * d[i];
            fNew = problem.evaluate (xNew, gNew);
            // slope is negative, so this asks for a real decrease. With f = 10, slope = -4 and
            // step = 0.5, fNew must be 9.9998 or less. A NaN loss fails the comparison and halves
            // the step like any other rejected try.
            if (fNew <= f + 1e-4 * step * slope)
            {
                accepted = true;
                break;
            }
            step *= 0.5;
        }
        // After 40 rejected tries the last accepted x and its loss stand as the result.
        if (! accepted)
            break;

        std::vector<double> sk (x.size()), yk (x.size());
        for (size_t i = 0; i < x.size(); ++i)
        {
            sk[i] = xNew[i] - x[i];
            yk[i] = gNew[i] - g[i];
        }
        // A pair with almost no curvature is left out, as it would put a zero or negative divisor
        // in the recursion. The step itself is still taken.
        if (dot (sk, yk) > 1e-12)
        {
            memory.emplace_back (std::move (sk), std::move (yk));
            if (memory.size() > memorySize)
                memory.pop_front();
        }
        // The accepted try's gradient is carried over, so the next iteration needs no evaluation
        // before its line search.
        x = std::move (xNew);
        g = std::move (gNew);
        f = fNew;
    }
    return f;
}
/** Frames whose label says little, left out of the margins: a breath's rise and fall more than
    fadeDb under its loudest frame (the room or silence shows through there), and other frames
    whose smoothed score reaches into a breath. */
std::vector<bool> framesToScore (const FrameSet& frames, double fadeDb)
{
    const size_t n = frames.features.size();
    std::vector<bool> counted (n, true);
    for (size_t i = 0; i < n;)
    {
        if (! frames.breath[i])
        {
            ++i;
            continue;
        }
        // Finds the end of this run of breath frames and its loudest level, which has to be known
        // before any frame can be compared with it. With a peak of -30 dB and fadeDb 15, frames
        // from -45 dB up count.
        size_t end = i;
        double loudest = -1e300;
        while (end < n && frames.breath[end])
            loudest = std::max (loudest, frames.level20Db[end++]);
        for (size_t k = i; k < end; ++k)
            counted[k] = frames.level20Db[k] >= loudest - fadeDb;
        // For a breath on frames 100 to 139 this drops 95 to 99, as frame 95's window is the first
        // to read frame 100. The condition avoids unsigned wrap-around near the start. The next
        // loop does the same for 140 to 144.
        for (size_t k = i > (size_t) smoothingReach ? i - smoothingReach : 0; k < i; ++k)
            counted[k] = false;
        for (size_t k = end; k < std::min (n, end + smoothingReach); ++k)
            counted[k] = false;
        i = end;
    }
    return counted;
}

/** The stretches as the region classifier reads them, each class weighing regionShare in all;
    those it caps for being voiced are left out. */
std::vector<Region> regionsOf (const FrameSet& frames, double regionShare, const FitOptions& options)
{
    std::vector<Region> regions;
    for (const auto& s : frames.stretches)
    {
        // Skips quiet frames at the front; a stretch with no frame above the level is read from
        // its own start instead.
        size_t first = s.first;
        while (first < s.end && frames.level20Db[first] <= soundLevelDb)
            ++first;
        if (first == s.end)
            first = s.first;
        // A stretch over frames 200 to 399 whose first three are quiet becomes the region 203 to
        // 332.
        const size_t end = std::min (s.end, first + regionFrames);
        double voiced = 0.0;
        std::array<double, featureCount> mean {};
        for (size_t i = first; i < end; ++i)
        {
            voiced += frames.voiced[i] ? 1.0 : 0.0;
            for (int j = 0; j < featureCount; ++j)
                mean[(size_t) j] += frames.features[i][(size_t) j];
        }
        const auto count = (double) (end - first);
        // Of 130 frames, 45 voiced ones are still accepted and 46 are not. Skipped stretches don't
        // count in the class totals below either.
        if (voiced / count > voicedCap)
            continue;
        for (auto& v : mean)
            v /= count;
        // Terms 4 ... 19: aperiodicity, flatness, relative energy, length and the 12 bands.
        const std::array<double, 16> inputs { mean[0], mean[13], mean[14], std::min (count, 200.0) / 100.0, mean[1], mean[2],
                                              mean[3], mean[4], mean[5], mean[6], mean[7], mean[8], mean[9], mean[10], mean[11], mean[12] };
        // These inputs come from the features alone, so their share of the linear score is
        // computed once here and not in every evaluation.
        double fixedPart = dsp::regionScoreOffset;
        for (size_t k = 0; k < inputs.size(); ++k)
        {
            // Offset by 3 to pass the percentile, mean and maximum terms that decisionLoss adds.
            const auto& term = dsp::regionTerms[k + 3];
            fixedPart += term.weight * (inputs[k] - term.mean) / term.std;
        }
        regions.push_back ({ first, end, s.breath, s.kind, fixedPart, 0.0 });
    }
    double breathRegions = 0.0;
    for (const auto& r : regions)
        breathRegions += r.breath ? kindWeight (r.kind, options) : 0.0;
    const auto otherRegions = (double) std::count_if (regions.begin(), regions.end(), [] (const Region& r) { return ! r.breath; });
    // With regionShare 2 and two breaths of kind weights 1 and 3, they get 0.5 and 1.5; four other
    // regions get 0.5 each. The lower bound of 1 prevents division by zero when the kind weights
    // add up to 0.
    for (auto& r : regions)
        r.weight = regionShare / std::max (1.0, r.breath ? breathRegions : otherRegions) * (r.breath ? kindWeight (r.kind, options) : 1.0);
    return regions;
}
} // namespace

FitResult fitWeights (const FrameSet& frames, const FitOptions& options)
{
    // Declared before problem, which refers to it.
    const Layout layout;
    Problem problem { layout, {}, frames.breath, {}, {}, {}, {}, {}, {}, {}, {}, options };
    const size_t n = frames.features.size();
    const bool margins = problem.margins();
    const bool hinges = problem.hinges();

    // Each class weighs as much as the other, whatever its share of the frames: over every frame
    // for the squares, over the frames whose label says enough for the hinges.
    const auto balanced = [&frames, &options, n] (const std::vector<bool>& counted) {
        const auto weightOf = [&] (size_t i) { return frames.breath[i] ? kindWeight (frames.breathKind[i], options) : 1.0; };
        double breathCount = 0.0, otherCount = 0.0;
        for (size_t i = 0; i < n; ++i)
            if (counted[i])
                (frames.breath[i] ? breathCount : otherCount) += weightOf (i);
        std::vector<double> w (n, 0.0);
        // With 200 breath frames and 800 others counted at kind weight 1, a breath frame weighs
        // 1/200 and another 1/800, so both classes add up to 1. Frames not counted weigh 0.
        for (size_t i = 0; i < n; ++i)
            w[i] = counted[i] ? 1.0 / std::max (1.0, frames.breath[i] ? breathCount : otherCount) * weightOf (i) : 0.0;
        return w;
    };
    // evaluate uses frameWeight only for the squares; under margins it is computed just to be
    // copied into hingeWeight.
    problem.frameWeight = balanced (margins ? framesToScore (frames, options.fadeDb) : std::vector<bool> (n, true));
    if (! margins && options.breathSquaresShare != 1.0)
        for (size_t i = 0; i < n; ++i)
            problem.frameWeight[i] *= frames.breath[i] ? options.breathSquaresShare : 1.0;
    if (margins)
        problem.hingeWeight = problem.frameWeight;
    else if (hinges)
    {
        // The squares keep every frame, while the hinges added to them still leave out fades and
        // the frames around breaths.
        problem.hingeWeight = balanced (framesToScore (frames, options.fadeDb));
        for (auto& w : problem.hingeWeight)
            w *= options.holdShare;
    }
    for (size_t i = 0; i < n; ++i)
    {
        std::array<double, featureCount> zi {};
        for (int j = 0; j < featureCount; ++j)
            zi[(size_t) j] = dsp::normalisedFeature (j, frames.features[i][(size_t) j]);
        problem.z.push_back (zi);
        problem.target.push_back (frames.breath[i] ? options.breathTarget : options.otherTarget);
    }
    if (hinges)
    {
        // The pull weighs otherSquaresShare over all not-breath frames, as the squares fit weighs them.
        const auto others = (size_t) std::count (frames.breath.begin(), frames.breath.end(), false);
        problem.squaresWeight.assign (n, 0.0);
        if (options.otherSquaresShare > 0.0)
            for (size_t i = 0; i < n; ++i)
                if (! frames.breath[i])
                    problem.squaresWeight[i] = options.otherSquaresShare / (double) std::max<size_t> (1, others);
        problem.recordingOf.resize (n);
        problem.recordingEnd.resize (n);
        for (size_t r = 0; r < frames.recordingStarts.size(); ++r)
        {
            // Each recording runs to the next one's start, or to n for the last. With starts 0 and
            // 500 and n = 900, frame 600 gets 500 and 900, so smoothing never mixes two
            // recordings.
            const size_t from = frames.recordingStarts[r];
            const size_t to = r + 1 < frames.recordingStarts.size() ? frames.recordingStarts[r + 1] : n;
            for (size_t i = from; i < to; ++i)
            {
                problem.recordingOf[i] = from;
                problem.recordingEnd[i] = to;
            }
        }
        // Scaled by holdShare like the frame hinges, so regionShare keeps its meaning as regions
        // against frames under both objectives.
        problem.regions = regionsOf (frames, options.regionShare * (margins ? 1.0 : options.holdShare), options);
        if (options.floorShare > 0.0)
        {
            const auto floors = (double) std::count (frames.steadyFloor.begin(), frames.steadyFloor.end(), true);
            problem.floorWeight.assign (n, 0.0);
            for (size_t i = 0; i < n; ++i)
                if (frames.steadyFloor[i] && ! frames.breath[i])
                    problem.floorWeight[i] = options.floorShare / std::max (1.0, floors);
        }
    }

    if (options.anchor)
    {
        // Only the anchor's free rows are read; its given rows are ignored, since toMatrix fills
        // those from the constants.
        problem.anchorX.resize (layout.size());
        for (size_t r = 0; r < layout.rows.size(); ++r)
            for (int m = 0; m < hiddenCount; ++m)
                problem.anchorX[r * hiddenCount + (size_t) m] = (*options.anchor)[(size_t) layout.rows[r]][(size_t) m];
    }

    FitResult best;
    best.finalLoss = HUGE_VAL;
    // The generator's state runs on from one start to the next, so each start gets different
    // numbers. The seed has to be nonzero: these shifts and xors map 0 to 0.
    uint64_t s = options.seed;
    for (int start = 0; start < std::max (1, options.starts); ++start)
    {
        // Seeded start: small weights from a fixed sequence.
        std::vector<double> x (layout.size());
        for (size_t k = 0; k < x.size(); ++k)
        {
            s ^= s << 13;
            s ^= s >> 7;
            s ^= s << 17;
            // The top 53 bits fill a double's precision and become a value from 0 up to but not
            // including 1, then from -0.1 up to 0.1. A middle value of 0.5 gives a step of 0.
            const double step = 0.1 * ((double) (s >> 11) * 0x1p-53 * 2.0 - 1.0);
            // From an anchor: itself first, then nudged by the same seeded steps.
            x[k] = problem.anchorX.empty() ? step : problem.anchorX[k] + (start == 0 ? 0.0 : step);
        }
        // Changes x in place, leaving it at the point whose loss is returned.
        const double f = minimise (problem, x, options.iterations);
        // The compared loss includes the penalty, and on a tie the earlier start is kept.
        if (f < best.finalLoss)
            best = { layout.toMatrix (x), f };
    }
    return best;
}
} // namespace elkmoor::weights
