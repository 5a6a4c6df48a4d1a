// Generates the delay's colour-stage records (effects/bressik/dsp/RateRecord.h) for 44.1, 48, 88.2,
// 96, 176.4 and 192 kHz from the 48 kHz measurements, writes them as a C++ source and checks them:
// any failed check fails the build.
//
// - Colour curves: each 48 kHz section is taken back to its analogue prototype (inverse bilinear
//   transform at 48 kHz) and brought to the rate by the bilinear transform there.
// - Lo-fi low-pass: a symmetric FIR of the rate's length, fitted by weighted least squares to the
//   48 kHz filter's amplitude (zero above 24 kHz), weights raised where the fit misses.
//
// Usage: bressik_colour_gen <output.cpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

struct Section
{
    double b0, b1, b2, a1, a2;
};

// The measured 48 kHz record.
const std::vector<std::vector<Section>> curves48 {
    { { 0.9483021619, -1.876427927, 0.9282330846, -1.973585844, 0.9737602708 },
      { 1, -0.394726556, 0.03895226351, -0.4109904376, 0.04222828494 } },
    { { 0.8324644324, -1.664287463, 0.8318231537, -1.999242994, 0.9992431372 },
      { 1, -1.800376793, 0.8103392703, -1.814584333, 0.8235724942 } },
    { { 0.9328413341, -1.85647173, 0.9238885295, -1.998573329, 0.9985968728 },
      { 1, -1.997108598, 0.9972487985, -1.995242479, 0.9953916647 },
      { 1, -1.99770196, 0.9977301427, -1.984913815, 0.985137549 },
      { 1, -1.8380141, 0.8469964749, -1.822596544, 0.8385804682 },
      { 1, -1.943410094, 0.9621741109, -1.943203362, 0.9612703462 },
      { 1, -0.9895372032, 0.2447959691, -0.9601953064, 0.2503873816 } },
    { { 0.9780765128, -1.95459729, 0.9765641178, -1.986182855, 0.9862714456 },
      { 1, -1.986828533, 0.9869067665, -1.998485212, 0.9985300109 },
      { 1, -1.991924757, 0.9932601323, -1.956425498, 0.965746024 },
      { 1, -1.955342627, 0.9645616201, -1.99140069, 0.992739658 },
      { 1, -1.759619021, 0.9300010393, -1.760433391, 0.9300276022 },
      { 1, -1.043227754, 0.2720810364, -1.044935559, 0.2896374206 } },
};

// First half of the 48 kHz FIR (centre last); the rest mirrors it.
const std::vector<double> firHalf48 { -0.000680412029, -0.00346793788, -0.00547072189, -0.00336736574, 0.00408098286,
                                      0.0133959811,    0.0168161804,   0.00693413106,  -0.0158585336,  -0.039498057,
                                      -0.0434707527,   -0.010218785,   0.0621888261,   0.154184736,    0.231430272,
                                      0.261541919 };

struct Rate
{
    double hz;
    int latency;
};
const std::array<Rate, 6> rates { { { 44100.0, 13 }, { 48000.0, 15 }, { 88200.0, 27 }, { 96000.0, 29 }, { 176400.0, 54 }, { 192000.0, 58 } } };

double curveDb (const std::vector<Section>& sections, double f, double fs)
{
    const auto z1 = std::polar (1.0, -2.0 * pi * f / fs);
    const auto z2 = z1 * z1;
    std::complex<double> h (1.0, 0.0);
    for (const auto& s : sections)
        h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
    return 20.0 * std::log10 (std::abs (h));
}

// Digital (fs1) -> analogue prototype (inverse bilinear) -> digital (fs2) (bilinear).
Section moveSection (const Section& s, double fs1, double fs2)
{
    const double c = fs2 / fs1; // u = s / (2 fs1) = c x (1 - z^-1) / (1 + z^-1) at the new rate
    const auto prototype = [] (double x0, double x1, double x2)
    { return std::array<double, 3> { x0 + x1 + x2, 2.0 * (x0 - x2), x0 - x1 + x2 }; }; // B0, B1, B2 in u
    const auto back = [c] (const std::array<double, 3>& b)
    {
        const double q = b[2] * c * c, l = b[1] * c;
        return std::array<double, 3> { q + l + b[0], 2.0 * (b[0] - q), q - l + b[0] };
    };
    const auto num = back (prototype (s.b0, s.b1, s.b2));
    const auto den = back (prototype (1.0, s.a1, s.a2));
    return { num[0] / den[0], num[1] / den[0], num[2] / den[0], den[1] / den[0], den[2] / den[0] };
}

bool stable (const Section& s) { return std::abs (s.a2) < 1.0 && std::abs (s.a1) < 1.0 + s.a2; }

// Zero-phase amplitude of a symmetric FIR given by its half (index L is the centre).
double firAmplitude (const std::vector<double>& half, double f, double fs)
{
    const int l = (int) half.size() - 1;
    double a = half[(size_t) l];
    for (int k = 1; k <= l; ++k)
        a += 2.0 * half[(size_t) (l - k)] * std::cos (2.0 * pi * f * k / fs);
    return a;
}

double firDb (const std::vector<double>& half, double f, double fs)
{
    return 20.0 * std::log10 (std::max (std::abs (firAmplitude (half, f, fs)), 1e-12));
}

double target (double f) { return f < 24000.0 ? firAmplitude (firHalf48, f, 48000.0) : 0.0; }

// Dense Gaussian elimination with partial pivoting (at most 59 unknowns).
std::vector<double> solve (std::vector<std::vector<double>> a, std::vector<double> b)
{
    const size_t n = b.size();
    for (size_t i = 0; i < n; ++i)
    {
        size_t p = i;
        for (size_t r = i + 1; r < n; ++r)
            if (std::abs (a[r][i]) > std::abs (a[p][i]))
                p = r;
        std::swap (a[i], a[p]);
        std::swap (b[i], b[p]);
        for (size_t r = i + 1; r < n; ++r)
        {
            const double m = a[r][i] / a[i][i];
            for (size_t k = i; k < n; ++k)
                a[r][k] -= m * a[i][k];
            b[r] -= m * b[i];
        }
    }
    std::vector<double> x (n);
    for (size_t i = n; i-- > 0;)
    {
        double s = b[i];
        for (size_t k = i + 1; k < n; ++k)
            s -= a[i][k] * x[k];
        x[i] = s / a[i][i];
    }
    return x;
}

// Weighted least squares on a dense grid; the returned half ends with the centre tap.
std::vector<double> designFir (int latency, double fs)
{
    const int unknowns = latency + 1;
    const int points = 6000;
    std::vector<double> freq ((size_t) points), weight ((size_t) points);
    for (int i = 0; i < points; ++i)
    {
        const double f = 0.5 * fs * i / (points - 1);
        freq[(size_t) i] = f;
        weight[(size_t) i] = f < 4500.0 ? 60.0 : (f < 7500.0 ? 40.0 : (f < 9000.0 ? 2000.0 : 400.0));
    }
    weight[0] = 1.0e6; // the DC gain is held exactly

    std::vector<double> c;
    for (int pass = 0; pass < 12; ++pass)
    {
        weight[0] = 100.0 * *std::max_element (weight.begin() + 1, weight.end()); // DC held
        std::vector<std::vector<double>> ata ((size_t) unknowns, std::vector<double> ((size_t) unknowns, 0.0));
        std::vector<double> atb ((size_t) unknowns, 0.0);
        std::vector<double> basis ((size_t) unknowns);
        for (int i = 0; i < points; ++i)
        {
            const double f = freq[(size_t) i];
            basis[0] = 1.0;
            for (int k = 1; k < unknowns; ++k)
                basis[(size_t) k] = 2.0 * std::cos (2.0 * pi * f * k / fs);
            const double w = weight[(size_t) i], d = target (f);
            for (int r = 0; r < unknowns; ++r)
            {
                atb[(size_t) r] += w * basis[(size_t) r] * d;
                for (int k = 0; k < unknowns; ++k)
                    ata[(size_t) r][(size_t) k] += w * basis[(size_t) r] * basis[(size_t) k];
            }
        }
        c = solve (ata, atb);
        // Raise the weight where the error in dB is largest (pass and transition band) or the
        // stop band sits above -60 dB.
        std::vector<double> half ((size_t) unknowns);
        for (int k = 0; k < unknowns; ++k)
            half[(size_t) (latency - k)] = c[(size_t) k];
        for (int i = 0; i < points; ++i)
        {
            const double f = freq[(size_t) i];
            const double got = firAmplitude (half, f, fs), want = target (f);
            if (f < 9000.0)
            {
                const double errDb = std::abs (20.0 * std::log10 (std::max (std::abs (got), 1e-9) / std::max (std::abs (want), 1e-9)));
                weight[(size_t) i] *= 1.0 + std::min (errDb / 0.05, 1.0);
            }
            else if (std::abs (got) > 0.001)
                weight[(size_t) i] *= 1.0 + std::min (std::abs (got) / 0.001, 1.0);
        }
    }
    std::vector<double> half ((size_t) unknowns);
    for (int k = 0; k < unknowns; ++k)
        half[(size_t) (latency - k)] = c[(size_t) k];
    // The DC gain exactly as at 48 kHz.
    const double scale = target (0.0) / firAmplitude (half, 0.0, fs);
    for (auto& tap : half)
        tap *= scale;
    return half;
}

int failures = 0;
void check (bool ok, const std::string& what)
{
    if (! ok)
    {
        ++failures;
        std::fprintf (stderr, "bressik_colour_gen: check failed: %s\n", what.c_str());
    }
}

std::string num (double v)
{
    char text[40];
    std::snprintf (text, sizeof (text), "%.17g", v);
    return text;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: bressik_colour_gen <output.cpp>\n");
        return 2;
    }

    // Printed figures of each curve (frequency, dB) and of the FIR (frequency, dB, tolerance).
    const std::vector<std::vector<std::pair<double, double>>> curveFigures {
        { { 10.0, -4.0 }, { 100.0, -2.0 }, { 1000.0, -0.3 }, { 20000.0, -0.55 } },
        { { 100.0, -0.7 }, { 300.0, -0.7 }, { 5000.0, -1.65 }, { 10000.0, -1.65 } },
        { { 100.0, -10.9 }, { 1000.0, -1.5 }, { 6000.0, -0.3 } },
        { { 20.0, -2.0 }, { 300.0, -1.2 }, { 3000.0, 0.0 }, { 10000.0, 0.0 } },
    };
    constexpr double curveFigureToleranceDb = 0.5; // the figures are printed as "about"
    struct FirPoint
    {
        double hz, db, tolerance;
    };
    const std::vector<FirPoint> firFigures { { 5000.0, -0.8, 0.35 }, { 6000.0, -4.4, 0.35 }, { 7000.0, -12.5, 0.35 }, { 8000.0, -31.0, 0.35 } };

    std::string out;
    out += "// Generated by tools/bressik_colour from the 48 kHz colour measurements. Do not edit.\n";
    out += "#include \"effects/bressik/dsp/RateRecord.h\"\n\nnamespace bressik::dsp\n{\n";
    out += "const std::array<RateRecord, numRateRecords> rateRecords { {\n";

    for (const auto& rate : rates)
    {
        const double fs = rate.hz;
        const bool is48 = fs == 48000.0;
        char label[32];
        std::snprintf (label, sizeof (label), "%g Hz", fs);

        std::vector<std::vector<Section>> curves;
        for (const auto& curve : curves48)
        {
            std::vector<Section> moved;
            for (const auto& s : curve)
                moved.push_back (is48 ? s : moveSection (s, 48000.0, fs));
            curves.push_back (moved);
        }

        std::vector<double> half;
        if (is48)
            half = firHalf48;
        else
            half = designFir (rate.latency, fs);

        // Checks.
        const int expectedCounts[4] { 2, 2, 6, 6 };
        double worstCurve = 0.0;
        for (size_t level = 0; level < 4; ++level)
        {
            check ((int) curves[level].size() == expectedCounts[level], std::string (label) + ": section count");
            for (const auto& s : curves[level])
                check (stable (s), std::string (label) + ": unstable section");
            const double top = std::min (20000.0, 0.45 * fs);
            for (double f = 10.0; f <= top; f *= 1.01)
            {
                const double d = std::abs (curveDb (curves[level], f, fs) - curveDb (curves48[level], f, 48000.0));
                worstCurve = std::max (worstCurve, d);
                if (d > 0.1)
                {
                    check (false, std::string (label) + ": curve " + std::to_string (level + 1) + " off by " + num (d) + " dB at " + num (f));
                    break;
                }
            }
            for (const auto& [f, db] : curveFigures[level])
                if (f < 0.45 * fs)
                    check (std::abs (curveDb (curves[level], f, fs) - db) <= curveFigureToleranceDb,
                           std::string (label) + ": curve " + std::to_string (level + 1) + " at " + num (f) + " Hz is "
                               + num (curveDb (curves[level], f, fs)));
        }

        double worstPass = 0.0, worstFigure = 0.0, stopTop = -300.0;
        // Flat to 4 kHz: within 0.05 dB at 48 kHz (its own -0.04 dB DC loss included); the fitted
        // filters of the other rates hold 0.08 dB.
        for (double f = 0.0; f <= 4000.0; f += 10.0)
            worstPass = std::max (worstPass, std::abs (firDb (half, f, fs)));
        check (worstPass <= 0.08, std::string (label) + ": FIR pass band ripple " + num (worstPass));
        for (const auto& p : firFigures)
        {
            const double d = std::abs (firDb (half, p.hz, fs) - p.db);
            worstFigure = std::max (worstFigure, d);
            check (d <= p.tolerance, std::string (label) + ": FIR at " + num (p.hz) + " Hz is " + num (firDb (half, p.hz, fs)));
        }
        for (double f = 10000.0; f <= 0.5 * fs; f += 5.0)
            stopTop = std::max (stopTop, firDb (half, f, fs));
        check (stopTop <= -48.5, std::string (label) + ": FIR stop band reaches " + num (stopTop) + " dB");
        const double dc = firAmplitude (half, 0.0, fs);
        check (std::abs (dc - 0.9955) <= 0.0005, std::string (label) + ": FIR DC gain " + num (dc));
        double stopBeyond = -300.0;
        for (double f = 12000.0; f <= 0.5 * fs; f += 5.0)
            stopBeyond = std::max (stopBeyond, firDb (half, f, fs));
        if (! is48)
            check (stopBeyond <= -54.5, std::string (label) + ": FIR stop band from 12 kHz reaches " + num (stopBeyond) + " dB");

        std::printf ("%-10s curves within %.4f dB of 48 kHz; FIR pass ripple %.4f dB, printed points within %.3f dB, "
                     "stop band from 10 kHz %.1f dB, from 12 kHz %.1f dB, DC %.5f\n",
                     label, worstCurve, worstPass, worstFigure, stopTop, stopBeyond, dc);

        // Output.
        out += "    { " + num (fs) + ", { 2, 2, 6, 6 },\n      { ";
        for (size_t level = 0; level < 4; ++level)
        {
            out += "{ ";
            for (const auto& s : curves[level])
                out += "{ " + num (s.b0) + ", " + num (s.b1) + ", " + num (s.b2) + ", 1, " + num (s.a1) + ", " + num (s.a2) + " }, ";
            out += "},\n        ";
        }
        out += "},\n      " + std::to_string (rate.latency) + ",\n      { ";
        const int l = rate.latency;
        for (int k = 0; k <= 2 * l; ++k)
            out += num (half[(size_t) (k <= l ? k : 2 * l - k)]) + ", ";
        out += "} },\n";
    }
    out += "} };\n} // namespace bressik::dsp\n";

    if (failures > 0)
        return 1;
    auto* file = std::fopen (argv[1], "wb");
    if (file == nullptr || std::fwrite (out.data(), 1, out.size(), file) != out.size() || std::fclose (file) != 0)
    {
        std::fprintf (stderr, "bressik_colour_gen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
