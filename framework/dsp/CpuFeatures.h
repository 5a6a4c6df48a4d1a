#pragma once

// Hot code built for wider vector units beside the baseline. AVX and AVX2 bring no fused
// multiply-add, so every build rounds each operation the same way and gives the same bits.
//
// QMFX_AVX2_CLONES: the function is built twice, for AVX2 and the baseline; the loader picks one.
// Not under ThreadSanitizer: the loader resolves clones before the sanitizer's runtime is ready.
//
// QM_AVX2_KERNEL / QM_AVX_KERNEL: a kernel written with intrinsics for that unit; the caller
// chooses it by cpuHasAvx2() / cpuHasAvx(), asked once while preparing.
//
// QM_AVX2_FMA_KERNEL: a kernel built for AVX2 with fused multiply-add, which a source compiled
// with -ffp-contract=fast uses for a * b + c. That rounds once where the baseline rounds twice,
// so its results differ from the baseline's in the last bits: only for paths whose tests allow
// that, the baseline kept beside it. The caller chooses it by cpuHasAvx2Fma().
#if defined(__x86_64__) && defined(__GNUC__)
 #include <immintrin.h>
 #define QM_HAS_AVX2_KERNELS 1
 #define QM_AVX2_KERNEL __attribute__ ((target ("avx2")))
 #define QM_AVX_KERNEL __attribute__ ((target ("avx")))
 #define QM_AVX2_FMA_KERNEL __attribute__ ((target ("avx2,fma")))
#else
 #define QM_HAS_AVX2_KERNELS 0
#endif

#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__) && ! defined(__SANITIZE_THREAD__)
 #define QMFX_AVX2_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define QMFX_AVX2_CLONES
#endif

namespace qmfx::dsp
{
/** True where this processor runs AVX2 (cpuHasAvx2), AVX (cpuHasAvx) or AVX2 with fused
    multiply-add (cpuHasAvx2Fma) code. They read the processor's feature bits: call them while
    preparing and keep the answer. */
#if QM_HAS_AVX2_KERNELS
inline bool cpuHasAvx2() noexcept { return (__builtin_cpu_init(), __builtin_cpu_supports ("avx2")) != 0; }
inline bool cpuHasAvx() noexcept { return (__builtin_cpu_init(), __builtin_cpu_supports ("avx")) != 0; }
inline bool cpuHasAvx2Fma() noexcept { return cpuHasAvx2() && __builtin_cpu_supports ("fma") != 0; }
#else
inline bool cpuHasAvx2() noexcept { return false; }
inline bool cpuHasAvx() noexcept { return false; }
inline bool cpuHasAvx2Fma() noexcept { return false; }
#endif
} // namespace qmfx::dsp
