#pragma once

namespace ostrel::dsp
{
/** The constants that scale one detect-and-repair stage to a sample rate. Three rate classes
    (below 60 kHz, below 120 kHz, above) set the multiplier m and the kernel length; the windows and
    hops of the robust levels follow the rate itself. */
struct RateConfig
{
    int rateMultiplier = 1;
    int kernelLength = 257;
    const float* primaryKernel = nullptr;
    const float* bandKernels[4] = { nullptr, nullptr, nullptr, nullptr };
    const float* repairKernels[4] = { nullptr, nullptr, nullptr, nullptr };
    float bandScales[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    int statWindow = 128;
    int statHop = 32;
    int bandWindow = 1024;
    int bandHop = 256;
    int predictorBlock = 512;
    int maxEventSpan = 64;
    int searchWidths[4] = { 48, 24, 12, 8 };
    int fftOrder = 9;
    int fftHop = 256;

    /** D: the samples a stage holds between a sample's arrival and its release. */
    int stageLatency() const noexcept;
    int fftSize() const noexcept { return 1 << fftOrder; }
};

/** Divisors of the four band thresholds, fitted per rate; the row nearest to the rate is used. */
struct BandScaleRow
{
    double sampleRate;
    float divisors[4];
};

constexpr int kBandScaleRows = 6;
extern const BandScaleRow kBandScales[kBandScaleRows];

/** Rate class of a sample rate: 0 below 60 kHz, 1 below 120 kHz, else 2. */
int rateClassFor (double sampleRate) noexcept;

RateConfig makeRateConfig (double sampleRate);
} // namespace ostrel::dsp
