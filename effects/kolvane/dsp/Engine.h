#pragma once

#include "effects/kolvane/dsp/Design.h"
#include "effects/kolvane/dsp/EngineSettings.h"
#include "framework/MeterHandOver.h"

#include <array>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace kolvane::dsp
{
/** current follows target by a fixed fraction per sample and lands on it exactly once close. */
struct OnePole
{
    double current = 0.0, target = 0.0, k = 1.0;
    bool moving = false;

    void setTarget (double t) noexcept
    {
        target = t;
        moving = current != target;
    }
    void jump (double v) noexcept
    {
        current = target = v;
        moving = false;
    }
    void jumpToTarget() noexcept { jump (target); }
    void step() noexcept
    {
        current += (target - current) * k;
        if (std::abs (current - target) <= 1.0e-9 * std::max (std::abs (target), 1.0))
        {
            current = target;
            moving = false;
        }
    }
};

/** current moves to target by a fixed step per sample and stops exactly on it. */
struct LinearRamp
{
    double current = 1.0, target = 1.0, step = 1.0 / 480.0;

    void advance() noexcept
    {
        if (current < target)
            current = std::min (target, current + step);
        else if (current > target)
            current = std::max (target, current - step);
    }
};

/** The state of one filter section (high-pass or low-pass). `copy.on` holds the effective on. */
struct SectionState
{
    FilterSettings copy;
    OnePole freq;
    LinearRamp onRamp { 0.0, 0.0 };
    std::array<BiquadCascade, 2> cascades {};
    bool latched = false;
    bool redesignPending = false;
    LinearRamp soloFade { 0.0, 0.0 }; // how far the solo shows what this section takes away
    // A change of slope or mode crossfades over pathFade from the outgoing cascades (the old
    // path running on as it was) to the new ones, which start from rest and take the input
    // through the fade, so they come in without a jump.
    LinearRamp pathFade { 1.0, 1.0 };
    std::array<BiquadCascade, 2> outgoing {};
    std::array<bool, 2> outgoingLive { false, false };
};

/** The state of one band. `copy.on` holds the effective on. */
struct BandState
{
    BandSettings copy;
    OnePole gainLin, rangeLin, invQ, freq;
    double a = 1.0, cosW0 = 1.0, alpha = 0.0;
    std::array<Biquad, 2> band {};
    BiquadCascade keyFilter;
    std::array<BiquadCascade, 2> listenLow {}, listenHigh {};
    std::array<Biquad, 2> listenEq {};

    // detector
    double envelope = 0.0, fastGain = 1.0, slowLogGain = 0.0, gain = 1.0;
    double thresholdCoef = -1.0, attackCoef = 1.0, envelopeDecay = 0.0, releaseFactor = 1.0;
    double slowFallCoef = 1.0, slowRiseStep = 0.0;
    bool autoRelease = true;

    bool running = false, dynamicsActive = false, coefficientsDirty = false;
    int redesignCounter = 0;

    // Solo: the listen filters take the band's input faded in by soloFade (listenIn, which holds
    // through a fade out), so they start from rest without a jump; soloFade weighs their output.
    LinearRamp soloFade { 0.0, 0.0 };
    double listenIn = 0.0;

    // A change of type or mode crossfades in the same way from the outgoing sections.
    LinearRamp pathFade { 1.0, 1.0 };
    std::array<Biquad, 2> outgoing {};
    std::array<bool, 2> outgoingLive { false, false };

    void resetDetector() noexcept
    {
        envelope = 0.0;
        fastGain = 1.0;
        slowLogGain = 0.0;
        gain = 1.0;
    }
};

/** The dynamic equalizer's signal path for one or two channels, in place.

    Stereo material is processed as mid m = (L + R)/2 and side s = (L − R)/2. A high-pass and a
    low-pass section (Butterworth, 6..24 dB/Oct, 10 ms on/off crossfade) come first, then six
    bands in series: each a low shelf, bell or high shelf whose gain a peak detector moves between
    the static gain and static gain + range. A change of a band's type or mode, or of a section's
    slope or mode, crossfades linearly over 10 ms from the old path, running on, to the new one,
    which starts from rest and takes the input through the same fade (so it comes in without a
    jump and nothing old is replayed). A detector reads the band's own region of the mid or
    side (Split: a sixth-order band-pass or Butterworth key filter), the whole signal (Wide) or an
    external sidechain. One section or band may be soloed (the solo and a move of it to another
    section crossfade over 10 ms: a band's listen filters take its input through the fade, so
    they start from rest without a jump); a mix, an output gain and a 10 ms ramp to the dry
    signal (power off or bypass) follow.

    All smoothing, detection and filtering run per sample in double precision. Gains, ranges and Q
    glide over 100 ms, frequencies over 78 ms; a gliding band redesigns its key and listen filters
    every 32nd sample only. Idle bands and unlatched sections cost nothing; a band that nothing
    moves within a block runs only its filters (none from rest at 0 dB), a steady dynamic band only
    its detector and filters.

    Threads: everything runs on the audio thread (the processor's constructor and prepareToPlay
    excepted, which hosts never overlap with processing); the meters are the only values read
    elsewhere, written once per block with atomic exchanges. No allocation anywhere. */
class Engine
{
public:
    static constexpr double gainSmoothingSeconds = 0.1;
    static constexpr double freqSmoothingSeconds = 0.078;
    static constexpr double rampSeconds = 0.01;
    static constexpr int redesignInterval = 32;
    static constexpr int hpfSection = 100;
    static constexpr int lpfSection = 101;
    /** Detector and meter values below this are zero (-400 dB). */
    static constexpr double tinyLevel = 1.0e-20;

    Engine();

    /** Takes a snapshot; unchanged settings cost nothing. Recomputes targets when prepared. */
    void setSettings (const EngineSettings& snapshot) noexcept;

    /** Sets the rate and channel count (1 or 2), marks the engine prepared and jumps every
        smoother and filter to the settings (the processor's prepare). */
    void prepare (double sampleRate, int channels) noexcept;

    /** Recomputes targets and constants; with `force` every value jumps and filters are cleared. */
    void updateCoefficients (bool force) noexcept;

    /** Asks the next process call to snap smoothing to its targets (host reset, state load). */
    void requestSnap() noexcept { snapRequested = true; }

    /** Asks the next process call to clear every filter state, detector and fade first, as a
        preparation leaves them (a host's transport stop); then it snaps. */
    void requestClear() noexcept { clearRequested = snapRequested = true; }

    /** Processes channel 0 (and 1 with two channels) in place. `sidechain` may be null; a
        sidechain of one or two channels feeds bands set to the external key. Non-finite samples
        enter as 0. */
    void process (float* const* channels, int n, const float* const* sidechain, int sidechainChannels, bool bypassed) noexcept;

    /** With false, the work that cannot change a sample is done all the same: every running band
        takes its full per-sample step when nothing of it moves, and the detector's slow stage is
        evaluated when it cannot win (the tests compare both ways); true by default. */
    void allowExactShortcuts (bool allow) noexcept { shortcuts = allow; }

    /** With false, a dynamic or gliding band's per-sample coefficients come from rbjCoefficients
        rather than its one-division form (the tests compare both ways); true by default. */
    void allowQuickCoefficients (bool allow) noexcept { quickCoefficients = allow; }

    /** Processing without a sidechain, not bypassed. */
    void process (float* const* channels, int n) noexcept { process (channels, n, nullptr, 0, false); }

    double getSampleRate() const noexcept { return sampleRate; }
    int getChannelCount() const noexcept { return channelCount; }
    const EngineSettings& getSettings() const noexcept { return settings; }
    int getSoloedSection() const noexcept { return soloedSection; }
    const BandState& getBandState (int band) const noexcept { return bandState[(size_t) band]; }
    const SectionState& getSectionState (bool highPass) const noexcept { return highPass ? hpfState : lpfState; }

    // Meters, written once per block: each band's dynamic gain change (dB, the change the output
    // gets: 0 while powered off or bypassed), each detector's level
    // (dB); the output peak (linear) is raised to each block's and taken by the editor's frame,
    // so a frame sees the largest since the last one at any host block size.
    std::array<std::atomic<float>, numBands> bandGainDb {};
    std::array<std::atomic<float>, numBands> bandLevelDb {};
    qmfx::PeakHandOver outputPeak;

private:
    bool effectivelyOn (bool on, int mode) const noexcept { return on && ! (channelCount == 1 && mode == sideMode); }
    void updateSection (SectionState& st, const FilterSettings& s, bool highPass, bool force) noexcept;
    void updateBand (BandState& b, const BandSettings& s, bool force) noexcept;
    void designBand (BandState& b, bool force) noexcept;
    void setStaticCoefficients (BandState& b) noexcept;
    bool dynamicsTest (const BandState& b) const noexcept;
    void clearBand (BandState& b) noexcept;
    static void clearListen (BandState& b) noexcept;
    /** Moves a band's or section's running filters to its outgoing path (cleared for the new one)
        and starts the path crossfade. */
    template <typename State, typename Filters>
    void startPathCrossfade (State& st, Filters& running) noexcept;
    void stepBand (BandState& b) noexcept;
    bool isSettled (const BandState& b) const noexcept;
    bool isTransparent (const BandState& b) const noexcept;
    bool hasSteadyDetector (const BandState& b) const noexcept;
    void snap() noexcept;
    void clearStates() noexcept;
    void flushTinyStates() noexcept;

    double sampleRate = 48000.0;
    int channelCount = 2;
    bool prepared = false;
    bool settingsChanged = true;
    bool snapRequested = false;
    bool clearRequested = false;
    EngineSettings settings;
    SectionState hpfState, lpfState;
    std::array<BandState, numBands> bandState {};
    OnePole mix, outputGain;
    LinearRamp activeRamp;
    int soloedSection = -1;
    bool shortcuts = true;
    bool quickCoefficients = true;
};
} // namespace kolvane::dsp
