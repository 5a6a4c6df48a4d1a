// Fits the bass and treble rows of the table rates other than 48 kHz and writes them as a C++
// source: for every colour and knob row the gain is kept and the frequency and Q are searched
// (Nelder-Mead in log units, from the 48 kHz row) so that the design at the new rate matches the
// 48 kHz design's response on 160 log-spaced points from 20 Hz to min(20 kHz, 0.45 of the rate).
// A 0 dB row is no filter at all; it takes the mean of its neighbours, as the 48 kHz rows do.
// The build fails when a check fails: the fit's closeness, the deviations from the 48 kHz rows,
// the 192 kHz "Edge" rows, a second run's bytes and the committed checksum.
#include "effects/zendrak/dsp/ToneTables.h"
#include "tools/GeneratedSource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

using namespace zendrak::dsp;

namespace
{
constexpr int points = 160;
const double otherRates[5] { 44100.0, 88200.0, 96000.0, 176400.0, 192000.0 };
const char* const colourNames[6] { "Deep", "Low", "Body", "Mid", "Bite", "Edge" };
// The largest frequency and Q deviation from 48 kHz allowed per colour.
const double allowedDeviation[6] { 0.003, 0.003, 0.003, 0.003, 0.025, 0.065 };

struct Grid
{
    std::array<double, points> frequency {};
    std::array<double, points> targetDb {};
};

Grid gridFor (const FilterSpec& spec48, double rate)
{
    Grid g;
    const double top = std::min (20000.0, 0.45 * rate);
    const auto design48 = designBiquad (spec48, 48000.0);
    for (int i = 0; i < points; ++i)
    {
        g.frequency[(size_t) i] = 20.0 * std::pow (top / 20.0, i / (points - 1.0));
        g.targetDb[(size_t) i] = responseDb (design48, g.frequency[(size_t) i], 48000.0);
    }
    return g;
}

double meanSquareGap (const Grid& g, const FilterSpec& spec, double rate)
{
    const auto c = designBiquad (spec, rate);
    double sum = 0.0;
    for (int i = 0; i < points; ++i)
    {
        const double gap = responseDb (c, g.frequency[(size_t) i], rate) - g.targetDb[(size_t) i];
        sum += gap * gap;
    }
    return std::isfinite (sum) ? sum / points : 1e300;
}

/** Nelder-Mead over (log f, log Q) with the gain fixed. */
EqPoint fit (const EqPoint& row48, double rate)
{
    const FilterSpec spec48 { peaking, row48.frequency, row48.q, row48.gainDb };
    const Grid g = gridFor (spec48, rate);
    const auto cost = [&] (const std::array<double, 2>& x) {
        return meanSquareGap (g, { peaking, std::exp (x[0]), std::exp (x[1]), row48.gainDb }, rate);
    };
    std::array<std::array<double, 2>, 3> simplex { { { std::log (row48.frequency), std::log (row48.q) },
                                                     { std::log (row48.frequency) + 0.05, std::log (row48.q) },
                                                     { std::log (row48.frequency), std::log (row48.q) + 0.05 } } };
    std::array<double, 3> value {};
    for (int i = 0; i < 3; ++i)
        value[(size_t) i] = cost (simplex[(size_t) i]);
    for (int iteration = 0; iteration < 4000; ++iteration)
    {
        std::array<int, 3> order { 0, 1, 2 };
        std::sort (order.begin(), order.end(), [&] (int a, int b) { return value[(size_t) a] < value[(size_t) b]; });
        const auto best = simplex[(size_t) order[0]], mid = simplex[(size_t) order[1]], worst = simplex[(size_t) order[2]];
        const double fBest = value[(size_t) order[0]], fMid = value[(size_t) order[1]], fWorst = value[(size_t) order[2]];
        if (std::abs (worst[0] - best[0]) + std::abs (worst[1] - best[1]) < 1e-12)
            break;
        const std::array<double, 2> centre { (best[0] + mid[0]) / 2.0, (best[1] + mid[1]) / 2.0 };
        const auto along = [&] (double t) {
            return std::array<double, 2> { centre[0] + t * (worst[0] - centre[0]), centre[1] + t * (worst[1] - centre[1]) };
        };
        const auto reflected = along (-1.0);
        const double fReflected = cost (reflected);
        auto& slot = simplex[(size_t) order[2]];
        auto& slotValue = value[(size_t) order[2]];
        if (fReflected < fBest)
        {
            const auto expanded = along (-2.0);
            const double fExpanded = cost (expanded);
            slot = fExpanded < fReflected ? expanded : reflected;
            slotValue = std::min (fExpanded, fReflected);
        }
        else if (fReflected < fMid)
        {
            slot = reflected;
            slotValue = fReflected;
        }
        else
        {
            const auto contracted = fReflected < fWorst ? along (-0.5) : along (0.5);
            const double fContracted = cost (contracted);
            if (fContracted < std::min (fReflected, fWorst))
            {
                slot = contracted;
                slotValue = fContracted;
            }
            else
            {
                for (int k : { order[1], order[2] })
                {
                    auto& p = simplex[(size_t) k];
                    p = { best[0] + 0.5 * (p[0] - best[0]), best[1] + 0.5 * (p[1] - best[1]) };
                    value[(size_t) k] = cost (p);
                }
            }
        }
    }
    const auto at = std::min_element (value.begin(), value.end()) - value.begin();
    return { std::exp (simplex[(size_t) at][0]), std::exp (simplex[(size_t) at][1]), row48.gainDb };
}

RateRows fitAll()
{
    RateRows rows {};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
        {
            const auto& rows48 = toneRows48k (c / 3, c % 3 + 1);
            auto& out = rows[(size_t) r][(size_t) c];
            for (int k = 0; k < 21; ++k)
                if (rows48[(size_t) k].gainDb != 0.0)
                    out[(size_t) k] = fit (rows48[(size_t) k], otherRates[r]);
            for (int k = 0; k < 21; ++k)
                if (rows48[(size_t) k].gainDb == 0.0)
                {
                    const auto& below = out[(size_t) std::max (0, k - 1)];
                    const auto& above = out[(size_t) std::min (20, k + 1)];
                    out[(size_t) k] = { (below.frequency + above.frequency) / 2.0, (below.q + above.q) / 2.0, 0.0 };
                }
        }
    return rows;
}

std::string sourceOf (const RateRows& rows)
{
    std::ostringstream s;
    s << "// Generated by tools/zendrak_tone_tables: the bass and treble rows of 44.1, 88.2, 96, 176.4 and\n"
         "// 192 kHz (frequency, Q, gain), fitted to the 48 kHz designs. Do not edit.\n"
         "#include \"effects/zendrak/dsp/ToneTables.h\"\n\nnamespace zendrak::dsp\n{\nconst RateRows otherRateRows { {\n";
    char number[64];
    const auto put = [&] (double v) {
        std::snprintf (number, sizeof (number), "%.17g", v);
        return std::string (number);
    };
    for (int r = 0; r < 5; ++r)
    {
        s << "    // " << otherRates[r] << " Hz\n    { {\n";
        for (int c = 0; c < 6; ++c)
        {
            s << "        // " << colourNames[c] << "\n        { {\n";
            for (const auto& p : rows[(size_t) r][(size_t) c])
                s << "            { " << put (p.frequency) << ", " << put (p.q) << ", " << put (p.gainDb) << " },\n";
            s << "        } },\n";
        }
        s << "    } },\n";
    }
    s << "} };\n} // namespace zendrak::dsp\n";
    return s.str();
}

qmtools::GeneratorChecks checks { "zendrak_tone_tables" };
void check (bool ok, const std::string& what) { checks.check (ok, what); }

void checkRows (const RateRows& rows)
{
    // The 48 kHz rows as printed at a few places.
    check (toneRows48k (0, 1)[20].frequency == 53.81 && toneRows48k (0, 1)[20].gainDb == 11.01, "48 kHz Deep +10 row");
    check (toneRows48k (1, 3)[0].frequency == 3596.23 && toneRows48k (1, 3)[0].gainDb == -9.115, "48 kHz Edge -10 row");
    check (toneRows48k (0, 1)[10].frequency == 53.78 && toneRows48k (0, 1)[10].q == 1.1877, "48 kHz Deep 0 row");

    for (int r = 0; r < 5; ++r)
    {
        double worstRms = 0.0, worstDeviation[6] {};
        for (int c = 0; c < 6; ++c)
            for (int k = 0; k < 21; ++k)
            {
                const auto& p48 = toneRows48k (c / 3, c % 3 + 1)[(size_t) k];
                const auto& p = rows[(size_t) r][(size_t) c][(size_t) k];
                check (std::abs (p.gainDb - p48.gainDb) <= 0.04, "gain kept");
                const double deviation = std::max (std::abs (p.frequency / p48.frequency - 1.0), std::abs (p.q / p48.q - 1.0));
                worstDeviation[c] = std::max (worstDeviation[c], deviation);
                if (p48.gainDb != 0.0)
                {
                    const Grid g = gridFor ({ peaking, p48.frequency, p48.q, p48.gainDb }, otherRates[r]);
                    const double rms = std::sqrt (meanSquareGap (g, { peaking, p.frequency, p.q, p.gainDb }, otherRates[r]));
                    worstRms = std::max (worstRms, rms);
                }
            }
        std::printf ("zendrak_tone_tables: %6.0f Hz: worst response gap %.4f dB RMS; worst f/Q deviation", otherRates[r], worstRms);
        for (int c = 0; c < 6; ++c)
        {
            std::printf (" %s %.2f %%", colourNames[c], 100.0 * worstDeviation[c]);
            check (worstDeviation[c] <= allowedDeviation[c], std::string ("deviation of ") + colourNames[c]);
        }
        std::printf ("\n");
        check (worstRms <= 0.1, "response within 0.1 dB RMS");
    }

    // 192 kHz "Edge" at -10, 0 and +10.
    const auto& edge = rows[4][5];
    const EqPoint expected[3] { { 3415.82, 0.45, -9.10 }, { 3479.79, 0.46, 0.0 }, { 3563.18, 0.40, 11.43 } };
    const int rowsAt[3] { 0, 10, 20 };
    for (int i = 0; i < 3; ++i)
    {
        const auto& p = edge[(size_t) rowsAt[i]];
        std::printf ("zendrak_tone_tables: 192 kHz Edge row %d: %.2f Hz (%+.2f %%), Q %.3f, %.2f dB\n", rowsAt[i] - 10, p.frequency,
                     100.0 * (p.frequency / expected[i].frequency - 1.0), p.q, p.gainDb);
        check (std::abs (p.frequency / expected[i].frequency - 1.0) <= 0.005, "192 kHz Edge frequency");
        check (std::abs (p.q - expected[i].q) <= 0.01, "192 kHz Edge Q");
        check (std::abs (p.gainDb - expected[i].gainDb) <= 0.05, "192 kHz Edge gain");
    }
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: zendrak_tone_tables <output.cpp>\n";
        return 2;
    }
    const auto rows = fitAll();
    checkRows (rows);
    const auto text = sourceOf (rows);
    check (sourceOf (fitAll()) == text, "a second run gives the same bytes");
    return qmtools::finishGeneratedSource (checks, text, ZENDRAK_TONE_CHECKSUM_FILE, argv[1]);
}
