#include "effects/vessarin/dsp/PartitionedConvolver.h"

#include <algorithm>

namespace vessarin::dsp
{
namespace
{
constexpr int fftOrder = 9;
constexpr int transformFloats = 2 * PartitionedConvolver::fftSize; // JUCE's real transforms need 2N
constexpr int accumulatorOffset = transformFloats;
constexpr int workSize = transformFloats + PartitionedConvolver::spectrumSize; // 1544

/** Eight independent sums so the compiler can keep them in vector registers without reordering
    a single floating-point sum. */
inline float dot256 (const float* __restrict a, const float* __restrict b) noexcept
{
    float s[8] = {};
    for (int m = 0; m < PartitionedConvolver::partitionSize; m += 8)
        for (int j = 0; j < 8; ++j)
            s[j] += a[m + j] * b[m + j];
    return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
}

/** acc += x * h per bin, on split spectra. */
inline void multiplyAccumulate (const float* __restrict x, const float* __restrict h, float* __restrict acc) noexcept
{
    constexpr int half = PartitionedConvolver::spectrumHalf;
    const float* xr = x;
    const float* xi = x + half;
    const float* hr = h;
    const float* hi = h + half;
    float* ar = acc;
    float* ai = acc + half;
    for (int k = 0; k < half; ++k)
    {
        ar[k] += xr[k] * hr[k] - xi[k] * hi[k];
        ai[k] += xr[k] * hi[k] + xi[k] * hr[k];
    }
}

/** JUCE's interleaved bins 0 .. 256 into a split spectrum (bins 257 .. 259 zero). */
inline void splitSpectrum (const float* interleaved, float* spectrum) noexcept
{
    for (int k = 0; k < PartitionedConvolver::binCount; ++k)
    {
        spectrum[k] = interleaved[2 * k];
        spectrum[PartitionedConvolver::spectrumHalf + k] = interleaved[2 * k + 1];
    }
    for (int k = PartitionedConvolver::binCount; k < PartitionedConvolver::spectrumHalf; ++k)
    {
        spectrum[k] = 0.0f;
        spectrum[PartitionedConvolver::spectrumHalf + k] = 0.0f;
    }
}

void scaleAll (std::vector<float>& v, float s) noexcept
{
    for (auto& x : v)
        x *= s;
}
} // namespace

PartitionedConvolver::PartitionedConvolver() = default;
PartitionedConvolver::~PartitionedConvolver() = default;

void PartitionedConvolver::load (const std::vector<float>& ll, const std::vector<float>& lr,
                                 const std::vector<float>& rl, const std::vector<float>& rr, bool isStereo)
{
    stereo = isStereo;
    blockCount = (int) ((ll.size() + partitionSize - 1) / partitionSize);
    if (blockCount == 0)
        return;

    if (fft == nullptr)
        fft = std::make_unique<juce::dsp::FFT> (fftOrder);

    fftBuffer.assign (transformFloats, 0.0f);
    const auto spectra = (size_t) (blockCount - 1);
    const std::array<const std::vector<float>*, 4> responses { &ll, &lr, &rl, &rr };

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

        partitions[k].assign (spectra * spectrumSize, 0.0f);
        for (size_t l = 0; l < spectra; ++l)
        {
            std::fill (fftBuffer.begin(), fftBuffer.end(), 0.0f);
            for (size_t i = 0; i < (size_t) partitionSize; ++i)
                fftBuffer[i] = tap ((l + 1) * partitionSize + i);
            fft->performRealOnlyForwardTransform (fftBuffer.data(), true);
            splitSpectrum (fftBuffer.data(), partitions[k].data() + l * spectrumSize);
        }
    }

    historyL.assign (2 * partitionSize, 0.0f);
    historyR.assign (stereo ? 2 * partitionSize : 0, 0.0f);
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

void PartitionedConvolver::reset() noexcept
{
    for (auto* v : { &historyL, &historyR, &spectrumRingL, &spectrumRingR, &inputBlockL, &inputBlockR, &overlapL, &overlapR })
        std::fill (v->begin(), v->end(), 0.0f);
    historyIndex = 0;
    ringPosition = 0;
    blockPosition = 0;
}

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

    const bool twoChannels = stereo && inR != nullptr && outR != nullptr;
    // A stereo convolver handed no right channel reads silence on the right and writes nothing there.
    const bool rightInput = stereo && inR != nullptr;

    for (int i = 0; i < n; ++i)
    {
        const float xL = inL[i];
        const float xR = rightInput ? inR[i] : 0.0f;

        historyL[(size_t) historyIndex] = historyL[(size_t) historyIndex + partitionSize] = xL;
        const float* hL = historyL.data() + historyIndex + 1; // oldest first
        float yL = dot256 (headKernels[LL].data(), hL);

        if (stereo)
        {
            historyR[(size_t) historyIndex] = historyR[(size_t) historyIndex + partitionSize] = xR;
            const float* hR = historyR.data() + historyIndex + 1;
            yL += dot256 (headKernels[RL].data(), hR);
            if (twoChannels)
            {
                const float yR = dot256 (headKernels[LR].data(), hL) + dot256 (headKernels[RR].data(), hR);
                outR[i] = yR + overlapR[(size_t) blockPosition];
            }
            inputBlockR[(size_t) (partitionSize + blockPosition)] = xR;
        }

        outL[i] = yL + overlapL[(size_t) blockPosition];
        inputBlockL[(size_t) (partitionSize + blockPosition)] = xL;
        historyIndex = (historyIndex + 1) & (partitionSize - 1);

        if (++blockPosition == partitionSize)
        {
            blockPosition = 0;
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

void PartitionedConvolver::transformInput (const std::vector<float>& block, std::vector<float>& ring) noexcept
{
    std::copy (block.begin(), block.end(), fftBuffer.begin());
    std::fill (fftBuffer.begin() + fftSize, fftBuffer.end(), 0.0f);
    fft->performRealOnlyForwardTransform (fftBuffer.data(), true);
    splitSpectrum (fftBuffer.data(), ring.data() + (size_t) ringPosition * spectrumSize);
}

void PartitionedConvolver::inverseToOverlap (std::vector<float>& work, std::vector<float>& overlap) noexcept
{
    const float* acc = work.data() + accumulatorOffset;
    for (int k = 0; k < binCount; ++k)
    {
        work[(size_t) (2 * k)] = acc[k];
        work[(size_t) (2 * k + 1)] = acc[spectrumHalf + k];
    }
    // JUCE fills the negative frequencies itself and scales by 1/N.
    fft->performRealOnlyInverseTransform (work.data());
    std::copy (work.begin() + partitionSize, work.begin() + fftSize, overlap.begin());
}

void PartitionedConvolver::runPartitions() noexcept
{
    const int spectra = blockCount - 1;
    ringPosition = (ringPosition + spectra - 1) % spectra;

    transformInput (inputBlockL, spectrumRingL);
    if (stereo)
        transformInput (inputBlockR, spectrumRingR);

    float* accL = workL.data() + accumulatorOffset;
    std::fill (accL, accL + spectrumSize, 0.0f);
    float* accR = nullptr;
    if (stereo)
    {
        accR = workR.data() + accumulatorOffset;
        std::fill (accR, accR + spectrumSize, 0.0f);
    }

    for (int l = 0; l < spectra; ++l)
    {
        const auto r = (size_t) ((ringPosition + l) % spectra); // l = 0 is the newest window
        const auto offset = (size_t) l * spectrumSize;
        const float* xL = spectrumRingL.data() + r * spectrumSize;
        multiplyAccumulate (xL, partitions[LL].data() + offset, accL);
        if (stereo)
        {
            const float* xR = spectrumRingR.data() + r * spectrumSize;
            multiplyAccumulate (xR, partitions[RL].data() + offset, accL);
            multiplyAccumulate (xL, partitions[LR].data() + offset, accR);
            multiplyAccumulate (xR, partitions[RR].data() + offset, accR);
        }
    }

    inverseToOverlap (workL, overlapL);
    if (stereo)
        inverseToOverlap (workR, overlapR);

    std::copy (inputBlockL.begin() + partitionSize, inputBlockL.end(), inputBlockL.begin());
    if (stereo)
        std::copy (inputBlockR.begin() + partitionSize, inputBlockR.end(), inputBlockR.begin());
}
} // namespace vessarin::dsp
