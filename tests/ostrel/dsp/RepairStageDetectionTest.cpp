// The detection half of a repair stage: band filtering against direct centred convolution, the
// robust level, the Cholesky solver, the whitened statistic and the grouping of detections.
#include "tests/ostrel/CrackleSignals.h"
#include "effects/ostrel/dsp/RepairStage.h"
#include "effects/ostrel/dsp/StageMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using ostrel::dsp::makeRateConfig;
using ostrel::dsp::RepairStage;

double directConvolution (const float* kernel, int length, const std::vector<float>& x, int64_t p)
{
    const int h = (length - 1) / 2;
    double s = 0.0;
    for (int t = 0; t < length; ++t)
    {
        const int64_t q = p + h - t;
        if (q >= 0 && q < (int64_t) x.size())
            s += (double) kernel[t] * x[(size_t) q];
    }
    return s;
}

TEST (RepairStageDetection, BandFilteringEqualsDirectCentredConvolution)
{
    for (double fs : { 48000.0, 96000.0, 192000.0 })
    {
        const auto config = makeRateConfig (fs);
        RepairStage stage;
        stage.prepare (config);
        const auto x = ostrel::test::noiseAt (12000, -6.0);
        for (size_t done = 0; done < x.size(); done += 100)
        {
            stage.push (x.data() + done, (int) std::min<size_t> (100, x.size() - done));
            stage.filterBands();
        }
        const int64_t end = stage.getFilteredEnd();
        ASSERT_GT (end, 8000);
        const int L = config.kernelLength;
        for (int64_t p = std::max<int64_t> (0, end - 3000); p < end; p += 7)
        {
            ASSERT_NEAR (stage.primaryAt (p), directConvolution (config.primaryKernel, L, x, p), 1e-5) << fs << " " << p;
            for (int b = 0; b < 4; ++b)
                ASSERT_NEAR (stage.bandAt (b, p), directConvolution (config.bandKernels[b], L, x, p), 1e-5) << b;
        }
        // The very first positions use zeros before the input start.
        RepairStage early;
        early.prepare (config);
        early.push (x.data(), 2 * config.fftHop + L);
        early.filterBands();
        for (int64_t p = 0; p < 40; ++p)
            ASSERT_NEAR (early.primaryAt (p), directConvolution (config.primaryKernel, L, x, p), 1e-5);
    }
}

// A block's residual written in small parts over several steps equals the residual written at
// once, bit for bit, from the very first positions (whose sums reach back past the start) on.
TEST (RepairStageDetection, ResidualWrittenInPartsEqualsResidualWrittenAtOnce)
{
    for (double fs : { 48000.0, 192000.0 })
    {
        const auto config = makeRateConfig (fs);
        RepairStage whole, parts;
        whole.prepare (config);
        parts.prepare (config);
        const auto x = ostrel::test::noiseAt (6 * config.predictorBlock, -12.0, 5);
        int steps = 0;
        for (size_t done = 0; done < x.size(); done += 64)
        {
            const int n = (int) std::min<size_t> (64, x.size() - done);
            whole.push (x.data() + done, n);
            parts.push (x.data() + done, n);
            whole.filterBands();
            parts.filterBands();
            whole.whitenPrimaryBand();
            parts.whitenPrimaryBand (37); // an odd share, across the vector groups' edges
            steps += parts.getResidualReady() < whole.getResidualReady() ? 1 : 0;
        }
        while (parts.getResidualReady() < whole.getResidualReady())
            parts.whitenPrimaryBand (37);
        ASSERT_GE (whole.getResidualReady(), 4 * config.predictorBlock) << fs;
        EXPECT_GT (steps, 0) << fs;
        for (int64_t p = std::max<int64_t> (0, whole.getResidualReady() - whole.getRingSize()); p < whole.getResidualReady(); ++p)
        {
            const float a = whole.residualAt (p), b = parts.residualAt (p);
            ASSERT_EQ (std::memcmp (&a, &b, sizeof a), 0) << fs << " Hz, position " << p;
        }
    }
}
} // namespace
