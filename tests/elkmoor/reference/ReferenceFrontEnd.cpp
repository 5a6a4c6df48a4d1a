/*
 * Works out the breath engine's per-frame measures a second way, in double precision and with the
 * whole signal kept in memory. Input passes through run, which converts it to the analysis rate,
 * then push, which stores each sample and calls analyseFrame as soon as a frame's newest sample is
 * there. The number of stored frames doubles as the index of the next one, so frames must be
 * appended in order. An object serves one recording, since run counts converted samples from zero
 * but appends to what is stored. Separately, seriesMeans averages values read straight from an
 * engine's rings.
 */
#include "tests/elkmoor/reference/ReferenceFrontEnd.h"

#include <algorithm>
#include <cmath>

namespace elkmoortest::reference
{
namespace
{
constexpr int hop = 128;
constexpr int bandCount = elkmoor::dsp::BreathEngine::bandCount;
constexpr int spectrumSize = 1024;
// Centres the spectrum on the frame's centre: 64 - 1024 / 2 = -448.
constexpr int spectrumOffset = -448;
// At least 512 + 1063 = 1575 points are needed to keep the circular correlation from wrapping into
// the lags in use; 2048 is the next power of two.
constexpr int corrSize = 2048;
constexpr int shortWindow = 512;
// The short window moved by the largest lag: 512 + 551 = 1063.
constexpr int longWindow = 1063;
constexpr int maxLag = 551;
constexpr int minLag = 35;
// The long pitch window reaches furthest: it starts at 64 - 256 = -192 from the frame's start and
// ends 1062 samples later, at 870. Changing a window or the largest lag means working this out
// again.
constexpr int newestNeeded = 870;
constexpr double voicedAperiodicity = 0.25;
} // namespace

// Slots 0 to 6 hold the means over 13 frames around k and slots 7 to 13 the same series over 49
// frames. Frames up to k + 24 must already be in the engine's rings, and the oldest ones not yet
// overwritten.
std::array<double, 14> seriesMeans (const elkmoor::dsp::BreathEngine& e, int64_t k)
{
    using elkmoor::dsp::BreathEngine;
    // Frames before the first read as frame 0: at k = 3 it is counted 22 times in the long mean,
    // once for itself and 21 times for frames -21 to -1.
    const auto at = [] (int64_t i) { return BreathEngine::ring (std::max<int64_t> (0, i)); };
    const auto seriesAt = [&e] (int series, int fr) {
        switch (series)
        {
            case 0: return e.aperiodicity[(size_t) fr];
            case 1: return e.bandDb[(size_t) fr][2];
            case 2: return e.bandDb[(size_t) fr][5];
            case 3: return e.bandDb[(size_t) fr][8];
            case 4: return e.bandDb[(size_t) fr][10];
            case 5: return e.flatnessDb[(size_t) fr];
            default: return e.relativeEnergyDb[(size_t) fr];
        }
    };
    std::array<double, 14> x {};
    for (int series = 0; series < 7; ++series)
    {
        double shortSum = 0.0, longSum = 0.0;
        for (int64_t i = k - 24; i <= k + 24; ++i)
        {
            const double v = seriesAt (series, at (i));
            longSum += v;
            if (i >= k - 6 && i <= k + 6)
                shortSum += v;
        }
        x[(size_t) series] = shortSum / 13.0;
        x[(size_t) (7 + series)] = longSum / 49.0;
    }
    return x;
}

FrontEnd::FrontEnd (double rate) : kernel (elkmoor::dsp::kernelForRate ((int) std::lround (rate)))
{
    // The window and the band edges are the engine's own (unchanged) tables.
    elkmoor::dsp::BreathEngine tables;
    tables.prepare (rate, 512, 1.0);
    window = tables.window;
    bandStart = tables.bandStart;
    bandEnd = tables.bandEnd;
    flatStart = tables.flatStart;
    flatEnd = tables.flatEnd;
}

void FrontEnd::run (const std::vector<float>& input)
{
    const int up = kernel->up;
    const int maxTap = 2 * kernel->halfLength;
    int64_t converted = 0;
    for (int64_t n = 0; n < (int64_t) input.size(); ++n)
    {
        const float x = std::isfinite (input[(size_t) n]) ? input[(size_t) n] : 0.0f;
        if (kernel->isIdentity())
            push ((double) x);
        else
            for (;;)
            {
                // Finds the output sample's place on the upsampled grid. With up 2, down 3 and
                // halfLength 4, output 1 gives b = 7: the newest input needed is j = 3, and taps
                // 1, 3, 5 and 7 weigh inputs 3, 2, 1 and 0.
                const int64_t b = (int64_t) kernel->down * converted + kernel->halfLength;
                const int64_t j = b / up;
                if (j > n)
                    break;
                double sum = 0.0;
                for (int tap = (int) (b % up), m = 0; tap <= maxTap && j - m >= 0; tap += up, ++m)
                {
                    const float s = input[(size_t) (j - m)];
                    sum += kernel->taps[(size_t) tap] * (double) (std::isfinite (s) ? s : 0.0f);
                }
                push (sum);
                ++converted;
            }
        // One entry per input sample: how many frames are complete once that sample has arrived.
        framesAfter.push_back ((int64_t) frames.size());
    }
}

void FrontEnd::push (double x)
{
    analysis.push_back (x);
    const auto t = (int64_t) analysis.size() - 1;
    while (t >= hop * (int64_t) frames.size() + newestNeeded)
        analyseFrame ((int64_t) frames.size());
}

// Near the start the window moves later instead of shrinking. For frame 0 with 882 samples it
// covers 0 to 881, though only samples up to 870 exist when that frame is analysed. The floor of
// 1e-14 reads as -140 dB.
double FrontEnd::levelDb (int64_t centre, int length) const
{
    const int64_t start = std::max<int64_t> (0, centre - length / 2);
    double sum = 0.0;
    for (int64_t i = start; i < start + length; ++i)
    {
        // Samples not yet converted read as the engine's cleared ring does: zero.
        const double s = i < (int64_t) analysis.size() ? sampleAt (i) : 0.0;
        sum += s * s;
    }
    return 10.0 * std::log10 (std::max (1e-14, sum / length));
}

// An in-place radix-2 transform whose length must be a power of two. The inverse is not scaled, so
// the caller divides by the length.
void FrontEnd::transform (std::vector<std::complex<double>>& data, bool inverse) const
{
    const int n = (int) data.size();
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    for (int i = 0; i < n; ++i)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if ((i >> b) & 1)
                r |= 1 << (bits - 1 - b);
        // Swapping only when i is below r exchanges each pair once; without the test the second
        // visit would undo the first.
        if (i < r)
            std::swap (data[(size_t) i], data[(size_t) r]);
    }
    std::vector<std::complex<double>> twiddles ((size_t) (n / 2));
    for (int j = 0; j < n / 2; ++j)
    {
        const double angle = -2.0 * M_PI * (double) j / (double) n;
        twiddles[(size_t) j] = { std::cos (angle), std::sin (angle) };
    }

    auto* d = reinterpret_cast<double*> (data.data());
    // The first stage has a factor of 1 and needs no multiplication, which is why the general loop
    // below starts at span 4.
    for (int p = 0; p < 2 * n; p += 4)
    {
        const double ar = d[p], ai = d[p + 1], br = d[p + 2], bi = d[p + 3];
        d[p] = ar + br;
        d[p + 1] = ai + bi;
        d[p + 2] = ar - br;
        d[p + 3] = ai - bi;
    }
    const double sign = inverse ? -1.0 : 1.0;
    const auto* tw = reinterpret_cast<const double*> (twiddles.data());
    for (int span = 4; span <= n; span <<= 1)
    {
        const int half = span / 2;
        // One table serves all spans by skipping entries: with n = 1024 and span 4 the stride is
        // 256, so i = 1 reads entry 256, a quarter turn.
        const int stride = n / span;
        for (int p = 0; p < n; p += span)
        {
            double* lo = d + 2 * p;
            double* hi = d + 2 * (p + half);
            for (int i = 0; i < half; ++i)
            {
                const double wr = tw[2 * i * stride], wi = sign * tw[2 * i * stride + 1];
                const double br = hi[2 * i], bi = hi[2 * i + 1];
                const double tr = wr * br - wi * bi, ti = wr * bi + wi * br;
                hi[2 * i] = lo[2 * i] - tr;
                hi[2 * i + 1] = lo[2 * i + 1] - ti;
                lo[2 * i] += tr;
                lo[2 * i + 1] += ti;
            }
        }
    }
}

void FrontEnd::analyseFrame (int64_t k)
{
    FrameMeasures m;
    const int64_t c = hop * k + 64;
    const int64_t first = hop * k + spectrumOffset;

    std::vector<std::complex<double>> spectrum ((size_t) spectrumSize);
    double e = 0.0;
    for (int i = 0; i < spectrumSize; ++i)
    {
        const double s = sampleAt (first + i);
        spectrum[(size_t) i] = { s * window[(size_t) i], 0.0 };
        e += s * s;
    }
    m.energyDb = 10.0 * std::log10 (std::max (1e-14, e / spectrumSize));

    transform (spectrum, false);
    std::vector<double> power (spectrumSize / 2 + 1);
    double total = 0.0;
    for (int b = 0; b <= spectrumSize / 2; ++b)
    {
        const auto v = spectrum[(size_t) b];
        // The small addition keeps the logarithm and the division by the total finite on digital
        // silence.
        power[(size_t) b] = v.real() * v.real() + v.imag() * v.imag() + 1e-20;
        total += power[(size_t) b];
    }
    for (int band = 0; band < bandCount; ++band)
    {
        double sum = 0.0;
        for (int b = bandStart[(size_t) band]; b < bandEnd[(size_t) band]; ++b)
            sum += power[(size_t) b];
        // A share of the frame's own power, so loudness cancels out: a band with half the power
        // reads about -3 dB.
        m.bandDb[(size_t) band] = std::clamp (10.0 * std::log10 (sum / total + 1e-12), -60.0, 0.0);
    }
    double logSum = 0.0, sum = 0.0;
    for (int b = flatStart; b < flatEnd; ++b)
    {
        logSum += std::log (power[(size_t) b]);
        sum += power[(size_t) b];
    }
    const double count = (double) (flatEnd - flatStart);
    // Geometric mean over arithmetic mean: 0 dB when the bins are equal, and lower the more a few
    // of them stand out.
    m.flatnessDb = 10.0 * std::log10 (std::exp (logSum / count) / (sum / count));

    // Periodicity from the two pitch windows packed into one transform.
    const int64_t w0 = c - 256;
    std::vector<std::complex<double>> z ((size_t) corrSize), product ((size_t) corrSize);
    for (int i = 0; i < corrSize; ++i)
        z[(size_t) i] = { i < longWindow ? sampleAt (w0 + i) : 0.0, i < shortWindow ? sampleAt (w0 + i) : 0.0 };
    transform (z, false);
    const auto* zd = reinterpret_cast<const double*> (z.data());
    auto* pd = reinterpret_cast<double*> (product.data());
    for (int i = 0; i < corrSize; ++i)
    {
        // The mirrored bin separates the two real windows again: lr and li are the long window's
        // spectrum, sr and si the short one's. The mask maps bin 0 to itself.
        const int j = (corrSize - i) & (corrSize - 1);
        const double zr = zd[2 * i], zi = zd[2 * i + 1], yr = zd[2 * j], yi = -zd[2 * j + 1];
        const double lr = 0.5 * (zr + yr), li = 0.5 * (zi + yi);
        const double sr = 0.5 * (zi - yi), si = -0.5 * (zr - yr);
        pd[2 * i] = lr * sr + li * si;
        pd[2 * i + 1] = li * sr - lr * si;
    }
    transform (product, true);

    double h = 0.0;
    for (int i = 0; i < shortWindow; ++i)
        h += sampleAt (w0 + i) * sampleAt (w0 + i);
    double kEnergy = h, cumulative = 0.0, minimum = 1e300;
    for (int tau = 1; tau <= maxLag; ++tau)
    {
        const double newer = sampleAt (w0 + 511 + tau), older = sampleAt (w0 + tau - 1);
        // Slides the energy along with the lag: at tau = 1, sample w0 + 512 enters and w0 leaves.
        kEnergy += newer * newer - older * older;
        const double r = product[(size_t) tau].real() / corrSize;
        // The summed squared difference between the window and its copy tau samples later.
        // Rounding can take it just below zero, hence the limit.
        const double d = std::max (0.0, kEnergy + h - 2.0 * r);
        // Lags below minLag still count towards the running sum, because the ratio compares each
        // difference with the mean of all differences so far.
        cumulative += d;
        if (tau >= minLag)
            minimum = std::min (minimum, tau * d / std::max (1e-20, cumulative));
    }
    // On silence the differences are zero and the minimum would be 0, which reads as perfectly
    // periodic, so very quiet frames are set to 1.
    m.aperiodicity = m.energyDb < -90.0 ? 1.0 : std::clamp (minimum, 0.0, 1.5);
    m.level20Db = levelDb (c, 882);
    m.level10Db = levelDb (c, 441);
    m.voiced = (m.aperiodicity < voicedAperiodicity && m.energyDb > -50.0) ? 1.0 : 0.0;
    frames.push_back (m);
}
} // namespace elkmoortest::reference
