/*
 * Turns a knob position into a rate: each table holds the values at the seven steps, and valueAt
 * blends the logarithms of the two neighbours, so each entry has to be positive.
 */
#include "effects/merrowk/dsp/KnobLaw.h"

#include <algorithm>
#include <cmath>

namespace merrowk::dsp
{
const KnobLaw KnobLaw::attackRate { { 379.1208057257601, 649.3461185302685, 694.3239454321376, 782.0807921198215,
                                      1859.7077109042827, 3682.57316645972, 9610.00675526546 } };
const KnobLaw KnobLaw::releaseH { { 5.532285488985024, 10.246339165182627, 4.388020300129582, 0.1691234318133423,
                                   999.9999995185414, 4.249604673630451, 8.381920195019903 } };
const KnobLaw KnobLaw::releaseL { { 0.9881488907610014, 5.232805689993663, 0.5458604412958987,
                                   0.042451733855689046, 36.023350945947136, 1.3960815447798756,
                                   8.566310925043865 } };
const KnobLaw KnobLaw::releaseC { { 0.32156682583795776, 0.4366711068947389, 0.45486089017737275,
                                    0.6127456698637157, 0.7345972856776313, 1.7566971574094186,
                                    4.522540075968246 } };

double KnobLaw::valueAt (double position) const noexcept
{
    const auto t = std::clamp (position, 1.0, 7.0) - 1.0;
    // A NaN fails this comparison too and takes the first value instead of reaching the cast to
    // int.
    if (! (t > 0.0))
        return values[0];
    // The last value has no right-hand neighbour, so i = 6 would read past the array.
    if (t >= 6.0)
        return values[6];
    const auto i = (int) std::floor (t);
    const auto f = t - (double) i;
    const auto a = std::log (values[(size_t) i]);
    const auto b = std::log (values[(size_t) i + 1]);
    // At position 1.5 attackRate gives sqrt(379.1 * 649.3), about 496.2, where a straight line
    // would give 514.2.
    return std::exp (a + (b - a) * f);
}
} // namespace merrowk::dsp
