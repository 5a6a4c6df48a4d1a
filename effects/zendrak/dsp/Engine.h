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
    crossfade over 20 ms whenever a colour changes, a 10 ms power ramp to the delayed dry signal,
    and smoothed gains. */
class Engine
{
public:
    Engine();

    void prepare (double sampleRate);
    void setParams (const EngineParams& p) noexcept { params = p; }
    const EngineParams& getParams() const noexcept { return params; }
    /** Sets the power ramp straight to its end (host reset). */
    void setPowerMix (double mix) noexcept { powerMix = mix; }

    /** In place; with one input both sides read the left channel. Both outputs are written. */
    void process (float* left, float* right, int numSamples, int numInputs) noexcept;

    static int latencyFor (double sampleRate) noexcept;

    int latencySamples = 134;

    double getSampleRate() const noexcept { return sampleRate; }
    bool isCrossfading() const noexcept { return crossfadePos >= 0; }
    int getCrossfadeLength() const noexcept { return crossfadeLength; }
    const StageChain& currentChain() const noexcept { return *current; }
    const StageChain& standbyChain() const noexcept { return *standby; }

private:
    void updateTargets() noexcept;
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
    double smoothingCoefficient = 0.99, powerMix = 1.0, powerStep = 0.002;
    int slewCounter = 0;
    bool gainsSettled = false; // every gain equals its target (set after a smoothing step)
};

} // namespace zendrak::dsp
