#include "framework/dsp/FastMath.h"

namespace qmfx::dsp::fastmath
{
namespace
{
template <size_t size, typename F>
std::array<double, size> tableOf (F&& f)
{
    std::array<double, size> t {};
    for (size_t i = 0; i < size; ++i)
        t[i] = f ((int) i);
    return t;
}

double centre (int i) { return 1.0 + (i + 0.5) / logTableSize; }
} // namespace

const std::array<double, expTableSize> expTable = tableOf<expTableSize> ([] (int j) { return std::exp2 ((double) j / expTableSize); });
const std::array<double, logTableSize> logInverse = tableOf<logTableSize> ([] (int i) { return 1.0 / centre (i); });
const std::array<double, logTableSize> logOfCentre = tableOf<logTableSize> ([] (int i) { return -std::log (1.0 / centre (i)); });
} // namespace qmfx::dsp::fastmath
