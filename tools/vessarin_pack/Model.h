#pragma once

#include <array>
#include <string>
#include <vector>

// Shared constants of the reverb model that several generator parts agree on.
namespace vessarin::pack
{
constexpr int bandCount = 26;
constexpr double speedOfSound = 343.0;

/** The twelve type keys in parameter order. */
const std::vector<std::string>& typeKeys();

/** Third-octave band centres 1000 * 2^(i/3), i = -13 .. 12, of the early-reflection shapes. */
const std::array<double, bandCount>& bandCentres();

/** 0.3 + 0.7 * size / 100: how the reverb's dimensions follow the size control. */
inline double sizeFactor (double size) { return 0.3 + 0.7 * size / 100.0; }

/** Early-reflection grid sizes. */
const std::vector<double>& sizeGrid();

/** Nearest odd prime to a target, not in `taken`; keeps the delay lines of a network mutually prime. */
int nearestFreePrime (double target, std::vector<int>& taken);

/** A random orthogonal n x n matrix (Gram-Schmidt of Gaussian rows), row-major. */
std::vector<std::vector<double>> randomOrthogonal (int n, unsigned long long seed);
} // namespace vessarin::pack
