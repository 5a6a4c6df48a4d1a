#pragma once

// The repair's maths written plainly, as a reference for the built kernels (tests) and for the
// cost they save (benchmarks): the covariance table by direct sums (625 products over 168
// samples per window) and dense Gaussian elimination of the L x L interpolation system.
#include "effects/rusbane/dsp/Autoregression.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rusbane::test
{
inline void referenceModel (const std::vector<const double*>& windows, double* a)
{
    std::vector<double> phi (25 * 25, 0.0);
    for (const double* w : windows)
        for (int i = 0; i < 25; ++i)
            for (int j = 0; j < 25; ++j)
                for (int n = 24; n < 192; ++n)
                    phi[(size_t) (i * 25 + j)] += w[n - i] * w[n - j];
    std::vector<double> m (24 * 24), v (24);
    double trace = 0.0;
    for (int i = 1; i <= 24; ++i)
    {
        for (int j = 1; j <= 24; ++j)
            m[(size_t) ((i - 1) * 24 + j - 1)] = phi[(size_t) (i * 25 + j)];
        v[(size_t) (i - 1)] = phi[(size_t) (i * 25)];
        trace += phi[(size_t) (i * 25 + i)];
    }
    const double lambda = (trace / (168.0 * (double) windows.size()) + 1e-20) * 1e-9;
    for (int i = 0; i < 24; ++i)
        m[(size_t) (i * 24 + i)] += lambda;
    const bool ok = rusbane::dsp::solveLinearSystem (m.data(), v.data(), 24);
    a[0] = 1.0;
    for (int k = 1; k <= 24; ++k)
        a[k] = ok ? -v[(size_t) (k - 1)] : 0.0;
}

/** The interpolation of the L unknowns in y (192 known, L unknown, 192 known). */
inline std::vector<double> referenceInterpolation (const std::vector<double>& y, int L)
{
    double a[25];
    referenceModel ({ y.data(), y.data() + 192 + L }, a);
    double rho[25];
    for (int k = 0; k <= 24; ++k)
    {
        rho[k] = 0.0;
        for (int m = 0; m + k <= 24; ++m)
            rho[k] += a[m] * a[m + k];
    }
    std::vector<double> M ((size_t) (L * L), 0.0), v ((size_t) L, 0.0);
    for (int r = 0; r < L; ++r)
    {
        for (int c = 0; c < L; ++c)
            if (std::abs (r - c) <= 24)
                M[(size_t) (r * L + c)] = rho[std::abs (r - c)];
        for (int k = 0; k < (int) y.size(); ++k)
        {
            const bool known = k < 192 || k >= 192 + L;
            const int d = std::abs (k - (192 + r));
            if (known && d <= 24)
                v[(size_t) r] -= rho[d] * y[(size_t) k];
        }
    }
    if (! rusbane::dsp::solveLinearSystem (M.data(), v.data(), L))
        std::fill (v.begin(), v.end(), 0.0);
    return v;
}

} // namespace rusbane::test
