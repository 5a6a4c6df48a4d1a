#pragma once

#include "effects/zendrak/dsp/Biquad.h"
#include "effects/zendrak/dsp/Dynamics.h"
#include "framework/dsp/LinearFade.h"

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
    /** Clears every running state, then puts the voices' clocks back where the last pre-roll left
        them: the chain as it was just after prepare. Never allocates. */
    void reset() noexcept;
    /** Becomes the chain that takes over from `running` with `newColours`, to be crossfaded in.
        Only state that the new chain would hold by itself is taken: the filter, detector and
        shaper states of stages that run the same design on both chains, the limiter gains and the
        voices' clocks. Stages whose colour changes (or that the running chain skips) start clean,
        and the voice lines start empty with their input faded in, so the new chain never replays
        audio the old one played and never splices two chains' signals inside its lines. */
    void takeOverFrom (const StageChain& running, const int (&newColours)[numColours]) noexcept;
    void setModulationTime (double seconds) noexcept;
    void prerollVoices (double startSeconds) noexcept;

    /** Redesigns the bass or treble slot when its colour or the knob value has moved. */
    void updateToneDesigns (double bassValue, double trebleValue) noexcept;

    void processFrame (double inLeft, double inRight, double& outLeft, double& outRight, const FrameGains& g) noexcept;

    /** The most frames one chunk call takes. */
    static constexpr int maxChunk = Shaper::maxChunk;
    /** `count` frames (up to maxChunk) as many calls of `processFrame` would, bit for bit, each
        frame with its own gains; with tone values, `updateToneDesigns` runs before each frame as
        the engine calls it. The shapers' curves run over the whole chunk. */
    void processChunk (const double* inLeft, const double* inRight, double* outLeft, double* outRight, const FrameGains* g,
                       const double* bassValues, const double* trebleValues, int count) noexcept;

    /** The output soft clip m - k m^3 (held at its peak beyond it) into the limiter whose gains
        `gain` carries, for both channels. A sample that is not finite, or below 1e-30, comes out
        as 0; not-a-number leaves the limiter's gain as it was. */
    static qmfx::dsp::Pair clipAndLimit (qmfx::dsp::Pair m, qmfx::dsp::Pair& gain, double attack, double release, double ceiling) noexcept;
    double getLimiterCeiling() const noexcept { return ceiling; }
    double getLimiterRelease() const noexcept { return releaseCoefficient; }

    int getRateIndex() const noexcept { return rateIndex; }
    int getRedesignCount() const noexcept { return redesignCount; }
    const DriftVoice& driftVoice (int index) const noexcept { return drift[index]; }
    double phaseOf (int index) const noexcept { return phases[index]; }
    int getWriteIndex() const noexcept { return writeIndex; }
    int getDelayLength() const noexcept { return delayLength; }
    int getVoiceFadeLength() const noexcept { return voiceFadeLength; }
    double readDelayMs (int voice, double ms) const noexcept;

private:
    /** A drifting voice's output (the sine voices run in pairs in finishFrame). */
    double voiceOutput (int colour, int voice) noexcept;
    /** The pitch voices, the soft clip and limiter and the side gains of one frame. */
    void finishFrame (qmfx::dsp::Pair c, qmfx::dsp::Pair m, const FrameGains& g, double& outLeft, double& outRight) noexcept;

    void clearVoicePath() noexcept;

    double sampleRate = 48000.0;
    BiquadCoefficients voicing[8];
    double voicingTrim = 1.0;
    qmfx::dsp::BiquadPairState voicingStages[6]; // both channels of a stage side by side
    int rateIndex = 1;
    BiquadCoefficients bassCoefficients, trebleCoefficients;
    double bassDesignValue = 0.0, trebleDesignValue = 0.0;
    int designedBassColour = -1, designedTrebleColour = -1;
    qmfx::dsp::BiquadPairState toneStages[2]; // bass, treble

    Compressor compressors[3];
    DetectorState detector;
    qmfx::dsp::BiquadPairState compressorTones[4];
    qmfx::dsp::BiquadPairState detectorHighPass;

    Shaper subShaper, distortionShapers[3];
    ShaperState subState;
    ShaperPairState distortionState;

    BiquadCoefficients voiceFilters[9];
    double voiceGains[3] { 1.0, 1.0, 1.0 };
    qmfx::dsp::BiquadPairState voiceStages[3]; // the left and right voice share each design
    DriftVoice drift[6];
    int voiceFadeLength = 96;
    std::vector<double> lines[2];
    int writeIndex = 0, delayLength = 1;
    // What goes into the lines: 1 normally, faded in from 0 after a takeover so that the new
    // chain's voices start from silence instead of an edge.
    qmfx::dsp::LinearFade voiceEntry;
    bool voicePathClear = true;
    // The voices' clocks as the last pre-roll left them, for reset.
    DriftVoice prerolledDrift[6];
    double prerolledPhases[6] {};
    bool prerolled = false;

    double limiterGain[2] { 1.0, 1.0 };
    double attackCoefficient = 0.0, releaseCoefficient = 0.0, ceiling = 1.0;

    double phases[6] {}, increments[6] {};
    int redesignCount = 0;
};

} // namespace zendrak::dsp
