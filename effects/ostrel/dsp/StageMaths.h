#pragma once

#include <cstdint>

namespace ostrel::dsp
{
/** Solves the symmetric positive definite system A x = y in place by Cholesky factorisation: A is
    n x n, row-major, overwritten by the factor; the solution replaces y. Fails (false) when a pivot
    is not above relativeFloor times the largest diagonal element, or is not a number. */
bool choleskySolve (double* matrix, double* rhs, int n, double relativeFloor) noexcept;

/** Robust scale of a ring around a position: the median of |x| over every step-th position of the
    window [centre - window/2, centre + window/2), divided by 0.6744897501960817 (the standard
    deviation of Gaussian noise from its median absolute value). Positions below 0 are skipped;
    0 when nothing was collected. scratch holds at least window / step + 1 floats. */
double robustLevel (const float* ring, int64_t mask, int64_t centre, int window, int step, float* scratch) noexcept;
} // namespace ostrel::dsp
