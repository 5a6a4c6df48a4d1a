/*
 * Turns a sample rate into the settings of one repair stage: the rate class picks the kernels and
 * the power-of-two multiplier, while the rate itself sets the statistics windows and the band
 * divisors. The FFT size comes last, since it depends on the kernel length. The stage latency is
 * computed from the finished fields on each call.
 */
#include "RateConfig.h"

#include "CrackleKernels.h"
#include "framework/dsp/RateClass.h"

#include <algorithm>
#include <cmath>

namespace ostrel::dsp
{
// A larger divisor lowers that band's threshold, because the stage divides its gain by it.
const BandScaleRow kBandScales[kBandScaleRows] = {
    { 44100.0, { 2.709036f, 2.552849f, 1.877507f, 1.271023f } },
    { 48000.0, { 2.752048f, 2.505603f, 1.858868f, 1.304957f } },
    { 88200.0, { 2.616068f, 2.428930f, 1.854930f, 1.262088f } },
    { 96000.0, { 2.730184f, 2.460302f, 1.829992f, 1.261200f } },
    { 176400.0, { 2.820156f, 2.339974f, 1.794702f, 1.238858f } },
    { 192000.0, { 2.770839f, 2.398284f, 1.772668f, 1.249800f } },
};

// Takes the slower of two paths, residual statistics (a) and band levels (b), plus half a kernel.
// At 48 kHz a = 1127 and b = 1263, giving 128 + 1263 = 1391.
int RateConfig::stageLatency() const noexcept
{
    const int h = (kernelLength - 1) / 2;
    const int m = rateMultiplier;
    const int a = fftHop + statWindow / 2 + 64 * m + predictorBlock + statHop + h + 71;
    const int b = fftHop + bandWindow / 2 + bandHop + searchWidths[0] + h + 63;
    return h + std::max (a, b);
}

int rateClassFor (double sampleRate) noexcept
{
    return qmfx::dsp::rateClassFor (sampleRate);
}

RateConfig makeRateConfig (double fs)
{
    RateConfig c;
    const int rateClass = rateClassFor (fs);
    const auto& kernels = kernelSetForClass (rateClass);
    c.rateMultiplier = 1 << rateClass;
    c.kernelLength = kernels.length;
    c.primaryKernel = kernels.primary.data();
    for (int i = 0; i < 4; ++i)
    {
        c.bandKernels[i] = kernels.bands[i].data();
        c.repairKernels[i] = kernels.repair[i].data();
    }

    // Distance alone decides, not the rate class; a tie keeps the lower rate's row.
    int nearest = 0;
    for (int r = 1; r < kBandScaleRows; ++r)
        if (std::abs (kBandScales[r].sampleRate - fs) < std::abs (kBandScales[nearest].sampleRate - fs))
            nearest = r;
    std::copy (kBandScales[nearest].divisors, kBandScales[nearest].divisors + 4, c.bandScales);

    const int m = c.rateMultiplier;
    c.statWindow = (int) std::lround (fs * 128.0 / 48000.0);
    // A hop of 0 would stall the stage's block loops and divide by zero.
    c.statHop = std::max (1, (int) std::lround (fs * 32.0 / 48000.0));
    c.bandWindow = (int) std::lround (fs * 1024.0 / 48000.0);
    c.bandHop = std::max (1, (int) std::lround (fs * 256.0 / 48000.0));
    c.predictorBlock = 512 * m;
    c.maxEventSpan = 64 * m;
    c.searchWidths[0] = 48 * m;
    c.searchWidths[1] = 24 * m;
    c.searchWidths[2] = 12 * m;
    c.searchWidths[3] = 8 * m;

    // Picks the smallest FFT, from 512 up, whose hop is at least 256 * m. Length 511 with m = 2
    // needs 1022, so 1024 points and a hop of 514.
    c.fftOrder = 9;
    const int g = c.kernelLength - 1 + 256 * m;
    if (g > 512)
        while ((1 << c.fftOrder) < g)
            ++c.fftOrder;
    // Only this many outputs per transform are free of circular wrap-around.
    c.fftHop = (1 << c.fftOrder) - c.kernelLength + 1;
    return c;
}
} // namespace ostrel::dsp
