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

RealTransform::RealTransform()
    : half (8), twiddle ((size_t) binCount), packed ((size_t) halfSize), transformed ((size_t) halfSize)
{
    static_assert (1 << 8 == halfSize, "the complex transform has half the real length");
    for (size_t k = 0; k < twiddle.size(); ++k)
    {
        const double phase = -2.0 * juce::MathConstants<double>::pi * (double) k / (double) transformSize;
        twiddle[k] = { (float) std::cos (phase), (float) std::sin (phase) };
    }
}

void RealTransform::forward (const float* samples, float* spectrum) noexcept
{
    for (int n = 0; n < halfSize; ++n)
        packed[(size_t) n] = { samples[2 * n], samples[2 * n + 1] };
    half.perform (packed.data(), transformed.data(), false);

    // With Z the transform of z[n] = x[2n] + i·x[2n+1]: E[k] = (Z[k] + Z*[256-k]) / 2 is the even
    // samples' transform, O[k] = (Z[k] - Z*[256-k]) / 2i the odd ones', and X[k] = E[k] + W^k·O[k].
    // Complex products are written out: std::complex's operator* checks for NaN on every call.
    float* re = spectrum;
    float* im = spectrum + spectrumHalf;
    const auto z0 = transformed[0];
    re[0] = z0.real() + z0.imag();
    im[0] = 0.0f;
    re[halfSize] = z0.real() - z0.imag();
    im[halfSize] = 0.0f;
    for (int k = 1; k < halfSize; ++k)
    {
        const auto zk = transformed[(size_t) k];
        const auto zc = transformed[(size_t) (halfSize - k)];
        const float er = 0.5f * (zk.real() + zc.real()), ei = 0.5f * (zk.imag() - zc.imag());
        const float or_ = 0.5f * (zk.imag() + zc.imag()), oi = -0.5f * (zk.real() - zc.real());
        const auto w = twiddle[(size_t) k];
        re[k] = er + (w.real() * or_ - w.imag() * oi);
        im[k] = ei + (w.real() * oi + w.imag() * or_);
    }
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
    for (int k = 0; k < halfSize; ++k)
    {
        const float xr = re[k], xi = im[k];
        const float cr = re[halfSize - k], ci = -im[halfSize - k];
        const float er = 0.5f * (xr + cr), ei = 0.5f * (xi + ci);
        const float dr = 0.5f * (xr - cr), di = 0.5f * (xi - ci);
        const auto w = twiddle[(size_t) k];
        const float or_ = dr * w.real() + di * w.imag(), oi = di * w.real() - dr * w.imag();
        packed[(size_t) k] = { er - oi, ei + or_ };
    }
    half.perform (packed.data(), transformed.data(), true);
    for (int n = 0; n < halfSize; ++n)
    {
        samples[2 * n] = transformed[(size_t) n].real();
        samples[2 * n + 1] = transformed[(size_t) n].imag();
    }
}
} // namespace vessarin::dsp::convolverKernels
