#pragma once

namespace rusbane::dsp
{
/** Order of the click repair's autoregressive model and the length of one fitting window. */
inline constexpr int modelOrder = 24;
inline constexpr int fitWindow = 192;

/** Least-squares (covariance method) fit of an order-24 model over `count` windows of 192 samples
    each: coefficients[0] = 1, coefficients[1..24] = a1..a24, so that the prediction error is
    e(n) = sum a_k y(n - k). The normal equations get a tiny diagonal loading (1e-9 of the mean
    diagonal) so that silence still solves to the all-zero model; an unsolvable system gives it
    too. The 25 x 25 covariance table is filled from its first row by the usual recursion, so a
    fit costs one row of window products instead of all 625. */
void estimateModel (const double* const* windows, int count, double* coefficients) noexcept;

/** The same fit on `count` runs of any lengths: each run of more than 24 samples gives its
    length - 24 prediction errors; shorter runs are skipped. Runs of 192 give exactly the sums of
    estimateModel, which is this on at most 8 windows. */
void estimateModelOnRuns (const double* const* runs, const int* lengths, int count, double* coefficients) noexcept;

/** As solveBandedToeplitz for a band system whose unknowns sit at the ascending sample positions
    `positions`: entry (r, c) is band[|p_r - p_c|] when that distance is at most halfWidth, else 0.
    The half-width in rows is then at most halfWidth too. */
bool solveBandedAt (const double* band, int halfWidth, const int* positions, double* vector, int n, double* work) noexcept;

/** Gaussian elimination with partial pivoting of the n x n row-major `matrix`; the solution
    replaces `vector`. False (both left scrambled) when a pivot column is all zero. */
bool solveLinearSystem (double* matrix, double* vector, int n) noexcept;

/** Solves the symmetric positive-definite band system whose n x n matrix has the entries
    band[|r - c|] for |r - c| <= halfWidth and 0 elsewhere (a Toeplitz band), by banded Cholesky
    in `work` (n x (halfWidth + 1) doubles). The solution replaces `vector`. False when the
    matrix is not numerically positive definite, or halfWidth lies outside 0..63. Work is
    n x halfWidth squared, not n cubed. */
bool solveBandedToeplitz (const double* band, int halfWidth, double* vector, int n, double* work) noexcept;
} // namespace rusbane::dsp
