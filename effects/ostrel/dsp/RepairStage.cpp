#include "RepairStage.h"

#include "StageMaths.h"

#include "framework/dsp/CpuFeatures.h"

#include <cmath>
#include <cstring>

namespace ostrel::dsp
{
namespace
{
constexpr int kPredictorOrder = 24;
constexpr double kStatisticScale = 2.332;
constexpr double kBandGain = 2.5;
constexpr double kLevelFloor = 1e-12;
constexpr int kLongestPredictorBlock = 512 * 4; // 512 x m, m at most 4

// Four doubles as one value, read and written where they lie (8-byte aligned): on AVX2 one
// register, otherwise two; each lane is the scalar IEEE operation, and with contraction off no
// multiply and add are fused.
using Double4 = double __attribute__ ((vector_size (32), aligned (8)));

#define load4(p) (*reinterpret_cast<const Double4*> (p))
#define store4(p, v) (*reinterpret_cast<Double4*> (p) = (v))

/** The predictor's four-lane dot products for every lag k = 0..24: lanes[4 k + l] += x[24 + i]
    x[24 - k + i] for the i of [from, to) with i = l mod 4, each lane in order of i; to - from is a
    multiple of four. Five lags run together so their sums do not wait on one another. */
QMFX_AVX2_CLONES void addLaneProducts (const double* x, int64_t from, int64_t to, double* lanes) noexcept
{
    constexpr int order = kPredictorOrder;
    static_assert ((order + 1) % 5 == 0);
    const double* current = x + order;
    for (int k = 0; k <= order; k += 5)
    {
        Double4 s0 = load4 (lanes + 4 * k), s1 = load4 (lanes + 4 * k + 4), s2 = load4 (lanes + 4 * k + 8),
                s3 = load4 (lanes + 4 * k + 12), s4 = load4 (lanes + 4 * k + 16);
        const double* lagged = current - k;
        for (int64_t i = from; i < to; i += 4)
        {
            const Double4 c = load4 (current + i);
            s0 += c * load4 (lagged + i);
            s1 += c * load4 (lagged + i - 1);
            s2 += c * load4 (lagged + i - 2);
            s3 += c * load4 (lagged + i - 3);
            s4 += c * load4 (lagged + i - 4);
        }
        store4 (lanes + 4 * k, s0);
        store4 (lanes + 4 * k + 4, s1);
        store4 (lanes + 4 * k + 8, s2);
        store4 (lanes + 4 * k + 12, s3);
        store4 (lanes + 4 * k + 16, s4);
    }
}

/** The prediction error e[i] = sum over k of filter[k] x[i - k], k = 0..order in order, for
    order <= i < end, sixteen outputs at a time. */
QMFX_AVX2_CLONES void predictionErrors (const double* filter, const double* x, int first, int end, float* out) noexcept
{
    constexpr int order = kPredictorOrder;
    int i = first;
    for (; i + 16 <= end; i += 16)
    {
        Double4 e0 = {}, e1 = {}, e2 = {}, e3 = {};
        for (int k = 0; k <= order; ++k)
        {
            const double* p = x + i - k;
            const Double4 f = { filter[k], filter[k], filter[k], filter[k] };
            e0 += f * load4 (p);
            e1 += f * load4 (p + 4);
            e2 += f * load4 (p + 8);
            e3 += f * load4 (p + 12);
        }
        const Double4 e[4] = { e0, e1, e2, e3 };
        for (int j = 0; j < 16; ++j)
            out[i - first + j] = (float) e[j / 4][j % 4];
    }
    for (; i < end; ++i)
    {
        double e = 0.0;
        for (int k = 0; k <= order; ++k)
            e += filter[k] * x[i - k];
        out[i - first] = (float) e;
    }
}

#undef load4
#undef store4

/** Splits the ring positions [from, to) into at most two unbroken stretches and hands each to
    run (first index, count, offset of the stretch from `from`). */
template <typename Run>
void forStretches (int64_t from, int64_t to, int64_t mask, Run&& run)
{
    while (from < to)
    {
        const int64_t first = from & mask;
        const int64_t count = std::min (to - from, mask + 1 - first);
        run ((size_t) first, (int) count);
        from += count;
    }
}

/** The detection statistic over one stretch: the level glides from `level` by `step / hop` a
    position (positions counted from `offset`), as the block's interpolation does. */
QMFX_AVX2_CLONES void statisticStretch (const float* residual, float* statistic, uint8_t* detections, int count,
                                        int64_t offset, double level, double step, int hop, double detectionLevel) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        const double l = level + (double) (offset + j) * step / hop;
        const double s = std::abs ((double) residual[j]) / std::max (l, kLevelFloor) * kStatisticScale;
        statistic[j] = (float) s;
        detections[j] = s > detectionLevel ? 1 : 0;
    }
}

/** Thresholds gliding from base by slope a position (from `offset`), never under their floors:
    the four band marks and, against the fifth line, the high band's confirmation mark. */
struct BandLines
{
    double base[5], slope[5], floors[5];
};

QMFX_AVX2_CLONES void bandBitsStretch (const float* const* bands, uint8_t* bits, int count, int64_t offset, const BandLines& lines) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        const double k = (double) (offset + j);
        uint8_t b = 0;
        for (int i = 0; i < 4; ++i)
            b |= std::abs ((double) bands[i][j]) > std::max (lines.base[i] + k * lines.slope[i], lines.floors[i]) ? (uint8_t) (1 << i) : 0;
        b |= std::abs ((double) bands[3][j]) > std::max (lines.base[4] + k * lines.slope[4], lines.floors[4]) ? 16 : 0;
        bits[j] = b;
    }
}

int64_t nextPowerOfTwo (int64_t v)
{
    int64_t p = 1;
    while (p < v)
        p <<= 1;
    return p;
}
} // namespace

RepairStage::RepairStage() = default;
RepairStage::~RepairStage() = default;

void RepairStage::prepare (const RateConfig& c)
{
    config = c;
    const int length = config.kernelLength;
    h = (length - 1) / 2;
    const int d = config.stageLatency();
    const int64_t need = std::max ({ (int64_t) d + 2 * config.fftHop + 2 * length,
                                     (int64_t) 3 * config.predictorBlock + 2 * length + 2 * config.fftHop,
                                     (int64_t) config.bandWindow + 2 * config.fftHop + 2 * config.bandHop });
    ringSize = nextPowerOfTwo (need + 512);
    mask = ringSize - 1;

    const auto r = (size_t) ringSize;
    input.assign (r, 0.0f);
    primaryBand.assign (r, 0.0f);
    residual.assign (r, 0.0f);
    statistic.assign (r, 0.0f);
    for (auto& b : bands)
        b.assign (r, 0.0f);
    bandBits.assign (r, 0);
    detections.assign (r, 0);
    correction.assign (r, 0.0);

    const int n = config.fftSize();
    fft = std::make_unique<StageFft> (config.fftOrder);
    fftInput.assign ((size_t) n, {});
    fftSpectrum.assign ((size_t) n, {});
    fftProduct.assign ((size_t) n, {});
    fftOutput.assign ((size_t) n, {});

    auto spectrumOf = [&] (const float* kernel) {
        std::vector<Complex> in ((size_t) n), out ((size_t) n);
        if (kernel != nullptr)
            for (int i = 0; i < length; ++i)
                in[(size_t) i] = { kernel[i], 0.0f };
        fft->forward (in.data(), out.data());
        return out;
    };
    const auto sp = spectrumOf (config.primaryKernel);
    std::vector<Complex> sb[4];
    for (int i = 0; i < 4; ++i)
        sb[i] = spectrumOf (config.bandKernels[i]);
    const Complex j (0.0f, 1.0f);
    for (auto& p : pairSpectra)
        p.assign ((size_t) n, {});
    for (size_t k = 0; k < (size_t) n; ++k)
    {
        pairSpectra[0][k] = sp[k] + j * sb[0][k];
        pairSpectra[1][k] = sb[1][k] + j * sb[2][k];
        pairSpectra[2][k] = sb[3][k];
    }

    const int m = config.rateMultiplier;
    runGap = 3 * m;
    padBefore = m;
    // Above 60 kHz the run on a click can end before the click does; the longer pad lets the
    // repair find the click's last sample inside the event (it is trimmed to the click there).
    padAfter = (m > 1 ? 4 : 2) * m;
    runCap = 12 * m;
    mergeLimit = 64 * m;
    queueMargin = 6 * m;
    context = 64 * m;
    peakReach = 64 * m;
    fromCorrected = m > 1;
    fillMaskHoles = m > 1;
    joinGap = m > 1 ? 16 - (padAfter - 2 * m) : 0; // 16 positions between the runs as detected
    recursiveCovariance = m > 1;
    repairSpread = 256 * m;
    trimToClick = m > 1;
    confirmationScale = m > 1 ? 0.5 : 1.0;
    spreadResidual = m > 1;

    repairKernelTable.assign ((size_t) (16 * length), 0.0f);
    for (int b = 0; b < 16; ++b)
        for (int i = 0; i < 4; ++i)
            if ((b & (1 << i)) != 0 && config.repairKernels[i] != nullptr)
                for (int t = 0; t < length; ++t)
                    repairKernelTable[(size_t) (b * length + t)] += config.repairKernels[i][t];

    predictorWindow.assign ((size_t) (3 * config.predictorBlock + 32), 0.0);
    errorWindow.assign ((size_t) (config.predictorBlock + kPredictorOrder), 0.0);
    medianScratch.assign ((size_t) (2 * std::max (config.statWindow, config.bandWindow) + 8), 0.0f);
    eventCorrection.assign ((size_t) (length + mergeLimit + 8), 0.0);
    peakMagnitude.assign ((size_t) (length + mergeLimit + 2 * peakReach + 8), 0.0f);
    peakBlocks.assign (peakMagnitude.size() / 64 + 1, 0.0f);
    eventQueue.assign ((size_t) kQueueSize, {});
    gapLocal.assign ((size_t) (2 * context + mergeLimit), 0.0f);
    gapValues.assign ((size_t) mergeLimit, 0.0f);
    gapMatrix.assign ((size_t) (mergeLimit * mergeLimit), 0.0);
    gapRhs.assign ((size_t) mergeLimit, 0.0);
    reset();
}

void RepairStage::reset() noexcept
{
    std::fill (correction.begin(), correction.end(), 0.0);
    inputCount = filteredEnd = residualEnd = residualReady = statisticEnd = bandEnd = groupPos = 0;
    statBlockStart = bandBlockStart = 0;
    statReady = bandReady = false;
    statLevel = 0.0;
    std::fill (std::begin (lagSums), std::end (lagSums), 0.0);
    lagSumsDone = windowFilled = 0;
    blockFiltered = false;
    std::fill (std::begin (bandLevels), std::end (bandLevels), 0.0);
    statMiddle = 0;
    std::fill (std::begin (bandMiddles), std::end (bandMiddles), 0);
    eventOpen = false;
    openStart = openLast = peakPos = 0;
    peakValue = 0.0f;
    pendingValid = false;
    pendingStart = pendingEnd = 0;
    pendingPeak = 0.0f;
    queueRead = queueWrite = 0;
    safeEnd = emitted = 0;
    repairedCount = 0;
    inputAtAdvance = waitingSince = 0;
}

void RepairStage::setReference (const float* ring, int64_t ringMask, int64_t offset) noexcept
{
    referenceRing = ring;
    referenceMask = ringMask;
    referenceOffset = offset;
}

void RepairStage::push (const float* samples, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        input[(size_t) ((inputCount + i) & mask)] = samples[i];
    inputCount += count;
}

void RepairStage::advance (double detectionLevel, double confirmationFactor, bool shortCall, bool holdHop) noexcept
{
    const int64_t arrived = std::max<int64_t> (inputCount - inputAtAdvance, 1);
    inputAtAdvance = inputCount;
    if (! (shortCall && holdHop))
        filterBands();
    const int64_t halfBlock = config.predictorBlock / 2;
    whitenPrimaryBand (! spreadResidual ? INT64_MAX : shortCall ? halfBlock : std::max (halfBlock, 8 * arrived));
    updateStatistic (detectionLevel);
    updateBandBits (confirmationFactor);
    groupEvents();
    // Above 60 kHz a stage completes a whole predictor block at once, so the events of a block
    // are queued together (and those waiting for the next band levels become ready together); the
    // queue is repaired at an even pace over the repairSpread samples that follow the oldest
    // event's arrival or readiness (every event by then), however many calls they come in. Each
    // repair reads only what no later step changes before it runs, so the result is the same; the
    // base rates repair at once.
    int64_t budget = INT64_MAX;
    if (fromCorrected && queueRead < queueWrite)
    {
        const int64_t since = std::max (eventQueue[(size_t) (queueRead % kQueueSize)].queuedAt, waitingSince);
        const int64_t left = since + repairSpread - inputCount;
        budget = ((queueWrite - queueRead) * arrived + std::max (left, (int64_t) 0) + arrived - 1)
                 / (std::max (left, (int64_t) 0) + arrived);
    }
    repairEvents (budget);
}

void RepairStage::filterBands() noexcept
{
    const int n = config.fftSize();
    const int hop = config.fftHop;
    const int length = config.kernelLength;
    float* firsts[3] = { primaryBand.data(), bands[1].data(), bands[3].data() };
    float* seconds[3] = { bands[0].data(), bands[2].data(), nullptr };
    const float scale = fft->inverseScale();

    while (inputCount >= filteredEnd + hop + h)
    {
        // Zeros before position 0 (and past the input, which the loop's condition rules out).
        const int64_t first = filteredEnd - h;
        const int64_t from = std::max<int64_t> (first, 0), to = std::min<int64_t> (first + n, inputCount);
        std::fill (fftInput.begin(), fftInput.begin() + (from - first), Complex {});
        std::fill (fftInput.begin() + (to - first), fftInput.end(), Complex {});
        forStretches (from, to, mask, [&, offset = from - first] (size_t start, int count) mutable {
            Complex* out = fftInput.data() + offset;
            for (int i = 0; i < count; ++i)
                out[i] = { input[start + (size_t) i], 0.0f };
            offset += count;
        });
        fft->forward (fftInput.data(), fftSpectrum.data());

        for (int k = 0; k < 3; ++k)
        {
            StageFft::multiply (fftSpectrum.data(), pairSpectra[k].data(), fftProduct.data(), n);
            fft->inverseUnscaled (fftProduct.data(), fftOutput.data());
            const Complex* kept = fftOutput.data() + (length - 1);
            forStretches (filteredEnd, filteredEnd + hop, mask, [&] (size_t start, int count) {
                float* re = firsts[k] + start;
                for (int i = 0; i < count; ++i)
                    re[i] = kept[i].real() * scale;
                if (seconds[k] != nullptr)
                {
                    float* im = seconds[k] + start;
                    for (int i = 0; i < count; ++i)
                        im[i] = kept[i].imag() * scale;
                }
                kept += count;
            });
        }
        filteredEnd += hop;
    }
}

void RepairStage::whitenPrimaryBand (int64_t residualBudget) noexcept
{
    const int a = config.predictorBlock;
    constexpr int order = kPredictorOrder;
    double r0[order + 1];
    double matrix[order * order];
    double rhs[order];

    while (filteredEnd >= residualEnd + a)
    {
        writeResiduals (residualEnd); // the last block's, before its window is replaced
        const int64_t s = std::max<int64_t> (residualEnd - 2 * a, 0);
        const int count = (int) (residualEnd + a - s);
        double* x = predictorWindow.data(); // the lag sums have filled its start already
        for (; windowFilled < count; ++windowFilled)
            x[windowFilled] = primaryBand[(size_t) ((s + windowFilled) & mask)];

        bool ok = count >= 2 * order + 1;
        if (ok)
        {
            // Covariance method: the first row directly, the rest by the shift recursion
            // R[j][k] = R[j-1][k-1] + x[24-j] x[24-k] - x[M-j] x[M-k].
            sumLags (count - order);
            for (int k = 0; k <= order; ++k)
            {
                const double* lanes = lagSums + 4 * k;
                r0[k] = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
            }
            auto at = [&] (int j, int k) -> double& { return matrix[(j - 1) * order + (k - 1)]; };
            for (int k = 1; k <= order; ++k)
            {
                // j = 1 row from r0 (R[0][k-1] shifted).
                at (1, k) = r0[k - 1] + x[order - 1] * x[order - k] - x[count - 1] * x[count - k];
            }
            for (int j = 2; j <= order; ++j)
                for (int k = j; k <= order; ++k)
                    at (j, k) = at (j - 1, k - 1) + x[order - j] * x[order - k] - x[count - j] * x[count - k];
            for (int j = 1; j <= order; ++j)
                for (int k = 1; k < j; ++k)
                    at (j, k) = at (k, j);
            for (int j = 1; j <= order; ++j)
                rhs[j - 1] = r0[j];

            double trace = 0.0;
            for (int j = 0; j < order; ++j)
                trace += matrix[j * order + j];
            const double loading = (trace / (count - order) + 1e-20) * 1e-6;
            for (int j = 0; j < order; ++j)
                matrix[j * order + j] += loading;
            ok = std::isfinite (trace) && choleskySolve (matrix, rhs, order, 0.0);
        }

        const int firstNew = count - a;
        blockFiltered = ok;
        if (ok)
        {
            errorFilter[0] = 1.0;
            for (int k = 1; k <= order; ++k)
                errorFilter[k] = -rhs[k - 1];
        }
        // The block's new samples and the order before them (zeros before position 0).
        for (int j = 0; j < a + order; ++j)
        {
            const int i = firstNew - order + j;
            errorWindow[(size_t) j] = i >= 0 ? x[i] : 0.0;
        }
        residualEnd += a;
        std::fill (std::begin (lagSums), std::end (lagSums), 0.0);
        lagSumsDone = windowFilled = 0;
    }

    // Start the next block's sums on what has arrived, half a block's worth per call at most.
    const int64_t s = std::max<int64_t> (residualEnd - 2 * a, 0);
    const int64_t available = std::min (filteredEnd, residualEnd + a) - s - order;
    sumLags (std::min (available, lagSumsDone + a / 2));
    writeResiduals (residualBudget > residualEnd - residualReady ? residualEnd : residualReady + residualBudget);
}

void RepairStage::writeResiduals (int64_t upTo) noexcept
{
    // errorWindow[order + j] is the primary band at the block's position j.
    constexpr int order = kPredictorOrder;
    const int a = config.predictorBlock;
    const int64_t blockStart = residualEnd - a;
    if (upTo <= residualReady || residualEnd == 0)
        return;
    int j = (int) (residualReady - blockStart);
    const int end = (int) (upTo - blockStart);
    const double* x = errorWindow.data() + order;
    if (blockFiltered)
    {
        // Only the first block has positions whose sums reach back past position 0.
        for (; j < end && blockStart + j < order; ++j)
        {
            double e = 0.0;
            for (int k = 0; k <= blockStart + j; ++k)
                e += errorFilter[k] * x[j - k];
            residual[(size_t) ((blockStart + j) & mask)] = (float) e;
        }
        float errors[kLongestPredictorBlock];
        const int vectorStart = j;
        predictionErrors (errorFilter, errorWindow.data(), order + vectorStart, order + end, errors);
        for (; j < end; ++j)
            residual[(size_t) ((blockStart + j) & mask)] = errors[j - vectorStart];
    }
    else
    {
        for (; j < end; ++j)
            residual[(size_t) ((blockStart + j) & mask)] = (float) x[j];
    }
    residualReady = upTo;
}

void RepairStage::sumLags (int64_t upTo) noexcept
{
    // The products and lanes of a four-lane dot product over the window of the block at
    // residualEnd, each lane summed in the same order, so the sums are the same bit for bit however
    // the work is split. Early calls stop at whole groups of four.
    constexpr int order = kPredictorOrder;
    static_assert (sizeof (lagSums) == sizeof (double) * 4 * (order + 1));
    const int a = config.predictorBlock;
    const int64_t s = std::max<int64_t> (residualEnd - 2 * a, 0);
    const int64_t n = residualEnd + a - s - order;
    const int64_t whole = n - n % 4;
    upTo = std::min (upTo, n);
    if (upTo < n)
        upTo -= upTo % 4;
    if (upTo <= lagSumsDone)
        return;

    double* x = predictorWindow.data();
    for (; windowFilled < order + upTo; ++windowFilled)
        x[windowFilled] = primaryBand[(size_t) ((s + windowFilled) & mask)];

    const int64_t groupEnd = std::min (upTo, whole);
    const double* current = x + order;
    const int64_t groups = groupEnd > lagSumsDone ? lagSumsDone + (groupEnd - lagSumsDone) / 4 * 4 : lagSumsDone;
    addLaneProducts (x, lagSumsDone, groups, lagSums);
    for (int k = 0; k <= order; ++k)
    {
        const double* lagged = x + order - k;
        for (int64_t i = groups; i < upTo; ++i)
            lagSums[4 * k] += current[i] * lagged[i];
    }
    lagSumsDone = upTo;
}

void RepairStage::updateStatistic (double detectionLevel) noexcept
{
    const int w = config.statWindow;
    const int hop = config.statHop;
    if (! statReady)
    {
        if (residualReady < w / 2)
            return;
        statLevel = robustLevel (residual.data(), mask, 0, w, 1, medianScratch.data(), &statMiddle);
        statBlockStart = 0;
        statReady = true;
    }
    while (residualReady >= statBlockStart + hop + w / 2)
    {
        const int64_t e = statBlockStart + hop;
        const double next = robustLevel (residual.data(), mask, e, w, 1, medianScratch.data(), &statMiddle);
        int64_t offset = 0;
        forStretches (statBlockStart, e, mask, [&] (size_t first, int count) {
            statisticStretch (residual.data() + first, statistic.data() + first, detections.data() + first, count, offset,
                              statLevel, next - statLevel, hop, detectionLevel);
            offset += count;
        });
        statLevel = next;
        statBlockStart = e;
        statisticEnd = e;
    }
}

void RepairStage::updateBandBits (double confirmationFactor) noexcept
{
    const int w = config.bandWindow;
    const int hop = config.bandHop;
    if (! bandReady)
    {
        if (filteredEnd < w / 2)
            return;
        for (int i = 0; i < 4; ++i)
            bandLevels[i] = robustLevel (bands[i].data(), mask, 0, w, 4, medianScratch.data(), &bandMiddles[i]);
        bandBlockStart = 0;
        bandReady = true;
    }
    while (filteredEnd >= bandBlockStart + hop + w / 2)
    {
        const int64_t e = bandBlockStart + hop;
        double next[4];
        BandLines lines;
        for (int i = 0; i < 4; ++i)
        {
            next[i] = robustLevel (bands[i].data(), mask, e, w, 4, medianScratch.data(), &bandMiddles[i]);
            const double g = kBandGain / config.bandScales[i];
            lines.base[i] = bandLevels[i] * g;
            lines.slope[i] = (next[i] - bandLevels[i]) / hop * g;
            lines.floors[i] = g * kLevelFloor;
        }
        const double f = confirmationFactor * confirmationScale / config.bandScales[3];
        lines.base[4] = bandLevels[3] * f;
        lines.slope[4] = (next[3] - bandLevels[3]) / hop * f;
        lines.floors[4] = f * kLevelFloor;

        int64_t offset = 0;
        forStretches (bandBlockStart, e, mask, [&] (size_t first, int count) {
            const float* stretch[4] = { bands[0].data() + first, bands[1].data() + first, bands[2].data() + first,
                                        bands[3].data() + first };
            bandBitsStretch (stretch, bandBits.data() + first, count, offset, lines);
            offset += count;
        });
        std::copy (next, next + 4, bandLevels);
        bandBlockStart = e;
        bandEnd = e;
    }
}

void RepairStage::groupEvents() noexcept
{
    for (; groupPos < statisticEnd; ++groupPos)
    {
        const int64_t n = groupPos;
        const auto i = (size_t) (n & mask);
        if (detections[i] != 0)
        {
            if (eventOpen && n - openLast <= runGap && n - openStart < config.maxEventSpan)
            {
                openLast = n;
                if (statistic[i] > peakValue)
                {
                    peakValue = statistic[i];
                    peakPos = n;
                }
                continue;
            }
            if (eventOpen)
                closeEvent();
            eventOpen = true;
            openStart = openLast = peakPos = n;
            peakValue = statistic[i];
        }
        else if (eventOpen && n - openLast > runGap)
        {
            closeEvent();
        }
    }

    if (pendingValid)
    {
        // The next run's event can start up to queueMargin before its first detection (a long run
        // is cut around its peak) and still join the pending one within joinGap: queue it only
        // when none can, so the events do not depend on the steps the statistic arrives in.
        const int64_t limit = eventOpen ? openStart : groupPos;
        if (pendingEnd + 1 + joinGap < limit - queueMargin)
        {
            pushEvent (pendingStart, pendingEnd);
            pendingValid = false;
        }
    }
}

void RepairStage::closeEvent() noexcept
{
    int64_t c = std::max<int64_t> (openStart - padBefore, 0);
    int64_t b = openLast + padAfter;
    if (b - c + 1 > runCap)
    {
        c = std::max<int64_t> (peakPos - runCap / 2, 0);
        b = c + runCap - 1;
    }
    eventOpen = false;

    const bool joins = c <= pendingEnd + 1 || (c <= pendingEnd + 1 + joinGap && pendingPeak < peakValue);
    if (! pendingValid)
    {
        pendingStart = c;
        pendingEnd = b;
        pendingPeak = peakValue;
        pendingValid = true;
    }
    else if (joins)
    {
        const int64_t e = std::max (pendingEnd, b);
        if (e - pendingStart + 1 <= mergeLimit)
        {
            pendingEnd = e;
            pendingPeak = std::max (pendingPeak, peakValue);
        }
        else if (b > pendingEnd)
        {
            pushEvent (pendingStart, pendingEnd);
            pendingStart = std::max (pendingEnd + 1, c);
            pendingEnd = b;
            pendingPeak = peakValue;
        }
    }
    else
    {
        pushEvent (pendingStart, pendingEnd);
        pendingStart = c;
        pendingEnd = b;
        pendingPeak = peakValue;
    }
}

void RepairStage::pushEvent (int64_t s, int64_t e) noexcept
{
    if (queueWrite - queueRead < kQueueSize)
    {
        eventQueue[(size_t) (queueWrite % kQueueSize)] = { s, e, inputCount };
        ++queueWrite;
    }
}

bool RepairStage::popEventForTest (Event& e) noexcept
{
    if (queueRead >= queueWrite)
        return false;
    e = eventQueue[(size_t) (queueRead % kQueueSize)];
    ++queueRead;
    return true;
}
} // namespace ostrel::dsp
