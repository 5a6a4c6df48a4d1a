#include "effects/dremmet/dsp/SteppedFft.h"

#include <algorithm>
#include <cmath>

namespace dremmet::dsp
{
namespace
{
// Points a step transforms: about 15 us, small beside a 64-sample block at 192 kHz. The column
// pass reads and writes with a stride, so its steps take half as many.
constexpr int pointsPerRowStep = 2048, pointsPerColumnStep = 1024;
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

    // Each column's twiddles are powers of one root, stepped by products in double (a drift
    // of about R rounding steps, far below float): a table of all N would be read from memory.
    columnRoots.resize ((size_t) columns);
    for (int n2 = 0; n2 < columns; ++n2)
    {
        const double angle = -2.0 * M_PI * (double) n2 / (double) n;
        columnRoots[(size_t) n2] = { std::cos (angle), std::sin (angle) };
    }
    matrix.assign ((size_t) n, {});
    columnsPerStep = std::clamp (pointsPerColumnStep / rows, 1, columns);
    line.assign ((size_t) (columnsPerStep * std::max (2, rows)), {});
    rowsPerStep = std::clamp (pointsPerRowStep / columns, 1, rows);
    columnSteps = (columns + columnsPerStep - 1) / columnsPerStep;
    rowSteps = (rows + rowsPerStep - 1) / rowsPerStep;
}

void SteppedFft::runStep (int step, const std::complex<float>* in, std::complex<float>* out, bool inverse) noexcept
{
    // Index n = columns * n1 + n2, k = k1 + rows * k2.
    if (step < columnSteps)
    {
        // The step's columns are gathered and scattered row by row: walking one column at a time
        // would touch a cache line per value, all of them in the same few cache sets.
        const int first = step * columnsPerStep, width = std::min (columns, first + columnsPerStep) - first;
        for (int n1 = 0; n1 < rows; ++n1)
            for (int c = 0; c < width; ++c)
                line[(size_t) (c * rows + n1)] = in[(size_t) (columns * n1 + first + c)];
        for (int c = 0; c < width; ++c)
            if (rows > 1)
                columnFft.transform (line.data() + (size_t) (c * rows), inverse);
        // Plain products: the library's complex multiplication checks for NaNs on every call.
        const double sign = inverse ? -1.0 : 1.0;
        for (int c = 0; c < width; ++c)
        {
            const auto root = columnRoots[(size_t) (first + c)];
            const double rr = root.real(), ri = sign * root.imag();
            double wr = 1.0, wi = 0.0;
            auto* column = line.data() + (size_t) (c * rows);
            for (int k1 = 0; k1 < rows; ++k1)
            {
                const auto x = column[k1];
                column[k1] = { wr * x.real() - wi * x.imag(), wr * x.imag() + wi * x.real() };
                const double nr = wr * rr - wi * ri;
                wi = wr * ri + wi * rr;
                wr = nr;
            }
        }
        for (int k1 = 0; k1 < rows; ++k1)
            for (int c = 0; c < width; ++c)
                matrix[(size_t) (k1 * columns + first + c)] = line[(size_t) (c * rows + k1)];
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
