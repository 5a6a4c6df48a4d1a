#include "RepairChannel.h"

#include <algorithm>
#include <cmath>

namespace ostrel::dsp
{
namespace
{
constexpr int kChunk = 64;           // x m samples per cascade step
constexpr int kRestartGuard = 1024;  // x m positions played dry after a restart
// A stage releases a whole predictor block at once; handing at most two chunks on per step lets the
// next stages filter and whiten it over the following chunks instead of all in one host block.
// The output does not depend on when a stage receives its samples.
constexpr int kHandOverChunks = 2;
// At the top rates, in host calls of at most a quarter chunk (where one call's budget is small),
// the stages' filter hops (each with the band levels it completes, the largest steady steps) are
// kept in different calls: a release from one stage can bring the next one's hop due in the same
// call. The first and last stages' hops then wait, for at most kHopWait x m input samples, while
// another hop runs in the call (the last stage only while its output is kHopLead x m samples ahead
// of the output), and a call with the first stage's hop hands on only what was released before it.
// The middle stage never waits: its pace is what the output's margin rests on. Every stage then
// also writes a completed block's residual half a block per call. Waiting changes when a stage's
// later steps run, never what they compute.
constexpr int kHopWait = 16;
constexpr int kHopLead = 128;

/** How far each later stage's input runs behind the one before it: the largest lag under the
    stage latency that is a third of a predictor block past a whole number of blocks. A stage then
    receives its samples at the first stage's pace, and the block-sized steps (filter hops,
    whitening, statistics, repairs) of the three stages fall a third of a block apart instead of in
    one host block. Two such lags plus one stage's hold stay within the engine's latency. */
int stageStagger (const RateConfig& c)
{
    const int a = c.predictorBlock;
    const int third = a / 3;
    return third + (c.stageLatency() - third) / a * a;
}
} // namespace

void RepairChannel::prepare (const RateConfig& c, int lagSamples)
{
    config = c;
    lag = std::max (lagSamples, 0);
    stagger = stageStagger (config);
    hopWait = config.rateMultiplier >= 4 ? kHopWait * config.rateMultiplier : 0;
    for (auto& s : stages)
        s.prepare (config);
    latency = 3 * config.stageLatency();
    int64_t size = 1;
    while (size < (int64_t) config.rateMultiplier * 4096 + latency)
        size <<= 1;
    delayLine.assign ((size_t) size, 0.0f);
    repairedLine.assign ((size_t) size, 0.0f);
    delayMask = repairedMask = size - 1;
    reset();
}

void RepairChannel::reset() noexcept
{
    std::fill (delayLine.begin(), delayLine.end(), 0.0f);
    std::fill (repairedLine.begin(), repairedLine.end(), 0.0f);
    for (auto& s : stages)
        s.reset();
    active = false;
    fresh = true;
    written = startBase = fed = handedToStage2 = handedToStage3 = repairedCount = warmUp = 0;
    std::fill (std::begin (hopWaiting), std::end (hopWaiting), false);
}

void RepairChannel::start() noexcept
{
    for (auto& s : stages)
        s.reset();
    startBase = fed = written;
    handedToStage2 = handedToStage3 = repairedCount = 0;
    std::fill (std::begin (hopWaiting), std::end (hopWaiting), false);
    active = true;
    for (auto& s : stages)
        s.setReference (delayLine.data(), delayMask, startBase);
    warmUp = fresh ? 0 : (int64_t) kRestartGuard * config.rateMultiplier;
    fresh = false;
}

void RepairChannel::process (const float* input, float* dryOut, float* repOut, uint8_t* flags, int n,
                             double detectionLevel, double confirmationFactor, bool run, int& hopsInCall) noexcept
{
    if (run && ! active)
        start();
    else if (! run)
        active = false;

    const int chunkSize = kChunk * config.rateMultiplier;
    const int64_t handOver = (int64_t) kHandOverChunks * chunkSize;
    const bool shortCall = hopWait > 0 && 4 * n <= chunkSize;
    // Whether stage k's due hop waits in this call; a hop that runs is counted.
    const auto holdHop = [&] (int k, bool busy) {
        if (! stages[k].hopDue())
            return false;
        if (! hopWaiting[k])
            hopDueSince[k] = fed;
        hopWaiting[k] = shortCall && busy && fed - hopDueSince[k] < hopWait;
        if (! hopWaiting[k])
            ++hopsInCall;
        return hopWaiting[k];
    };
    for (int done = 0; done < n;)
    {
        const int chunk = std::min (chunkSize, n - done);
        for (int i = 0; i < chunk; ++i)
        {
            // A NaN or Inf would pass the repair's checks and spread; it enters as silence.
            const float x = input[done + i];
            delayLine[(size_t) ((written + i) & delayMask)] = std::isfinite (x) ? x : 0.0f;
        }

        if (active)
        {
            for (; fed < written + chunk - lag; ++fed)
                stages[0].pushOne (delayLine[(size_t) (fed & delayMask)]);
            const int64_t toStage2 = std::clamp<int64_t> (fed - stagger - handedToStage2, 0, handOver);
            const int64_t ready = shortCall ? std::min (stages[0].releasable(), toStage2) : toStage2;
            const bool hopNow = stages[0].hopDue();
            const bool wait0 = holdHop (0, hopsInCall > 0 || stages[1].hopDue (ready));
            stages[0].advance (detectionLevel, confirmationFactor, shortCall, wait0);
            stages[0].emitSafe ([this] (float v) {
                stages[1].pushOne (v);
                ++handedToStage2;
            }, hopNow && ! wait0 ? ready : toStage2);
            stages[1].advance (detectionLevel, confirmationFactor, shortCall, holdHop (1, false));
            stages[1].emitSafe ([this] (float v) {
                stages[2].pushOne (v);
                ++handedToStage3;
            }, std::clamp<int64_t> (fed - 2 * stagger - handedToStage3, 0, handOver));
            const int64_t lead = repairedCount - (written + chunk - latency - startBase);
            stages[2].advance (detectionLevel, confirmationFactor, shortCall,
                               holdHop (2, hopsInCall > 0 && lead > (int64_t) kHopLead * config.rateMultiplier));
            stages[2].emitSafe ([this] (float v) { repairedLine[(size_t) (repairedCount++ & repairedMask)] = v; });
        }

        for (int i = 0; i < chunk; ++i)
        {
            const int j = done + i;
            const int64_t pos = written + i - latency;
            if (pos < 0)
            {
                dryOut[j] = 0.0f;
                repOut[j] = 0.0f;
                flags[j] = (uint8_t) SampleFlag::WarmUp;
                continue;
            }
            dryOut[j] = delayLine[(size_t) (pos & delayMask)];
            const int64_t rel = pos - startBase;
            if (active && rel >= warmUp && rel < repairedCount)
            {
                repOut[j] = repairedLine[(size_t) (rel & repairedMask)];
                flags[j] = (uint8_t) SampleFlag::Repaired;
            }
            else
            {
                repOut[j] = dryOut[j];
                flags[j] = (uint8_t) SampleFlag::Untouched;
            }
        }
        written += chunk;
        done += chunk;
    }
}
} // namespace ostrel::dsp
