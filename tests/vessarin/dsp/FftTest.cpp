/*
 * Checks the FFT functions against a DFT summed straight from its definition, then against their
 * own inverses. The real transform runs at the powers of two from 2 to 65536, the complex one at
 * six sizes from 1 to 32768. Both compare forward bins before going back to the samples, so a
 * scaling or sign error shows up in the half where it arises. A last test covers sizes that must
 * be refused with false or an empty result.
 */
#include "effects/vessarin/dsp/Fft.h"
#include "tests/vessarin/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vessarin::dsp;

namespace
{
constexpr double twoPi = 6.28318530717958647692;

/** One bin of the DFT, summed directly (the phase index is reduced modulo N for accuracy). */
void naiveBin (const std::vector<double>& re, const std::vector<double>& im, size_t k, double sign,
               double& outRe, double& outIm)
{
    const auto n = re.size();
    // Up to 65536 terms are added per bin, so the sums use long double to keep the reference's own
    // rounding small where that type is wider than double.
    long double sr = 0, si = 0;
    for (size_t t = 0; t < n; ++t)
    {
        const auto phase = sign * twoPi * (double) ((k * t) % n) / (double) n;
        const auto c = std::cos (phase), s = std::sin (phase);
        sr += (long double) (re[t] * c - im[t] * s);
        si += (long double) (re[t] * s + im[t] * c);
    }
    outRe = (double) sr;
    outIm = (double) si;
}

/** Every bin for small sizes; for large ones the edges and a spread of bins between them. */
std::vector<size_t> binsToCheck (size_t bins)
{
    std::vector<size_t> ks;
    if (bins <= 513)
    {
        for (size_t k = 0; k < bins; ++k)
            ks.push_back (k);
        return ks;
    }
    for (size_t k : { (size_t) 0, (size_t) 1, (size_t) 2, bins / 2, bins - 2, bins - 1 })
        ks.push_back (k);
    // With 32769 bins the step is 32769 / 29 + 1 = 1130, giving 29 bins from 3 to 31643; a direct
    // sum over every bin would cost N squared.
    for (size_t k = 3; k < bins; k += bins / 29 + 1)
        ks.push_back (k);
    return ks;
}
} // namespace

TEST (Fft, RealTransformMatchesANaiveDftAndRoundTrips)
{
    for (size_t n = 2; n <= 65536; n *= 2)
    {
        SCOPED_TRACE (n);
        const auto x = vessarintest::noise<double> (n, (unsigned) n);
        const auto spectrum = forwardRealFft (x);
        ASSERT_EQ (spectrum.re.size(), n / 2 + 1);
        ASSERT_EQ (spectrum.im.size(), n / 2 + 1);

        const std::vector<double> zeros (n, 0.0);
        // The allowed error grows with the size, since a bin sums n terms: about 6.6e-7 at 65536.
        const auto tolerance = 1.0e-11 * (double) n;
        for (auto k : binsToCheck (n / 2 + 1))
        {
            double re, im;
            naiveBin (x, zeros, k, -1.0, re, im);
            ASSERT_NEAR (spectrum.re[k], re, tolerance) << "bin " << k;
            ASSERT_NEAR (spectrum.im[k], im, tolerance) << "bin " << k;
        }

        const auto back = inverseRealFft (spectrum, (int) n);
        ASSERT_EQ (back.size(), n);
        double worst = 0.0;
        for (size_t i = 0; i < n; ++i)
            worst = std::max (worst, std::abs (back[i] - x[i]));
        // The round trip is held much tighter than the bins: at 65536 the bound is 16 * 1e-13 +
        // 1e-15, about 1.6e-12.
        EXPECT_LT (worst, 1.0e-13 * std::log2 ((double) n) + 1.0e-15);
    }
}

TEST (Fft, ComplexTransformMatchesANaiveDftBothWays)
{
    for (size_t n : { (size_t) 1, (size_t) 2, (size_t) 8, (size_t) 64, (size_t) 1024, (size_t) 32768 })
    {
        SCOPED_TRACE (n);
        auto re = vessarintest::noise<double> (n, 11), im = vessarintest::noise<double> (n, 12);
        // complexFft overwrites its arguments, so the input is copied for the naive sum and the
        // return trip.
        const auto re0 = re, im0 = im;
        ASSERT_TRUE (complexFft (re, im, FftDirection::forward));
        for (auto k : binsToCheck (n))
        {
            double r, i;
            naiveBin (re0, im0, k, -1.0, r, i);
            ASSERT_NEAR (re[k], r, 1.0e-11 * (double) n);
            ASSERT_NEAR (im[k], i, 1.0e-11 * (double) n);
        }

        // The complex inverse is unscaled and returns n times the input, hence the division below;
        // inverseRealFft returns the samples already scaled.
        ASSERT_TRUE (complexFft (re, im, FftDirection::inverse));
        for (size_t t = 0; t < n; ++t)
        {
            ASSERT_NEAR (re[t] / (double) n, re0[t], 1.0e-12);
            ASSERT_NEAR (im[t] / (double) n, im0[t], 1.0e-12);
        }
    }
}

TEST (Fft, RefusesSizesItCannotTransform)
{
    std::vector<double> re (12, 1.0), im (12, 0.0);
    EXPECT_FALSE (complexFft (re, im, FftDirection::forward));
    // A refused call must leave the data as it was.
    EXPECT_EQ (re, std::vector<double> (12, 1.0));
    std::vector<double> eight (8, 1.0), four (4, 0.0);
    EXPECT_FALSE (complexFft (eight, four, FftDirection::forward));
    std::vector<double> none;
    EXPECT_FALSE (complexFft (none, none, FftDirection::forward));

    EXPECT_TRUE (forwardRealFft (std::vector<double> (12, 1.0)).re.empty());
    // Length 1 is refused here although the complex transform accepts it.
    EXPECT_TRUE (forwardRealFft (std::vector<double> (1, 1.0)).re.empty());

    const auto spectrum = forwardRealFft (std::vector<double> (16, 1.0));
    EXPECT_TRUE (inverseRealFft (spectrum, 32).empty()); // too few bins for 32 samples
    // The 9 bins would be enough for 12 samples, but 12 is not a power of two.
    EXPECT_TRUE (inverseRealFft (spectrum, 12).empty());
    EXPECT_EQ (inverseRealFft (spectrum, 16).size(), 16u);
}
