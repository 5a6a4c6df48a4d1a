#pragma once

#include "effects/vessarin/dsp/Fft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

/** What a listener measures on a reverb: levels, DC, octave balance, Schroeder decay times and the
    energy envelope in 10 ms windows. Shared by the engine sweep and the factory-preset table. */
namespace reverbmeasure
{
inline double toDb (double power) { return 10.0 * std::log10 (std::max (power, 1e-30)); }

inline double energy (const std::vector<float>& x)
{
    double e = 0.0;
    for (const auto v : x)
        e += (double) v * v;
    return e;
}

/** The smallest power of two not below n. */
inline size_t fftSizeFor (size_t n)
{
    size_t m = 2;
    while (m < n)
        m *= 2;
    return m;
}

/** Power spectrum |X|^2 of one response over bins 0 .. N/2 of an N-point transform. */
inline std::vector<double> powerSpectrum (const std::vector<float>& x, size_t n)
{
    std::vector<double> padded (n, 0.0);
    std::copy (x.begin(), x.begin() + (std::ptrdiff_t) std::min (x.size(), n), padded.begin());
    const auto s = vessarin::dsp::forwardRealFft (padded);
    std::vector<double> p (s.re.size());
    for (size_t k = 0; k < p.size(); ++k)
        p[k] = s.re[k] * s.re[k] + s.im[k] * s.im[k];
    return p;
}

/** Octave centres of the balance check. */
inline const std::array<double, 8>& octaveCentres()
{
    static const std::array<double, 8> c { 63, 125, 250, 500, 1000, 2000, 4000, 8000 };
    return c;
}

/** Mean power density of each octave band (63 Hz .. 8 kHz) relative to the 1 kHz band, in dB, of a
    summed power spectrum (the responses of every input-output path added as powers). */
inline std::array<double, 8> octaveBalanceDb (const std::vector<double>& power, double rate)
{
    const auto n = (double) (power.size() - 1) * 2.0;
    std::array<double, 8> mean {};
    for (size_t b = 0; b < 8; ++b)
    {
        const auto lo = octaveCentres()[b] / std::sqrt (2.0), hi = octaveCentres()[b] * std::sqrt (2.0);
        double sum = 0.0;
        int count = 0;
        for (auto k = (size_t) std::ceil (lo * n / rate); k < power.size() && (double) k * rate / n < hi; ++k)
        {
            sum += power[k];
            ++count;
        }
        mean[b] = count > 0 ? sum / count : 0.0;
    }
    std::array<double, 8> db {};
    for (size_t b = 0; b < 8; ++b)
        db[b] = toDb (mean[b]) - toDb (mean[4]);
    return db;
}

/** One response through an octave band-pass around `centreHz`: two cascaded band-pass biquads of
    one octave's bandwidth (causal, so the decay is not smeared the way a brick-wall mask would). */
inline std::vector<double> octaveBand (const std::vector<float>& x, double centreHz, double rate)
{
    const double w0 = 2.0 * 3.14159265358979323846 * centreHz / rate;
    const double alpha = std::sin (w0) * std::sinh (std::log (2.0) / 2.0 * 1.0 * w0 / std::sin (w0));
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos (w0) / a0, a2 = (1.0 - alpha) / a0;
    std::vector<double> y (x.begin(), x.end());
    for (int pass = 0; pass < 2; ++pass)
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (auto& v : y)
        {
            const double out = b0 * v + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return y;
}

/** Schroeder decay curve (dB, 0 at the start) of the summed squares of several responses. */
inline std::vector<double> schroederDb (const std::vector<std::vector<double>>& responses)
{
    size_t n = 0;
    for (const auto& r : responses)
        n = std::max (n, r.size());
    std::vector<double> tailEnergy (n + 1, 0.0);
    for (size_t i = n; i-- > 0;)
    {
        double e = 0.0;
        for (const auto& r : responses)
            if (i < r.size())
                e += r[i] * r[i];
        tailEnergy[i] = tailEnergy[i + 1] + e;
    }
    std::vector<double> db (n);
    for (size_t i = 0; i < n; ++i)
        db[i] = toDb (tailEnergy[i]) - toDb (tailEnergy[0]);
    return db;
}

/** Reverberation time (s) from a least-squares line through the Schroeder curve between two
    levels (dB, both negative, from above to below). NaN when the curve never reaches `to`. */
inline double decayTimeSeconds (const std::vector<double>& curveDb, double from, double to, double rate)
{
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    bool reached = false;
    for (size_t i = 0; i < curveDb.size(); ++i)
    {
        if (curveDb[i] > from)
            continue;
        if (curveDb[i] < to)
        {
            reached = true;
            break;
        }
        const auto t = (double) i / rate;
        sx += t;
        sy += curveDb[i];
        sxx += t * t;
        sxy += t * curveDb[i];
        ++count;
    }
    if (! reached || count < 2)
        return std::nan ("");
    const auto slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    return slope < 0 ? -60.0 / slope : std::nan ("");
}

struct DecayTimes
{
    double edt = 0.0, t30 = 0.0;
};

/** EDT and T30, each the mean of the 500 Hz and 1 kHz octaves, of a set of responses. */
inline DecayTimes decayTimes (const std::vector<const std::vector<float>*>& responses, double rate)
{
    DecayTimes d;
    for (const double centre : { 500.0, 1000.0 })
    {
        std::vector<std::vector<double>> bands;
        for (const auto* r : responses)
            bands.push_back (octaveBand (*r, centre, rate));
        const auto curve = schroederDb (bands);
        d.edt += 0.5 * decayTimeSeconds (curve, 0.0, -10.0, rate);
        d.t30 += 0.5 * decayTimeSeconds (curve, -5.0, -35.0, rate);
    }
    return d;
}

/** Energy (dB, any reference) of consecutive 10 ms windows of the summed squares of responses. */
inline std::vector<double> windowEnergyDb (const std::vector<const std::vector<float>*>& responses, double rate,
                                           double seconds)
{
    const auto w = (size_t) std::lround (0.01 * rate);
    const auto count = (size_t) std::lround (seconds / 0.01);
    std::vector<double> db;
    for (size_t k = 0; k < count; ++k)
    {
        double e = 0.0;
        for (const auto* r : responses)
            for (size_t i = k * w; i < (k + 1) * w && i < r->size(); ++i)
                e += (double) (*r)[i] * (*r)[i];
        db.push_back (toDb (e));
    }
    return db;
}

/** Largest drop (dB) from one 10 ms window to the next, counted down to `floorDb` under the loudest
    window at most (below it the decay has ended). */
inline double largestStepDb (const std::vector<double>& windowsDb, double floorDb = 60.0)
{
    const auto loudest = *std::max_element (windowsDb.begin(), windowsDb.end());
    double worst = 0.0;
    for (size_t k = 1; k < windowsDb.size(); ++k)
        if (windowsDb[k - 1] > loudest - floorDb)
            worst = std::max (worst, windowsDb[k - 1] - std::max (windowsDb[k], loudest - floorDb));
    return worst;
}

/** Normalised autocorrelation of x at a lag, over the samples from `start`. */
inline double autocorrelation (const std::vector<float>& x, size_t lag, size_t start = 0)
{
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (size_t i = start; i + lag < x.size(); ++i)
    {
        xy += (double) x[i] * x[i + lag];
        xx += (double) x[i] * x[i];
        yy += (double) x[i + lag] * x[i + lag];
    }
    return xx > 0.0 && yy > 0.0 ? xy / std::sqrt (xx * yy) : 0.0;
}

/** Correlation coefficient of two signals over their first n samples. */
inline double correlation (const std::vector<float>& a, const std::vector<float>& b, size_t n)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < n && i < a.size() && i < b.size(); ++i)
    {
        ab += (double) a[i] * b[i];
        aa += (double) a[i] * a[i];
        bb += (double) b[i] * b[i];
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt (aa * bb) : 0.0;
}
} // namespace reverbmeasure
