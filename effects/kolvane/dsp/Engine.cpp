/*
 * Runs the equalizer sample by sample: input is split into mid and side, passes the high-pass, the
 * low-pass and then the bands in series, and is mixed, scaled and faded against the dry signal.
 * Settings arrive through setSettings and become targets in updateCoefficients; process moves the
 * smoothed values towards them and redesigns filters on the way. Each section or band keeps its
 * own copy of the settings, which tells the update what changed. Switching on or off, solo and
 * path changes go through ramps. prepare has to run before settings reach the filters.
 */
#include "effects/kolvane/dsp/Engine.h"

#include <cfloat>

namespace kolvane::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double sqrt2 = 1.41421356237309504880;

// The auto release: the fast stage releases over this fraction of the release time, a slow
// log-domain stage rises at one neper per release time and falls with a fitted ~200 ms constant.
constexpr double autoFastFraction = 0.04651523349958024;
constexpr double autoFastOffset = 1.811223339205217e-15;
constexpr double slowFallExponent = 7.079953408026234e-6;
constexpr double slowFallMs = 200.9125900953641;
constexpr double envelopeDecaySeconds = 0.02;
// How far (nepers) the slow stage must lie above the fast one for the fast one to be the gain
// without comparing: far beyond the rounding of log and exp.
constexpr double slowStageMargin = 1.0e-9;
// The knee of the gain computer: a threshold h maps to x = (1 − h)/(k·h) of the envelope.
constexpr double kneeScale = 0.78126;

// Returns the share of the remaining distance covered per sample. For 10 ms at 48 kHz that is 1 −
// exp(−1/480), about 0.0021.
double onePoleCoefficient (double seconds, double fs) noexcept
{
    return 1.0 - std::exp (-1.0 / (seconds * fs));
}

double dbToGain (double db) noexcept
{
    return std::pow (10.0, db / 20.0);
}

// The floor of 1e-6 makes silence read −120 dB instead of minus infinity.
float gainToDb (double v) noexcept
{
    return (float) (20.0 * std::log10 (std::max (1.0e-6, v)));
}

// A NaN or infinity let into a recursive filter would stay in its state and spoil all later
// output, so such samples count as silence.
double finite (float x) noexcept
{
    return std::isfinite (x) ? (double) x : 0.0;
}

/** Which of the two channels (0 mid or mono, 1 side) a mode processes. */
bool processesChannel (int mode, int c) noexcept
{
    return mode == stereoMode || (mode == midMode && c == 0) || (mode == sideMode && c == 1);
}

// Rounding to float can land in the subnormal range; those values leave as exact zero.
float toOutput (double v) noexcept
{
    const auto f = (float) v;
    return std::abs (f) < FLT_MIN ? 0.0f : f;
}
} // namespace

Engine::Engine()
{
    // A usable ramp step before prepare sets the real one from the sample rate.
    for (auto* st : { &hpfState, &lpfState })
        st->onRamp.step = 1.0 / 480.0;
    activeRamp.step = 1.0 / 480.0;
    settings.bands[0].freq = 45.0;
    settings.bands[1].freq = 125.0;
    settings.bands[2].freq = 353.0;
    settings.bands[3].freq = 1000.0;
    settings.bands[4].freq = 2868.0;
    settings.bands[5].freq = 8000.0;
}

void Engine::setSettings (const EngineSettings& snapshot) noexcept
{
    // While settingsChanged is set the snapshot has not reached the filters, so an equal one is
    // not skipped. Before prepare, settings are just stored, and prepare applies them.
    if (snapshot == settings && ! settingsChanged)
        return;
    settings = snapshot;
    settingsChanged = true;
    if (prepared)
        updateCoefficients (false);
}

void Engine::prepare (double rate, int channels) noexcept
{
    // A rate of zero or below falls back to 48 kHz, and a channel count other than 1 is treated as
    // stereo. Both must be set before the update, which derives its coefficients from them.
    sampleRate = rate > 0.0 ? rate : 48000.0;
    channelCount = channels == 1 ? 1 : 2;
    prepared = true;
    updateCoefficients (true);
}

// Brings one cut filter to new settings. With force everything jumps and the states are cleared;
// otherwise this sets targets and flags, and process does the redesign, the ramps and the final
// switch-off.
void Engine::updateSection (SectionState& st, const FilterSettings& s, bool highPass, bool force) noexcept
{
    const bool on = effectivelyOn (s.on, s.mode);
    st.freq.k = onePoleCoefficient (freqSmoothingSeconds, sampleRate);
    st.onRamp.step = 1.0 / (rampSeconds * sampleRate);
    if (force)
    {
        st.copy = s;
        st.copy.on = on;
        st.freq.jump (s.freq);
        st.onRamp.current = st.onRamp.target = on ? 1.0 : 0.0;
        st.latched = on;
        // The slope index is one less than the order: slope 3 gives order 4, which is 24 dB/Oct.
        const auto design = designButterworth (s.slope + 1, s.freq, sampleRate, highPass);
        for (auto& c : st.cascades)
        {
            c.clear();
            c.assign (design);
            c.clear();
        }
        st.redesignPending = false;
        st.pathFade.current = st.pathFade.target = 1.0;
        return;
    }
    st.pathFade.step = 1.0 / (rampSeconds * sampleRate);
    // Starting from fully off, the frequency jumps so that no sweep from the old value is heard,
    // and onRamp blends the filter in. A section still fading out is latched, so switching it on
    // again keeps its states and just turns the ramp around.
    if (on && ! st.latched)
    {
        for (auto& c : st.cascades)
            c.clear();
        st.freq.jump (s.freq);
        st.latched = true;
        st.redesignPending = true;
        st.pathFade.current = st.pathFade.target = 1.0;
    }
    else if (st.latched && (s.slope != st.copy.slope || s.mode != st.copy.mode))
    {
        // Has to happen before st.copy is overwritten, because the crossfade reads the old mode
        // from it. A new slope can change the section count, which makes assign clear the states;
        // the crossfade covers that restart.
        startPathCrossfade (st, st.cascades);
    }
    if (s.slope != st.copy.slope || s.mode != st.copy.mode)
        st.redesignPending = true;
    st.copy = s;
    st.copy.on = on;
    st.freq.setTarget (s.freq);
    // Turning off just lowers the target. The section stays latched until process sees the ramp
    // reach zero.
    st.onRamp.target = on ? 1.0 : 0.0;
}

// Hands the running filters, with their states, to the outgoing path and restarts the running ones
// from rest. Shared by the cut sections (cascades) and the bands (single biquads).
template <typename State, typename Filters>
void Engine::startPathCrossfade (State& st, Filters& running) noexcept
{
    // Called before the new settings are copied in: st.copy is the outgoing path.
    for (size_t c = 0; c < 2; ++c)
    {
        // A channel the old mode did not process is not live, and its outgoing path is the plain
        // input. Going from Mid to Stereo, for instance, the side channel fades from dry to
        // filtered.
        st.outgoingLive[c] = (int) c < channelCount && processesChannel (st.copy.mode, (int) c);
        st.outgoing[c] = running[c];
        running[c].clear();
    }
    st.pathFade.current = 0.0;
    st.pathFade.target = 1.0;
}

// Derives a band's filters from the current, possibly still gliding, frequency and Q. cosW0 and
// alpha are renewed on each call, as the audible band needs them; the costlier key and listen
// filters follow at intervals unless force is set.
void Engine::designBand (BandState& b, bool force) noexcept
{
    const double f = b.freq.current;
    const double q = 1.0 / b.invQ.current;
    b.cosW0 = std::cos (2.0 * pi * limitedFrequency (f, sampleRate) / sampleRate);
    b.alpha = edgeMatchedAlpha (f, q, sampleRate);
    if (! force)
    {
        // While a glide runs, calls are counted and just one in redesignInterval goes on to the
        // cascades. The forced design at the end of the glide makes up for what was skipped.
        if (++b.redesignCounter < redesignInterval)
            return;
        b.redesignCounter = 0;
    }

    const double nyq = sampleRate / 2.1;
    // The band edges u and v lie f / Q apart with f as their geometric mean: 1000 Hz at Q = 1
    // gives about 618 Hz and 1618 Hz.
    const double u = (std::sqrt (4.0 * q * q + 1.0) - 1.0) * f / (2.0 * q);
    const double v = f / q + u;
    const double fl = std::min (f, nyq);
    const int type = b.copy.type;
    if (type == lowShelf || type == highShelf)
    {
        const bool hp = type == highShelf;
        // A shelf's detector hears the side the shelf acts on: above the frequency for a high
        // shelf, below it for a low one.
        b.keyFilter.assign (designButterworth (6, fl, sampleRate, hp));
        const auto low = designButterworth (3, fl, sampleRate, hp);
        for (size_t c = 0; c < 2; ++c)
        {
            b.listenLow[c].assign (low);
            // A cascade with no sections passes its input through, so a shelf's listen path uses
            // the low stage alone.
            b.listenHigh[c].assign (BiquadCascade {});
        }
    }
    else
    {
        // Near the limit both edges could meet, which would leave the band-pass no bandwidth.
        // Holding the lower one at 0.999 of the top keeps it positive: with both edges above 21
        // kHz at 44.1 kHz, the lower becomes 20979 Hz.
        const double top = std::min (v, nyq);
        b.keyFilter.assign (designBandPass6 (std::min (u, 0.999 * top), top, sampleRate));
        const auto low = designButterworth (3, std::min (u, nyq), sampleRate, true);
        const auto high = designButterworth (3, top, sampleRate, false);
        for (size_t c = 0; c < 2; ++c)
        {
            b.listenLow[c].assign (low);
            b.listenHigh[c].assign (high);
        }
    }
    // The listen filters use the set gain directly, without the glide or the dynamics. A is the
    // square root of the linear gain, so +6 dB (1.995) gives about 1.413.
    const auto eq = rbjCoefficients (type, std::sqrt (dbToGain (b.copy.gain)), b.cosW0, b.alpha);
    for (auto& e : b.listenEq)
        e.setCoefficients (eq);
}

// Reads b.a, cosW0 and alpha, so those have to be current first. Needed whenever the dynamics
// stop, because process then no longer writes the band's coefficients.
void Engine::setStaticCoefficients (BandState& b) noexcept
{
    const auto c = rbjCoefficients (b.copy.type, b.a, b.cosW0, b.alpha);
    for (auto& s : b.band)
        s.setCoefficients (c);
}

// Tells whether the detector has work: the range must be away from 0 dB, or heading there in a
// band that is on, and the threshold must be below 0 dB. A gain still under 1 keeps it running
// after the threshold is raised, so the reduction is released instead of cut off.
bool Engine::dynamicsTest (const BandState& b) const noexcept
{
    return (b.rangeLin.current != 1.0 || (b.copy.on && b.rangeLin.target != 1.0)) && (b.thresholdCoef > 0.0 || b.gain < 1.0);
}

// Puts the filters and the detector at rest and ends a path crossfade; smoothed values and
// coefficients stay as they are.
void Engine::clearBand (BandState& b) noexcept
{
    for (auto& s : b.band)
        s.clear();
    b.keyFilter.clear();
    b.resetDetector();
    b.pathFade.current = b.pathFade.target = 1.0;
}

void Engine::clearListen (BandState& b) noexcept
{
    for (size_t c = 0; c < 2; ++c)
    {
        b.listenLow[c].clear();
        b.listenHigh[c].clear();
        b.listenEq[c].clear();
    }
    b.listenIn = 0.0;
}

// Brings one band to new settings. Changes are found by comparing with b.copy, so the comparisons
// and the crossfade must come before the copy is replaced. After that the order is time constants,
// restart if needed, targets, and last the dynamics decision, which reads the targets.
void Engine::updateBand (BandState& b, const BandSettings& s, bool force) noexcept
{
    const bool on = effectivelyOn (s.on, s.mode);
    const bool typeOrGainChanged = s.type != b.copy.type || s.gain != b.copy.gain;
    // Taken before the new type's coefficients go in: the old path fades out as it sounds now.
    if (! force && b.running && (s.type != b.copy.type || s.mode != b.copy.mode))
        startPathCrossfade (b, b.band);
    b.pathFade.step = 1.0 / (rampSeconds * sampleRate);
    b.copy = s;
    b.copy.on = on;

    const double fs = sampleRate;
    b.gainLin.k = b.rangeLin.k = b.invQ.k = onePoleCoefficient (gainSmoothingSeconds, fs);
    b.freq.k = onePoleCoefficient (freqSmoothingSeconds, fs);

    // Attack is held to at least 0.5 ms and release, below, to at least 5 ms, so neither exponent
    // divides by zero.
    b.attackCoef = 1.0 - std::exp (-1.0 / (std::max (s.attack, 0.5) * 0.001 * fs));
    b.envelopeDecay = std::exp (-1.0 / (envelopeDecaySeconds * fs));
    const double r = std::max (s.release, 5.0);
    // In auto mode the fast stage takes a small part of the set time: 160 ms gives about 7.4 ms.
    const double releaseMs = settings.releaseManual ? r : 1.0 / (1.0 / (r * autoFastFraction) + autoFastOffset);
    // A factor above 1 that multiplies the gain on each sample, so the release is a straight line
    // in decibels: with a manual release the gain grows by e, about 8.7 dB, per release time.
    b.releaseFactor = std::exp ((1.0 / fs) / (releaseMs * 0.001));
    // The exponent is so close to zero that the set release hardly alters this constant.
    b.slowFallCoef = 1.0 - std::exp (-1.0 / (std::pow (r / 500.0, slowFallExponent) * slowFallMs * 0.001 * fs));
    b.slowRiseStep = (1.0 / fs) / (r * 0.001);
    b.autoRelease = ! settings.releaseManual;
    const double h = dbToGain (s.threshold);
    // −20 dB gives h = 0.1 and a factor of about 11.5. A threshold of 0 dB or more stores −1,
    // which the other methods read as no reduction.
    b.thresholdCoef = h < 1.0 ? (1.0 - h) / (kneeScale * h) : -1.0;

    // A band that is off heads for unity gain and range, where it changes nothing and can be
    // stopped without a click.
    const double gainTarget = on ? dbToGain (s.gain) : 1.0;
    const double rangeTarget = on ? dbToGain (s.range) : 1.0;
    const double invQTarget = 1.0 / s.q;

    // A band switched on starts at unity and glides to its gain, while frequency and Q jump, since
    // the shape has no effect at unity. With force the gains jump to their targets as well.
    if (force || (on && ! b.running))
    {
        b.dynamicsActive = false;
        b.gainLin.jump (force ? gainTarget : 1.0);
        b.rangeLin.jump (force ? rangeTarget : 1.0);
        b.invQ.jump (invQTarget);
        b.freq.jump (s.freq);
        clearBand (b);
        b.running = on;
        b.pathFade.current = b.pathFade.target = 1.0;
        b.a = std::sqrt (b.gainLin.current);
        b.redesignCounter = 0;
        designBand (b, true);
        b.coefficientsDirty = false;
    }

    b.gainLin.setTarget (gainTarget);
    b.rangeLin.setTarget (rangeTarget);
    b.invQ.setTarget (invQTarget);
    b.freq.setTarget (s.freq);
    // The key filter depends on the type and the listen filters on type and gain, so they are
    // renewed at once and not after the gain glide.
    if (typeOrGainChanged)
        designBand (b, true);

    const bool wasActive = b.dynamicsActive;
    // Evaluated after the targets are set, so a new range counts before its glide has begun.
    b.dynamicsActive = dynamicsTest (b);
    if (! b.dynamicsActive && b.running)
    {
        if (wasActive)
            b.resetDetector();
        setStaticCoefficients (b);
    }
    // Stays set until stepBand has made the final design after the last glide; meanwhile process
    // rewrites the coefficients on each sample.
    b.coefficientsDirty = b.coefficientsDirty || b.gainLin.moving || b.rangeLin.moving || b.invQ.moving || b.freq.moving;
}

// Applies the stored settings to all stages, then picks the solo and sets the ramps. The sections
// and bands come first because the solo choice reads their effective on state from copy.
void Engine::updateCoefficients (bool force) noexcept
{
    settingsChanged = false;
    updateSection (hpfState, settings.hpf, true, force);
    updateSection (lpfState, settings.lpf, false, force);
    for (size_t i = 0; i < bandState.size(); ++i)
        updateBand (bandState[i], settings.bands[i], force);

    int soloed = -1;
    // One solo wins: the highest-numbered band that is on, then the low-pass, then the high-pass.
    // With bands 2 and 5 soloed, 5 is heard.
    for (int i = numBands - 1; i >= 0 && soloed < 0; --i)
        if (bandState[(size_t) i].copy.on && settings.bands[(size_t) i].solo)
            soloed = i;
    if (soloed < 0 && lpfState.copy.on && settings.lpf.solo)
        soloed = lpfSection;
    if (soloed < 0 && hpfState.copy.on && settings.hpf.solo)
        soloed = hpfSection;
    soloedSection = soloed;

    const double rampStep = 1.0 / (rampSeconds * sampleRate);
    for (size_t i = 0; i < bandState.size(); ++i)
    {
        auto& fade = bandState[i].soloFade;
        fade.step = rampStep;
        // When the solo moves, one fade falls while the other rises by the same step, so the two
        // weights keep adding up to 1.
        fade.target = soloedSection == (int) i ? 1.0 : 0.0;
    }
    hpfState.soloFade.step = lpfState.soloFade.step = rampStep;
    hpfState.soloFade.target = soloedSection == hpfSection ? 1.0 : 0.0;
    lpfState.soloFade.target = soloedSection == lpfSection ? 1.0 : 0.0;

    mix.k = outputGain.k = onePoleCoefficient (gainSmoothingSeconds, sampleRate);
    activeRamp.step = rampStep;
    mix.setTarget (settings.mixPercent / 100.0);
    outputGain.setTarget (dbToGain (settings.outputGainDb));
    // Without force the active ramp gets its target in process, which also knows the bypass state.
    if (force)
    {
        mix.jumpToTarget();
        outputGain.jumpToTarget();
        hpfState.soloFade.current = hpfState.soloFade.target;
        lpfState.soloFade.current = lpfState.soloFade.target;
        for (auto& b : bandState)
        {
            b.soloFade.current = b.soloFade.target;
            clearListen (b);
        }
        activeRamp.current = activeRamp.target = settings.active ? 1.0 : 0.0;
    }
}

// Advances a band's glides by one sample and keeps its coefficients and dynamics state in line
// with them. Runs before the detector and filters of the same sample.
void Engine::stepBand (BandState& b) noexcept
{
    // Read before the steps, so the step that ends a glide still updates the shape.
    const bool shapeMoving = b.invQ.moving || b.freq.moving;
    if (b.gainLin.moving)
        b.gainLin.step();
    if (b.rangeLin.moving)
        b.rangeLin.step();
    if (b.invQ.moving)
        b.invQ.step();
    if (b.freq.moving)
        b.freq.step();

    if (shapeMoving || b.gainLin.moving || b.rangeLin.moving)
    {
        b.a = std::sqrt (b.gainLin.current);
        if (shapeMoving)
            designBand (b, false);
        b.coefficientsDirty = true;
    }
    else if (b.coefficientsDirty)
    {
        // The first sample after the glides: a forced design settles the filters the interval
        // skipped. With the dirty flag cleared, a band without dynamics needs its coefficients
        // written here, as process stops doing it.
        b.a = std::sqrt (b.gainLin.current);
        designBand (b, true);
        b.coefficientsDirty = false;
        if (! b.dynamicsActive)
            setStaticCoefficients (b);
    }

    const bool test = dynamicsTest (b);
    if (b.dynamicsActive && ! test)
    {
        // The detector returns to rest, so that dynamics starting later do not begin from an old
        // envelope.
        b.resetDetector();
        setStaticCoefficients (b);
    }
    b.dynamicsActive = test;
}

// The solo and crossfade conditions matter because the short path in process runs neither the path
// blend nor the solo slots.
bool Engine::isSettled (const BandState& b) const noexcept
{
    // Nothing of the band can change within the block: its step would do nothing and only its
    // filters run. Turning off still takes the full step, which stops the band.
    return b.running && b.copy.on && ! b.gainLin.moving && ! b.rangeLin.moving && ! b.invQ.moving && ! b.freq.moving
           && ! b.coefficientsDirty && ! b.dynamicsActive && ! dynamicsTest (b) && b.pathFade.current >= 1.0
           && b.soloFade.current == 0.0 && b.soloFade.target == 0.0;
}

// The threshold has to be active: when a gain below 1 alone keeps the dynamics on, the release can
// end them within the block, and stepBand must then see it.
bool Engine::hasSteadyDetector (const BandState& b) const noexcept
{
    // Nothing moves and the dynamics test holds whatever the detector does: the step would only
    // find it still on.
    return b.running && b.dynamicsActive && ! b.gainLin.moving && ! b.rangeLin.moving && ! b.invQ.moving && ! b.freq.moving
           && ! b.coefficientsDirty && b.rangeLin.current != 1.0 && b.thresholdCoef > 0.0;
}

bool Engine::isTransparent (const BandState& b) const noexcept
{
    // A section with b0 = 1, b1 = a1, b2 = a2 from rest gives y = x exactly and its state stays
    // zero, so skipping it changes no sample (a band at 0 dB; one ringing down still runs).
    for (int c = 0; c < channelCount; ++c)
    {
        // Channels outside the mode pass unchanged anyway, so their filters do not count.
        if (! processesChannel (b.copy.mode, c))
            continue;
        const auto& s = b.band[(size_t) c];
        if (s.b0 != 1.0 || s.b1 != s.a1 || s.b2 != s.a2 || s.state.s1 != 0.0 || s.state.s2 != 0.0)
            return false;
    }
    return true;
}

// Ends all glides and fades at their targets without clearing the filters that go on running.
// process calls it at the start of a block on request.
void Engine::snap() noexcept
{
    for (auto* st : { &hpfState, &lpfState })
    {
        if (! st->latched)
            continue;
        st->freq.jumpToTarget();
        st->onRamp.current = st->onRamp.target;
        const auto design = designButterworth (st->copy.slope + 1, st->freq.current, sampleRate, st == &hpfState);
        for (auto& c : st->cascades)
            c.assign (design);
        st->redesignPending = false;
        st->pathFade.current = st->pathFade.target = 1.0;
        // The section was on its way off, so it is finished here as process would do at the end of
        // the ramp.
        if (st->onRamp.current == 0.0)
        {
            st->latched = false;
            for (auto& c : st->cascades)
                c.clear();
        }
    }
    for (auto& b : bandState)
    {
        if (! b.running)
            continue;
        b.gainLin.jumpToTarget();
        b.rangeLin.jumpToTarget();
        b.invQ.jumpToTarget();
        b.freq.jumpToTarget();
        b.coefficientsDirty = false;
        // A band that is off and has arrived at unity is stopped. Otherwise its filters are
        // designed for the final values and the dynamics are decided anew.
        if (b.copy.on || b.gainLin.current != 1.0 || b.rangeLin.current != 1.0)
        {
            b.pathFade.current = b.pathFade.target = 1.0;
            b.a = std::sqrt (b.gainLin.current);
            designBand (b, true);
            b.dynamicsActive = dynamicsTest (b);
            if (! b.dynamicsActive)
            {
                b.resetDetector();
                setStaticCoefficients (b);
            }
        }
        else
        {
            b.running = false;
            b.dynamicsActive = false;
            clearBand (b);
        }
    }
    mix.jumpToTarget();
    outputGain.jumpToTarget();
    hpfState.soloFade.current = hpfState.soloFade.target;
    lpfState.soloFade.current = lpfState.soloFade.target;
    for (auto& b : bandState)
    {
        b.soloFade.current = b.soloFade.target;
        // A solo that is still held keeps its listen filters ringing; the others go to rest.
        if (b.soloFade.current == 0.0)
            clearListen (b);
    }
    activeRamp.current = activeRamp.target;
}

// Empties all filter and detector memory and drops running crossfades, but keeps settings, glides
// and coefficients.
void Engine::clearStates() noexcept
{
    for (auto* st : { &hpfState, &lpfState })
    {
        for (auto& c : st->cascades)
            c.clear();
        for (auto& c : st->outgoing)
            c.clear();
        st->outgoingLive = { false, false };
        st->pathFade.current = st->pathFade.target = 1.0;
    }
    for (auto& b : bandState)
    {
        clearBand (b);
        clearListen (b);
        for (auto& o : b.outgoing)
            o.clear();
        b.outgoingLive = { false, false };
        // A band with dynamics finds them again in its next stepBand: isSettled refuses it while
        // dynamicsTest holds, so it takes the full step.
        b.dynamicsActive = false;
    }
}

void Engine::flushTinyStates() noexcept
{
    // The filter states flush themselves; the detector's decay is flushed here.
    for (auto& b : bandState)
        if (b.envelope < tinyLevel)
            b.envelope = 0.0;
}

// Works in place on channelCount channels of n samples; the sidechain may be null. Requests and
// per-block decisions come first, then the sample loop, then the meter values. Turned off or
// bypassed, the chain still runs in full, so filters and detectors are up to date when it returns.
void Engine::process (float* const* channels, int n, const float* const* sidechain, int sidechainChannels, bool bypassed) noexcept
{
    // Set before snap, which makes the active ramp jump to this target.
    activeRamp.target = (settings.active && ! bypassed) ? 1.0 : 0.0;
    if (clearRequested)
    {
        clearRequested = false;
        clearStates();
    }
    if (snapRequested)
    {
        snapRequested = false;
        snap();
    }

    const bool stereo = channelCount == 2;
    // Bands keyed externally fall back to the internal key when no usable sidechain is given.
    const bool hasSidechain = sidechain != nullptr && sidechainChannels >= 1 && sidechain[0] != nullptr;
    const bool twoKeys = hasSidechain && sidechainChannels >= 2 && sidechain[1] != nullptr;
    float* left = channels[0];
    float* right = stereo ? channels[1] : nullptr;
    double blockPeak = 0.0;

    // Solo targets change only between blocks: without a solo held, fading or ringing down, the
    // block skips the solo work altogether.
    bool soloWork = false;
    for (const auto* st : { &hpfState, &lpfState })
        soloWork = soloWork || st->soloFade.current > 0.0 || st->soloFade.target > 0.0;
    for (const auto& b : bandState)
        soloWork = soloWork || b.soloFade.current > 0.0 || b.soloFade.target > 0.0 || b.listenIn > 0.0;

    // Bands that cannot change within the block skip their step; a transparent one is skipped.
    // A dynamic band whose shape stands still and whose detector stays on only runs its detector
    // and filters.
    enum BandWork : unsigned char
    {
        // The order matters: the loop treats filtersOnly and everything after it as work without a
        // detector, and the zero value, fullStep, is what a band gets when no shortcut applies.
        fullStep,
        detectorAndFilters,
        filtersOnly,
        none
    };
    // A band that stops within the block does no more work in it.
    std::array<BandWork, numBands> work {};
    for (size_t bi = 0; bi < bandState.size(); ++bi)
    {
        const auto& b = bandState[bi];
        if (! b.running)
            work[bi] = none;
        else if (shortcuts && isSettled (b))
            work[bi] = isTransparent (b) ? none : filtersOnly;
        else if (shortcuts && hasSteadyDetector (b))
            work[bi] = detectorAndFilters;
    }

    for (int i = 0; i < n; ++i)
    {
        const double dryL = finite (left[i]);
        const double dryR = stereo ? finite (right[i]) : 0.0;
        double ch[2];
        if (stereo)
        {
            // Halving here lets the output decode by plain sum and difference: 1.0 and 0.5 become
            // mid 0.75 and side 0.25, and back.
            ch[0] = (dryL + dryR) * 0.5;
            ch[1] = (dryL - dryR) * 0.5;
        }
        else
        {
            ch[0] = dryL;
            ch[1] = 0.0;
        }
        // The input before any filter, for the listen path, so a band's solo is not coloured by
        // the cuts or other bands.
        const double listen[2] { ch[0], ch[1] };
        // Solo signals gather here as mid and side. A signal in slot 0 alone comes out equally on
        // both sides.
        double slot[2] { 0.0, 0.0 };
        // Every solo fade steps first: together they weigh the solo against the output.
        double soloWeight = 0.0;
        if (soloWork)
        {
            for (auto* st : { &hpfState, &lpfState })
            {
                st->soloFade.advance();
                soloWeight += st->soloFade.current;
            }
            for (auto& b : bandState)
            {
                b.soloFade.advance();
                soloWeight += b.soloFade.current;
            }
        }

        for (auto* st : { &hpfState, &lpfState })
        {
            if (! st->latched)
                continue;
            const bool highPass = st == &hpfState;
            st->freq.step();
            st->onRamp.advance();
            // The frequency is redesigned per sample while it glides; redesignPending covers a new
            // slope or mode or a restart at a standing frequency.
            if (st->freq.moving || st->redesignPending)
            {
                st->redesignPending = false;
                const auto design = designButterworth (st->copy.slope + 1, st->freq.current, sampleRate, highPass);
                for (auto& c : st->cascades)
                    c.assign (design);
            }
            // Taken before the fade advances, so the sample on which it reaches 1 still goes
            // through the blend and the clean-up below.
            const bool crossfading = st->pathFade.current < 1.0;
            if (crossfading)
                st->pathFade.advance();
            const double fade = st->pathFade.current;
            const double soloed = st->soloFade.current;
            const double ramp = st->onRamp.current;
            for (int c = 0; c < channelCount; ++c)
            {
                const bool processes = processesChannel (st->copy.mode, c);
                // During a crossfade even a channel the new mode leaves alone is blended, since
                // the old path may have filtered it.
                if (! processes && ! crossfading)
                    continue;
                const double x = ch[c];
                double y;
                if (! crossfading)
                {
                    y = st->cascades[(size_t) c].process (x);
                }
                else
                {
                    const double outgoing = st->outgoingLive[(size_t) c] ? st->outgoing[(size_t) c].process (x) : x;
                    // The fade weighs the new filter's input and not its output, so the filter
                    // starts from rest on a rising signal. With both paths dry at fade 0.25, 0.75x
                    // + 0.25x gives x again.
                    y = (1.0 - fade) * outgoing + (processes ? st->cascades[(size_t) c].process (fade * x) : fade * x);
                }
                // Soloing a cut plays the difference between its output and input, that is, what
                // it takes away. A Mid or Side section goes to slot 0 and is heard in the centre.
                if (soloed > 0.0)
                    slot[st->copy.mode == stereoMode ? c : 0] += soloed * (y - x);
                // The end points are taken exactly, so a full ramp adds no rounding and a zero
                // ramp returns the input itself.
                ch[c] = ramp == 1.0 ? y : (ramp == 0.0 ? x : x + ramp * (y - x));
            }
            if (crossfading && fade == 1.0)
                for (size_t c = 0; c < 2; ++c)
                {
                    st->outgoing[c].clear();
                    st->outgoingLive[c] = false;
                }
            // The fade-out is complete: the section is released and cleared, so the next switch-on
            // starts from rest.
            if (st->onRamp.current == 0.0 && st->onRamp.target == 0.0)
            {
                st->latched = false;
                st->soloFade.current = 0.0;
                st->pathFade.current = st->pathFade.target = 1.0;
                for (auto& c : st->cascades)
                    c.clear();
            }
        }

        // The keys are taken after the cuts but before the first band, so no band's detector hears
        // another band's changes. With √2 the mid key is (L + R) / √2, the same scale as the
        // two-channel external key.
        const double midKey = stereo ? ch[0] * sqrt2 : ch[0];
        const double sideKey = stereo ? ch[1] * sqrt2 : 0.0;
        double externalKey = 0.0;
        if (hasSidechain)
            externalKey = twoKeys ? (finite (sidechain[0][i]) + finite (sidechain[1][i])) / sqrt2 : finite (sidechain[0][i]);

        for (int bi = 0; bi < numBands; ++bi)
        {
            auto& b = bandState[(size_t) bi];
            const auto w = work[(size_t) bi];
            if (w >= filtersOnly)
            {
                if (w == filtersOnly)
                    for (int c = 0; c < channelCount; ++c)
                        if (processesChannel (b.copy.mode, c))
                            ch[c] = b.band[(size_t) c].process (ch[c]);
                continue;
            }
            // Must come before dynamicsActive is read, because it can switch the dynamics on or
            // off for this very sample.
            if (w == fullStep)
                stepBand (b);

            const double soloed = b.soloFade.current;
            const bool useExternal = b.copy.externalKey && hasSidechain;
            double detectorIn = 0.0;
            // An external key being soloed is needed even when the dynamics are idle, as it is
            // what the listener hears.
            if (b.dynamicsActive || (soloed > 0.0 && b.copy.externalKey))
            {
                // A Stereo band listens to mid and drives both channels with one gain; a Side band
                // listens to side.
                detectorIn = useExternal ? externalKey : (b.copy.mode == sideMode ? sideKey : midKey);
                if (! b.copy.wideKey)
                    detectorIn = b.keyFilter.process (detectorIn);
            }

            double effectiveA = b.a;
            if (b.dynamicsActive)
            {
                const double level = std::abs (detectorIn);
                // Peaks are followed at once and then decay over the fixed envelope time; the
                // attack setting acts on the gain further down.
                b.envelope = level > b.envelope ? level : b.envelope * b.envelopeDecay;
                double g0 = 1.0;
                if (b.thresholdCoef > 0.0)
                {
                    const double x = b.thresholdCoef * b.envelope;
                    // The soft knee: at x = 1 the gain is 1 − 1 / (2 + √2), about 0.707 or −3 dB,
                    // and it stays at 1 when the envelope is zero.
                    g0 = 1.0 - x * x / (1.0 + sqrt2 * x + x * x);
                }
                // Release multiplies the gain up and stops at the target; attack closes a fixed
                // share of the gap on each sample.
                if (b.fastGain <= g0)
                    b.fastGain = std::min (g0, b.fastGain * b.releaseFactor);
                else
                    b.fastGain += (g0 - b.fastGain) * b.attackCoef;
                if (b.autoRelease)
                {
                    // The floor keeps the logarithm finite should the gain reach zero.
                    const double l = std::log (std::max (b.fastGain, 1.0e-12));
                    // The slow stage falls too sluggishly to follow a short peak, so the fast one
                    // releases it quickly. After a long reduction the slow stage is low as well,
                    // and taking the minimum holds the gain to the set release time.
                    if (b.slowLogGain <= l)
                        b.slowLogGain = std::min (l, b.slowLogGain + b.slowRiseStep);
                    else
                        b.slowLogGain += (l - b.slowLogGain) * b.slowFallCoef;
                    // A slow stage clearly above the fast one cannot win the minimum: its exp
                    // (at least fastGain · (1 + 1e-9) whatever the rounding of log) is not needed.
                    b.gain = shortcuts && b.slowLogGain > l + slowStageMargin ? b.fastGain : std::min (b.fastGain, std::exp (b.slowLogGain));
                }
                else
                {
                    b.gain = b.fastGain;
                }
                // The range is the gain at full reduction: −6 dB (0.501) with a detector gain of
                // 0.5 gives about 0.751, or −2.5 dB. The root turns this gain into a factor for A,
                // which already holds the root of the band gain.
                effectiveA = std::sqrt (b.rangeLin.current + (1.0 - b.rangeLin.current) * b.gain) * b.a;
            }
            if (b.dynamicsActive || b.coefficientsDirty)
            {
                const auto c = quickCoefficients ? rbjCoefficientsPerSample (b.copy.type, effectiveA, b.cosW0, b.alpha)
                                                 : rbjCoefficients (b.copy.type, effectiveA, b.cosW0, b.alpha);
                // Both channels get the same coefficients whatever the mode; the mode decides
                // which filters run.
                b.band[0].setCoefficients (c);
                b.band[1].setCoefficients (c);
            }
            // The same blend as for the cut sections: the old filters fade out while the new ones
            // are fed the rising input.
            if (b.pathFade.current < 1.0)
            {
                b.pathFade.advance();
                const double fade = b.pathFade.current;
                for (int c = 0; c < channelCount; ++c)
                {
                    const double x = ch[c];
                    const double outgoing = b.outgoingLive[(size_t) c] ? b.outgoing[(size_t) c].process (x) : x;
                    const double incoming = processesChannel (b.copy.mode, c) ? b.band[(size_t) c].process (fade * x) : fade * x;
                    ch[c] = (1.0 - fade) * outgoing + incoming;
                }
                if (fade == 1.0)
                    for (size_t c = 0; c < 2; ++c)
                    {
                        b.outgoing[c].clear();
                        b.outgoingLive[c] = false;
                    }
            }
            else
            {
                for (int c = 0; c < channelCount; ++c)
                    if (processesChannel (b.copy.mode, c))
                        ch[c] = b.band[(size_t) c].process (ch[c]);
            }

            // Soloing an externally keyed band plays its detector signal. The division undoes the
            // √2 of the stereo key, and slot 0 places it in the centre.
            if (soloed > 0.0 && b.copy.externalKey)
                slot[0] += soloed * (stereo ? detectorIn / sqrt2 : detectorIn);

            // Checked after the filters, so the last sample of the glide is still processed. At
            // unity gain and range the band can stop, and the work entry keeps it idle for the
            // rest of the block.
            if (! b.copy.on && ! b.gainLin.moving && ! b.rangeLin.moving && b.gainLin.current == 1.0 && b.rangeLin.current == 1.0)
            {
                b.running = false;
                b.dynamicsActive = false;
                clearBand (b);
                work[(size_t) bi] = none;
            }
        }

        // A band's listen filters run while its solo fades in, holds or out (whether the band
        // itself still runs or not), then clear, to start from rest. Their input rises with the
        // fade in and holds; the fade weighs their output, so a fade out is a plain crossfade (a
        // filter fed a fading input rings on past its fade and adds to the returning output).
        for (auto& b : bandState)
        {
            if (! soloWork)
                break;
            const double soloed = b.soloFade.current;
            // After a solo has faded out, the first sample at zero clears the filters; listenIn
            // then stays at zero and the clearing is not repeated.
            if (soloed == 0.0)
            {
                if (b.listenIn > 0.0)
                    clearListen (b);
                continue;
            }
            b.listenIn = std::max (b.listenIn, soloed);
            if (b.copy.externalKey)
                continue;
            for (int c = 0; c < channelCount; ++c)
            {
                if (! processesChannel (b.copy.mode, c))
                    continue;
                // A Side band's solo also goes to slot 0; in slot 1 it would reach the two outputs
                // with opposite signs.
                const size_t s = b.copy.mode == stereoMode ? (size_t) c : 0;
                double v = b.listenIn * listen[c];
                if (! b.copy.wideKey)
                    v = b.listenHigh[s].process (b.listenLow[s].process (v));
                slot[s] += soloed * b.listenEq[s].process (v);
            }
        }

        if (mix.moving)
            mix.step();
        if (outputGain.moving)
            outputGain.step();
        activeRamp.advance();

        const double g = outputGain.current;
        const double wet = mix.current;
        double outL, outR;
        if (stereo)
        {
            // Sum and difference bring mid and side back to left and right. The output gain also
            // scales the dry part, so the mix setting does not shift the level between the two.
            outL = ((1.0 - wet) * dryL + wet * (ch[0] + ch[1])) * g;
            outR = ((1.0 - wet) * dryR + wet * (ch[0] - ch[1])) * g;
        }
        else
        {
            outL = ((1.0 - wet) * dryL + wet * ch[0]) * g;
            outR = 0.0;
        }

        // The slots carry each solo already weighed by its fade (and a listen filter's ring-down
        // after one); the output gives way by their sum.
        const double solo = std::min (soloWeight, 1.0);
        if (soloWork && (solo > 0.0 || slot[0] != 0.0 || slot[1] != 0.0))
        {
            const double soloL = (stereo ? slot[0] + slot[1] : slot[0]) * g;
            const double soloR = stereo ? (slot[0] - slot[1]) * g : 0.0;
            // At full weight the solo replaces the output outright. It ignores the mix setting but
            // follows the output gain.
            outL = solo == 1.0 ? soloL : outL * (1.0 - solo) + soloL;
            outR = solo == 1.0 ? soloR : outR * (1.0 - solo) + soloR;
        }

        const double a = activeRamp.current;
        // Fully inactive, the output is the input as read, free of rounding from the blend below.
        if (a == 0.0)
        {
            outL = dryL;
            outR = dryR;
        }
        else if (a < 1.0)
        {
            outL = dryL + (outL - dryL) * a;
            outR = dryR + (outR - dryR) * a;
        }

        left[i] = toOutput (outL);
        if (stereo)
            right[i] = toOutput (outR);
        // Measured after the active ramp, so the peak follows what is really sent out, dry signal
        // included.
        blockPeak = std::max ({ blockPeak, std::abs (outL), std::abs (outR) });
    }

    flushTinyStates();

    for (size_t i = 0; i < bandState.size(); ++i)
    {
        const auto& b = bandState[i];
        // The reduction that was applied, range included; a band that is stopped or has no
        // dynamics reports 0 dB.
        const double v = b.running && b.dynamicsActive ? b.rangeLin.current + (1.0 - b.rangeLin.current) * b.gain : 1.0;
        // The change the output gets: none while powered off or bypassed (the detectors run on).
        bandGainDb[i].exchange (gainToDb (v) * (float) activeRamp.current);
        bandLevelDb[i].exchange (gainToDb (b.envelope));
    }
    // A block quieter than tinyLevel reports a peak of exactly zero.
    outputPeak.raise (blockPeak < tinyLevel ? 0.0f : (float) blockPeak);
}
} // namespace kolvane::dsp
