#pragma once

// Kernels written twice, with AVX2 intrinsics and in plain C++, pick one by what the processor
// runs. The AVX2 forms use no fused multiply-add (AVX2 does not bring it), so both round every
// operation the same way and give the same bits.
#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
 #define QM_HAS_AVX2_KERNELS 1
 #define QM_AVX2_KERNEL __attribute__ ((target ("avx2")))
#else
 #define QM_HAS_AVX2_KERNELS 0
#endif

namespace qmfx::dsp
{
/** True where this processor runs AVX2 code. Reads the processor's feature bits: call it while
    preparing and keep the answer. */
inline bool cpuHasAvx2() noexcept
{
#if QM_HAS_AVX2_KERNELS
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
#else
    return false;
#endif
}
} // namespace qmfx::dsp
