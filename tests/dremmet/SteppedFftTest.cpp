// The frame transform done in steps against a plain DFT, and its round trip at every size the
// units use.
#include "effects/dremmet/dsp/SteppedFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
using dremmet::dsp::SteppedFft;
using Values = std::vector<std::complex<float>>;

// The fixed seed makes every run use the same values. Braces evaluate from left to right, so the
// real part is always drawn first.
Values randomValues (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (-1.0f, 1.0f);
    Values v ((size_t) n);
    for (auto& x : v)
        x = { u (rng), u (rng) };
    return v;
}

/** The DFT by its definition, in long double. */
std::vector<std::complex<long double>> plainDft (const Values& x, bool inverse)
{
    const auto n = (long) x.size();
    const long double sign = inverse ? 1.0L : -1.0L;
    std::vector<std::complex<long double>> turns ((size_t) n), out ((size_t) n);
    // One full turn is tabulated in n steps, with the sign choosing the direction. Each factor is
    // thus computed directly, without the error that repeated multiplication would build up.
    for (long m = 0; m < n; ++m)
        turns[(size_t) m] = std::polar (1.0L, sign * 2.0L * (long double) M_PI * (long double) m / (long double) n);
    for (long k = 0; k < n; ++k)
    {
        long double re = 0.0L, im = 0.0L;
        for (long t = 0; t < n; ++t)
        {
            // The factors repeat every n, so the product is reduced to a table index: for n =
            // 4096, k = 3 and t = 2000, 6000 % 4096 = 1904.
            const auto w = turns[(size_t) ((k * t) % n)];
            const long double xr = x[(size_t) t].real(), xi = x[(size_t) t].imag();
            re += xr * w.real() - xi * w.imag();
            im += xr * w.imag() + xi * w.real();
        }
        out[(size_t) k] = { re, im };
    }
    // Neither direction is divided by n, so the inverse under test is expected to be unscaled as
    // well.
    return out;
}

TEST (DremmetSteppedFft, StepsGiveThePlainDftBothWays)
{
    // The plain DFT takes n * n steps, about 16.8 million at 4096, which is why only these two
    // sizes are compared with it.
    for (const int n : { 2048, 4096 })
        for (const bool inverse : { false, true })
        {
            SCOPED_TRACE (testing::Message() << n << (inverse ? " inverse" : " forward"));
            SteppedFft fft;
            fft.prepare (n);
            const auto x = randomValues (n, 5u + (unsigned) n);
            Values out ((size_t) n);
            // The steps run in rising order on the same input and output, and the output is read
            // only after the last one.
            for (int step = 0; step < fft.getNumSteps(); ++step)
                fft.runStep (step, x.data(), out.data(), inverse);
            const auto expected = plainDft (x, inverse);
            long double error = 0.0L, energy = 0.0L;
            for (size_t k = 0; k < (size_t) n; ++k)
            {
                const std::complex<long double> got (out[k].real(), out[k].imag());
                error += std::norm (got - expected[k]);
                energy += std::norm (expected[k]);
            }
            // The error is an energy ratio over the whole spectrum: -130 dB is 1e-13 in energy, or
            // about 3e-7 in amplitude, near the limit of float.
            EXPECT_LT (10.0 * std::log10 ((double) (error / energy)), -130.0);
        }
}

TEST (DremmetSteppedFft, RoundTripAndOneBinAtEverySizeTheUnitsUse)
{
    for (const int n : { 2048, 4096, 8192, 16384, 32768 })
    {
        SCOPED_TRACE (n);
        SteppedFft fft;
        fft.prepare (n);
        // Sizes 16384 and 32768 must take at least five steps, the smaller ones at least two.
        EXPECT_GT (fft.getNumSteps(), n >= 16384 ? 4 : 1) << "the larger transforms come in several steps";
        const auto x = randomValues (n, 9u);
        Values spectrum ((size_t) n), back ((size_t) n);
        fft.perform (x.data(), spectrum.data(), false);
        fft.perform (spectrum.data(), back.data(), true);
        double worst = 0.0;
        // Forward and inverse together multiply the signal by n, so it is divided out before
        // comparing.
        for (size_t i = 0; i < (size_t) n; ++i)
            worst = std::max (worst, (double) std::abs (back[i] / (float) n - x[i]));
        EXPECT_LT (worst, 1e-6);

        // e^(2 pi i 7 t / n) lands in bin 7 alone, at height n.
        Values tone ((size_t) n);
        // Reducing 7 * t modulo n keeps the angle below one turn before it is rounded to float,
        // where large angles would lose precision. For n = 2048 and t = 300, 2100 becomes 52.
        for (int t = 0; t < n; ++t)
            tone[(size_t) t] = std::polar (1.0f, (float) (2.0 * M_PI * ((7 * t) % n) / n));
        fft.perform (tone.data(), spectrum.data(), false);
        EXPECT_NEAR (spectrum[7].real(), (float) n, n * 1e-5);
        // The largest magnitude outside bin 7 must stay below a hundred-thousandth of the peak, so
        // a misplaced or mirrored bin fails even if bin 7 itself is right.
        double leak = 0.0;
        for (size_t k = 0; k < (size_t) n; ++k)
            if (k != 7)
                leak = std::max (leak, (double) std::abs (spectrum[k]));
        EXPECT_LT (leak, n * 1e-5);
    }
}
} // namespace
