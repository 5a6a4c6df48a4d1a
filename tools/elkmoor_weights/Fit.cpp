#include "Fit.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <thread>

namespace elkmoor::weights
{
namespace
{
using dsp::featureCount;
using dsp::hiddenCount;

constexpr int chunkCount = 64; // fixed partition of the frames: partial sums are added in this order

bool isGivenRow (int j) noexcept
{
    return std::find (dsp::givenRows.begin(), dsp::givenRows.end(), j) != dsp::givenRows.end();
}

/** The free weights in a flat vector, row by row, skipping the given rows. */
struct Layout
{
    std::vector<int> rows;
    Layout()
    {
        for (int j = 0; j < featureCount; ++j)
            if (! isGivenRow (j))
                rows.push_back (j);
    }
    size_t size() const noexcept { return rows.size() * hiddenCount; }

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

struct Problem
{
    const Layout& layout;
    std::vector<std::array<double, featureCount>> z;
    std::vector<double> target, weight;
    double l2;
    int threads;

    double evaluate (const std::vector<double>& x, std::vector<double>& gradient) const
    {
        const auto w = layout.toMatrix (x);
        const size_t n = z.size();
        std::vector<double> chunkLoss (chunkCount, 0.0);
        std::vector<std::vector<double>> chunkGrad (chunkCount, std::vector<double> ((size_t) featureCount * hiddenCount, 0.0));

        const auto runChunk = [&] (int c) {
            const size_t from = n * (size_t) c / chunkCount, to = n * (size_t) (c + 1) / chunkCount;
            auto& g = chunkGrad[(size_t) c];
            double loss = 0.0;
            for (size_t i = from; i < to; ++i)
            {
                const auto& zi = z[i];
                std::array<double, hiddenCount> t {};
                double y = dsp::scoreOffset;
                for (int m = 0; m < hiddenCount; ++m)
                {
                    double h = dsp::hiddenUnits[(size_t) m].bias;
                    for (int j = 0; j < featureCount; ++j)
                        h += w[(size_t) j][(size_t) m] * zi[(size_t) j];
                    t[(size_t) m] = std::tanh (h);
                    y += dsp::hiddenUnits[(size_t) m].out * t[(size_t) m];
                }
                const double r = y - target[i];
                loss += 0.5 * weight[i] * r * r;
                for (int m = 0; m < hiddenCount; ++m)
                {
                    const double dh = weight[i] * r * dsp::hiddenUnits[(size_t) m].out * (1.0 - t[(size_t) m] * t[(size_t) m]);
                    for (int j = 0; j < featureCount; ++j)
                        g[(size_t) (j * hiddenCount + m)] += dh * zi[(size_t) j];
                }
            }
            chunkLoss[(size_t) c] = loss;
        };

        std::vector<std::thread> pool;
        const int workers = std::max (1, std::min (threads, chunkCount));
        for (int t = 0; t < workers; ++t)
            pool.emplace_back ([&, t] {
                for (int c = t; c < chunkCount; c += workers)
                    runChunk (c);
            });
        for (auto& th : pool)
            th.join();

        double loss = 0.0;
        std::vector<double> full ((size_t) featureCount * hiddenCount, 0.0);
        for (int c = 0; c < chunkCount; ++c)
        {
            loss += chunkLoss[(size_t) c];
            for (size_t k = 0; k < full.size(); ++k)
                full[k] += chunkGrad[(size_t) c][k];
        }

        gradient.assign (layout.size(), 0.0);
        for (size_t r = 0; r < layout.rows.size(); ++r)
            for (int m = 0; m < hiddenCount; ++m)
            {
                const size_t k = r * hiddenCount + (size_t) m;
                gradient[k] = full[(size_t) (layout.rows[r] * hiddenCount + m)] + l2 * x[k];
                loss += 0.5 * l2 * x[k] * x[k];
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
} // namespace

FitResult fitWeights (const FrameSet& frames, const FitOptions& options)
{
    const Layout layout;
    Problem problem { layout, {}, {}, {}, options.l2, options.threads };

    size_t breathCount = 0;
    for (bool b : frames.breath)
        breathCount += b ? 1 : 0;
    const size_t otherCount = frames.breath.size() - breathCount;
    for (size_t i = 0; i < frames.features.size(); ++i)
    {
        std::array<double, featureCount> zi {};
        for (int j = 0; j < featureCount; ++j)
            zi[(size_t) j] = dsp::normalisedFeature (j, frames.features[i][(size_t) j]);
        problem.z.push_back (zi);
        const bool b = frames.breath[i];
        problem.target.push_back (b ? options.breathTarget : options.otherTarget);
        // Each class weighs as much as the other, whatever its share of the frames.
        problem.weight.push_back (1.0 / (double) std::max<size_t> (1, b ? breathCount : otherCount));
    }

    // Seeded start: small weights from a fixed sequence.
    std::vector<double> x (layout.size());
    uint64_t s = options.seed;
    for (auto& v : x)
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        v = 0.1 * ((double) (s >> 11) * 0x1p-53 * 2.0 - 1.0);
    }

    std::vector<double> g;
    double f = problem.evaluate (x, g);
    std::deque<std::pair<std::vector<double>, std::vector<double>>> memory; // (s, y)
    constexpr size_t memorySize = 10;

    for (int iter = 0; iter < options.iterations; ++iter)
    {
        // Two-loop recursion for the direction -H g.
        std::vector<double> d = g;
        std::vector<double> alpha (memory.size());
        for (size_t k = memory.size(); k-- > 0;)
        {
            const auto& [sk, yk] = memory[k];
            alpha[k] = dot (sk, d) / dot (yk, sk);
            for (size_t i = 0; i < d.size(); ++i)
                d[i] -= alpha[k] * yk[i];
        }
        if (! memory.empty())
        {
            const auto& [sk, yk] = memory.back();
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
        if (slope >= 0.0)
        {
            d = g;
            for (auto& v : d)
                v = -v;
            slope = dot (g, d);
            memory.clear();
        }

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
            if (fNew <= f + 1e-4 * step * slope)
            {
                accepted = true;
                break;
            }
            step *= 0.5;
        }
        if (! accepted)
            break;

        std::vector<double> sk (x.size()), yk (x.size());
        for (size_t i = 0; i < x.size(); ++i)
        {
            sk[i] = xNew[i] - x[i];
            yk[i] = gNew[i] - g[i];
        }
        if (dot (sk, yk) > 1e-12)
        {
            memory.emplace_back (std::move (sk), std::move (yk));
            if (memory.size() > memorySize)
                memory.pop_front();
        }
        x = std::move (xNew);
        g = std::move (gNew);
        f = fNew;
    }

    return { layout.toMatrix (x), f };
}
} // namespace elkmoor::weights
