#include "effects/vessarin/dsp/ConvolverKernels.h"

#include <algorithm>
#include <cmath>

namespace vessarin::dsp::convolverKernels
{
namespace
{
constexpr int lanes = 4;
constexpr int halfSize = transformSize / 2;

/** re + i·im += x·h for four bins of split spectra. */
inline void productInto (const float* x, const float* h, Float4& re, Float4& im) noexcept
{
    const auto xr = load4 (x), xi = load4 (x + spectrumHalf);
    const auto hr = load4 (h), hi = load4 (h + spectrumHalf);
    re += xr * hr - xi * hi;
    im += xr * hi + xi * hr;
}
} // namespace

void accumulateMono (const float* ring, const float* partitions, int count, int ringSize, int newest, float* acc) noexcept
{
    std::fill (acc, acc + spectrumSize, 0.0f);
    int r = newest;
    for (int l = 0; l < count; ++l)
    {
        const float* x = ring + (size_t) r * spectrumSize;
        const float* h = partitions + (size_t) l * spectrumSize;
        for (int k = 0; k < spectrumHalf; k += lanes)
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

void accumulateStereo (const float* ringL, const float* ringR, const float* ll, const float* lr,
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
        for (int k = 0; k < spectrumHalf; k += lanes)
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

namespace
{
/** Four complex values (eight interleaved floats) split into real and imaginary parts. */
inline void deinterleave (const float* p, Float4& re, Float4& im) noexcept
{
    const auto a = load4 (p), b = load4 (p + 4);
    re = __builtin_shufflevector (a, b, 0, 2, 4, 6);
    im = __builtin_shufflevector (a, b, 1, 3, 5, 7);
}

inline Float4 reversed (Float4 v) noexcept { return __builtin_shufflevector (v, v, 3, 2, 1, 0); }
} // namespace

RealTransform::RealTransform()
    : half (8), twiddleRe ((size_t) halfSize), twiddleIm ((size_t) halfSize), packed ((size_t) halfSize),
      transformed ((size_t) halfSize + 1)
{
    static_assert (1 << 8 == halfSize, "the complex transform has half the real length");
    for (size_t k = 0; k < (size_t) halfSize; ++k)
    {
        const double phase = -2.0 * juce::MathConstants<double>::pi * (double) k / (double) transformSize;
        twiddleRe[k] = (float) std::cos (phase);
        twiddleIm[k] = (float) std::sin (phase);
    }
}

void RealTransform::forward (const float* samples, float* spectrum) noexcept
{
    // std::complex<float> is laid out as two floats, so the samples are z[n] = x[2n] + i·x[2n+1] as they stand.
    std::copy (samples, samples + transformSize, reinterpret_cast<float*> (packed.data()));
    half.perform (packed.data(), transformed.data(), false);
    transformed[halfSize] = transformed[0];

    // With Z the transform of z: E[k] = (Z[k] + Z*[256-k]) / 2 is the even samples' transform,
    // O[k] = (Z[k] - Z*[256-k]) / 2i the odd ones', and X[k] = E[k] + W^k·O[k]; four bins at a
    // time, Z[256-k] read backwards.
    const auto* z = reinterpret_cast<const float*> (transformed.data());
    float* re = spectrum;
    float* im = spectrum + spectrumHalf;
    const Float4 half4 { 0.5f, 0.5f, 0.5f, 0.5f };
    for (int k = 0; k < halfSize; k += lanes)
    {
        Float4 zr, zi, cr, ci;
        deinterleave (z + 2 * k, zr, zi);
        deinterleave (z + 2 * (halfSize - k - 3), cr, ci);
        cr = reversed (cr);
        ci = reversed (ci);
        const auto er = half4 * (zr + cr), ei = half4 * (zi - ci);
        const auto or_ = half4 * (zi + ci), oi = -half4 * (zr - cr);
        const auto wr = load4 (twiddleRe.data() + k), wi = load4 (twiddleIm.data() + k);
        store4 (re + k, er + (wr * or_ - wi * oi));
        store4 (im + k, ei + (wr * oi + wi * or_));
    }
    const auto z0 = transformed[0];
    im[0] = 0.0f;
    re[halfSize] = z0.real() - z0.imag();
    im[halfSize] = 0.0f;
    for (int k = binCount; k < spectrumHalf; ++k)
        re[k] = im[k] = 0.0f;
}

void RealTransform::inverse (const float* spectrum, float* samples) noexcept
{
    // The forward pass undone: E[k] = (X[k] + X*[256-k]) / 2, O[k] = (X[k] - X*[256-k]) / 2 · W^-k,
    // Z[k] = E[k] + i·O[k]; JUCE's inverse scales by 1/256, which is the real transform's 1/512
    // once the halves are folded.
    const float* re = spectrum;
    const float* im = spectrum + spectrumHalf;
    auto* p = reinterpret_cast<float*> (packed.data());
    const Float4 half4 { 0.5f, 0.5f, 0.5f, 0.5f };
    for (int k = 0; k < halfSize; k += lanes)
    {
        const auto xr = load4 (re + k), xi = load4 (im + k);
        const auto cr = reversed (load4 (re + halfSize - k - 3)), ci = -reversed (load4 (im + halfSize - k - 3));
        const auto er = half4 * (xr + cr), ei = half4 * (xi + ci);
        const auto dr = half4 * (xr - cr), di = half4 * (xi - ci);
        const auto wr = load4 (twiddleRe.data() + k), wi = load4 (twiddleIm.data() + k);
        const auto or_ = dr * wr + di * wi, oi = di * wr - dr * wi;
        const auto zr = er - oi, zi = ei + or_;
        store4 (p + 2 * k, __builtin_shufflevector (zr, zi, 0, 4, 1, 5));
        store4 (p + 2 * k + 4, __builtin_shufflevector (zr, zi, 2, 6, 3, 7));
    }
    half.perform (packed.data(), transformed.data(), true);
    const auto* z = reinterpret_cast<const float*> (transformed.data()); // x[2n] + i·x[2n+1] = z[n]
    std::copy (z, z + transformSize, samples);
}
} // namespace vessarin::dsp::convolverKernels
