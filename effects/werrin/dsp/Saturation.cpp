/*
 * Builds, once on the first call, cubic coefficients for each table interval with a neighbour on
 * both sides, constant term first, and shares that table; other entries stay zero.
 */
#include "effects/werrin/dsp/Saturation.h"

namespace werrin::dsp
{
const SaturationSegments& saturationSegments()
{
    static const SaturationSegments segments = [] {
        SaturationSegments s {};
        const auto& t = saturationTable;
        for (size_t o = 1; o + 2 < (size_t) saturationSize; ++o)
        {
            const double y0 = t[o - 1], y1 = t[o], y2 = t[o + 1], y3 = t[o + 2];
            s[o] = { y1, 0.5 * (y2 - y0), 0.5 * (2.0 * y0 - 5.0 * y1 + 4.0 * y2 - y3), 0.5 * (3.0 * (y1 - y2) + y3 - y0) };
        }
        return s;
    }();
    return segments;
}
} // namespace werrin::dsp
