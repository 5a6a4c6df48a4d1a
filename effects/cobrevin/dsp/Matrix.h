#pragma once

#include "effects/cobrevin/dsp/Settings.h"

#include <array>

namespace cobrevin::dsp
{
/** A 2x2 matrix row by row: left' = m[0] x left + m[1] x right, right' = m[2] x left + m[3] x right. */
using Matrix = std::array<double, 4>;

inline constexpr Matrix identityMatrix { 1.0, 0.0, 0.0, 1.0 };

/** The matrix of a settings record: input swap, polarity and mid/side decode, then width,
    asymmetry, rotation and output gain, in that order. Inactive settings give the identity
    (without gain). Pure; the editor's display calls it on the message thread. */
Matrix computeMatrix (const Settings& settings) noexcept;

/** The product a x b (b applied first). */
Matrix multiply (const Matrix& a, const Matrix& b) noexcept;
} // namespace cobrevin::dsp
