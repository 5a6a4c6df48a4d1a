#pragma once

namespace vessarin::dsp
{
/** Coefficients of a first-order section: y[n] = b0 x[n] + b1 x[n-1] - a1 y[n-1].
    The default is the identity. */
struct FirstOrderSection
{
    double b0 = 1.0;
    double b1 = 0.0;
    double a1 = 0.0;
};

/** The memory of one first-order section on one signal. */
struct SectionState
{
    double x1 = 0.0;
    double y1 = 0.0;

    double process (const FirstOrderSection& s, double x) noexcept
    {
        // Grouped so that a 0 dB shelf (b0 = 1, b1 = a1) passes its input bit for bit.
        const auto y = s.b0 * x + (s.b1 * x1 - s.a1 * y1);
        x1 = x;
        y1 = y;
        return y;
    }
};
} // namespace vessarin::dsp
