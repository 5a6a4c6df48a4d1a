#pragma once

/** quickLog and quickExp over a block of values, for engines that take a block's levels or gains
    at once: out[i] equals the one-value form of in[i] bit for bit (out may be in). With `wide`
    (cpuHasAvx2(), asked once while preparing) four lanes at a time, otherwise two. */
namespace qmfx::dsp
{
void quickLogs (const double* in, double* out, int count, bool wide) noexcept;
void quickExps (const double* in, double* out, int count, bool wide) noexcept;
} // namespace qmfx::dsp
