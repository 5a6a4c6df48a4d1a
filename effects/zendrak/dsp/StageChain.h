#pragma once

#include "effects/zendrak/dsp/Biquad.h"
#include "effects/zendrak/dsp/Dynamics.h"

#include <vector>

namespace zendrak::dsp
{
enum Colour : int
{
    bassColour,
    trebleColour,
    compressColour,
    subColour,
    distortionColour,
    pitchColour,
    numColours
};

/** The nine smoothed gains handed to each frame. */
struct FrameGains
{
    double input = 1.0, compressDrive = 1.0, unity = 1.0, sub = 0.0, distortion = 0.0, pitch = 0.0, output = 1.0,
           left = 1.0, right = 1.0;
};

struct VoiceSpec
{
    int drifting;
    FilterSpec filters[3];
    double inputGainDb;
    double baseDelayMs[2], sineDepthMs[2], rateHz[2], startPhase[2], driftSlope[2], lowestDelayMs[2], delaySpanMs[2],
        initialDelayMs[2];
};

/** Pitch colours 1 "Ensemble", 2 "Broad", 3 "Spread". */
const VoiceSpec& voiceSpec (int colour) noexcept;

struct DriftVoice
{
    double delayMs = 0.0, fadingDelayMs = 0.0;
    int fadeCount = 0;
};

/** One complete chain of stages; the engine runs two and crossfades between them on a colour change. */
class StageChain
{
public:
    int colours[numColours] { 1, 1, 1, 1, 1, 1 };

    void prepare (double sampleRate, int delayCapacity);
    void reset() noexcept;
    /** Takes over the other chain's running state, including the designs it plays and their colours. */
    void copyStateFrom (const StageChain& other) noexcept;
    void setModulationTime (double seconds) noexcept;
    void prerollVoices (double startSeconds) noexcept;

    /** Redesigns the bass or treble slot when its colour or the knob value has moved. */
    void updateToneDesigns (double bassValue, double trebleValue) noexcept;

    void processFrame (double inLeft, double inRight, double& outLeft, double& outRight, const FrameGains& g) noexcept;

    int getRateIndex() const noexcept { return rateIndex; }
    int getRedesignCount() const noexcept { return redesignCount; }
    const DriftVoice& driftVoice (int index) const noexcept { return drift[index]; }
    double phaseOf (int index) const noexcept { return phases[index]; }
    int getWriteIndex() const noexcept { return writeIndex; }
    int getDelayLength() const noexcept { return delayLength; }
    int getVoiceFadeLength() const noexcept { return voiceFadeLength; }
    double readDelayMs (int voice, double ms) const noexcept;

private:
    double voiceOutput (int colour, int voice) noexcept;

    double sampleRate = 48000.0;
    BiquadCoefficients voicing[8];
    double voicingTrim = 1.0;
    BiquadStage voicingStages[16];
    int rateIndex = 1;
    BiquadCoefficients bassCoefficients, trebleCoefficients;
    double bassDesignValue = 0.0, trebleDesignValue = 0.0;
    int designedBassColour = -1, designedTrebleColour = -1;
    BiquadStage toneStages[4];

    Compressor compressors[3];
    DetectorState detector;
    BiquadStage compressorTones[8];
    BiquadStage detectorHighPass[2];

    Shaper subShaper, distortionShapers[3];
    ShaperState subState, distortionStates[2];

    BiquadCoefficients voiceFilters[9];
    double voiceGains[3] { 1.0, 1.0, 1.0 };
    BiquadStage voiceStages[6];
    DriftVoice drift[6];
    int voiceFadeLength = 96;
    std::vector<double> lines[2];
    int writeIndex = 0, delayLength = 1;

    double limiterGain[2] { 1.0, 1.0 };
    double attackCoefficient = 0.0, releaseCoefficient = 0.0, ceiling = 1.0;

    double phases[6] {}, increments[6] {};
    int redesignCount = 0;
};

} // namespace zendrak::dsp
