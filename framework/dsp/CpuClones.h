#pragma once

/** Marks a hot function to be built twice, for AVX2 and for the baseline processor, the loader
    picking one on the machine it runs on. AVX2 alone brings no FMA, so both builds run the same
    IEEE operations in the same order and give the same bits. Other targets build it once. */
// Not under ThreadSanitizer: the loader resolves clones before the sanitizer's runtime is ready.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__) && ! defined(__SANITIZE_THREAD__)
 #define QMFX_AVX2_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define QMFX_AVX2_CLONES
#endif
