#pragma once

#include <cstdint>

namespace ostrel::dsp
{
/** Solves the symmetric positive definite system A x = y in place by Cholesky factorisation: A is
    n x n, row-major, overwritten by the factor; the solution replaces y. Fails (false) when a pivot
    is not above relativeFloor times the largest diagonal element, or is not a number. */
bool choleskySolve (double* matrix, double* rhs, int n, double relativeFloor) noexcept;

/** The same for a banded matrix (a[r][c] == 0 wherever |r - c| > bandwidth): only the band is
    read or written, and the arithmetic on it is the same, so the result equals choleskySolve's
    bit for bit at a cost of n x bandwidth^2 instead of n^3 / 6. */
bool choleskySolveBanded (double* matrix, double* rhs, int n, int bandwidth, double relativeFloor) noexcept;

/** Robust scale of a ring around a position: the median of |x| over every step-th position of the
    window [centre - window/2, centre + window/2), divided by 0.6744897501960817 (the standard
    deviation of Gaussian noise from its median absolute value). Positions below 0 are skipped;
    0 when nothing was collected. scratch holds at least 2 (window / step + 1) floats. lastMiddle, when
    given, holds the middle value found for the same series the last time (its bit pattern) and
    receives this one's: a hint that saves time, not a change to the result. */
double robustLevel (const float* ring, int64_t mask, int64_t centre, int window, int step, float* scratch,
                    int32_t* lastMiddle = nullptr) noexcept;
} // namespace ostrel::dsp
