/*
 * Converts noise profiles between the shared frequency grid and a unit's bins, and computes the
 * default profile, the equalizer response and the gain rule. ProfileLearner builds a profile from
 * frames: a run is begun or reset, each frame is counted once and then added in slices of bins,
 * and finishBins turns the sums or histograms into bin powers. Those reach the grid through
 * binsToGrid. The learner's buffers are laid out by the current bin count, so that count must be
 * set before bins are cleared or added.
 */
#include "effects/dremmet/dsp/NoiseProfile.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace dremmet::dsp
{
void gridToBins (const double* grid, int fftSize, double sampleRate, double* bins) noexcept
{
    const double d = binDensityScale (fftSize, sampleRate);
    // Grid points per bin. At 48 kHz an FFT of 4096 gives 1, so bins and points coincide; 2048
    // gives 2, and 8192 gives 0.5, where odd bins lie halfway between two points.
    const double step = sampleRate / fftSize / gridSpacingHz;
    for (int j = 0; j <= fftSize / 2; ++j)
    {
        const double t = j * step;
        const int i = (int) t;
        // The last point has no right neighbour to interpolate with, so bins at or beyond it take
        // its value.
        const double v = i < gridPoints - 1 ? grid[i] + (grid[i + 1] - grid[i]) * (t - i) : grid[gridPoints - 1];
        bins[j] = v * d;
    }
}

void binsToGrid (const double* bins, int fftSize, double sampleRate, double* grid) noexcept
{
    const double d = binDensityScale (fftSize, sampleRate);
    const double step = gridSpacingHz / (sampleRate / fftSize);
    const int last = fftSize / 2;
    for (int g = 0; g < gridPoints; ++g)
    {
        const double t = g * step;
        // Compared as a double before the cast, so the index never passes the last bin. At 48 kHz
        // with an FFT of 4096, points above 2048 (24 kHz) all use bin 2048.
        const int i = t < (double) last ? (int) t : last;
        const double v = i < last ? bins[i] + (bins[i + 1] - bins[i]) * (t - i) : bins[last];
        grid[g] = v / d;
    }
}

double defaultProfileDensity (double sampleRate) noexcept
{
    // Spreads the total evenly up to Nyquist: at 48 kHz 0.00398 / 24000 is about 1.66e-7 per
    // hertz. A higher rate gives a lower density for the same total.
    return std::pow (10.0, -2.4) / (sampleRate / 2.0);
}

void fillDefaultProfile (double* grid, double sampleRate) noexcept
{
    std::fill (grid, grid + gridPoints, defaultProfileDensity (sampleRate));
}

double profileEqResponseDb (double f, double fs, const std::array<BandPoint, numBands>& bands) noexcept
{
    ProfileEq eq;
    eq.design (fs, bands);
    return eq.responseDb (f);
}

void ProfileEq::design (double sampleRate, const std::array<BandPoint, numBands>& bands) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    fs = sampleRate;
    sections = 0;
    for (const auto& band : bands)
    {
        if (! band.on)
            continue;
        // Divided by 40 because a bell multiplies by a in the numerator and divides by a in the
        // denominator, so its centre gain is a squared. For 12 dB, a is about 1.995 and the centre
        // gain about 3.98.
        const double a = std::pow (10.0, band.gain / 40.0);
        // Staying below Nyquist keeps sin (w0), and with it alpha, above 0.
        const double w0 = 2.0 * pi * std::min (band.freq, 0.49 * fs) / fs;
        const double cosw = std::cos (w0);
        const double q = band.type == 1 ? 8.0 * band.q : band.q;
        const double alpha = std::sin (w0) / (2.0 * q);
        // Enabled bands are packed from the front, so responseDb visits only those and returns 0
        // when there are none.
        auto& c = section[(size_t) sections++];
        if (band.type == 0 || band.type == 3)
        {
            const double s = 2.0 * std::sqrt (a) * alpha;
            const double sign = band.type == 0 ? 1.0 : -1.0; // low shelf / high shelf
            c.b0 = a * ((a + 1) - sign * (a - 1) * cosw + s);
            c.b1 = sign * 2 * a * ((a - 1) - sign * (a + 1) * cosw);
            c.b2 = a * ((a + 1) - sign * (a - 1) * cosw - s);
            c.a0 = (a + 1) + sign * (a - 1) * cosw + s;
            c.a1 = -sign * 2 * ((a - 1) + sign * (a + 1) * cosw);
            c.a2 = (a + 1) + sign * (a - 1) * cosw - s;
        }
        else
        {
            c.b0 = 1 + alpha * a;
            c.b1 = -2 * cosw;
            c.b2 = 1 - alpha * a;
            c.a0 = 1 + alpha / a;
            c.a1 = -2 * cosw;
            c.a2 = 1 - alpha / a;
        }
    }
}

double ProfileEq::responseDb (double f) const noexcept
{
    constexpr double pi = 3.14159265358979323846;
    const double omega = 2.0 * pi * f / fs;
    const std::complex<double> z1 = std::polar (1.0, -omega), z2 = z1 * z1;
    double sum = 0.0;
    for (int i = 0; i < sections; ++i)
    {
        const auto& c = section[(size_t) i];
        // The coefficients are not divided by a0, which is why the full denominator is evaluated
        // here.
        const auto h = (c.b0 + c.b1 * z1 + c.b2 * z2) / (c.a0 + c.a1 * z1 + c.a2 * z2);
        sum += 20.0 * std::log10 (std::abs (h) + 1e-30);
    }
    return sum;
}

double attenuationDb (double v, double r, double knee, double e) noexcept
{
    // Also keeps a depth of 0 out of the negative power below.
    if (r <= 0.0)
        return 0.0;
    constexpr double ramp = 10.495414178747701;
    constexpr double q = 1.359363292994256;
    const double s = 1.4289795580732179 + knee * 10.489211015957952 / 100.0;
    const double x = s * (e + 0.687752674501932 - v);
    const double u = x / ramp;
    // A soft ramp: close to 0 for very negative x and close to x for large x. Above 30 the two
    // differ by a negligible amount, and skipping the exponential avoids an overflow.
    const double m = u > 30.0 ? x : ramp * std::log1p (std::exp (u));
    // The outer exponent is -1 / q, which makes this a smooth minimum that stays below both
    // inputs. With r and m both 12 dB the result is about 7.2 dB.
    return std::pow (std::pow (r, -q) + std::pow (std::max (1e-9, m), -q), -0.7356385192639047);
}

void ProfileLearner::prepare (int maxBins)
{
    capacity = std::max (1, maxBins);
    sum.assign ((size_t) capacity, 0.0);
    recent.assign ((size_t) capacity * rows, 0.0);
    histogram.assign ((size_t) capacity * cells, 0);
    bins = 0;
    learnCount = extractCount = 0;
}

void ProfileLearner::reset (int binCount) noexcept
{
    bins = std::clamp (binCount, 0, capacity);
    clearBins (0, bins);
    learnCount = extractCount = 0;
}

void ProfileLearner::clearBins (int first, int end) noexcept
{
    std::fill (sum.begin() + first, sum.begin() + end, 0.0);
    // Rows are bins apart, not capacity apart, so a clear made with another bin count would hit
    // the wrong entries.
    for (int r = 0; r < rows; ++r)
        std::fill (recent.begin() + (std::ptrdiff_t) r * bins + first, recent.begin() + (std::ptrdiff_t) r * bins + end, 0.0);
    std::fill (histogram.begin() + (std::ptrdiff_t) first * cells, histogram.begin() + (std::ptrdiff_t) end * cells, (std::uint16_t) 0);
}

void ProfileLearner::beginRun (int binCount) noexcept
{
    bins = std::clamp (binCount, 0, capacity);
    learnCount = extractCount = 0;
}

void ProfileLearner::addLearnFrame (const double* power) noexcept
{
    beginLearnFrame();
    addLearnBins (power, 0, bins);
}

void ProfileLearner::addLearnBins (const double* power, int first, int end) noexcept
{
    for (int j = first; j < end; ++j)
        sum[(size_t) j] += power[j];
}

void ProfileLearner::addExtractFrame (const double* smoothed) noexcept
{
    beginExtractFrame();
    addExtractBins (smoothed, 0, bins);
}

void ProfileLearner::beginExtractFrame() noexcept
{
    // The rows form a ring: the ninth frame overwrites row 0. The count rises before any slice is
    // added, so addExtractBins already includes the current frame.
    extractRow = (int) (extractCount % rows);
    ++extractCount;
}

void ProfileLearner::addExtractBins (const double* smoothed, int first, int end) noexcept
{
    double* row = recent.data() + (size_t) extractRow * (size_t) bins;
    std::copy (smoothed + first, smoothed + end, row + first);
    // The mean covers only rows filled in this run: one for the first frame, eight from the eighth
    // on.
    const int n = (int) std::min<std::int64_t> (extractCount, rows);
    for (int j = first; j < end; ++j)
    {
        double m = 0.0;
        for (int k = 0; k < n; ++k)
            m += recent[(size_t) k * (size_t) bins + (size_t) j];
        m /= n;
        // Cells are 1 dB wide. A mean of -49.5 dB gives 120.5 and falls into cell 120; levels
        // outside the range are counted in the first or last cell.
        const int cell = std::clamp ((int) std::floor (10.0 * std::log10 (m + 1e-30) + 170.0), 0, cells - 1);
        auto& count = histogram[(size_t) j * cells + (size_t) cell];
        // The 16-bit counter stops at its maximum, since wrapping to 0 would lose the bin's
        // history in a long run.
        if (count < 65535)
            ++count;
    }
}

bool ProfileLearner::finishBins (double* profile, int first, int end) const noexcept
{
    if (extractCount > 0)
    {
        // The bias entry must match the number of frames averaged, which is at most eight; the
        // other factor lowers the result by 1 dB.
        const double scale = std::pow (10.0, -0.1) * percentileBias[(size_t) std::min<std::int64_t> (extractCount, rows) - 1];
        for (int j = first; j < end; ++j)
        {
            const auto* h = histogram.data() + (size_t) j * cells;
            double total = 0.0;
            for (int l = 0; l < cells; ++l)
                total += h[l];
            const double target = 0.2 * total;
            double running = 0.0;
            int l = 0;
            for (; l < cells; ++l)
            {
                if (running + h[l] >= target || l == cells - 1)
                    break;
                running += h[l];
            }
            // Interpolates inside the cell that reaches the target. With a total of 50 the target
            // is 10; if 6 counts lie below cell 120 and it holds 8, the fraction is 0.5 and the
            // level is -49.5 dB.
            const double frac = std::clamp ((target - running) / std::max<double> (h[l], 1.0), 0.0, 1.0);
            profile[j] = std::pow (10.0, (l - 170 + frac) / 10.0) * scale;
        }
        return true;
    }
    // Reached only without extract frames, so an extract result takes precedence over a learned
    // mean.
    if (learnCount > 0)
    {
        for (int j = first; j < end; ++j)
            profile[j] = sum[(size_t) j] / (double) learnCount;
        return true;
    }
    return false;
}
} // namespace dremmet::dsp
