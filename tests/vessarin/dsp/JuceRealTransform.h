/*
 * Computes a 512-point real transform and its inverse through a complex FFT of half the length.
 * Forward packs sample pairs into complex values, transforms them and separates the even and odd
 * halves with the twiddles; inverse takes the same steps backwards. Both directions overwrite the
 * same scratch vectors, so one object must not be used by two threads at once.
 */
#pragma once

// The convolver's 512-point real transform as it was built on JUCE's 256-point complex FFT: kept
// as the reference the convolver's own transform must sound the same as.
#include "effects/vessarin/dsp/ConvolverKernels.h"

#include <cmath>

namespace vessarintest
{
class JuceRealTransform
{
public:
    // The FFT takes its order, and 2 to the 8th is 256. The extra entry in transformed holds a
    // copy of bin 0.
    JuceRealTransform() : half (8), twiddleRe (256), twiddleIm (256), packed (256), transformed (257)
    {
        for (size_t k = 0; k < 256; ++k)
        {
            const double phase = -2.0 * juce::MathConstants<double>::pi * (double) k / 512.0;
            twiddleRe[k] = (float) std::cos (phase);
            twiddleIm[k] = (float) std::sin (phase);
        }
    }

    void forward (const float* samples, float* spectrum)
    {
        namespace k = vessarin::dsp::convolverKernels;
        // Even samples become real parts and odd ones imaginary parts: samples 6 and 7 form
        // packed[3].
        std::copy (samples, samples + 512, reinterpret_cast<float*> (packed.data()));
        half.perform (packed.data(), transformed.data(), false);
        // The spectrum repeats after 256 bins, and the loop reads index 256 when b is 0.
        transformed[256] = transformed[0];
        float* re = spectrum;
        float* im = spectrum + k::spectrumHalf;
        for (size_t b = 0; b < 256; ++b)
        {
            const auto z = transformed[b], c = std::conj (transformed[256 - b]);
            const auto e = 0.5f * (z + c);
            // z and its mirrored conjugate c separate the two interleaved signals: e is the even
            // samples' spectrum, o the odd samples'.
            const auto o = (z - c) / std::complex<float> (0.0f, 2.0f);
            const auto x = e + std::complex<float> (twiddleRe[b], twiddleIm[b]) * o;
            re[b] = x.real();
            im[b] = x.imag();
        }
        im[0] = 0.0f;
        // Bin 0 holds the even sum as its real part and the odd sum as its imaginary part. With 5
        // + 2i, DC is 7 and this bin, where odd samples count negatively, is 3.
        re[256] = transformed[0].real() - transformed[0].imag();
        // Clears the padding after bin 256 but keeps re[256], which was just set.
        for (int b = 256; b < k::spectrumHalf; ++b)
        {
            im[b] = 0.0f;
            if (b > 256)
                re[b] = 0.0f;
        }
    }

    void inverse (const float* spectrum, float* samples)
    {
        namespace k = vessarin::dsp::convolverKernels;
        const float* re = spectrum;
        const float* im = spectrum + k::spectrumHalf;
        for (size_t b = 0; b < 256; ++b)
        {
            const std::complex<float> x (re[b], im[b]), c (re[256 - b], -im[256 - b]);
            const auto e = 0.5f * (x + c);
            // The conjugate twiddle undoes the rotation applied in forward.
            const auto o = 0.5f * (x - c) * std::complex<float> (twiddleRe[b], -twiddleIm[b]);
            packed[b] = e + std::complex<float> (0.0f, 1.0f) * o;
        }
        half.perform (packed.data(), transformed.data(), true);
        const auto* z = reinterpret_cast<const float*> (transformed.data());
        std::copy (z, z + 512, samples);
    }

private:
    juce::dsp::FFT half;
    std::vector<float> twiddleRe, twiddleIm;
    std::vector<std::complex<float>> packed, transformed;
};
} // namespace vessarintest
