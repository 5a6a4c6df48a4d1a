/*
 * Attenuates the bins of windowed spectra according to their power over a noise profile, and
 * rebuilds the signal by overlap-add. A frame is a numbered sequence of steps, run in ascending
 * order because each reads what earlier ones left: startFrame captures the inputs, runStep does
 * one step, and emitOutput moves a finished hop to the output FIFO. A spread unit paces the steps
 * over later pushes through runDueSteps; otherwise finishFrame runs them at once. The analysis
 * step sets frame-wide flags and counters, which the gain slices read while updating their own
 * bins. Call prepare first, then restart or a takeover, before pushing audio.
 */
#include "effects/dremmet/dsp/SpectralUnit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dremmet::dsp
{
namespace
{
constexpr double adaptiveMeanFactor = 5.2; // a minimum of smoothed powers to a mean
// Compared with the mean square of the unwindowed samples; 1e-10 is -100 dB relative to a mean
// square of 1.
constexpr double silentFrameEnergy = 1e-10;
// Bins whose gains one step of a spread frame computes: about 15 us, so that a 64-sample block at
// 192 kHz carries a few steps of each channel at most.
constexpr int binsPerGainSlice = 64;
// Samples one overlap-add step adds, and one windowing step takes in.
constexpr int samplesPerOverlapSlice = 4096, samplesPerWindowSlice = 8192;

/** Integer division rounding towards minus infinity. */
std::int64_t floorDiv (std::int64_t a, std::int64_t b) noexcept
{
    // Plain division rounds towards zero, so -1 / 64 gives 0 where -1 is wanted. Positions before
    // the start of the stream would otherwise count as block 0.
    const auto q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
} // namespace

// Sizes the buffers but leaves the gains at 0 and the unit unprimed; restart or a takeover sets
// the gains, the frame count, the warm-up and the curve cache. The ring masks rely on fftSizeIn
// being a power of two.
void SpectralUnit::prepare (int fftSizeIn, double sampleRateIn, int modeIndexIn, bool spreadFrames)
{
    spread = spreadFrames;
    fftSize = fftSizeIn;
    hop = fftSize / 4;
    bins = fftSize / 2 + 1;
    sampleRate = sampleRateIn;
    modeIndex = modeIndexIn;

    fft.prepare (fftSize);
    window.resize ((size_t) fftSize);
    synthesisWindow.resize ((size_t) fftSize);
    // The squared Hann windows of four overlapping frames sum to 3/8 * 4 = 1.5 at every sample.
    // Dividing the synthesis window by this makes a gain of 1 return the input level.
    olaScale = 3.0 * fftSize / 8.0 / hop;
    for (int n = 0; n < fftSize; ++n)
    {
        window[(size_t) n] = 0.5 - 0.5 * std::cos (2.0 * M_PI * n / fftSize);
        synthesisWindow[(size_t) n] = window[(size_t) n] / olaScale / fftSize;
    }

    inputFifo.assign ((size_t) fftSize * 2, 0.0f);
    inputMask = 2 * fftSize - 1;
    writePos = 0;
    accumulatorBase = 0;
    accumulator.assign ((size_t) fftSize, 0.0);
    outputFifo.assign ((size_t) hop, 0.0f);
    timeBuffer.assign ((size_t) fftSize, {});
    spectrum.assign ((size_t) fftSize, {});
    for (auto* v : { &power, &smoothedPower, &profile, &thresholdCurve, &thresholdFactor, &gainState, &transientHold,
                     &finalGain, &adaptiveSmoothed, &runningMinimum })
        v->assign ((size_t) bins, 0.0);
    minima.assign ((size_t) bins * numMinimaRows, 0.0);
    gridScratch.assign ((size_t) gridPoints, 0.0);

    // Frames in about two seconds, split into eight segments. With N = 2048 at 48 kHz the hop is
    // 512, w is 187 and a segment is 24 frames, so eight of them last 192 frames or 2.05 s.
    const int w = std::max (2, (int) (2.0 * sampleRate / hop));
    segmentLength = std::max (1, (w + 7) / 8);
    // One-pole coefficients per frame, with time constants of 60 ms here and 30 ms for the hold
    // below. A hop of 512 at 48 kHz gives about 0.84 and 0.70.
    adaptiveCoefficient = std::exp (-hop / (0.06 * sampleRate));
    holdDecay = std::exp (-hop / (0.03 * sampleRate));
    // The first frame starts after one hop of input, with the rest of its window still silent.
    inputPos = fftSize - hop;
    outputPos = 0;
    primed = false;

    // Steps: the forward FFT's parts, the power, analysis, the gain slices, the inverse
    // spectrum, the inverse FFT's parts, overlap-add in slices. A spread frame finishes within
    // seven eighths of its hop, so its last steps (and the display reading the finished frame)
    // stay out of the block that starts the next frame; whatever is left (a host block longer
    // than that) runs when the next one starts.
    gainSlices = std::max (1, bins / binsPerGainSlice);
    // N = 2048 gives one slice of each kind, while N = 16384 gives four overlap-add slices and two
    // windowing slices.
    overlapSlices = std::max (1, fftSize / samplesPerOverlapSlice);
    windowSlices = std::max (1, fftSize / samplesPerWindowSlice);
    numSteps = 0;
    nextStep = 0;
    spreadSpan = std::max (1, hop - hop / 8);
    finishedFrames = 0;
}

void SpectralUnit::clearBuffers() noexcept
{
    std::fill (inputFifo.begin(), inputFifo.end(), 0.0f);
    std::fill (accumulator.begin(), accumulator.end(), 0.0);
    std::fill (outputFifo.begin(), outputFifo.end(), 0.0f);
    writePos = 0;
    accumulatorBase = 0;
}

// Drops whatever frame was in progress. The learner is passed to the silent frame as to a normal
// one, so it must be ready for use here.
void SpectralUnit::restart (const double* grid, const EngineSettings& settings, const TransientDetector& detector,
                            ProfileLearner& learner) noexcept
{
    clearBuffers();
    std::fill (gainState.begin(), gainState.end(), 1.0);
    std::fill (finalGain.begin(), finalGain.end(), 1.0);
    std::fill (transientHold.begin(), transientHold.end(), 0.0);
    setProfileFromGrid (grid);
    learningPrev = false;
    cache.valid = false;
    frameCount = 0;
    warmupFrames = 0;

    // A frame of silence long before any audio: computes the curve and moves the gains once.
    bool ignored = false;
    numSteps = nextStep = 0;
    finishedFrames = 0;
    // A quarter of the minimum leaves room for the subtractions in transientStrength without
    // overflow, and lies so far before block 0 that no transient is found.
    captureFrame (std::numeric_limits<std::int64_t>::min() / 4, settings, detector, learner);
    finishFrame (ignored);
    emitOutput();

    std::fill (accumulator.begin(), accumulator.end(), 0.0);
    std::fill (outputFifo.begin(), outputFifo.end(), 0.0f);
    inputPos = fftSize - hop;
    outputPos = 0;
    primed = true;
}

void SpectralUnit::takeOver (const SpectralUnit& running) noexcept
{
    beginTakeOver();
    completeTakeOver (running);
}

// Resets the pipeline only. The profile, gains and tracker keep their old values until
// completeTakeOver, which has to run before the first new frame uses them.
void SpectralUnit::beginTakeOver() noexcept
{
    clearBuffers();
    numSteps = nextStep = 0;
    finishedFrames = 0;
    std::fill (transientHold.begin(), transientHold.end(), 0.0);
    learningPrev = false;
    primed = true;
    cache.valid = false;
    inputPos = fftSize - hop;
    frameCount = 0;
    // With a hop of N / 4 this is 3: the first three frames still contain silence from the cleared
    // ring, and their low power would pull the gains down. They use the gains taken over, and the
    // fourth frame is the first one analysed.
    warmupFrames = fftSize / hop - 1;
    outputPos = 0;
}

// Both units must run at the same sample rate, as this unit's rate is used to read the other's
// profile. The other unit's current frame must be finished, or its gains would be a mix of two
// frames.
void SpectralUnit::completeTakeOver (const SpectralUnit& running) noexcept
{
    binsToGrid (running.profile.data(), running.fftSize, sampleRate, gridScratch.data());
    gridToBins (gridScratch.data(), fftSize, sampleRate, profile.data());

    const double ratio = (double) running.fftSize / (double) fftSize;
    const int lastRunning = running.bins - 1;
    for (int j = 0; j < bins; ++j)
    {
        // Bin j has the same frequency as bin j * ratio of the running unit. Going from N = 1024
        // to 2048 the ratio is 0.5, so bin 5 takes the mean of gains 2 and 3.
        const double x = j * ratio;
        const int i = std::min (lastRunning, (int) std::floor (x));
        const int i2 = std::min (lastRunning, i + 1);
        const auto& f = running.finalGain;
        gainState[(size_t) j] = f[(size_t) i] + (f[(size_t) i2] - f[(size_t) i]) * (x - i);
    }
    finalGain = gainState;

    // Seeded as full, so tracking carries on at once.
    for (int j = 0; j < bins; ++j)
        adaptiveSmoothed[(size_t) j] = profile[(size_t) j] / adaptiveMeanFactor;
    runningMinimum = adaptiveSmoothed;
    for (int r = 0; r < numMinimaRows; ++r)
        std::copy (adaptiveSmoothed.begin(), adaptiveSmoothed.end(), minima.begin() + (std::ptrdiff_t) r * bins);
    segmentCount = 0;
    // The tracker may adapt on its next tracked frame. As the stored minima equal the profile
    // divided by the mean factor, the profile stays put until a different minimum comes in.
    framesTracked = 8 * (std::int64_t) segmentLength;
}

void SpectralUnit::setProfileFromGrid (const double* grid) noexcept
{
    gridToBins (grid, fftSize, sampleRate, profile.data());
    resetAdaptive();
}

void SpectralUnit::profileToGrid (double* grid) const noexcept
{
    binsToGrid (profile.data(), fftSize, sampleRate, grid);
}

void SpectralUnit::resetAdaptive() noexcept
{
    for (int j = 0; j < bins; ++j)
        adaptiveSmoothed[(size_t) j] = profile[(size_t) j] / adaptiveMeanFactor;
    // 1e300 stands for no minimum yet, so the first smoothed power replaces it. With framesTracked
    // at 0 the profile is left alone until eight segments have been tracked.
    std::fill (runningMinimum.begin(), runningMinimum.end(), 1e300);
    std::fill (minima.begin(), minima.end(), 1e300);
    segmentCount = 0;
    framesTracked = 0;
}

bool SpectralUnit::takeCurveInputs (const EngineSettings& settings) noexcept
{
    const bool transientsOn = settings.transients > 0.0;
    // Only whether transient protection is on matters to the curve, not its amount, so moving that
    // amount above zero causes no recomputation.
    if (cache.valid && cache.threshold == settings.threshold && cache.transientsOn == transientsOn && cache.bands == settings.bands)
        return false;
    cache.valid = true;
    cache.threshold = settings.threshold;
    cache.transientsOn = transientsOn;
    cache.bands = settings.bands;
    profileEq.design (sampleRate, settings.bands);
    return true;
}

void SpectralUnit::computeThresholdCurve (int firstBin, int endBin) noexcept
{
    // Without transient protection the threshold sits 2.3 dB higher.
    const double offset = cache.transientsOn ? cache.threshold : cache.threshold + 2.3;
    for (int j = firstBin; j < endBin; ++j)
    {
        // Bin j lies at j * sampleRate / fftSize Hz. The equalizer response is added in dB, and
        // the factor below turns the sum into a power ratio: 10 dB becomes 10.
        const double c = profileEq.anyBandOn() ? offset + profileEq.responseDb (j * sampleRate / fftSize) : offset;
        thresholdCurve[(size_t) j] = c;
        thresholdFactor[(size_t) j] = std::pow (10.0, c / 10.0);
    }
}

void SpectralUnit::beginAdaptiveFrame() noexcept
{
    // The frame's counters move now; each bin's update follows with its gains (it reads and
    // writes only its own bin), in the order a whole-frame update would do it.
    frameTracks = frameEnergy / fftSize > silentFrameEnergy;
    frameRotatesMinima = frameAdapts = false;
    if (! frameTracks)
        return;
    ++segmentCount;
    ++framesTracked;
    if (segmentCount == segmentLength)
    {
        frameRotatesMinima = true;
        segmentCount = 0;
    }
    frameAdapts = framesTracked >= 8 * (std::int64_t) segmentLength;
}

// Runs once per bin and frame. The running minimum covers the current segment and the rows hold
// the seven segments before it, newest in row 0, so together they span the eight segments.
void SpectralUnit::trackAdaptive (int firstBin, int endBin) noexcept
{
    const double c = adaptiveCoefficient;
    const auto row = [this] (int r, int j) -> double& { return minima[(size_t) r * (size_t) bins + (size_t) j]; };
    for (int j = firstBin; j < endBin; ++j)
    {
        auto& s = adaptiveSmoothed[(size_t) j];
        s = (1.0 - c) * power[(size_t) j] + c * s;
        auto& least = runningMinimum[(size_t) j];
        least = std::min (least, s);
        if (frameRotatesMinima)
        {
            // Moves from the oldest row down, so each row is read before it is overwritten; the
            // oldest minimum drops out.
            for (int r = numMinimaRows - 1; r > 0; --r)
                row (r, j) = row (r - 1, j);
            row (0, j) = least;
            least = 1e300;
        }
        if (frameAdapts)
        {
            double m = least;
            for (int r = 0; r < numMinimaRows; ++r)
                m = std::min (m, row (r, j));
            // Moves the profile a tenth of the way to the scaled minimum each frame. With a
            // profile of 10 and m = 1 the new value is 0.52 + 9 = 9.52.
            profile[(size_t) j] = 0.1 * adaptiveMeanFactor * m + 0.9 * profile[(size_t) j];
        }
    }
}

// Returns the strongest detector block within N / 4 of the frame's centre, which lies N / 2 before
// p, or 0 when no block qualifies.
double SpectralUnit::transientStrength (std::int64_t p, const EngineSettings& settings, const TransientDetector& detector) const noexcept
{
    if (! (settings.transients > 0.0))
        return 0.0;
    const std::int64_t b = detector.getBlockSize();
    const std::int64_t written = detector.getBlocksWritten();
    const std::int64_t n = fftSize;
    // The range is clamped to blocks that exist and are still in the detector's ring. With N =
    // 2048, p = 2048 and blocks of 64 samples it runs from block 8 to block 24, as last is
    // exclusive.
    auto first = std::max<std::int64_t> ({ floorDiv (p - n / 2 - n / 4, b), 0, written - TransientDetector::ringSize });
    const auto last = std::min (floorDiv (p - n / 2 + n / 4, b) + 1, written);
    double strength = 0.0;
    for (; first < last; ++first)
        strength = std::max (strength, detector.strengthOf (first));
    return strength;
}

void SpectralUnit::startFrame (std::int64_t position, const EngineSettings& settings, const TransientDetector& detector,
                               ProfileLearner& learner, bool& profileChanged) noexcept
{
    // In the spread form the old frame must be finished and emitted before the capture, which
    // overwrites the settings, flags and step counter its steps depend on.
    if (spread)
    {
        // The previous frame's output is due now, a hop after its input.
        finishFrame (profileChanged);
        emitOutput();
        captureFrame (position, settings, detector, learner);
    }
    else
    {
        captureFrame (position, settings, detector, learner);
        finishFrame (profileChanged);
        emitOutput();
    }
    inputPos = fftSize - hop;
    outputPos = 0;
}

// The settings are copied but the learner is kept by address, so it has to outlive the frame's
// steps. The transient strength is read here because the detector moves on while the steps wait.
void SpectralUnit::captureFrame (std::int64_t position, const EngineSettings& settings, const TransientDetector& detector,
                                 ProfileLearner& learner) noexcept
{
    ++frameCount;
    frameEnergy = 0.0;
    // The mask also wraps a negative difference: with N = 1024 and writePos = 0, -1024 & 2047
    // gives 1024.
    frameStart = (writePos - fftSize) & inputMask; // windowed by the first steps

    // Everything the frame depends on is taken now, so when its steps run does not matter.
    frameSettings = settings;
    frameLearner = &learner;
    frameLearning = settings.learn || settings.extract;
    frameEndsRun = false;
    frameTracks = false;
    frameCurveChanged = false;
    frameTransient = frameLearning ? 0.0 : transientStrength (position, settings, detector);
    // The 3 counts the power, analysis and inverse spectrum steps. This sum must match the layout
    // in runStep, where a step number past the inverse FFT is taken as an overlap-add slice.
    numSteps = windowSlices + 2 * fft.getNumSteps() + 3 + gainSlices + overlapSlices;
    nextStep = 0;
    hurrySpan = 0;
    samplesIntoFrame = 0;
}

void SpectralUnit::runDueSteps (bool& profileChanged) noexcept
{
    ++samplesIntoFrame;
    // Rounds up, so the first push already runs a step and the last is due at spreadSpan. With 40
    // steps over 448 pushes, two are due by push 12 and 40 by push 448.
    int due = std::min (numSteps, (samplesIntoFrame * numSteps + spreadSpan - 1) / spreadSpan);
    if (hurrySpan > 0)
    {
        const int elapsed = samplesIntoFrame - hurryAt;
        // Spreads the steps left at the hurry over hurrySpan pushes, also rounded up. Taking the
        // larger count means that hurrying can speed a frame up but not delay it.
        due = std::max (due, std::min (numSteps, hurryFrom + (elapsed * (numSteps - hurryFrom) + hurrySpan - 1) / hurrySpan));
    }
    while (nextStep < due)
        runStep (nextStep++, profileChanged);
}

// Only records the new schedule; the steps run in later pushes. A count of zero or less is treated
// as one push.
void SpectralUnit::finishWithin (int pushes) noexcept
{
    if (nextStep >= numSteps)
        return;
    hurryFrom = nextStep;
    hurryAt = samplesIntoFrame;
    hurrySpan = std::max (1, pushes);
}

void SpectralUnit::finishFrame (bool& profileChanged) noexcept
{
    while (nextStep < numSteps)
        runStep (nextStep++, profileChanged);
}

// The callers advance nextStep before this call, which lets the analysis step set it again to skip
// the gain slices.
void SpectralUnit::runStep (int step, bool& profileChanged) noexcept
{
    const int fftSteps = fft.getNumSteps();
    const int powerStep = windowSlices + fftSteps, analysisStep = powerStep + 1, firstGainStep = powerStep + 2;
    const int inverseSpectrumStep = firstGainStep + gainSlices, firstInverseStep = inverseSpectrumStep + 1;
    if (step < windowSlices)
    {
        const int end = fftSize * (step + 1) / windowSlices;
        for (int n = fftSize * step / windowSlices; n < end; ++n)
        {
            const float x = inputFifo[(size_t) ((frameStart + n) & inputMask)];
            // Summed before windowing, so the silence test sees the plain signal level.
            frameEnergy += (double) x * x;
            timeBuffer[(size_t) n] = { (float) (x * window[(size_t) n]), 0.0f };
        }
    }
    else if (step < powerStep)
    {
        fft.runStep (step - windowSlices, timeBuffer.data(), spectrum.data(), false);
    }
    else if (step == powerStep)
    {
        for (int j = 0; j < bins; ++j)
            power[(size_t) j] = std::norm (std::complex<double> (spectrum[(size_t) j]));
        // The two end bins have a single neighbour each and are copied without smoothing.
        smoothedPower[0] = power[0];
        smoothedPower[(size_t) bins - 1] = power[(size_t) bins - 1];
        for (int j = 1; j < bins - 1; ++j)
            smoothedPower[(size_t) j] = (power[(size_t) j - 1] + power[(size_t) j] + power[(size_t) j + 1]) / 3.0;
    }
    else if (step == analysisStep)
    {
        // Skipping the analysis also leaves the learner, the adaptive tracker and the curve cache
        // untouched during warm-up.
        if (frameCount <= warmupFrames)
            nextStep = inverseSpectrumStep; // the gains stay as they are
        else
            analyseSpectrum();
    }
    else if (step < inverseSpectrumStep)
    {
        const int slice = step - firstGainStep;
        applyGainRule (bins * slice / gainSlices, bins * (slice + 1) / gainSlices, profileChanged);
    }
    else if (step == inverseSpectrumStep)
    {
        for (int j = 0; j < bins; ++j)
            timeBuffer[(size_t) j] = spectrum[(size_t) j] * (float) finalGain[(size_t) j];
        // Mirrors the bins as conjugates so that the inverse gives a real signal. Bin 0 and bin N
        // / 2 are their own mirrors and are left out.
        for (int j = 1; j < bins - 1; ++j)
            timeBuffer[(size_t) (fftSize - j)] = std::conj (timeBuffer[(size_t) j]);
    }
    else if (step < firstInverseStep + fftSteps)
    {
        // The buffers swap roles: timeBuffer now holds the gated spectrum, and spectrum receives
        // the time signal that overlap-add reads.
        fft.runStep (step - firstInverseStep, timeBuffer.data(), spectrum.data(), true);
    }
    else
    {
        const int slice = step - firstInverseStep - fftSteps;
        const int end = fftSize * (slice + 1) / overlapSlices;
        const int mask = fftSize - 1;
        for (int n = fftSize * slice / overlapSlices; n < end; ++n)
            accumulator[(size_t) ((accumulatorBase + n) & mask)] += spectrum[(size_t) n].real() * synthesisWindow[(size_t) n];
        if (slice == overlapSlices - 1)
            ++finishedFrames;
    }
}

void SpectralUnit::analyseSpectrum() noexcept
{
    const auto& settings = frameSettings;
    auto& learner = *frameLearner;
    frameStartsRun = false;
    if (frameLearning)
    {
        // The frame's bins are added slice by slice with the gains (a run's first frame clears
        // each slice first); only the counts move here.
        frameStartsRun = ! learningPrev;
        // A run begins on the first learning frame after one that was not learning, and ends on
        // the first analysed frame that is not learning again.
        if (frameStartsRun)
            learner.beginRun (bins);
        if (settings.extract)
            learner.beginExtractFrame();
        else
            learner.beginLearnFrame();
    }
    else if (learningPrev)
    {
        // The run's result goes into the profile slice by slice with the gains (each bin's gain
        // and tracker read only their own bin).
        frameEndsRun = true;
    }
    learningPrev = frameLearning;

    frameTracks = false;
    if (settings.adaptive && ! frameLearning)
        beginAdaptiveFrame();

    // A changed curve is computed slice by slice with the gains, which read it bin by bin.
    frameCurveChanged = takeCurveInputs (settings);
    frameModeOffset = modeOffsetDb[(size_t) std::clamp (modeIndex, 0, 2)];
    // The lower limit of 0.001 ms prevents a division by zero and yields a coefficient of
    // practically 0, an immediate change. A 20 ms attack with a hop of 512 at 48 kHz gives about
    // 0.59.
    frameAttack = std::exp (-hop / (std::max (0.001, settings.attack) / 1000.0 * sampleRate));
    frameRelease = std::exp (-hop / (std::max (0.001, settings.release) / 1000.0 * sampleRate));
}

void SpectralUnit::finishRun (int firstBin, int endBin, bool& profileChanged) noexcept
{
    frameLearner->finishBins (profile.data(), firstBin, endBin);
    frameLearner->clearBins (firstBin, endBin);
    // The last slice ends exactly at bins, so this runs once per run. The counts are cleared only
    // here, after finishBins has handled the other slices, and profileChanged is raised once the
    // whole profile is in place.
    if (endBin == bins)
    {
        frameLearner->clearCounts();
        frameEndsRun = false;
        profileChanged = true;
    }
}

// The order matters for each bin: a finished run writes the profile, the tracker then adapts it,
// the curve is refreshed, and the gains read both results.
void SpectralUnit::applyGainRule (int firstBin, int endBin, bool& profileChanged) noexcept
{
    if (frameLearning)
    {
        if (frameStartsRun)
            frameLearner->clearBins (firstBin, endBin);
        // Extracting learns from the neighbour-smoothed power, ordinary learning from the raw
        // power of the bin.
        if (frameSettings.extract)
            frameLearner->addExtractBins (smoothedPower.data(), firstBin, endBin);
        else
            frameLearner->addLearnBins (power.data(), firstBin, endBin);
    }
    if (frameEndsRun)
        finishRun (firstBin, endBin, profileChanged);
    if (frameTracks)
        trackAdaptive (firstBin, endBin);
    if (frameCurveChanged)
        computeThresholdCurve (firstBin, endBin);
    const auto& settings = frameSettings;
    const double b = frameTransient, e = frameModeOffset;
    for (int j = firstBin; j < endBin; ++j)
    {
        auto& state = gainState[(size_t) j];
        double transientGain = 0.0;
        if (frameLearning)
            state = 1.0;
        else
        {
            const double t = thresholdFactor[(size_t) j] * profile[(size_t) j];
            // Level over the threshold in dB; four times the threshold power gives about 6 dB. The
            // two 1e-30 terms avoid division by zero and keep the logarithm finite, with a floor
            // of -300 dB.
            const double d = 10.0 * std::log10 (smoothedPower[(size_t) j] / std::max (1e-30, t) + 1e-30);
            const double h = attenuationDb (d, settings.reduction, settings.knee, e);
            const double g = std::pow (10.0, -h / 20.0);
            if (b > 0.0)
                transientGain = b * std::pow (10.0, -attenuationDb (d + b * settings.transients, settings.reduction, settings.knee, e) / 20.0);
            // Moves towards g with the attack coefficient when the gain opens and the release one
            // when it closes. From 0.2 towards 1 with a coefficient of 0.5, the state becomes 0.6.
            state = (state - g) * (g > state ? frameAttack : frameRelease) + g;
        }
        auto& hold = transientHold[(size_t) j];
        // A transient lifts the hold at once and it then decays. The larger of hold and state
        // wins, so a transient can open a bin but not close it.
        hold = std::max (transientGain, holdDecay * hold);
        finalGain[(size_t) j] = std::max (hold, state);
    }
}

// The oldest hop is complete, since later frames start after it. Zeroing it matters because
// overlap-add only adds, and the next frame's tail lands in these places.
void SpectralUnit::emitOutput() noexcept
{
    // The emitted hop's places become the newest end of the ring.
    const int mask = fftSize - 1;
    for (int n = 0; n < hop; ++n)
    {
        auto& a = accumulator[(size_t) ((accumulatorBase + n) & mask)];
        outputFifo[(size_t) n] = (float) a;
        a = 0.0;
    }
    accumulatorBase = (accumulatorBase + hop) & mask;
}
} // namespace dremmet::dsp
