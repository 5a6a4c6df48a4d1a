#pragma once

#include "effects/dremmet/dsp/EngineSettings.h"
#include "effects/dremmet/dsp/NoiseProfile.h"
#include "effects/dremmet/dsp/SteppedFft.h"
#include "effects/dremmet/dsp/TransientDetector.h"

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

namespace dremmet::dsp
{
/** Spectral gating at one FFT size for one channel: periodic-Hann frames of N samples every N/4,
    a gain per bin from the bin's smoothed power against the threshold (the noise profile shifted
    by the threshold setting and the profile equalizer), attack/release smoothing, transient
    hold, and windowed overlap-add. The output lags the input by exactly N samples.

    A unit prepared with `spreadFrames` does each frame's work in steps over the hop after the
    frame (the forward FFT in parts, the power, analysis, the gains in slices of bins, the inverse
    FFT in parts, overlap-add) instead of all in the sample that completes it, so no host block
    carries a whole frame; its output then lags by N + N/4. The arithmetic is the same in both
    forms, so is the output.

    Everything is sized in prepare; the per-sample push and the frame work never allocate. */
class SpectralUnit
{
public:
    static constexpr int numMinimaRows = 7;

    /** Sizes the unit for FFT size N (a power of two) at fs; `modeIndex` picks the mode offset. */
    void prepare (int fftSizeIn, double sampleRateIn, int modeIndexIn, bool spreadFrames = false);

    /** Starts afresh from a channel grid: buffers cleared, gains 1, one silent frame analysed. */
    void restart (const double* grid, const EngineSettings& settings, const TransientDetector& detector,
                  ProfileLearner& learner) noexcept;

    /** Prepares this unit to replace `running` at a choice change: its profile (through the grid),
        its gains resampled to this size, the adaptive tracker seeded as full. */
    void takeOver (const SpectralUnit& running) noexcept;
    /** The same in two parts, for a running unit whose frame is still in progress: the pipeline
        restarts now, and the profile, gains and tracker are taken once that frame is done
        (before this unit's first frame starts: warm-up frames read only the gains). */
    void beginTakeOver() noexcept;
    void completeTakeOver (const SpectralUnit& running) noexcept;
    /** A spread frame has steps left. */
    bool isFrameInProgress() const noexcept { return nextStep < numSteps; }
    /** The next push completes the input FIFO and starts a frame. */
    bool startsFrameOnNextPush() const noexcept { return inputPos + 1 == fftSize; }
    /** Pushes before the one that starts the next frame. */
    int pushesBeforeFrame() const noexcept { return fftSize - inputPos - 1; }
    /** The frame in progress finishes within `pushes` more pushes, its remaining steps spread
        evenly over them when its own schedule would end later (a unit being taken over whose
        successor needs its gains sooner). When steps run makes no difference to what they
        compute. */
    void finishWithin (int pushes) noexcept;

    /** One input sample in, one output sample (from getLatency() samples earlier) out; starts a
        frame when the input FIFO is full, and runs the steps of a spread frame as they fall due.
        `position` is the engine's sample count after this sample. */
    float push (float x, std::int64_t position, const EngineSettings& settings, const TransientDetector& detector,
                ProfileLearner& learner, bool& profileChanged) noexcept
    {
        inputFifo[(size_t) writePos] = x;
        writePos = (writePos + 1) & inputMask;
        const float y = outputFifo[(size_t) outputPos++];
        if (++inputPos == fftSize)
            startFrame (position, settings, detector, learner, profileChanged);
        else if (nextStep < numSteps)
            runDueSteps (profileChanged);
        return y;
    }

    /** Finishes a spread frame's remaining steps now (before another unit takes this one over). */
    void finishFrame (bool& profileChanged) noexcept;
    /** N, or N + N/4 for a unit that spreads its frames. */
    int getLatency() const noexcept { return spread ? fftSize + hop : fftSize; }

    /** The profile from a channel grid, with the adaptive tracker restarted from it. */
    void setProfileFromGrid (const double* grid) noexcept;
    /** The unit's bin profile to a channel grid. */
    void profileToGrid (double* grid) const noexcept;
    /** The tracker restarted from the profile (first update after about two seconds). */
    void resetAdaptive() noexcept;

    int getFftSize() const noexcept { return fftSize; }
    int getHop() const noexcept { return hop; }
    int getBins() const noexcept { return bins; }
    /** Frames whose gains are complete (what the display may read). */
    std::int64_t getFrameCount() const noexcept { return finishedFrames; }
    bool isLearning() const noexcept { return learningPrev; }
    bool isPrimed() const noexcept { return primed; }
    void setPrimed (bool isPrimed) noexcept { primed = isPrimed; }

    const std::vector<double>& getProfile() const noexcept { return profile; }
    const std::vector<double>& getSmoothedPower() const noexcept { return smoothedPower; }
    const std::vector<double>& getFinalGain() const noexcept { return finalGain; }
    const std::vector<double>& getThresholdCurve() const noexcept { return thresholdCurve; }
    /** 10^(thresholdCurve / 10): the curve's power factor per bin. */
    const std::vector<double>& getThresholdFactor() const noexcept { return thresholdFactor; }

private:
    void startFrame (std::int64_t position, const EngineSettings& settings, const TransientDetector& detector,
                     ProfileLearner& learner, bool& profileChanged) noexcept;
    void captureFrame (std::int64_t position, const EngineSettings& settings, const TransientDetector& detector,
                       ProfileLearner& learner) noexcept;
    void runDueSteps (bool& profileChanged) noexcept;
    void runStep (int step, bool& profileChanged) noexcept;
    void analyseSpectrum() noexcept;
    void applyGainRule (int firstBin, int endBin, bool& profileChanged) noexcept;
    void finishRun (int firstBin, int endBin, bool& profileChanged) noexcept;
    void emitOutput() noexcept;
    void clearBuffers() noexcept;
    /** Whether the curve's inputs changed since it was last computed (then they are taken). */
    bool takeCurveInputs (const EngineSettings& settings) noexcept;
    void computeThresholdCurve (int firstBin, int endBin) noexcept;
    void beginAdaptiveFrame() noexcept;
    void trackAdaptive (int firstBin, int endBin) noexcept;
    double transientStrength (std::int64_t position, const EngineSettings& settings, const TransientDetector& detector) const noexcept;

    int fftSize = 0, hop = 0, bins = 0, modeIndex = 1;
    double sampleRate = 48000.0, olaScale = 1.5;

    // The frame in progress: what it was started with and which of its steps are done.
    bool spread = false;
    int gainSlices = 1, overlapSlices = 1, numSteps = 0, nextStep = 0, samplesIntoFrame = 0, spreadSpan = 1;
    int hurryFrom = 0, hurryAt = 0, hurrySpan = 0; // a sooner schedule for the steps from hurryFrom (span 0: none)
    EngineSettings frameSettings;
    ProfileLearner* frameLearner = nullptr;
    double frameEnergy = 0.0, frameTransient = 0.0, frameAttack = 0.0, frameRelease = 0.0, frameModeOffset = 0.0;
    bool frameLearning = false, frameStartsRun = false, frameEndsRun = false, frameCurveChanged = false;
    bool frameTracks = false, frameRotatesMinima = false, frameAdapts = false; // the adaptive tracker's frame
    ProfileEq profileEq;
    std::int64_t finishedFrames = 0;
    SteppedFft fft;
    std::vector<double> window, synthesisWindow; // synthesis: window / olaScale / N (the inverse is unscaled)
    // The input is a ring of 2N samples, so a frame's N samples stay in place while the next hop
    // arrives and its windowing can be a step of its own; inputPos counts towards the next
    // frame (at N). The overlap-add accumulator is a ring of N starting at accumulatorBase.
    std::vector<float> inputFifo, outputFifo;
    int inputPos = 0, outputPos = 0, writePos = 0, inputMask = 0, frameStart = 0, windowSlices = 1;
    std::vector<double> accumulator;
    int accumulatorBase = 0;
    std::vector<std::complex<float>> timeBuffer, spectrum;
    std::vector<double> power, smoothedPower, profile, thresholdCurve, thresholdFactor, gainState, transientHold, finalGain;

    // Adaptive tracker: minimum statistics over about two seconds in eight segments.
    std::vector<double> adaptiveSmoothed, runningMinimum, minima;
    int segmentCount = 0, segmentLength = 1;
    std::int64_t framesTracked = 0;
    double adaptiveCoefficient = 0.0;

    std::vector<double> gridScratch;
    int warmupFrames = 0;
    std::int64_t frameCount = 0;
    double holdDecay = 0.0;
    bool learningPrev = false, primed = false;

    struct CurveCache
    {
        bool valid = false;
        double threshold = 0.0;
        bool transientsOn = false;
        std::array<BandPoint, numBands> bands {};
    } cache;
};
} // namespace dremmet::dsp
