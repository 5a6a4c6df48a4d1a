#pragma once

#include "framework/dsp/Fft.h"

#include <complex>
#include <vector>

namespace dremmet::dsp
{
/** A complex FFT of N points (a power of two) whose work can be done in steps of about the same
    size, so that a frame's transforms spread over many host blocks. N = R x C: the first steps
    transform the R-point columns (with the twiddles between the two passes), the later ones the
    C-point rows (the four-step method), each on the framework's radix-2 transform in double.
    Forward is e^(-2 pi i n k / N); the inverse is not scaled (callers divide by N).

    The steps of one transform must run in order, with the input and output left alone in
    between; the output is the same however the steps are spread. Sized in prepare; runStep never
    allocates or locks. */
class SteppedFft
{
public:
    void prepare (int n);

    int getSize() const noexcept { return size; }
    int getNumSteps() const noexcept { return columnSteps + rowSteps; }

    /** Step `step` (0 .. getNumSteps() - 1) of the transform of `in` into `out` (N values each,
        different arrays). */
    void runStep (int step, const std::complex<float>* in, std::complex<float>* out, bool inverse) noexcept;
    /** The whole transform at once. */
    void perform (const std::complex<float>* in, std::complex<float>* out, bool inverse) noexcept;

private:
    int size = 0, rows = 1, columns = 1, columnsPerStep = 1, rowsPerStep = 1, columnSteps = 0, rowSteps = 0;
    qmfx::dsp::Fft<double> columnFft, rowFft;
    std::vector<std::complex<double>> columnRoots; // entry n2: e^(-2 pi i n2 / N)
    std::vector<std::complex<double>> matrix;   // rows x columns between the two passes
    std::vector<std::complex<double>> line;     // the columns of one step, one after the other
};
} // namespace dremmet::dsp
