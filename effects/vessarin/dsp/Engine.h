#pragma once

#include "effects/vessarin/dsp/Design.h"
#include "effects/vessarin/dsp/EchoNetwork.h"
#include "effects/vessarin/dsp/EngineParams.h"
#include "effects/vessarin/dsp/FirstOrderSection.h"
#include "effects/vessarin/dsp/PartitionedConvolver.h"
#include "effects/vessarin/dsp/TailNetwork.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace vessarin::dsp
{
/** One complete, ready-to-run reverb for one design at one sample rate: input EQ, early
    reflections in a partitioned convolver, a tail (the fitted tail network, the echo network, or
    the network plus a residual convolver carrying the head of the reverse and gated kinds),
    predelay rings and the decay gate.

    Made and destroyed on the engine host's build thread (buildEngine); once published, only the
    audio thread touches it. The output is wet only: the host mixes the dry signal.
    `process`, `setParams` and `reset` never allocate, lock or wait. */
class Engine
{
public:
    static constexpr int maxBlockSize = 512;

    Engine();
    ~Engine();

    Engine (const Engine&) = delete;
    Engine& operator= (const Engine&) = delete;

    /** Wet output of n <= blockSize samples. srcR is ignored (may be null) in mono, dstR written only
        in stereo; a stereo engine given no right input treats it as silence. inputGain, when not
        null, multiplies the input sample by sample (the host's crossfades). */
    void process (const float* srcL, const float* srcR, float* dstL, float* dstR, int n,
                  const float* inputGain) noexcept;

    /** Takes the live parameters. Immediate: levels and predelay jump; otherwise the levels glide
        over 20 ms and a predelay change crossfades. */
    void setParams (const EngineParams& p, bool immediate) noexcept;

    /** Clears all signal state; a gated engine starts with its gate closed, as after silence. */
    void reset() noexcept;

    /** The windowed head of the reverse and gated kinds (four responses, LL, LR, RL, RR) and the
        window itself. False when a reflection set is missing. Build thread. */
    bool buildHead (double sampleRate, std::vector<double>& ll, std::vector<double>& lr,
                    std::vector<double>& rl, std::vector<double>& rr, std::vector<double>& window) const;

    Design design;
    double sampleRate = 48000.0;
    bool stereo = true;
    int32_t blockSize = maxBlockSize;

    FirstOrderSection lowShelf, highShelf;
    bool lowShelfOn = false, highShelfOn = false;
    std::array<SectionState, 4> eqState {}; // low L, low R, high L, high R

    PartitionedConvolver earlyConvolver;
    bool earlyOn = false;
    double erSendGain = 0.0;
    double erShare = 0.0;
    TailNetwork tail;
    EchoNetwork echo;
    PartitionedConvolver residualConvolver;
    bool tailOn = false, echoOn = false, residualOn = false;

    std::array<std::vector<double>, 4> predelayRings; // feed L, feed R, dry L, dry R
    int32_t ringMask = 0;
    int32_t writeIndex = 0;
    int32_t currentDelay = 0, targetDelay = 0;
    int32_t fadeRemaining = 0, fadeLength = 0;
    int32_t previousDelay = 0;

    bool gateOn = false;
    double gateSmoothing = 1.0;
    double gateThreshold = 0.0;     // mean-square power
    double gateHoldSamples = 0.0;   // 1e18 for an endless hold
    double gateRate = 0.0;          // dB per second while closed
    double gateInputCut = 0.0;      // dB off the tail input while closed
    double gateCloseCoef = 0.0, gateOpenCoef = 0.0;
    double gateHold = 0.0;          // s
    int32_t gateWindowLength = 1;
    std::vector<double> gateWindow;
    int32_t gateWindowIndex = 0;
    int64_t gateQuietCount = 0;
    double gateDetector = 0.0;
    double gateMeanSquare = 0.0;
    double gateState = 0.0;         // 0 open .. 1 closed
    double gateTotalDb = 0.0;

    EngineParams params;
    double earlyGain = 0.0, tailGain = 0.0, outputGain = 1.0;
    double wetMix = 1.0;
    double smoothCoef = 0.001;

    std::vector<float> inL, inR, erL, erR, residualL, residualR;
    std::vector<double> dryL, dryR, tailInL, tailInR, tailOutL, tailOutR, gateDb;

    /** Smoothed mean square of the output; the host's audio thread reads it to retire an engine. */
    double outputPower = 0.0;

    /** Engines alive in the process (a leak check for tests and diagnostics). */
    static int liveCount() noexcept;

private:
    void processSegment (const float* srcL, const float* srcR, float* dstL, float* dstR, int n,
                         const float* inputGain, bool onGrid) noexcept;
    double gateGainFor (double delayedDryL, double delayedDryR) noexcept;

    int64_t samplePosition = 0; // samples since reset: the grid of the gate's renormalisation
};

/** Fills a freshly constructed engine for the design at `sampleRate`. False means the engine is
    incomplete and must be destroyed unused (a pack entry missing, or `shouldStop` answered true:
    the host is shutting down). Build thread only. */
bool buildEngine (Engine& engine, const Design& design, double sampleRate, bool stereo,
                  const std::atomic<bool>* shouldStop = nullptr);
} // namespace vessarin::dsp
