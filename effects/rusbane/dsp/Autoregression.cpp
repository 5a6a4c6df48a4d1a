#include "effects/rusbane/dsp/Autoregression.h"

#include <algorithm>
#include <cmath>

namespace rusbane::dsp
{
namespace
{
constexpr int order = modelOrder;
constexpr int terms = order + 1;
constexpr int maxBandWidth = 64; // the widest band solveBand takes, half-width + 1

// phi(i, j) = sum over n = 24..length-1 of w(n - i) w(n - j), added into `phi` (25 x 25). Only the
// first row is summed; phi(i + 1, j + 1) = phi(i, j) + w(23 - i) w(23 - j) - w(length-1 - i) w(length-1 - j).
void addCovariance (const double* w, int length, double* phi) noexcept
{
    double table[terms * terms];
    // The 25 sums side by side, each still taken in sample order: independent accumulators keep
    // the pipeline full (and the lanes of a vector) where one sum at a time waits on every add.
    double byAge[terms] = {}; // byAge[order - j] = phi(0, j)
    for (int n = order; n < length; ++n)
    {
        const double x = w[n];
        const double* past = w + n - order;
        for (int d = 0; d < terms; ++d)
            byAge[d] += x * past[d];
    }
    for (int j = 0; j < terms; ++j)
        table[j] = byAge[order - j];
    for (int i = 0; i < order; ++i)
        for (int j = i; j < order; ++j)
            table[(i + 1) * terms + j + 1] = table[i * terms + j] + w[order - 1 - i] * w[order - 1 - j]
                                              - w[length - 1 - i] * w[length - 1 - j];
    for (int i = 0; i < terms; ++i)
        for (int j = i; j < terms; ++j)
            phi[i * terms + j] += table[i * terms + j];
}
// Banded Cholesky of the symmetric positive-definite matrix whose lower entries (i >= j, i - j at
// most halfWidth) `entry` gives. work[j * w + d] holds G(j + d, j) of the lower factor G
// (M = G G^T), d = 0..halfWidth: one column of the band per w doubles. The factor is built column
// by column, so the entries of a column are independent sums over the earlier columns (each
// taken over k in ascending order, as a row-by-row factorisation takes it).
template <typename Entry>
bool solveBand (Entry entry, int halfWidth, double* vector, int n, double* work) noexcept
{
    const int w = halfWidth + 1;
    if (halfWidth < 0 || w > maxBandWidth)
        return false;
    double column[maxBandWidth];
    for (int j = 0; j < n; ++j)
    {
        const int rows = std::min (w, n - j); // i = j .. j + rows - 1
        for (int d = 0; d < rows; ++d)
            column[d] = entry (j + d, j);
        // Column k reaches rows k .. k + halfWidth; of those, j .. k + halfWidth lie in this band.
        // Four earlier columns at a time, each entry's terms still subtracted in ascending k.
        const auto reachOf = [&] (int k) { return std::min (rows, k + halfWidth - j + 1); };
        int k = std::max (0, j - halfWidth);
        for (; k + 3 < j; k += 4)
        {
            const double* g0 = work + k * w + (j - k); // g0[d] = G(j + d, k)
            const double* g1 = work + (k + 1) * w + (j - k - 1);
            const double* g2 = work + (k + 2) * w + (j - k - 2);
            const double* g3 = work + (k + 3) * w + (j - k - 3);
            const double s0 = g0[0], s1 = g1[0], s2 = g2[0], s3 = g3[0];
            const int r0 = reachOf (k), r1 = reachOf (k + 1), r2 = reachOf (k + 2), r3 = reachOf (k + 3);
            int d = 0;
            for (; d < r0; ++d)
                column[d] = column[d] - g0[d] * s0 - g1[d] * s1 - g2[d] * s2 - g3[d] * s3;
            for (; d < r1; ++d)
                column[d] = column[d] - g1[d] * s1 - g2[d] * s2 - g3[d] * s3;
            for (; d < r2; ++d)
                column[d] = column[d] - g2[d] * s2 - g3[d] * s3;
            for (; d < r3; ++d)
                column[d] -= g3[d] * s3;
        }
        for (; k < j; ++k)
        {
            const double* gk = work + k * w + (j - k);
            const double gjk = gk[0];
            const int reach = reachOf (k);
            for (int d = 0; d < reach; ++d)
                column[d] -= gk[d] * gjk;
        }
        if (! (column[0] > 0.0))
            return false;
        double* gj = work + j * w;
        gj[0] = std::sqrt (column[0]);
        for (int d = 1; d < rows; ++d)
            gj[d] = column[d] / gj[0];
    }
    for (int k = 0; k < n; ++k) // G z = v, each row's terms subtracted in ascending k
    {
        const double* gk = work + k * w;
        vector[k] /= gk[0];
        const int rows = std::min (w, n - k);
        for (int d = 1; d < rows; ++d)
            vector[k + d] -= gk[d] * vector[k];
    }
    for (int i = n - 1; i >= 0; --i) // G^T x = z
    {
        const double* gi = work + i * w;
        double s = vector[i];
        for (int k = i + 1; k <= std::min (n - 1, i + halfWidth); ++k)
            s -= gi[k - i] * vector[k];
        vector[i] = s / gi[0];
    }
    return true;
}
} // namespace

void estimateModel (const double* const* windows, int count, double* coefficients) noexcept
{
    int lengths[8];
    const int runs = std::min (count, 8);
    for (int s = 0; s < runs; ++s)
        lengths[s] = fitWindow;
    estimateModelOnRuns (windows, lengths, runs, coefficients);
}

void estimateModelOnRuns (const double* const* runs, const int* lengths, int count, double* coefficients) noexcept
{
    double phi[terms * terms] = {};
    double rows = 0.0;
    for (int s = 0; s < count; ++s)
        if (lengths[s] > order)
        {
            addCovariance (runs[s], lengths[s], phi);
            rows += double (lengths[s] - order);
        }

    double matrix[order * order];
    double vector[order];
    double trace = 0.0;
    for (int i = 1; i <= order; ++i)
    {
        for (int j = 1; j <= order; ++j)
            matrix[(i - 1) * order + (j - 1)] = i <= j ? phi[i * terms + j] : phi[j * terms + i];
        vector[i - 1] = phi[i]; // phi(0, i) = phi(i, 0)
        trace += phi[i * terms + i];
    }
    const double loading = (trace / std::max (rows, 1.0) + 1e-20) * 1e-9;
    for (int i = 0; i < order; ++i)
        matrix[i * order + i] += loading;

    const bool solved = solveLinearSystem (matrix, vector, order);
    coefficients[0] = 1.0;
    for (int k = 1; k <= order; ++k)
        coefficients[k] = solved ? -vector[k - 1] : 0.0;
}

bool solveLinearSystem (double* matrix, double* vector, int n) noexcept
{
    for (int col = 0; col < n; ++col)
    {
        int pivot = col;
        double largest = std::abs (matrix[col * n + col]);
        for (int row = col + 1; row < n; ++row)
        {
            const double v = std::abs (matrix[row * n + col]);
            if (v > largest)
            {
                largest = v;
                pivot = row;
            }
        }
        if (! (largest > 0.0))
            return false;
        if (pivot != col)
        {
            std::swap_ranges (matrix + pivot * n, matrix + pivot * n + n, matrix + col * n);
            std::swap (vector[pivot], vector[col]);
        }
        const double* top = matrix + col * n;
        for (int row = col + 1; row < n; ++row)
        {
            double* r = matrix + row * n;
            const double factor = r[col] / top[col];
            if (factor == 0.0)
                continue;
            for (int k = col; k < n; ++k)
                r[k] -= factor * top[k];
            vector[row] -= factor * vector[col];
        }
    }
    for (int row = n - 1; row >= 0; --row)
    {
        double sum = vector[row];
        for (int k = row + 1; k < n; ++k)
            sum -= matrix[row * n + k] * vector[k];
        vector[row] = sum / matrix[row * n + row];
    }
    return true;
}

bool solveBandedToeplitz (const double* band, int halfWidth, double* vector, int n, double* work) noexcept
{
    return solveBand ([band] (int i, int j) { return band[i - j]; }, halfWidth, vector, n, work);
}

bool solveBandedAt (const double* band, int halfWidth, const int* positions, double* vector, int n, double* work) noexcept
{
    return solveBand (
        [band, halfWidth, positions] (int i, int j)
        {
            const int distance = positions[i] - positions[j];
            return distance <= halfWidth ? band[distance] : 0.0;
        },
        halfWidth, vector, n, work);
}
} // namespace rusbane::dsp
