#include "effects/dremmet/dsp/SteppedFft.h"

#include <algorithm>
#include <cmath>

namespace dremmet::dsp
{
namespace
{
// Points a step transforms: a few tens of microseconds, small beside a 64-sample block at 192 kHz.
constexpr int pointsPerStep = 2048;
} // namespace

void SteppedFft::prepare (int n)
{
    size = n;
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    rows = 1 << (bits / 2);
    columns = n / rows;
    columnFft.prepare (std::max (2, rows));
    rowFft.prepare (std::max (2, columns));

    twiddles.resize ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        const double angle = -2.0 * M_PI * (double) k / (double) n;
        twiddles[(size_t) k] = { std::cos (angle), std::sin (angle) };
    }
    matrix.assign ((size_t) n, {});
    line.assign ((size_t) std::max (2, rows), {});

    columnsPerStep = std::clamp (pointsPerStep / rows, 1, columns);
    rowsPerStep = std::clamp (pointsPerStep / columns, 1, rows);
    columnSteps = (columns + columnsPerStep - 1) / columnsPerStep;
    rowSteps = (rows + rowsPerStep - 1) / rowsPerStep;
}

void SteppedFft::runStep (int step, const std::complex<float>* in, std::complex<float>* out, bool inverse) noexcept
{
    // Index n = columns * n1 + n2, k = k1 + rows * k2.
    if (step < columnSteps)
    {
        const int first = step * columnsPerStep, end = std::min (columns, first + columnsPerStep);
        for (int n2 = first; n2 < end; ++n2)
        {
            for (int n1 = 0; n1 < rows; ++n1)
                line[(size_t) n1] = in[(size_t) (columns * n1 + n2)];
            if (rows > 1)
                columnFft.transform (line.data(), inverse);
            // Plain products: the library's complex multiplication checks for NaNs on every call.
            const double sign = inverse ? -1.0 : 1.0;
            for (int k1 = 0; k1 < rows; ++k1)
            {
                const auto w = twiddles[(size_t) (n2 * k1)];
                const double wr = w.real(), wi = sign * w.imag();
                const auto x = line[(size_t) k1];
                matrix[(size_t) (k1 * columns + n2)] = { wr * x.real() - wi * x.imag(), wr * x.imag() + wi * x.real() };
            }
        }
        return;
    }
    const int first = (step - columnSteps) * rowsPerStep, end = std::min (rows, first + rowsPerStep);
    for (int k1 = first; k1 < end; ++k1)
    {
        auto* row = matrix.data() + (size_t) k1 * (size_t) columns;
        rowFft.transform (row, inverse);
        for (int k2 = 0; k2 < columns; ++k2)
        {
            const auto v = row[(size_t) k2];
            out[(size_t) (k1 + rows * k2)] = { (float) v.real(), (float) v.imag() };
        }
    }
}

void SteppedFft::perform (const std::complex<float>* in, std::complex<float>* out, bool inverse) noexcept
{
    for (int step = 0; step < getNumSteps(); ++step)
        runStep (step, in, out, inverse);
}
} // namespace dremmet::dsp
