// Writes the compressor's generated tables as a C++ source:
// - the saturation residual: 513 values through the printed rows, per side a shape-preserving
//   cubic of ln|T| against ln|u| (both rise together on each side), the outer entries continued
//   along the printed end slopes;
// - the five stored rate designs: detector and output values as printed, level tables from the
//   effect's own fitLevelTables.
// The build fails when a check fails: the rows, the curve's behaviour near zero and far out, the
// lookup, the printed level-table entries, a second run's bytes and the committed checksum.
#include "effects/werrin/dsp/RateDesign.h"
#include "effects/werrin/dsp/Saturation.h"
#include "framework/dsp/ShapePreservingCubic.h"
#include "tools/GeneratedSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace werrin::dsp;

namespace
{
qmtools::GeneratorChecks checks { "werrin_tables" };
void check (bool ok, const std::string& what) { checks.check (ok, what); }

struct Row
{
    int k;
    double t;
};

// The printed rows (T[0] and T[512] follow from the end slopes, T[256] is 0).
const Row rows[] {
    { 1, -0.5003901445779079 }, { 64, -0.032196 }, { 128, -0.000727007 }, { 192, -4.27899e-06 }, { 224, -2.4377e-07 },
    { 240, -3.85581e-08 }, { 255, -1.13908e-10 }, { 257, 4.92762e-10 }, { 272, 1.50733e-07 }, { 288, 9.37326e-07 },
    { 320, 1.64174e-05 }, { 384, 0.00285217 }, { 416, 0.0227269 }, { 448, 0.121103 }, { 480, 0.536976 },
    { 511, 2.0996590825248114 },
};

SaturationTable makeSaturationTable()
{
    using namespace saturation;
    SaturationTable t {};
    // Outer entries on the lines the lookup continues with; u_0 = -64 and u_512 = 64 exactly.
    t[0] = rows[0].t + slopeLow * (-64.0 + uLast);
    t[512] = rows[std::size (rows) - 1].t + slopeHigh * (64.0 - uLast);
    t[256] = 0.0;

    for (const bool positive : { false, true })
    {
        std::vector<qmfx::dsp::ShapePreservingCubic::Knot> knots;
        const auto add = [&] (int k, double value) { knots.push_back ({ std::log (std::abs (amplitudeOf (k))), std::log (std::abs (value)) }); };
        if (! positive)
            add (0, t[0]);
        for (const auto& r : rows)
            if ((r.k > 256) == positive)
                add (r.k, r.t);
        if (positive)
            add (512, t[512]);
        std::sort (knots.begin(), knots.end(), [] (const auto& p, const auto& q) { return p.x < q.x; });
        const qmfx::dsp::ShapePreservingCubic curve (knots, nullptr, nullptr, false, qmfx::dsp::ShapePreservingCubic::Slopes::weightedHarmonic);
        for (int k = positive ? 257 : 1; k < (positive ? 512 : 256); ++k)
        {
            const double magnitude = std::exp (curve (std::log (std::abs (amplitudeOf (k)))));
            t[(size_t) k] = positive ? magnitude : -magnitude;
        }
    }
    // The printed rows exactly, not as the exponential of their logarithm.
    for (const auto& r : rows)
        t[(size_t) r.k] = r.t;
    return t;
}

void checkSaturation (const SaturationTable& t)
{
    using namespace saturation;
    for (const auto& r : rows)
        check (t[(size_t) r.k] == r.t, "row " + std::to_string (r.k));
    check (std::abs (t[0] - -0.522496) < 5e-7 && std::abs (t[512] - 2.19242) < 5e-6, "outer entries from the end slopes");
    check (t[256] == 0.0 && saturationResidual (t, 0.0) == 0.0, "residual(0) is exactly 0");
    check (std::abs (amplitudeOf (511) - uLast) < 1e-9 && std::abs (amplitudeOf (0) + 64.0) < 1e-9, "grid ends");

    for (int k = 1; k < saturationSize; ++k)
        check (t[(size_t) k] > t[(size_t) k - 1], "rising at " + std::to_string (k));

    // Near zero (|u| up to 1e-3): about +0.067 u^2 above, -0.017 u^2 below, to three decimals.
    double lowQ[2] { 1e9, -1e9 }, highQ[2] { 1e9, -1e9 };
    for (int k = 257; amplitudeOf (k) <= 1e-3; ++k)
    {
        const double q = t[(size_t) k] / (amplitudeOf (k) * amplitudeOf (k));
        highQ[0] = std::min (highQ[0], q), highQ[1] = std::max (highQ[1], q);
        const double qn = t[(size_t) (512 - k)] / (amplitudeOf (512 - k) * amplitudeOf (512 - k));
        lowQ[0] = std::min (lowQ[0], qn), lowQ[1] = std::max (lowQ[1], qn);
    }
    std::printf ("werrin_tables: T/u^2 near zero %.5f..%.5f above, %.5f..%.5f below\n", highQ[0], highQ[1], lowQ[0], lowQ[1]);
    const auto third = [] (double q) { return std::round (q * 1000.0) / 1000.0; };
    check (third (highQ[0]) >= 0.066 && third (highQ[1]) <= 0.067, "T/u^2 above zero");
    check (third (lowQ[0]) >= -0.0175 && third (lowQ[1]) <= -0.015, "T/u^2 below zero");

    // Far out: residual slopes by the lookup.
    double slopes[2][2] { { 1e9, -1e9 }, { 1e9, -1e9 } };
    for (double u = 2.0; u < 70.0; u += 0.05)
    {
        const double up = (saturationResidual (t, u + 0.01) - saturationResidual (t, u)) / 0.01;
        const double down = (saturationResidual (t, -u) - saturationResidual (t, -u - 0.01)) / 0.01;
        slopes[1][0] = std::min (slopes[1][0], up), slopes[1][1] = std::max (slopes[1][1], up);
        slopes[0][0] = std::min (slopes[0][0], down), slopes[0][1] = std::max (slopes[0][1], down);
    }
    std::printf ("werrin_tables: residual slope beyond 2: %.5f..%.5f above, %.5f..%.5f below\n", slopes[1][0], slopes[1][1], slopes[0][0],
                 slopes[0][1]);
    check (slopes[1][0] >= 0.032 && slopes[1][1] <= 0.035, "slope above 2");
    check (slopes[0][0] >= 0.0079 && slopes[0][1] <= 0.0093, "slope below -2");

    // u + residual(u) rises with a slope between 1 and 1.045 over +-70.
    double lo = 1e9, hi = -1e9, previous = -70.0 + saturationResidual (t, -70.0);
    for (double u = -70.0 + 0.001; u <= 70.0; u += 0.001)
    {
        const double y = u + saturationResidual (t, u);
        const double s = (y - previous) / 0.001;
        lo = std::min (lo, s), hi = std::max (hi, s);
        previous = y;
    }
    std::printf ("werrin_tables: slope of the saturated curve %.5f..%.5f\n", lo, hi);
    check (lo >= 1.0 && hi <= 1.045, "saturated curve slope");

    // The lookup joins its straight ends.
    for (const double u : { uLast, -uLast })
    {
        const double inside = saturationResidual (t, u * (1.0 - 1e-12)), outside = saturationResidual (t, u * (1.0 + 1e-12));
        check (std::abs (inside - outside) < 1e-9, "lookup joins its end at " + std::to_string (u));
    }
}

struct PrintedEntry
{
    int entry;
    double zero, pole;
};

std::vector<StoredDesign> makeStoredDesigns()
{
    // Detector and output values as printed; the level tables are fitted.
    const double printed[numStoredDesigns][7] {
        { 44100, 114.4981227, 7990.403812, 1.033253271, 21818.4454, 1.086511492, 5471.047785 },
        { 88200, 113.3606224, 6487.12246, 0.8489939493, 13904.41849, 0.705489479, 6641.903419 },
        { 96000, 113.273663, 6382.105978, 0.8357980213, 13477.37162, 0.6844728886, 6764.296044 },
        { 176400, 112.8331654, 5874.09268, 0.7710205089, 11540.29942, 0.5882317193, 7502.122302 },
        { 192000, 112.7910845, 5827.58126, 0.7650048573, 11372.51277, 0.5798174352, 7585.475952 },
    };
    std::vector<StoredDesign> designs;
    for (const auto& p : printed)
    {
        StoredDesign s { p[0], {} };
        s.design.p0 = p[1], s.design.p1 = p[2], s.design.p2 = p[3], s.design.p3 = p[4], s.design.p4 = p[5], s.design.fO = p[6];
        const auto tables = fitLevelTables (p[0]);
        s.design.zeroFrequency = tables.zeroFrequency;
        s.design.poleFrequency = tables.poleFrequency;
        designs.push_back (s);
    }
    return designs;
}

// Same number to the printed significant digits.
bool sameToDigits (double value, double printed, int digits)
{
    char a[64], b[64];
    std::snprintf (a, sizeof (a), "%.*g", digits, value);
    std::snprintf (b, sizeof (b), "%.*g", digits, printed);
    return std::string (a) == b;
}

void checkDesigns (const std::vector<StoredDesign>& designs)
{
    // Entries 1, 5 and 15 (as 15..40) of each rate, zero / pole, as printed.
    const PrintedEntry printed[numStoredDesigns][3] {
        { { 1, 73437.7, 100684 }, { 5, 21773.1, 145169 }, { 15, 12837.4, 156958 } },
        { { 1, 22312.4, 23333.1 }, { 5, 12939.3, 23583.1 }, { 15, 8456.49, 23833.3 } },
        { { 1, 22146.8, 23168.2 }, { 5, 12809.5, 23416.6 }, { 15, 8364.56, 23665.1 } },
        { { 1, 21748.5, 22810.5 }, { 5, 12348, 23054.6 }, { 15, 8017.26, 23299 } },
        { { 1, 21733.9, 22800.8 }, { 5, 12318.5, 23044.8 }, { 15, 7993.96, 23289 } },
    };
    for (int r = 0; r < numStoredDesigns; ++r)
    {
        const auto& d = designs[(size_t) r].design;
        check (d.zeroFrequency[0] == 150000.0 && d.poleFrequency[0] == 150000.0, "entry 0");
        for (const auto& e : printed[r])
        {
            const int last = e.entry == 15 ? 40 : e.entry;
            for (int i = e.entry; i <= last; ++i)
            {
                const bool ok = sameToDigits (d.zeroFrequency[(size_t) i], e.zero, 6) && sameToDigits (d.poleFrequency[(size_t) i], e.pole, 6);
                check (ok, "printed level entry " + std::to_string (i) + " at " + std::to_string ((int) designs[(size_t) r].rate));
            }
        }
        for (int i = 1; i < levelEntries; ++i)
            check (d.zeroFrequency[(size_t) i] <= d.zeroFrequency[(size_t) i - 1] * (1.0 + 1e-6), "zero falls with the level");
    }
}

std::string put (double v)
{
    char number[64];
    std::snprintf (number, sizeof (number), "%.17g", v);
    return number;
}

std::string sourceOf (const SaturationTable& t, const std::vector<StoredDesign>& designs)
{
    std::ostringstream s;
    s << "// Generated by tools/werrin_tables: the saturation residual and the stored rate designs. Do not edit.\n"
         "#include \"effects/werrin/dsp/RateDesign.h\"\n#include \"effects/werrin/dsp/Saturation.h\"\n\n"
         "namespace werrin::dsp\n{\nconst SaturationTable saturationTable { {\n";
    for (int k = 0; k < saturationSize; ++k)
        s << "    " << put (t[(size_t) k]) << ",\n";
    s << "} };\n\nconst std::array<StoredDesign, numStoredDesigns> storedDesigns { {\n";
    for (const auto& d : designs)
    {
        const auto& x = d.design;
        s << "    { " << put (d.rate) << ", { " << put (x.p0) << ", " << put (x.p1) << ", " << put (x.p2) << ", " << put (x.p3) << ", "
          << put (x.p4) << ", " << put (x.fO) << ",\n      { {";
        for (const auto v : x.zeroFrequency)
            s << " " << put (v) << ",";
        s << " } },\n      { {";
        for (const auto v : x.poleFrequency)
            s << " " << put (v) << ",";
        s << " } } } },\n";
    }
    s << "} };\n} // namespace werrin::dsp\n";
    return s.str();
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: werrin_tables <output.cpp>\n";
        return 2;
    }
    const auto table = makeSaturationTable();
    checkSaturation (table);
    const auto designs = makeStoredDesigns();
    checkDesigns (designs);
    const auto text = sourceOf (table, designs);
    check (sourceOf (makeSaturationTable(), makeStoredDesigns()) == text, "a second run gives the same bytes");

    return qmtools::finishGeneratedSource (checks, text, WERRIN_TABLES_CHECKSUM_FILE, argv[1]);
}
