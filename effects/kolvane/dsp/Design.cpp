/*
 * Computes biquad coefficients for shelves, bells, Butterworth cuts and a sixth-order band-pass,
 * and evaluates their magnitude. The functions keep no state, so each result depends on the
 * arguments alone. For a band, the caller gets alpha from edgeMatchedAlpha and cos ω0 from the
 * same limited frequency, then hands both to rbjCoefficients. Cascades come back with their
 * section count set, ready for BiquadCascade::assign. designBandPass6 does not limit its edges, so
 * its caller has to.
 */
#include "effects/kolvane/dsp/Design.h"

#include "effects/kolvane/dsp/EngineSettings.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace kolvane::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;
using Complex = std::complex<double>;

/** The bilinear transform's prewarp constant for an analogue design normalised to K = 4. */
constexpr double bilinearK = 4.0;
} // namespace

double limitedFrequency (double f, double fs) noexcept
{
    // At the limit, designButterworth takes its tangent at π / 2.1, short of the pole at π / 2, so
    // k stays finite and positive.
    return std::min (f, fs / 2.1);
}

double edgeMatchedAlpha (double f, double q, double fs) noexcept
{
    const double w0 = 2.0 * pi * limitedFrequency (f, fs) / fs;
    // The lower edge as an angle: for Q = 1 the factor is (√5 − 1) / 2 ≈ 0.618, so a 1000 Hz bell
    // has its edge at 618 Hz. Q divides here and must be above zero.
    const double wl = w0 * (std::sqrt (4.0 * q * q + 1.0) - 1.0) / (2.0 * q);
    return (std::cos (wl) - std::cos (w0)) / std::sin (wl);
}

Biquad rbjCoefficients (int type, double a, double c, double alpha) noexcept
{
    double b0, b1, b2, a0, a1, a2;
    if (type == lowShelf)
    {
        const double t = 2.0 * std::sqrt (a) * alpha;
        b0 = a * ((a + 1.0) - (a - 1.0) * c + t);
        b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * c);
        b2 = a * ((a + 1.0) - (a - 1.0) * c - t);
        a0 = (a + 1.0) + (a - 1.0) * c + t;
        a1 = -2.0 * ((a - 1.0) + (a + 1.0) * c);
        a2 = (a + 1.0) + (a - 1.0) * c - t;
    }
    else if (type == highShelf)
    {
        const double t = 2.0 * std::sqrt (a) * alpha;
        b0 = a * ((a + 1.0) + (a - 1.0) * c + t);
        b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * c);
        b2 = a * ((a + 1.0) + (a - 1.0) * c - t);
        a0 = (a + 1.0) - (a - 1.0) * c + t;
        a1 = 2.0 * ((a - 1.0) - (a + 1.0) * c);
        a2 = (a + 1.0) - (a - 1.0) * c - t;
    }
    else
    {
        b0 = 1.0 + alpha * a;
        b1 = -2.0 * c;
        b2 = 1.0 - alpha * a;
        a0 = 1.0 + alpha / a;
        a1 = -2.0 * c;
        a2 = 1.0 - alpha / a;
    }
    // The section's recursion has no a0 term, so the division has to happen before the
    // coefficients are stored.
    Biquad s;
    s.b0 = b0 / a0;
    s.b1 = b1 / a0;
    s.b2 = b2 / a0;
    s.a1 = a1 / a0;
    s.a2 = a2 / a0;
    return s;
}

BiquadCascade designButterworth (int order, double fc, double fs, bool highPass) noexcept
{
    BiquadCascade cascade;
    const int n = std::clamp (order, 1, 6);
    const double k = std::tan (pi * limitedFrequency (fc, fs) / fs);
    const double k2 = k * k;
    int section = 0;
    for (int i = 1; i <= n / 2; ++i)
    {
        // Damping term of one conjugate pole pair: for n = 2 and i = 1 the cosine is taken at π /
        // 4, so o = √2·k.
        const double o = 2.0 * k * std::cos (pi - (2.0 * i + n - 1.0) * pi / (2.0 * n));
        const double r = 1.0 / (1.0 + o + k2);
        auto& s = cascade.sections[(size_t) section++];
        s.a1 = 2.0 * (k2 - 1.0) * r;
        s.a2 = (1.0 - o + k2) * r;
        if (highPass)
        {
            s.b0 = r;
            s.b1 = -2.0 * r;
            s.b2 = r;
        }
        else
        {
            s.b0 = k2 * r;
            s.b1 = 2.0 * k2 * r;
            s.b2 = k2 * r;
        }
    }
    // An odd order has one real pole left over. Order 5 gives two pairs plus this section, which
    // just fills the three slots.
    if (n % 2 == 1)
    {
        auto& s = cascade.sections[(size_t) section++];
        s.a1 = (k - 1.0) / (k + 1.0);
        s.a2 = 0.0;
        s.b2 = 0.0;
        s.b0 = highPass ? 1.0 / (k + 1.0) : k / (k + 1.0);
        s.b1 = highPass ? -1.0 / (k + 1.0) : k / (k + 1.0);
    }
    cascade.count = section;
    return cascade;
}

BiquadCascade designBandPass6 (double fLow, double fHigh, double fs) noexcept
{
    const double wl = bilinearK * std::tan (pi * fLow / fs);
    const double wh = bilinearK * std::tan (pi * fHigh / fs);
    const double bandwidth = wh - wl;
    const double centreSquared = wl * wh;

    // Prototype poles e^(±j2π/3) and −1 scaled by B/2; each gives a band-pass pole pair
    // q ± √(q² − Ω0²). The two complex prototype poles give two conjugate pairs; the real one
    // gives either a conjugate pair or, for wide bands, two real poles.
    const Complex q1 = std::polar (bandwidth / 2.0, 2.0 * pi / 3.0);
    const Complex r1 = std::sqrt (q1 * q1 - centreSquared);
    const Complex q3 (-bandwidth / 2.0, 0.0);
    const Complex r3 = std::sqrt (q3 * q3 - centreSquared);
    const std::array<std::array<Complex, 2>, 3> pairs { { { q1 + r1, std::conj (q1 + r1) },
                                                          { q1 - r1, std::conj (q1 - r1) },
                                                          { q3 + r3, q3 - r3 } } };

    BiquadCascade cascade;
    double gainDenominator = 1.0;
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        const Complex p1 = pairs[i][0], p2 = pairs[i][1];
        const Complex z1 = (bilinearK + p1) / (bilinearK - p1);
        const Complex z2 = (bilinearK + p2) / (bilinearK - p2);
        auto& s = cascade.sections[i];
        // Zeros at z = 1 and z = −1 block DC and Nyquist in each section.
        s.b0 = 1.0;
        s.b1 = 0.0;
        s.b2 = -1.0;
        s.a1 = -(z1 + z2).real();
        // The two poles are conjugates or both real, so their sum and product are real and taking
        // .real() drops nothing but rounding.
        s.a2 = (z1 * z2).real();
        gainDenominator *= std::abs ((bilinearK - p1) * (bilinearK - p2));
    }
    // The gain of the whole cascade goes into the first section; the other two keep b0 = 1 and b2
    // = −1.
    const double scale = std::pow (bilinearK * bandwidth, 3.0) / gainDenominator;
    cascade.sections[0].b0 = scale;
    cascade.sections[0].b2 = -scale;
    cascade.count = 3;
    return cascade;
}

double magnitudeAt (const Biquad& b, double f, double fs) noexcept
{
    return std::abs (qmfx::dsp::cascadeResponse (&b, 1, f, fs));
}

double magnitudeAt (const BiquadCascade& c, double f, double fs) noexcept
{
    double m = 1.0;
    for (int i = 0; i < c.count; ++i)
        m *= magnitudeAt (c.sections[(size_t) i], f, fs);
    return m;
}
} // namespace kolvane::dsp
