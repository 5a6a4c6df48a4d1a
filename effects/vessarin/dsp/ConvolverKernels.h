#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

/** The inner loops of the partitioned convolver, kept apart so each can be checked against a
    plain implementation of the same maths. All run on the convolver's thread and never allocate.

    A spectrum is split: 260 real parts then 260 imaginary parts of bins 0 .. 256 of a 512-point
    real transform (bins 257 .. 259 zero, so every loop runs in whole four-wide vectors). */
namespace vessarin::dsp::convolverKernels
{
constexpr int headLength = 256;
constexpr int transformSize = 512;
constexpr int binCount = transformSize / 2 + 1;
constexpr int spectrumHalf = 260;
constexpr int spectrumSize = 2 * spectrumHalf;

/** Four floats in one vector register (SSE on x86, NEON on ARM) through the compiler's vector
    extension: left to itself the compiler spills the many running sums below. */
using Float4 = float __attribute__ ((vector_size (16)));

inline __attribute__ ((always_inline)) Float4 load4 (const float* p) noexcept
{
    Float4 v;
    std::memcpy (&v, p, sizeof v); // unaligned: the history windows start at any sample
    return v;
}

inline __attribute__ ((always_inline)) void store4 (float* p, Float4 v) noexcept { std::memcpy (p, &v, sizeof v); }

/** Eight floats: two Float4 side by side, one 256-bit register where the build has AVX. Lane
    for lane the same operations as a pair of Float4, so the results are the same bits. */
using Float8 = float __attribute__ ((vector_size (32)));

// Passed by reference: a 256-bit vector by value has a different calling convention with AVX.
inline __attribute__ ((always_inline)) void load8 (Float8& v, const float* p) noexcept { std::memcpy (&v, p, sizeof v); }

/** ((s0 + s1) + (s2 + s3)) + ((s4 + s5) + (s6 + s7)) of the eight lanes. */
inline __attribute__ ((always_inline)) float sumLanes (const Float8& v) noexcept
{
    return ((v[0] + v[1]) + (v[2] + v[3])) + ((v[4] + v[5]) + (v[6] + v[7]));
}

/** Σ kernel[m]·history[m] over the head taps m in [begin, end) (multiples of 8; the taps outside
    are zero, so the full 256 give the same sum) as eight interleaved partial sums (lane j takes
    the taps m ≡ j mod 8), so the adds form eight independent chains. */
inline __attribute__ ((always_inline)) float headDot (const float* kernel, const float* history, int begin = 0, int end = headLength) noexcept
{
    Float8 sum {};
    for (int m = begin; m < end; m += 8)
    {
        Float8 k, h;
        load8 (k, kernel + m);
        load8 (h, history + m);
        sum += k * h;
    }
    return sumLanes (sum);
}

/** The four stereo head dots over the taps [begin, end) in one pass: each history vector is
    loaded once for two kernels, and the 16 running sums (eight lanes each, lane j taking the
    taps m ≡ j mod 8) give the adds enough independent chains to run at throughput rather than
    latency. Each dot sums exactly as `headDot` does.
    yL = LL·hL + RL·hR, yR = LR·hL + RR·hR. */
inline __attribute__ ((always_inline)) void headDotsStereo (const float* ll, const float* lr, const float* rl, const float* rr,
                            const float* hL, const float* hR, float& yL, float& yR,
                            int begin = 0, int end = headLength) noexcept
{
    Float8 llS {}, lrS {}, rlS {}, rrS {};
    for (int m = begin; m < end; m += 8)
    {
        Float8 l, r, kll, klr, krl, krr;
        load8 (l, hL + m);
        load8 (r, hR + m);
        load8 (kll, ll + m);
        load8 (klr, lr + m);
        load8 (krl, rl + m);
        load8 (krr, rr + m);
        llS += kll * l;
        lrS += klr * l;
        rlS += krl * r;
        rrS += krr * r;
    }
    yL = sumLanes (llS) + sumLanes (rlS);
    yR = sumLanes (lrS) + sumLanes (rrS);
}

/** acc = Σ over l < count of x[(newest + l) mod ringSize] · h[l] (complex products per bin, l in
    order), for a ring of `ringSize` spectra and `count` <= ringSize partition spectra stored back
    to back. One pass per partition over the (cache-resident) accumulator, four bins at a time,
    so every spectrum is read in order. */
void accumulateMono (const float* ring, const float* partitions, int count, int ringSize, int newest, float* acc) noexcept;

/** The stereo form: accL = Σ xL·LL + xR·RL, accR = Σ xL·LR + xR·RR, each pair added in that
    order; the four products of a partition share one pass, so each input spectrum is read once. */
void accumulateStereo (const float* ringL, const float* ringR, const float* ll, const float* lr,
                       const float* rl, const float* rr, int count, int ringSize, int newest,
                       float* accL, float* accR) noexcept;

/** accumulateMono and accumulateStereo with fused multiply-adds (AVX2 with FMA; the plain ones
    elsewhere): the same sums, each product-add rounded once, so the last bits differ. The caller
    asks qmfx::dsp::cpuHasAvx2Fma() while preparing. */
void accumulateMonoFused (const float* ring, const float* partitions, int count, int ringSize, int newest, float* acc) noexcept;
void accumulateStereoFused (const float* ringL, const float* ringR, const float* ll, const float* lr,
                            const float* rl, const float* rr, int count, int ringSize, int newest,
                            float* accL, float* accR) noexcept;

/** A 256-point complex transform on split real and imaginary parts: iterative radix 2 with the
    stages of eight and more points four butterflies at a time. Forward is e^(-2πikn/256), inverse
    e^(+2πikn/256), both unscaled. */
class ComplexTransform
{
public:
    static constexpr int size = transformSize / 2;

    /** Makes the bit-reversal table and the stage twiddles. */
    ComplexTransform();

    /** In place on data given in bit-reversed order; the result is in natural order. */
    void performOnReversed (float* re, float* im, bool inverse) const noexcept;

    int reversedIndex (int n) const noexcept { return bitReverse[(size_t) n]; }

private:
    std::array<int, size> bitReverse {};
    std::vector<float> stageRe, stageIm; // e^(-2πik/L), k < L/2, for L = 8 .. 256 back to back
};

/** The 512-point real transform as one 256-point complex transform of the even and odd samples
    (packed as real and imaginary parts) and a twiddle pass that separates them: half the work of
    a 512-point complex one. Forward then inverse returns the input. */
class RealTransform
{
public:
    /** Allocates the transform, the twiddles and the work buffers. */
    RealTransform();

    /** 512 samples to a split spectrum of 520 floats. */
    void forward (const float* samples, float* spectrum) noexcept;

    /** A split spectrum back to 512 samples, scaled by 1/512 (the inverse of `forward`). */
    void inverse (const float* spectrum, float* samples) noexcept;

private:
    ComplexTransform half;
    std::vector<float> twiddleRe, twiddleIm;         // e^(-2πik/512), k = 0 .. 255
    std::vector<float> workRe, workIm;               // 256, and a copy of bin 0 as bin 256
    std::vector<float> naturalRe, naturalIm;         // 256: the inverse's input before reordering
};
} // namespace vessarin::dsp::convolverKernels
