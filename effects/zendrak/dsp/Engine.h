#pragma once

#include "effects/zendrak/dsp/StageChain.h"

#include <cstdint>
#include <vector>

namespace zendrak::dsp
{
struct EngineParams
{
    double inputSens = 0.0, bass = 0.0, treble = 0.0, compress = 0.0, sub = 0.0, distortion = 0.0, pitch = 0.0,
           output = 0.0, balance = 0.0;
    int32_t colours[numColours] { 1, 1, 1, 1, 1, 1 };
    bool power = true;
};

/** The bass channel strip: a fixed input delay (the reported latency), two stage chains that
    crossfade (in amplitude) over 20 ms whenever a colour changes, a 10 ms power ramp to the
    delayed dry signal, and smoothed gains. */
class Engine
{
public:
    Engine();

    void prepare (double sampleRate);
    /** Back to the state just after prepare (a host stop): every delay line, filter, detector and
        pending crossfade cleared, the gains and the power ramp at their targets. The parameters
        stay. Never allocates. */
    void reset() noexcept;
    void setParams (const EngineParams& p) noexcept { params = p; }
    const EngineParams& getParams() const noexcept { return params; }

    /** In place; with one input both sides read the left channel. Both outputs are written. */
    void process (float* left, float* right, int numSamples, int numInputs) noexcept;

    static int latencyFor (double sampleRate) noexcept;

    /** Input samples beyond ±maxInputLevel (+40 dBFS) are taken as that level; not-a-number and
        infinite ones as 0. */
    static constexpr double maxInputLevel = 100.0;

    int latencySamples = 134;

    double getSampleRate() const noexcept { return sampleRate; }
    bool isCrossfading() const noexcept { return crossfadePos >= 0; }
    int getCrossfadeLength() const noexcept { return crossfadeLength; }
    const StageChain& currentChain() const noexcept { return *current; }
    const StageChain& standbyChain() const noexcept { return *standby; }

private:
    void updateTargets() noexcept;
    /** The smoothed controls at their targets, the current chain on the parameters' colours, no
        crossfade, the power ramp at its end. */
    void settleControls() noexcept;
    void smoothParameters() noexcept;
    void smoothGains() noexcept;

    double sampleRate = 48000.0;
    std::vector<double> inputDelay[2];
    int inputDelayPos = 0;
    StageChain chainA, chainB;
    StageChain* current = &chainA;
    StageChain* standby = &chainB;
    int crossfadePos = -1, crossfadeLength = 960;
    EngineParams params;
    FrameGains targets, gains;
    double bassTarget = 0.0, trebleTarget = 0.0, bassValue = 0.0, trebleValue = 0.0;
    double smoothingCoefficient = 0.99, powerMix = 1.0, powerStep = 0.002, toneSlewStep = 0.05;
    int slewCounter = 0;
    bool gainsSettled = false; // every gain equals its target (set after a smoothing step)
};

} // namespace zendrak::dsp
