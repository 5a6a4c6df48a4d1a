#pragma once

#include "RepairStage.h"

#include <cstdint>
#include <vector>

namespace ostrel::dsp
{
/** What the engine knows of an output sample. */
enum class SampleFlag : uint8_t
{
    Untouched = 0, // the dry sample is output unchanged
    Repaired = 1,  // a repaired sample from the cascade exists for this position
    WarmUp = 2     // the delay line has not reached this position yet; the dry sample is 0
};

/** One channel of the crackle engine: the dry delay line of the engine's latency and the cascade
    of three repair stages. Stage position p is channel sample startBase + p, so the cascade runs
    only while repair is on and restarts from reset stages each time it is switched on again. */
class RepairChannel
{
public:
    /** lagSamples: how far the cascade runs behind the input (the two channels of the engine are
        set apart, so their large periodic steps fall in different host blocks). */
    void prepare (const RateConfig& config, int lagSamples = 0);
    /** Back to the state prepare leaves: empty delay lines, reset stages, fresh. Allocates nothing. */
    void reset() noexcept;

    /** hopsInCall counts the stages (of every channel) that ran a filter hop in this host call;
        the engine clears it before the first channel. */
    void process (const float* input, float* dryOut, float* repairedOut, uint8_t* flagsOut, int numSamples,
                  double detectionLevel, double confirmationFactor, bool run, int& hopsInCall) noexcept;

    int getLatency() const noexcept { return latency; }
    bool isActive() const noexcept { return active; }
    const RepairStage& stage (int i) const noexcept { return stages[i]; }

private:
    void start() noexcept;

    RateConfig config;
    RepairStage stages[3];
    std::vector<float> delayLine, repairedLine;
    int64_t delayMask = 0, repairedMask = 0;
    int latency = 0;
    int64_t written = 0, startBase = 0, fed = 0;
    int lag = 0;
    int stagger = 0; // samples each later stage's input runs behind the one before it
    int64_t handedToStage2 = 0, handedToStage3 = 0, repairedCount = 0;
    // Filter hops kept apart in short calls (see process): whether a stage's due hop is waiting,
    // and the input count when it fell due.
    bool hopWaiting[3] = {};
    int64_t hopDueSince[3] = {};
    int hopWait = 0; // the input samples a due hop may wait; 0: never
    bool active = false, fresh = true;
    int64_t warmUp = 0;
};
} // namespace ostrel::dsp
