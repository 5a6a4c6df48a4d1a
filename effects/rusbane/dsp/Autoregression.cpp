#include "effects/rusbane/dsp/Autoregression.h"

#include <algorithm>
#include <cmath>

namespace rusbane::dsp
{
namespace
{
constexpr int order = modelOrder;
constexpr int terms = order + 1;

// phi(i, j) = sum over n = 24..length-1 of w(n - i) w(n - j), added into `phi` (25 x 25). Only the
// first row is summed; phi(i + 1, j + 1) = phi(i, j) + w(23 - i) w(23 - j) - w(length-1 - i) w(length-1 - j).
void addCovariance (const double* w, int length, double* phi) noexcept
{
    double table[terms * terms];
    for (int j = 0; j < terms; ++j)
    {
        double sum = 0.0;
        for (int n = order; n < length; ++n)
            sum += w[n] * w[n - j];
        table[j] = sum;
    }
    for (int i = 0; i < order; ++i)
        for (int j = i; j < order; ++j)
            table[(i + 1) * terms + j + 1] = table[i * terms + j] + w[order - 1 - i] * w[order - 1 - j]
                                              - w[length - 1 - i] * w[length - 1 - j];
    for (int i = 0; i < terms; ++i)
        for (int j = i; j < terms; ++j)
            phi[i * terms + j] += table[i * terms + j];
}
// Banded Cholesky of the symmetric positive-definite matrix whose lower entries (i >= j, i - j at
// most halfWidth) `entry` gives. work[i * w + d] holds G(i, i - d) of the lower factor G
// (M = G G^T), d = 0..halfWidth.
template <typename Entry>
bool solveBand (Entry entry, int halfWidth, double* vector, int n, double* work) noexcept
{
    const int w = halfWidth + 1;
    for (int i = 0; i < n; ++i)
    {
        const int first = std::max (0, i - halfWidth);
        for (int j = first; j <= i; ++j)
        {
            double s = entry (i, j);
            const int kFirst = std::max (first, j - halfWidth);
            for (int k = kFirst; k < j; ++k)
                s -= work[i * w + (i - k)] * work[j * w + (j - k)];
            if (j == i)
            {
                if (! (s > 0.0))
                    return false;
                work[i * w] = std::sqrt (s);
            }
            else
            {
                work[i * w + (i - j)] = s / work[j * w];
            }
        }
    }
    for (int i = 0; i < n; ++i) // G z = v
    {
        double s = vector[i];
        for (int k = std::max (0, i - halfWidth); k < i; ++k)
            s -= work[i * w + (i - k)] * vector[k];
        vector[i] = s / work[i * w];
    }
    for (int i = n - 1; i >= 0; --i) // G^T x = z
    {
        double s = vector[i];
        for (int k = i + 1; k <= std::min (n - 1, i + halfWidth); ++k)
            s -= work[k * w + (k - i)] * vector[k];
        vector[i] = s / work[i * w];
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
