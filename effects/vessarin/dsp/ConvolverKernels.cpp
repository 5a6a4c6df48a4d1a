/*
 * Does the arithmetic of a partitioned convolution in the frequency domain. RealTransform turns
 * 512 samples into a spectrum, the accumulate functions multiply a ring of input spectra by the
 * filter's partitions and sum the products, and RealTransform::inverse brings a sum back to
 * samples. Spectra are split: real parts first, imaginary parts spectrumHalf floats later, padded
 * so that the vector loops need no scalar remainder. RealTransform keeps its scratch buffers as
 * members, so one object must not be used by two threads at once.
 */
#include "effects/vessarin/dsp/ConvolverKernels.h"

#include "framework/dsp/Fft.h"

#include "framework/dsp/CpuFeatures.h"

#include <algorithm>
#include <cmath>

namespace vessarin::dsp::convolverKernels
{
namespace
{
constexpr int lanes = 4;
constexpr int halfSize = transformSize / 2;

// The product loops must be inlined, not called: the AVX2 entry points below are built for a wider
// instruction set, and a shared out-of-line copy would keep to the baseline instructions and gain
// nothing.
#define QMV_ALWAYS_INLINE inline __attribute__ ((always_inline))

/** re + i·im += x·h for four bins of split spectra. */
QMV_ALWAYS_INLINE void productInto (const float* x, const float* h, Float4& re, Float4& im) noexcept
{
    const auto xr = load4 (x), xi = load4 (x + spectrumHalf);
    const auto hr = load4 (h), hi = load4 (h + spectrumHalf);
    re += xr * hr - xi * hi;
    im += xr * hi + xi * hr;
}

/** re + i·im += x·h for eight bins of split spectra: productInto lane for lane. */
QMV_ALWAYS_INLINE void productInto8 (const float* x, const float* h, Float8& re, Float8& im) noexcept
{
    Float8 xr, xi, hr, hi;
    load8 (xr, x);
    load8 (xi, x + spectrumHalf);
    load8 (hr, h);
    load8 (hi, h + spectrumHalf);
    re += xr * hr - xi * hi;
    im += xr * hi + xi * hr;
}

constexpr int wide = 8;
constexpr int wideEnd = spectrumHalf / wide * wide; // 256: the last four bins go four-wide
} // namespace

// Partition l meets the spectrum l slots after newest, so rising slots hold ever older input. With
// ringSize 4, newest 3 and count 3, partitions 0, 1 and 2 read slots 3, 0 and 1. newest must be
// below ringSize, since the wrap tests for equality alone, and count at most ringSize, or slots
// are read twice. acc is overwritten, and with count 0 it ends as silence.
QMV_ALWAYS_INLINE void monoProducts (const float* ring, const float* partitions, int count, int ringSize, int newest, float* acc) noexcept
{
    std::fill (acc, acc + spectrumSize, 0.0f);
    int r = newest;
    for (int l = 0; l < count; ++l)
    {
        const float* x = ring + (size_t) r * spectrumSize;
        const float* h = partitions + (size_t) l * spectrumSize;
        for (int k = 0; k < wideEnd; k += wide)
        {
            Float8 re, im;
            load8 (re, acc + k);
            load8 (im, acc + spectrumHalf + k);
            productInto8 (x + k, h + k, re, im);
            std::memcpy (acc + k, &re, sizeof re);
            std::memcpy (acc + spectrumHalf + k, &im, sizeof im);
        }
        for (int k = wideEnd; k < spectrumHalf; k += lanes)
        {
            auto re = load4 (acc + k), im = load4 (acc + spectrumHalf + k);
            productInto (x + k, h + k, re, im);
            store4 (acc + k, re);
            store4 (acc + spectrumHalf + k, im);
        }
        if (++r == ringSize)
            r = 0;
    }
}

// The first letter of a partition set is the input and the second the output: the left output sums
// xL with ll and xR with rl, the right one xL with lr and xR with rr. Both rings share one slot
// index, so they must be written in step. The four products of a slot are formed in one pass, so
// the accumulators are loaded and stored once for them.
QMV_ALWAYS_INLINE void stereoProducts (const float* ringL, const float* ringR, const float* ll, const float* lr,
                                       const float* rl, const float* rr, int count, int ringSize, int newest,
                                       float* accL, float* accR) noexcept
{
    std::fill (accL, accL + spectrumSize, 0.0f);
    std::fill (accR, accR + spectrumSize, 0.0f);
    int r = newest;
    for (int l = 0; l < count; ++l)
    {
        const auto x = (size_t) r * spectrumSize;
        const auto h = (size_t) l * spectrumSize;
        const float* xL = ringL + x;
        const float* xR = ringR + x;
        for (int k = 0; k < wideEnd; k += wide)
        {
            Float8 reL, imL, reR, imR;
            load8 (reL, accL + k);
            load8 (imL, accL + spectrumHalf + k);
            load8 (reR, accR + k);
            load8 (imR, accR + spectrumHalf + k);
            productInto8 (xL + k, ll + h + k, reL, imL);
            productInto8 (xR + k, rl + h + k, reL, imL);
            productInto8 (xL + k, lr + h + k, reR, imR);
            productInto8 (xR + k, rr + h + k, reR, imR);
            std::memcpy (accL + k, &reL, sizeof reL);
            std::memcpy (accL + spectrumHalf + k, &imL, sizeof imL);
            std::memcpy (accR + k, &reR, sizeof reR);
            std::memcpy (accR + spectrumHalf + k, &imR, sizeof imR);
        }
        for (int k = wideEnd; k < spectrumHalf; k += lanes)
        {
            auto reL = load4 (accL + k), imL = load4 (accL + spectrumHalf + k);
            auto reR = load4 (accR + k), imR = load4 (accR + spectrumHalf + k);
            productInto (xL + k, ll + h + k, reL, imL);
            productInto (xR + k, rl + h + k, reL, imL);
            productInto (xL + k, lr + h + k, reR, imR);
            productInto (xR + k, rr + h + k, reR, imR);
            store4 (accL + k, reL);
            store4 (accL + spectrumHalf + k, imL);
            store4 (accR + k, reR);
            store4 (accR + spectrumHalf + k, imR);
        }
        if (++r == ringSize)
            r = 0;
    }
}

// With AVX2 eight bins take one register.
QMFX_AVX2_CLONES
void accumulateMono (const float* ring, const float* partitions, int count, int ringSize, int newest, float* acc) noexcept
{
    monoProducts (ring, partitions, count, ringSize, newest, acc);
}

// With AVX2 eight bins take one register.
QMFX_AVX2_CLONES
void accumulateStereo (const float* ringL, const float* ringR, const float* ll, const float* lr,
                       const float* rl, const float* rr, int count, int ringSize, int newest,
                       float* accL, float* accR) noexcept
{
    stereoProducts (ringL, ringR, ll, lr, rl, rr, count, ringSize, newest, accL, accR);
}

#if QM_HAS_AVX2_KERNELS
// The same products with fused multiply-adds: the last bits differ from the plain ones.
QM_AVX2_FMA_KERNEL
void accumulateMonoFused (const float* ring, const float* partitions, int count, int ringSize, int newest, float* acc) noexcept
{
    monoProducts (ring, partitions, count, ringSize, newest, acc);
}

QM_AVX2_FMA_KERNEL
void accumulateStereoFused (const float* ringL, const float* ringR, const float* ll, const float* lr,
                            const float* rl, const float* rr, int count, int ringSize, int newest,
                            float* accL, float* accR) noexcept
{
    stereoProducts (ringL, ringR, ll, lr, rl, rr, count, ringSize, newest, accL, accR);
}
#else
// Without the AVX2 kernels these names still exist and forward to the plain versions, so callers
// need no condition of their own and the results are then identical.
void accumulateMonoFused (const float* ring, const float* partitions, int count, int ringSize, int newest, float* acc) noexcept
{
    accumulateMono (ring, partitions, count, ringSize, newest, acc);
}

void accumulateStereoFused (const float* ringL, const float* ringR, const float* ll, const float* lr,
                            const float* rl, const float* rr, int count, int ringSize, int newest,
                            float* accL, float* accR) noexcept
{
    accumulateStereo (ringL, ringR, ll, lr, rl, rr, count, ringSize, newest, accL, accR);
}
#endif

namespace
{
inline Float4 reversed (Float4 v) noexcept { return __builtin_shufflevector (v, v, 3, 2, 1, 0); }
} // namespace

// Fills the tables for the 256-point transform. Index 1 reverses to 128 and 3 to 192. Twiddles lie
// stage after stage, 4 for length 8, then 8, up to 128 for length 256, 252 in all;
// performOnReversed walks them in that same order. Angles are worked out in double and rounded
// once to float.
ComplexTransform::ComplexTransform()
{
    constexpr int bits = 8;
    static_assert (1 << bits == size, "the bit reversal covers the transform");
    for (int n = 0; n < size; ++n)
        bitReverse[(size_t) n] = qmfx::dsp::reverseBits (n, bits);
    for (int length = 8; length <= size; length *= 2)
        for (int k = 0; k < length / 2; ++k)
        {
            const double phase = -2.0 * juce::MathConstants<double>::pi * (double) k / (double) length;
            stageRe.push_back ((float) std::cos (phase));
            stageIm.push_back ((float) std::sin (phase));
        }
}

// Works in place on input that is already in bit-reversed order and leaves the result in natural
// order. The inverse differs in the sign of the twiddles' imaginary parts and is not scaled, so
// the caller divides by 256.
void ComplexTransform::performOnReversed (float* re, float* im, bool inverse) const noexcept
{
    // Two- and four-point stages: twiddles of 1 and ∓i, no multiplications.
    for (int s = 0; s < size; s += 4)
    {
        const auto r0 = re[s] + re[s + 1], i0 = im[s] + im[s + 1];
        const auto r1 = re[s] - re[s + 1], i1 = im[s] - im[s + 1];
        const auto r2 = re[s + 2] + re[s + 3], i2 = im[s + 2] + im[s + 3];
        const auto r3 = re[s + 2] - re[s + 3], i3 = im[s + 2] - im[s + 3];
        const auto tr = inverse ? -i3 : i3, ti = inverse ? r3 : -r3; // (∓i)·x3
        re[s] = r0 + r2;
        im[s] = i0 + i2;
        re[s + 2] = r0 - r2;
        im[s + 2] = i0 - i2;
        re[s + 1] = r1 + tr;
        im[s + 1] = i1 + ti;
        re[s + 3] = r1 - tr;
        im[s + 3] = i1 - ti;
    }

    const float* wr = stageRe.data();
    const float* wi = stageIm.data();
    // Starts at length 8 because there each half has four points, exactly one vector; the shorter
    // stages above could not fill one.
    for (int length = 8; length <= size; length *= 2)
    {
        const int h = length / 2;
        for (int s = 0; s < size; s += length)
            for (int k = 0; k < h; k += lanes)
            {
                const auto cr = load4 (wr + k), ci = inverse ? -load4 (wi + k) : load4 (wi + k);
                const auto ar = load4 (re + s + k), ai = load4 (im + s + k);
                const auto br = load4 (re + s + h + k), bi = load4 (im + s + h + k);
                const auto tr = br * cr - bi * ci, ti = br * ci + bi * cr;
                store4 (re + s + k, ar + tr);
                store4 (im + s + k, ai + ti);
                store4 (re + s + h + k, ar - tr);
                store4 (im + s + h + k, ai - ti);
            }
        wr += h;
        wi += h;
    }
}

// The work arrays are four floats longer than the 256 bins: forward stores a copy of bin 0 at
// index 256 for its backward loads. These buffers are allocated here, so the transforms themselves
// allocate nothing.
RealTransform::RealTransform()
    : twiddleRe ((size_t) halfSize), twiddleIm ((size_t) halfSize), workRe ((size_t) halfSize + lanes),
      workIm ((size_t) halfSize + lanes), naturalRe ((size_t) halfSize), naturalIm ((size_t) halfSize)
{
    for (size_t k = 0; k < (size_t) halfSize; ++k)
    {
        const double phase = -2.0 * juce::MathConstants<double>::pi * (double) k / (double) transformSize;
        twiddleRe[k] = (float) std::cos (phase);
        twiddleIm[k] = (float) std::sin (phase);
    }
}

void RealTransform::forward (const float* samples, float* spectrum) noexcept
{
    // z[n] = x[2n] + i·x[2n+1], loaded in bit-reversed order for the complex transform.
    for (int n = 0; n < halfSize; ++n)
    {
        // n = 1 reverses to 128, so slot 1 takes samples 256 and 257.
        const auto j = (size_t) (2 * half.reversedIndex (n));
        workRe[(size_t) n] = samples[j];
        workIm[(size_t) n] = samples[j + 1];
    }
    half.performOnReversed (workRe.data(), workIm.data(), false);
    // The transform is periodic, so Z[256] is Z[0]; at k = 0 the backward load covers indices 253
    // to 256 and needs it.
    workRe[halfSize] = workRe[0];
    workIm[halfSize] = workIm[0];

    // With Z the transform of z: E[k] = (Z[k] + Z*[256-k]) / 2 is the even samples' transform,
    // O[k] = (Z[k] - Z*[256-k]) / 2i the odd ones', and X[k] = E[k] + W^k·O[k]; four bins at a
    // time, Z[256-k] read backwards.
    float* re = spectrum;
    float* im = spectrum + spectrumHalf;
    const Float4 half4 { 0.5f, 0.5f, 0.5f, 0.5f };
    for (int k = 0; k < halfSize; k += lanes)
    {
        const auto zr = load4 (workRe.data() + k), zi = load4 (workIm.data() + k);
        const auto cr = reversed (load4 (workRe.data() + halfSize - k - 3));
        const auto ci = reversed (load4 (workIm.data() + halfSize - k - 3));
        const auto er = half4 * (zr + cr), ei = half4 * (zi - ci);
        // Dividing by 2i swaps the parts and negates the new imaginary one: (a + ib) / 2i = b/2 -
        // ia/2.
        const auto or_ = half4 * (zi + ci), oi = -half4 * (zr - cr);
        const auto wr = load4 (twiddleRe.data() + k), wi = load4 (twiddleIm.data() + k);
        store4 (re + k, er + (wr * or_ - wi * oi));
        store4 (im + k, ei + (wr * oi + wi * or_));
    }
    // Bins 0 and 256 of a real signal have no imaginary part. Bin 256 lies past the loop and
    // follows from W^256 = -1: for 512 samples of 1.0, Z[0] is 256 + 256i, so bin 0 is 512 and bin
    // 256 is 0.
    im[0] = 0.0f;
    re[halfSize] = workRe[0] - workIm[0];
    im[halfSize] = 0.0f;
    // The padding is cleared because the product loops run on to spectrumHalf and would otherwise
    // work on stale data.
    for (int k = binCount; k < spectrumHalf; ++k)
        re[k] = im[k] = 0.0f;
}

// Leaves spectrum unchanged and needs its bin 256, which the first backward load reads. A spectrum
// of 512 in bin 0 and zero elsewhere gives Z[0] = 256 + 256i, and after scaling each sample is
// 1.0, the forward example undone.
void RealTransform::inverse (const float* spectrum, float* samples) noexcept
{
    // The forward pass undone: E[k] = (X[k] + X*[256-k]) / 2, O[k] = (X[k] - X*[256-k]) / 2 · W^-k,
    // Z[k] = E[k] + i·O[k]; the complex inverse's 1/256 is the real transform's 1/512 once the
    // halves are folded.
    const float* re = spectrum;
    const float* im = spectrum + spectrumHalf;
    const Float4 half4 { 0.5f, 0.5f, 0.5f, 0.5f };
    for (int k = 0; k < halfSize; k += lanes)
    {
        const auto xr = load4 (re + k), xi = load4 (im + k);
        const auto cr = reversed (load4 (re + halfSize - k - 3)), ci = -reversed (load4 (im + halfSize - k - 3));
        const auto er = half4 * (xr + cr), ei = half4 * (xi + ci);
        const auto dr = half4 * (xr - cr), di = half4 * (xi - ci);
        const auto wr = load4 (twiddleRe.data() + k), wi = load4 (twiddleIm.data() + k);
        // Multiplying by the conjugate of the twiddle undoes the forward rotation, so one table
        // serves both directions.
        const auto or_ = dr * wr + di * wi, oi = di * wr - dr * wi;
        store4 (naturalRe.data() + k, er - oi);
        store4 (naturalIm.data() + k, ei + or_);
    }
    // The reordering reads from a second pair of arrays, as copying within one would overwrite
    // values still to be read.
    for (int n = 0; n < halfSize; ++n)
    {
        const auto j = (size_t) half.reversedIndex (n);
        workRe[(size_t) n] = naturalRe[j];
        workIm[(size_t) n] = naturalIm[j];
    }
    half.performOnReversed (workRe.data(), workIm.data(), true);
    constexpr float scale = 1.0f / (float) halfSize; // a power of two: exact
    for (int n = 0; n < halfSize; ++n) // x[2n] + i·x[2n+1] = z[n]
    {
        samples[2 * n] = workRe[(size_t) n] * scale;
        samples[2 * n + 1] = workIm[(size_t) n] * scale;
    }
}
} // namespace vessarin::dsp::convolverKernels
