#pragma once

namespace qmfx::dsp
{
/** The rate class of a sample rate: 0 below 60 kHz (44.1/48), 1 below 120 kHz (88.2/96), else 2
    (176.4/192). Limits that count samples and were set for 44.1/48 kHz scale by
    rateMultiplierFor, so that a sound of a given duration is treated alike at every rate. */
constexpr int rateClassFor (double sampleRate) noexcept
{
    if (sampleRate < 60000.0)
        return 0;
    return sampleRate < 120000.0 ? 1 : 2;
}

/** 1, 2 or 4: the factor of a sample count set for 44.1/48 kHz at this rate. */
constexpr int rateMultiplierFor (double sampleRate) noexcept
{
    return 1 << rateClassFor (sampleRate);
}
} // namespace qmfx::dsp
