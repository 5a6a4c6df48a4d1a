#pragma once

#include "effects/vessarin/dsp/ConvolverKernels.h"

#include <array>
#include <memory>
#include <vector>

namespace vessarin::dsp
{
/** Zero-latency convolution of one or two channels with fixed responses.

    Stereo: left out = LL * left in + RL * right in, right out = LR * left in + RR * right in.
    Mono: left out = LL * left in; the right channel is never touched.

    The first 256 taps run as a direct dot product per sample; the rest is cut into 256-sample
    partitions applied in the frequency domain once per 256 input samples (uniformly partitioned
    overlap-save with a 512-point FFT). The frequency-domain result lands exactly in the next 256
    output samples, so head and partitions together are the exact linear convolution, with no
    added delay. Single precision throughout.

    Cost: the partition spectra are transformed once at load; per block each channel costs one
    forward and one inverse real transform (each a 256-point complex one, see convolverKernels)
    and the spectrum products, which stop after the last partition that adds more than 140 dB
    under the responses' level (the reflection filters ring on far under it); equal cross
    responses share their spectra. The head skips the eight-tap groups that are zero in every
    response. The products are bound by memory traffic, the head by
    multiply-adds.

    `load` allocates (build thread); `process`, `reset` and `scaleState` never allocate and run on
    whichever thread owns the convolver (the audio thread once the engine is published). */
class PartitionedConvolver
{
public:
    static constexpr int partitionSize = convolverKernels::headLength;
    static constexpr int fftSize = convolverKernels::transformSize;
    static constexpr int binCount = convolverKernels::binCount;         // 257 non-negative frequencies
    static constexpr int spectrumHalf = convolverKernels::spectrumHalf; // bins padded to a multiple of four
    static constexpr int spectrumSize = convolverKernels::spectrumSize; // real parts, then imaginary parts

    PartitionedConvolver();
    ~PartitionedConvolver();

    /** Loads the responses (only `ll` when mono). All share the partition count of `ll`: shorter
        ones are padded with zeros, longer ones cut. An empty `ll` loads nothing. Where the
        processor has them and `fusedAllowed`, the head and the products use fused multiply-adds
        (the last bits differ from the plain build). */
    void load (const std::vector<float>& ll, const std::vector<float>& lr,
               const std::vector<float>& rl, const std::vector<float>& rr, bool stereo, bool fusedAllowed = true);

    /** n samples; inR/outR are used only when stereo; out may equal in. With nothing loaded the
        outputs are silence. */
    void process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    /** Clears every signal memory (histories, spectra, input blocks, overlap). */
    void reset() noexcept;

    /** Multiplies every signal memory by s (the gate's renormalisation). */
    void scaleState (double s) noexcept;

    bool isStereo() const noexcept { return stereo; }
    int getBlockCount() const noexcept { return blockCount; }

    /** Partitions after the head that the products run over. */
    int getActivePartitions() const noexcept { return activePartitions; }

private:
    enum Path { LL = 0, LR = 1, RL = 2, RR = 3 };

    void processPlain (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void processFused (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void run (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;
    void runPartitions() noexcept;
    void inverseToOverlap (std::vector<float>& work, std::vector<float>& overlap) noexcept;

    bool stereo = true;
    bool fusedKernel = false;
    int blockCount = 0;
    int activePartitions = 0;                          // partitions up to the last non-zero one (<= P - 1)
    bool sharedCross = false;                          // RL equals LR: its spectra are LR's
    std::unique_ptr<convolverKernels::RealTransform> fft;
    std::array<std::vector<float>, 4> headKernels;     // 256 each, time-reversed
    std::vector<float> historyL, historyR;             // 512: doubled rings of the last 256 inputs
    int historyIndex = 0;
    int headBegin = 0, headEnd = 0;                    // kernel taps [begin, end) that can be non-zero
    std::array<std::vector<float>, 4> partitions;      // (P - 1) spectra each, back to back
    std::vector<float> spectrumRingL, spectrumRingR;   // (P - 1) input-window spectra
    int ringPosition = 0;
    std::vector<float> inputBlockL, inputBlockR;       // 512: previous and current block
    std::vector<float> workL, workR;                   // 512 samples + 520 accumulator
    std::vector<float> overlapL, overlapR;             // 256
    int blockPosition = 0;
};
} // namespace vessarin::dsp
