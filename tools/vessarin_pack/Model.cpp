/*
 * Supplies the constants and numeric helpers of the reverb model. The lists are function-local
 * statics, built at the first call and handed out by const reference, so callers share one copy.
 * The prime search keeps its state in the caller's list, so results depend on the order of calls
 * that share it. The orthogonal matrix depends on nothing but its size and seed.
 */
#include "Model.h"

#include "Random.h"

#include <algorithm>
#include <cmath>

namespace vessarin::pack
{
const std::vector<std::string>& typeKeys()
{
    static const std::vector<std::string> keys { "Hall1", "Hall2", "Room", "Chamber", "Church", "Plate1",
                                                 "Plate2", "Reverse", "Gated", "NonLinear", "EchoVerb", "ResoVerb" };
    return keys;
}

const std::array<double, bandCount>& bandCentres()
{
    static const auto centres = []
    {
        std::array<double, bandCount> c {};
        // Index 13 is 1000 Hz; index 0 comes to about 49.6 Hz and index 25 to 16000 Hz.
        for (int i = 0; i < bandCount; ++i)
            c[(size_t) i] = 1000.0 * std::pow (2.0, (i - 13) / 3.0);
        return c;
    }();
    return centres;
}

const std::vector<double>& sizeGrid()
{
    static const std::vector<double> grid { 10, 40, 70, 100 };
    return grid;
}

namespace
{
bool isPrime (int n)
{
    if (n < 2)
        return false;
    for (int d = 2; d * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}
} // namespace

// Searches outwards from the rounded target, trying the lower candidate first, and records the
// result in `taken` so that the next call avoids it. For a target of 10 and an empty list it
// rejects 10 and 9 and returns 11; a second call for 10 then returns 7.
int nearestFreePrime (double target, std::vector<int>& taken)
{
    const int centre = std::max (3, (int) std::lround (target));
    for (int offset = 0;; ++offset)
        for (int candidate : { centre - offset, centre + offset })
            if (candidate > 2 && isPrime (candidate)
                && std::find (taken.begin(), taken.end(), candidate) == taken.end())
            {
                taken.push_back (candidate);
                return candidate;
            }
}

std::vector<std::vector<double>> randomOrthogonal (int n, unsigned long long seed)
{
    Random random (seed);
    std::vector<std::vector<double>> q ((size_t) n, std::vector<double> ((size_t) n));
    for (int r = 0; r < n; ++r)
    {
        for (;;)
        {
            auto& row = q[(size_t) r];
            for (auto& v : row)
                v = random.normal();
            // Two passes of Gram-Schmidt keep the rows orthogonal to rounding precision.
            for (int pass = 0; pass < 2; ++pass)
                for (int k = 0; k < r; ++k)
                {
                    double dot = 0;
                    for (int c = 0; c < n; ++c)
                        dot += row[(size_t) c] * q[(size_t) k][(size_t) c];
                    for (int c = 0; c < n; ++c)
                        row[(size_t) c] -= dot * q[(size_t) k][(size_t) c];
                }
            double norm = 0;
            for (double v : row)
                norm += v * v;
            norm = std::sqrt (norm);
            // A row that nearly vanishes after the projections has no reliable direction, and
            // dividing by its norm would magnify rounding error, so it is drawn again from the
            // same stream.
            if (norm > 1e-6)
            {
                for (auto& v : row)
                    v /= norm;
                break;
            }
        }
    }
    return q;
}
} // namespace vessarin::pack
