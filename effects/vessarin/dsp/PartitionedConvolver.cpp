/*
 * Filters a signal with long responses by joining a per-sample head sum with block-wise spectrum
 * products. Loading comes first: it prepares kernels, spectra and buffers and finds which parts of
 * the responses can be skipped. Processing picks the plain or the fused build of one shared loop,
 * which adds the head sum to the overlap computed when the previous input block filled up.
 * Histories, spectrum ring and block position carry over between calls, so a signal may be cut
 * into calls of any length.
 */
#include "effects/vessarin/dsp/PartitionedConvolver.h"

#include "framework/dsp/CpuFeatures.h"

#include <algorithm>
#include <cmath>

namespace vessarin::dsp
{
namespace
{
// The first 512 floats of a work buffer receive the inverse transform; the spectrum accumulator
// starts right behind them, so the two never overlap.
constexpr int accumulatorOffset = PartitionedConvolver::fftSize;
constexpr int workSize = PartitionedConvolver::fftSize + PartitionedConvolver::spectrumSize; // 1032

// Trailing partitions whose taps sum in magnitude to no more than this share of the responses'
// RMS norm are left out of the products: whatever the input, they change the output by at most
// 140 dB under the responses' own level. The reflection filters ring on in taps far under that.
constexpr double negligibleTailShare = 1.0e-7;

void scaleAll (std::vector<float>& v, float s) noexcept
{
    for (auto& x : v)
        x *= s;
}
} // namespace

PartitionedConvolver::PartitionedConvolver() = default;
PartitionedConvolver::~PartitionedConvolver() = default;

void PartitionedConvolver::load (const std::vector<float>& ll, const std::vector<float>& lr,
                                 const std::vector<float>& rl, const std::vector<float>& rr, bool isStereo, bool fusedAllowed)
{
    stereo = isStereo;
    fusedKernel = fusedAllowed && qmfx::dsp::cpuHasAvx2Fma();
    // Rounds up: 600 taps give (600 + 255) / 256 = 3 blocks, the head and two partitions.
    blockCount = (int) ((ll.size() + partitionSize - 1) / partitionSize);
    // Buffers of an earlier load stay as they are; process tests blockCount before it touches
    // them.
    if (blockCount == 0)
        return;

    if (fft == nullptr)
        fft = std::make_unique<convolverKernels::RealTransform>();

    std::vector<float> segment ((size_t) fftSize, 0.0f);
    const auto spectra = (size_t) (blockCount - 1);
    // Same order as the Path enum, because the loops below index responses, head kernels and
    // partitions with one k.
    const std::array<const std::vector<float>*, 4> responses { &ll, &lr, &rl, &rr };

    // The head runs only over the eight-tap groups that hold a non-zero tap of some response:
    // early responses start with silence up to the first reflection, residual heads are often
    // silent throughout.
    headBegin = headEnd = 0;
    {
        int first = partitionSize, last = -1;
        for (size_t k = 0; k < (stereo ? 4u : 1u); ++k)
        {
            const auto& response = *responses[k];
            for (int i = 0; i < partitionSize && i < (int) response.size(); ++i)
                if (response[(size_t) i] != 0.0f)
                {
                    const int m = partitionSize - 1 - i; // kernels are stored time-reversed
                    first = std::min (first, m);
                    last = std::max (last, m);
                }
        }
        if (last >= 0)
        {
            // Widened to whole groups of eight: first 13 and last 21 give 8 and 24. The end adds
            // 8, not 7, because last is inclusive: last 16 must reach 24, or tap 16 would be lost.
            headBegin = first & ~7;
            headEnd = (last + 8) & ~7;
        }
    }

    // Equal cross responses (a symmetric room) share one set of spectra: a smaller working set
    // for the products, which are bound by memory traffic.
    sharedCross = stereo && lr == rl;

    // Partitions after the last one with a non-zero tap add nothing; the products stop there.
    activePartitions = 0;
    for (size_t k = 0; k < (stereo ? 4u : 1u); ++k)
    {
        const auto& response = *responses[k];
        const auto end = std::min (response.size(), (size_t) blockCount * partitionSize);
        for (size_t i = end; i > (size_t) partitionSize; --i)
            if (response[i - 1] != 0.0f)
            {
                // i - 1 is the last non-zero tap. Its block number is also the count of partitions
                // needed, as block 0 is the head: tap 700 gives 700 / 256 = 2.
                activePartitions = std::max (activePartitions, (int) ((i - 1) / partitionSize));
                break;
            }
    }

    {
        double energy = 0.0;
        std::vector<double> magnitude ((size_t) activePartitions + 1, 0.0);
        for (size_t k = 0; k < (stereo ? 4u : 1u); ++k)
        {
            const auto& response = *responses[k];
            const auto end = std::min (response.size(), (size_t) blockCount * partitionSize);
            for (size_t i = 0; i < end; ++i)
            {
                const auto x = (double) response[i];
                energy += x * x;
                if (i / partitionSize <= (size_t) activePartitions)
                    magnitude[i / partitionSize] += std::abs (x);
            }
        }
        const auto allowed = negligibleTailShare * std::sqrt (energy);
        double dropped = 0.0;
        // The budget covers the sum of all that is dropped, over all responses, not each partition
        // alone. With a norm of 1 it is 1e-7: trailing sums of 4e-8 and 5e-8 go, and a next one of
        // 3e-8 stays, as the total would be 1.2e-7. Index 0 is the head and is never dropped.
        while (activePartitions > 0 && dropped + magnitude[(size_t) activePartitions] <= allowed)
            dropped += magnitude[(size_t) activePartitions--];
    }

    // All four paths are cleared even for mono, so no kernel or spectrum of an earlier stereo load
    // remains.
    for (size_t k = 0; k < 4; ++k)
    {
        headKernels[k].clear();
        partitions[k].clear();
        if (k > 0 && ! stereo)
            continue;

        const auto& response = *responses[k];
        const auto tap = [&response] (size_t i) { return i < response.size() ? response[i] : 0.0f; };

        headKernels[k].assign (partitionSize, 0.0f);
        for (size_t i = 0; i < (size_t) partitionSize; ++i)
            headKernels[k][(size_t) partitionSize - 1 - i] = tap (i);

        // Only the spectra are shared. The head kernel of RL is filled above, since the stereo
        // head sum reads all four.
        if (k == RL && sharedCross)
            continue;
        partitions[k].assign (spectra * spectrumSize, 0.0f);
        for (size_t l = 0; l < spectra; ++l)
        {
            for (size_t i = 0; i < (size_t) partitionSize; ++i)
                segment[i] = tap ((l + 1) * partitionSize + i); // the second half stays zero
            fft->forward (segment.data(), partitions[k].data() + l * spectrumSize);
        }
    }

    historyL.assign (2 * partitionSize, 0.0f);
    historyR.assign (stereo ? 2 * partitionSize : 0, 0.0f);
    // Sized by the full partition count, not the active one, because ringPosition wraps at
    // blockCount - 1.
    spectrumRingL.assign (spectra * spectrumSize, 0.0f);
    spectrumRingR.assign (stereo ? spectra * spectrumSize : 0, 0.0f);
    inputBlockL.assign (fftSize, 0.0f);
    inputBlockR.assign (stereo ? fftSize : 0, 0.0f);
    workL.assign (workSize, 0.0f);
    workR.assign (stereo ? workSize : 0, 0.0f);
    overlapL.assign (partitionSize, 0.0f);
    overlapR.assign (stereo ? partitionSize : 0, 0.0f);
    reset();
}

// The positions return to zero together with the contents, so the next sample starts a fresh
// block. Kernels and partition spectra stay loaded.
void PartitionedConvolver::reset() noexcept
{
    for (auto* v : { &historyL, &historyR, &spectrumRingL, &spectrumRingR, &inputBlockL, &inputBlockR, &overlapL, &overlapR })
        std::fill (v->begin(), v->end(), 0.0f);
    historyIndex = 0;
    ringPosition = 0;
    blockPosition = 0;
}

// Convolution is linear, so scaling stored inputs, their spectra and the pending overlap by one
// factor scales all that past input still adds to the output. Leaving one buffer out would mix two
// levels.
void PartitionedConvolver::scaleState (double s) noexcept
{
    for (auto* v : { &historyL, &historyR, &spectrumRingL, &spectrumRingR, &inputBlockL, &inputBlockR, &overlapL, &overlapR })
        scaleAll (*v, (float) s);
}

void PartitionedConvolver::process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    if (n <= 0)
        return;

    if (blockCount == 0)
    {
        std::fill (outL, outL + n, 0.0f);
        if (stereo && outR != nullptr)
            std::fill (outR, outR + n, 0.0f);
        return;
    }

#if QM_HAS_AVX2_KERNELS
    if (fusedKernel)
    {
        processFused (inL, inR, outL, outR, n);
        return;
    }
#endif
    processPlain (inL, inR, outL, outR, n);
}

// With AVX2 the head's eight-lane sums take one register each; no build rounds differently.
QMFX_AVX2_CLONES
void PartitionedConvolver::processPlain (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    run (inL, inR, outL, outR, n);
}

#if QM_HAS_AVX2_KERNELS
// The same with fused multiply-adds in the head: the last bits differ from the plain build.
QM_AVX2_FMA_KERNEL
void PartitionedConvolver::processFused (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    run (inL, inR, outL, outR, n);
}
#endif

// Forced inline so that this one body is compiled separately into processPlain and processFused,
// under each one's own build attributes.
inline __attribute__ ((always_inline)) void PartitionedConvolver::run (const float* inL, const float* inR, float* outL,
                                                                       float* outR, int n) noexcept
{
    const bool twoChannels = stereo && inR != nullptr && outR != nullptr;
    // A stereo convolver handed no right channel reads silence on the right and writes nothing there.
    const bool rightInput = stereo && inR != nullptr;

    for (int i = 0; i < n; ++i)
    {
        // Both inputs are read before either output is written, which is what lets the output
        // buffers be the input buffers.
        const float xL = inL[i];
        const float xR = rightInput ? inR[i] : 0.0f;

        // Written twice, 256 apart, so the last 256 inputs can be read in one run without
        // wrapping. At historyIndex 3 the window is slots 4 to 259, and slot 259 is the copy of
        // the sample just stored in slot 3.
        historyL[(size_t) historyIndex] = historyL[(size_t) historyIndex + partitionSize] = xL;
        const float* hL = historyL.data() + historyIndex + 1; // oldest first
        float yL;

        if (stereo)
        {
            historyR[(size_t) historyIndex] = historyR[(size_t) historyIndex + partitionSize] = xR;
            const float* hR = historyR.data() + historyIndex + 1;
            float yR;
            convolverKernels::headDotsStereo (headKernels[LL].data(), headKernels[LR].data(), headKernels[RL].data(),
                                              headKernels[RR].data(), hL, hR, yL, yR, headBegin, headEnd);
            if (twoChannels)
                outR[i] = yR + overlapR[(size_t) blockPosition];
            inputBlockR[(size_t) (partitionSize + blockPosition)] = xR;
        }
        else
        {
            yL = convolverKernels::headDot (headKernels[LL].data(), hL, headBegin, headEnd);
        }

        outL[i] = yL + overlapL[(size_t) blockPosition];
        inputBlockL[(size_t) (partitionSize + blockPosition)] = xL;
        historyIndex = (historyIndex + 1) & (partitionSize - 1);

        // The partitions start at tap 256, so a block's input first reaches them in the next
        // block. Running them after the block's last sample is therefore in time and adds no
        // delay. With calls of 100 samples this happens within the third call.
        if (++blockPosition == partitionSize)
        {
            blockPosition = 0;
            // A response that fits in the head has no partitions, and runPartitions would take a
            // remainder by zero. Only the input window moves on.
            if (blockCount >= 2)
                runPartitions();
            else
            {
                std::copy (inputBlockL.begin() + partitionSize, inputBlockL.end(), inputBlockL.begin());
                if (stereo)
                    std::copy (inputBlockR.begin() + partitionSize, inputBlockR.end(), inputBlockR.begin());
            }
        }
    }
}

void PartitionedConvolver::inverseToOverlap (std::vector<float>& work, std::vector<float>& overlap) noexcept
{
    // In a 512-point circular product with 256-tap segments, the first half of the result is mixed
    // with wrapped samples. Only samples 256 to 511 are the linear convolution, so just those are
    // kept.
    fft->inverse (work.data() + accumulatorOffset, work.data());
    std::copy (work.begin() + partitionSize, work.begin() + fftSize, overlap.begin());
}

void PartitionedConvolver::runPartitions() noexcept
{
    const int spectra = blockCount - 1;
    // The ring steps backwards, so the newest spectrum is at ringPosition and older ones follow at
    // rising slots. With 3 spectra it goes 0, 2, 1, 0; adding the count first keeps the remainder
    // from going negative.
    ringPosition = (ringPosition + spectra - 1) % spectra;
    const auto newest = (size_t) ringPosition * spectrumSize;

    fft->forward (inputBlockL.data(), spectrumRingL.data() + newest);
    float* accL = workL.data() + accumulatorOffset;
    if (stereo)
    {
        fft->forward (inputBlockR.data(), spectrumRingR.data() + newest);
        (fusedKernel ? convolverKernels::accumulateStereoFused : convolverKernels::accumulateStereo) (
            spectrumRingL.data(), spectrumRingR.data(), partitions[LL].data(), partitions[LR].data(),
            partitions[sharedCross ? LR : RL].data(), partitions[RR].data(), activePartitions, spectra, ringPosition, accL,
            workR.data() + accumulatorOffset);
    }
    else
    {
        (fusedKernel ? convolverKernels::accumulateMonoFused : convolverKernels::accumulateMono) (
            spectrumRingL.data(), partitions[LL].data(), activePartitions, spectra, ringPosition, accL);
    }

    inverseToOverlap (workL, overlapL);
    if (stereo)
        inverseToOverlap (workR, overlapR);

    // The current block becomes the older half of the next window. The newer half needs no
    // clearing, as run overwrites all of it before the next transform.
    std::copy (inputBlockL.begin() + partitionSize, inputBlockL.end(), inputBlockL.begin());
    if (stereo)
        std::copy (inputBlockR.begin() + partitionSize, inputBlockR.end(), inputBlockR.begin());
}
} // namespace vessarin::dsp
