#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace dremmet::dsp
{
/** Finds onsets for the transient protection: the power of blocks of `blockSize` samples against
    a slow average of the blocks before. A block 2 dB above the average gives strength 0, 8 dB and
    more gives 1. The last 512 strengths are kept by block number, so a frame can look up the
    blocks its middle half covers. */
class TransientDetector
{
public:
    static constexpr int ringSize = 512;

    void prepare (int blockSizeSamples, double averagingCoefficient) noexcept
    {
        blockSize = blockSizeSamples;
        coefficient = averagingCoefficient;
        clear();
    }

    void clear() noexcept
    {
        count = 0;
        blocksWritten = 0;
        accumulator = slowAverage = lastPower = 0.0;
        strengths.fill (0.0);
    }

    void push (double x) noexcept
    {
        accumulator += x * x;
        if (++count < blockSize)
            return;
        const double p = accumulator / blockSize + 1e-30;
        slowAverage = blocksWritten == 0 ? p : (1.0 - coefficient) * lastPower + coefficient * slowAverage;
        lastPower = p;
        const double strength = (10.0 * std::log10 (p / std::max (1e-30, slowAverage)) - 2.0) / 6.0;
        strengths[(size_t) (blocksWritten % ringSize)] = std::clamp (strength, 0.0, 1.0);
        ++blocksWritten;
        accumulator = 0.0;
        count = 0;
    }

    int getBlockSize() const noexcept { return blockSize; }
    std::int64_t getBlocksWritten() const noexcept { return blocksWritten; }
    double strengthOf (std::int64_t block) const noexcept { return strengths[(size_t) (block % ringSize)]; }

private:
    int blockSize = 256, count = 0;
    std::int64_t blocksWritten = 0;
    double accumulator = 0.0, slowAverage = 0.0, lastPower = 0.0, coefficient = 0.97;
    std::array<double, ringSize> strengths {};
};
} // namespace dremmet::dsp
