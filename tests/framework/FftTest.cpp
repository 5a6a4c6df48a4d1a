// The framework's transform: the AVX2 butterflies (two stages per pass) give the plain loop's bits
// at every size, both directions, on noise and on signals with exact zeros and signed zeros.
#include "framework/dsp/Fft.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

TEST (Fft, WideButterfliesGiveThePlainLoopsBits)
{
    if (! qmfx::dsp::cpuHasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";

    std::mt19937 rng (11);
    std::normal_distribution<double> g (0.0, 1.0);
    for (int n = 2; n <= 4096; n *= 2)
    {
        qmfx::dsp::Fft<double> wide, plain;
        wide.prepare (n);
        plain.prepare (n);
        ASSERT_TRUE (wide.wideButterflies);
        plain.wideButterflies = false;

        std::vector<std::complex<double>> x ((size_t) n);
        for (size_t i = 0; i < x.size(); ++i)
            // Every third value real, every fifth a signed zero: the cases where a rearranged sum
            // or a dropped multiplication would show.
            x[i] = i % 5 == 0 ? std::complex<double> (-0.0, 0.0) : std::complex<double> (g (rng), i % 3 == 0 ? 0.0 : g (rng));
        for (bool inverse : { false, true })
        {
            auto a = x, b = x;
            wide.transform (a.data(), inverse);
            plain.transform (b.data(), inverse);
            EXPECT_EQ (std::memcmp (a.data(), b.data(), a.size() * sizeof (a[0])), 0) << n << (inverse ? " inverse" : " forward");
        }
    }
}
