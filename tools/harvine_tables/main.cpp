// Fits, checks and writes the equalizer's design tables (one little-endian blob of doubles in the
// order of harvine::dsp::DesignTables). Nothing is written when a check fails. Deterministic:
// fixed grids, fixed search counts, and every cell computed by exactly one thread.
//
// Rules the fit follows:
// - shelf: qe = q h(gain), h linear in dB; m on the lowest q row a quadratic in gain, on the
//   highest that row times a linear factor, ln m linear in ln q between.
// - cut: ln v = a ln q + b ln^2 q through (1/sqrt 2, 0.65) and (sqrt 2, 1.47), so v (1) = 1.
// - first bell table: per cell the k with the least worst-case dB distance from the analogue bell
//   at +12 dB (BellFit); the window's lower edge beta w0 is bisected so that row 200, column 0
//   gives 1.0455. Unreachable cells (q < 0.26) lie on a line to 0.079 at l = 1.
// - second bell table: a smoothstep from the first table's column 0 to exactly 1 at l_t (w0),
//   l_t linear in w0; the Q thresholds are where that l is reached.
// - cut correction: the k fitted at the cut's own gain minus the first table's, less its value at
//   the last ratio column scaled by the ratio position, clamped.

#include "effects/harvine/dsp/BellFit.h"
#include "effects/harvine/dsp/DesignCore.h"
#include "effects/harvine/dsp/DesignTables.h"
#include "effects/harvine/dsp/TableChecks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using namespace harvine::dsp;
using namespace harvine::dsp::tableShape;

constexpr double minimumQ = 0.26;
constexpr double rowsBelowThreshold = 1.0117; // rows 0..4: below the threshold grid, never read
constexpr double endOfFirstTable = 0.079;
constexpr double hLow = 1.01027, hHigh = 1.084515;          // qe / q at -18 and +18 dB
constexpr double ltFirst = 0.4294, ltLast = 0.3336;          // l_t at the threshold grid's ends
constexpr double cutLow = -0.0062, cutHigh = 0.0772;         // cut correction clamp

// Runs body (i) for i in 0..count-1 on the machine's threads; each i on exactly one thread.
void parallelFor (size_t count, const std::function<void (size_t)>& body)
{
    std::atomic<size_t> next { 0 };
    const unsigned threads = std::max (1u, std::min (8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back ([&]
                           {
                               for (size_t i = next++; i < count; i = next++)
                                   body (i);
                           });
    for (auto& thread : pool)
        thread.join();
}

double fitFactor (double gainDb, double w0, double q, double beta) { return BellFit (gainDb, w0, q, beta).bestFactor(); }

double ltAt (double w0) { return ltFirst + (ltLast - ltFirst) * (w0 - thresholdFirst) / (thresholdLast - thresholdFirst); }

struct Blob
{
    std::vector<double> values = std::vector<double> (totalDoubles, 0.0);
    DesignTables view = DesignTables::over (values.data());
    double* at (const double* p) { return values.data() + (p - values.data()); }
};

void fillShelf (Blob& b, const std::vector<double>& qGrid)
{
    double* m = b.at (b.view.shelfM);
    double* qe = b.at (b.view.shelfQe);
    // Row 0: the quadratic through its three printed values; row 72: row 0 times a linear factor.
    const double c0 = 2.0061, c1 = (1.9166 - 2.0395) / 36.0, c2 = ((2.0395 + 1.9166) / 2.0 - 2.0061) / 324.0;
    const double factorLow = 1.2663 / 2.0395, factorHigh = 1.2295 / 1.9166;
    const double lq0 = std::log (qGrid.front()), lq72 = std::log (qGrid.back());
    for (size_t column = 0; column < shelfGains; ++column)
    {
        const double g = -18.0 + 0.5 * (double) column;
        const double m0 = c0 + c1 * g + c2 * g * g;
        const double m72 = m0 * (factorLow + (factorHigh - factorLow) * (g + 18.0) / 36.0);
        const double h = hLow + (hHigh - hLow) * (g + 18.0) / 36.0;
        for (size_t row = 0; row < shelfQs; ++row)
        {
            const double u = (std::log (qGrid[row]) - lq0) / (lq72 - lq0);
            m[row * shelfGains + column] = std::exp (std::log (m0) + (std::log (m72) - std::log (m0)) * u);
            qe[row * shelfGains + column] = qGrid[row] * h;
        }
    }
}

void fillCut (Blob& b, const std::vector<double>& qGrid, double& a, double& bb)
{
    const double L = std::log (std::sqrt (2.0));
    a = (std::log (1.47) - std::log (0.65)) / (2.0 * L);
    bb = (std::log (1.47) + std::log (0.65)) / (2.0 * L * L);
    double* v = b.at (b.view.cutTable);
    for (size_t i = 0; i < cutQs; ++i)
    {
        const double lq = std::log (qGrid[i]);
        v[i] = std::exp (a * lq + bb * lq * lq);
    }
}

// One row of the first bell table at w0; returns the number of cells on the line.
size_t fillFirstRow (double* row, double w0, double beta)
{
    size_t lastReachable = firstColumns;
    for (size_t c = 0; c < firstColumns; ++c)
    {
        const double l = (double) c / (double) (firstColumns - 1);
        const double q = qForX (1.0 - l * l, w0);
        if (q < minimumQ)
            break;
        row[c] = fitFactor (12.0, w0, q, beta);
        lastReachable = c;
    }
    double l0 = 0.0, k0;
    size_t start;
    if (lastReachable == firstColumns)
    {
        k0 = fitFactor (12.0, w0, qForX (1.0, w0), beta);
        row[0] = k0;
        start = 1;
    }
    else
    {
        l0 = (double) lastReachable / (double) (firstColumns - 1);
        k0 = row[lastReachable];
        start = lastReachable + 1;
    }
    for (size_t c = start; c < firstColumns; ++c)
    {
        const double l = (double) c / (double) (firstColumns - 1);
        row[c] = c + 1 == firstColumns ? endOfFirstTable : k0 + (endOfFirstTable - k0) * (l - l0) / (1.0 - l0);
    }
    return firstColumns - start;
}

double findBeta (double w0)
{
    const double q = qForX (1.0, w0);
    double lo = 0.4, hi = 0.95;
    const double target = 1.0455;
    const bool rising = fitFactor (12.0, w0, q, hi) > fitFactor (12.0, w0, q, lo);
    for (int i = 0; i < 40; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        const bool above = fitFactor (12.0, w0, q, mid) > target;
        if (above == rising)
            hi = mid;
        else
            lo = mid;
    }
    return 0.5 * (lo + hi);
}

void writeLittleEndian (const std::vector<double>& values, const char* path)
{
    std::vector<unsigned char> bytes (values.size() * 8);
    for (size_t i = 0; i < values.size(); ++i)
    {
        std::uint64_t u;
        std::memcpy (&u, &values[i], 8);
        for (int k = 0; k < 8; ++k)
            bytes[i * 8 + (size_t) k] = (unsigned char) (u >> (8 * k));
    }
    if (auto* file = std::fopen (path, "wb"))
    {
        std::fwrite (bytes.data(), 1, bytes.size(), file);
        std::fclose (file);
        std::uint64_t hash = 14695981039346656037ull;
        for (auto byte : bytes)
        {
            hash ^= byte;
            hash *= 1099511628211ull;
        }
        std::printf ("%zu bytes, fnv1a64 %016llx\n", bytes.size(), (unsigned long long) hash);
    }
}

// Per decade of frequency at 48 kHz and per gain: the worst deviation from the analogue bell,
// corrected and with k = 1, over q 0.26..6.5.
void printDeviationReport (const DesignTables& t, double beta)
{
    const double edges[] = { 16.0, 160.0, 1600.0, 16000.0, 21357.0 };
    std::printf ("worst bell deviation from the analogue bell at 48 kHz (dB, corrected / k = 1):\n");
    for (int d = 0; d < 4; ++d)
    {
        std::printf ("  %5.0f..%5.0f Hz:", edges[d], edges[d + 1]);
        for (double gain : { -18.0, -12.0, -6.0, 6.0, 12.0, 18.0 })
        {
            double corrected = 0.0, plain = 0.0;
            for (double f = edges[d]; f <= std::min (edges[d + 1], 0.49 * 48000.0); f *= std::pow (2.0, 1.0 / 6.0))
                for (int i = 0; i <= 12; ++i)
                {
                    const double q = 0.26 * std::pow (25.0, i / 12.0);
                    const double w0 = 2.0 * M_PI * f / 48000.0;
                    const BellFit fit (gain, w0, q, beta);
                    corrected = std::max (corrected, fit.deviationDb (bellBandwidthFactor (t, gain, w0, q)));
                    plain = std::max (plain, fit.deviationDb (1.0));
                }
            std::printf ("  %+.0f dB %.2f/%.2f", gain, corrected, plain);
        }
        std::printf ("\n");
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: harvine_tables_gen <output file>\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    Blob blob;
    auto put = [&blob] (const double* where, const std::vector<double>& values) { std::copy (values.begin(), values.end(), blob.at (where)); };

    const auto shelfQ = shelfQGridPoints(), cutQ = cutQGridPoints(), rows = bellRowPoints(), cutRowGrid = cutRowPoints();
    const auto thresholdGrid = thresholdGridPoints(), gains = cutGainPoints();
    put (blob.view.shelfQGrid, shelfQ);
    put (blob.view.cutQGrid, cutQ);
    put (blob.view.bellRows, rows);
    put (blob.view.cutRows, cutRowGrid);
    put (blob.view.thresholdGrid, thresholdGrid);
    put (blob.view.cutGains, gains);

    fillShelf (blob, shelfQ);
    double va = 0.0, vb = 0.0;
    fillCut (blob, cutQ, va, vb);

    // Thresholds: where the second table reaches 1.
    double* thresholds = blob.at (blob.view.thresholds);
    for (size_t i = 0; i < thresholdPoints; ++i)
    {
        const double w0 = thresholdGrid[i], lt = ltAt (w0);
        thresholds[i] = qForX (1.0 + lt * lt, w0);
    }

    const double beta = findBeta (rows[200]);

    double* first = blob.at (blob.view.firstBell);
    std::atomic<size_t> lineCells { 0 };
    parallelFor (bellRows, [&] (size_t r)
                 {
                     double* row = first + r * firstColumns;
                     if (r < 5)
                         std::fill (row, row + firstColumns, rowsBelowThreshold);
                     else
                         lineCells += fillFirstRow (row, rows[r], beta);
                 });

    double* second = blob.at (blob.view.secondBell);
    for (size_t r = 0; r < bellRows; ++r)
    {
        const size_t from = std::max ((size_t) 5, r);
        const double w0 = rows[from], lt = ltAt (w0), k0 = first[from * firstColumns];
        for (size_t c = 0; c < secondColumns; ++c)
        {
            const double l = secondRange * (double) c / (double) (secondColumns - 1);
            double k = 1.0;
            if (l < lt)
            {
                const double u = l / lt;
                k = k0 + (1.0 - k0) * u * u * (3.0 - 2.0 * u);
            }
            second[r * secondColumns + c] = k;
        }
        second[r * secondColumns] = first[r * firstColumns];
    }

    // Cut correction, over the finished first table.
    double* cut = blob.at (blob.view.cutCorrection);
    std::atomic<size_t> clamped { 0 }, unreachable { 0 };
    parallelFor (cutRows * cutGains, [&] (size_t cell)
                 {
                     const size_t row = cell / cutGains, g = cell % cutGains;
                     const double w0 = cutRowGrid[row], A = gains[g];
                     const double P = std::pow (10.0, A / 10.0), M = (P + 1.0) / 2.0;
                     const double E = std::sqrt ((M * M - P) / (1.0 - M * M));
                     double d[cutRatios] {};
                     int firstReachable = -1;
                     for (size_t r = 1; r < cutRatios; ++r)
                     {
                         const double x = (double) r * E / 25.0;
                         const double q = qForX (x, w0);
                         if (q < minimumQ)
                             continue;
                         if (firstReachable < 0)
                             firstReachable = (int) r;
                         d[r] = fitFactor (A, w0, q, beta)
                                - bellTableLookup (blob.view, blob.view.firstBell, firstColumns, firstRange, w0, std::sqrt (1.0 - x));
                     }
                     double* out = cut + cell * cutRatios;
                     if (firstReachable < 0)
                     {
                         std::fill (out, out + cutRatios, 0.0);
                         unreachable += cutRatios;
                         return;
                     }
                     // Positions below the smallest reachable q carry its value.
                     for (int r = 0; r < firstReachable; ++r)
                         d[r] = d[firstReachable];
                     unreachable += (size_t) firstReachable;
                     for (size_t r = 0; r < cutRatios; ++r)
                     {
                         const double v = r + 1 == cutRatios ? 0.0 : d[r] - (double) r / 25.0 * d[cutRatios - 1];
                         const double limited = std::min (cutHigh, std::max (cutLow, v));
                         if (limited != v)
                             ++clamped;
                         out[r] = limited;
                     }
                 });

    double lowest = 1e9, highest = -1e9;
    for (size_t i = 0; i < bellRows * firstColumns; ++i)
        lowest = std::min (lowest, first[i]), highest = std::max (highest, first[i]);
    std::printf ("beta %.6f; h %.6f .. %.6f; v: a %.6f b %.6f; l_t %.4f .. %.4f; t %.5f .. %.5f\n", beta, hLow, hHigh, va, vb, ltFirst,
                 ltLast, thresholds[0], thresholds[thresholdPoints - 1]);
    std::printf ("first table %.5f .. %.5f, %zu cells on the unreachable line; row 200: %.5f .. %.5f\n", lowest, highest,
                 lineCells.load(), first[200 * firstColumns], first[200 * firstColumns + firstColumns - 1]);
    double secondLow = 1e9, secondHigh = -1e9, cutLowest = 1e9, cutHighest = -1e9;
    for (size_t i = 0; i < bellRows * secondColumns; ++i)
        secondLow = std::min (secondLow, second[i]), secondHigh = std::max (secondHigh, second[i]);
    for (size_t i = 0; i < cutRows * cutGains * cutRatios; ++i)
        cutLowest = std::min (cutLowest, cut[i]), cutHighest = std::max (cutHighest, cut[i]);
    std::printf ("second table %.5f .. %.5f; cut correction %.5f .. %.5f, %zu cells clamped, %zu below the reachable q\n", secondLow,
                 secondHigh, cutLowest, cutHighest, clamped.load(), unreachable.load());

    const auto failures = checkDesignTables (blob.view);
    for (const auto& failure : failures)
        std::fprintf (stderr, "check failed: %s\n", failure.c_str());
    if (! failures.empty())
        return 1;

    printDeviationReport (blob.view, beta);
    writeLittleEndian (blob.values, argv[1]);
    std::printf ("generated in %.1f s\n", std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count());
    return 0;
}
