/*
 * Runs the signal path sample by sample: noise, high-pass, four equalizer bands, gain and power
 * crossfade, with coefficients that glide instead of jumping. update() only sets ramp targets;
 * process() cuts a block into runs that end on 32-sample boundaries and starts each interval with
 * controlStep(), which advances the band ramps and redesigns the bands that move. A run in which
 * nothing moves goes channel by channel through processSteady(); otherwise processSample()
 * advances the crossfades and adds the coefficient deltas after each sample. Both channels share
 * the coefficients, while filter memory, noise state and meter values are kept per channel. After
 * prepare(), update() has to run before process().
 */
#include "effects/quenlar/dsp/Engine.h"

#include <algorithm>
#include <cmath>

namespace quenlar::dsp
{
namespace
{
// One seed per channel, different so that left and right noise are not the same. Neither may be 0,
// because the xorshift steps map 0 to 0 and the generator would stick there.
constexpr std::uint64_t noiseSeeds[2] { 0x4f82338baed89116ull, 0x3d5deddcdc6fa613ull };

// Two uniform draws sum to a triangle of variance 2/3; this level makes their RMS -105.14 dBFS.
const double analogNoiseLevel = std::pow (10.0, -5.257) * std::sqrt (1.5);

// xorshift64*: a uniform draw in [-1, 1).
inline double uniformDraw (std::uint64_t& state) noexcept
{
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    // The shift keeps the top 53 bits, which a double holds exactly; the factor 2^-53 brings them
    // to [0, 1), and the rest stretches that to [-1, 1).
    return (double) ((state * 0x2545F4914F6CDD1Dull) >> 11) * (1.0 / 9007199254740992.0) * 2.0 - 1.0;
}

// The order matters: y needs the old s1, the new s1 needs the old s2, so s2 is overwritten last.
inline double runSection (const Section& c, StatePair& s, double x) noexcept
{
    const double y = c.b0 * x + s.s1;
    s.s1 = c.b1 * x - c.a1 * y + s.s2;
    s.s2 = c.b2 * x - c.a2 * y;
    return y;
}

inline void addDelta (Section& s, const Section& d) noexcept
{
    s.b0 += d.b0;
    s.b1 += d.b1;
    s.b2 += d.b2;
    s.a1 += d.a1;
    s.a2 += d.a2;
}

// The per-sample step that covers the whole distance in one control interval: b0 going from 1.0 to
// 1.32 gives 0.01, added 32 times.
Section deltaTowards (const Section& to, const Section& from) noexcept
{
    constexpr double perSample = 1.0 / Engine::controlInterval;
    return { (to.b0 - from.b0) * perSample, (to.b1 - from.b1) * perSample, (to.b2 - from.b2) * perSample, (to.a1 - from.a1) * perSample,
             (to.a2 - from.a2) * perSample };
}

// Spelled out because a default Section has b0 = 1, which as a delta would raise b0 by 1 on each
// sample.
constexpr Section zeroSection { 0.0, 0.0, 0.0, 0.0, 0.0 };
const Coefficients noDelta { zeroSection, zeroSection };

inline bool finitePair (const StatePair& p) noexcept { return std::isfinite (p.s1) && std::isfinite (p.s2); }

int roundedSamples (double seconds, double fs) { return (int) std::lround (fs * seconds); }
} // namespace

void Ramp::set (double value, int length, bool jump) noexcept
{
    if (jump)
    {
        current = target = value;
        remaining = 0;
        return;
    }
    // An unchanged target must not restart a ramp under way, since update() passes the same values
    // again whenever a control has not moved.
    if (value == target)
        return;
    target = value;
    remaining = std::max (1, length);
    // The step starts from wherever the ramp is now, so a reversal is continuous: a 480-sample
    // fade turned back at 0.5 goes on from 0.5 with steps of -0.5/480.
    step = (value - current) / remaining;
}

void Ramp::advanceSample() noexcept
{
    if (remaining > 1)
    {
        current += step;
        --remaining;
    }
    else if (remaining == 1)
    {
        // The last step assigns the target instead of adding, so rounding errors do not remain and
        // tests such as a fade being exactly 0 or 1 hold.
        current = target;
        remaining = 0;
    }
}

// Band ramps move in whole control intervals and land on the target early rather than overshoot:
// with 40 samples left, one call of 32 leaves 8 and the next call finishes.
void Ramp::advanceControl (int samples) noexcept
{
    if (remaining > samples)
    {
        current += samples * step;
        remaining -= samples;
    }
    else
    {
        current = target;
        remaining = 0;
    }
}

Engine::Engine() : noiseLevel (analogNoiseLevel)
{
    for (auto& b : bands)
        b.delta = noDelta;
}

void Engine::prepare (double rate, int numChannels) noexcept
{
    sampleRate = rate;
    channels = std::clamp (numChannels, 1, 2);
    gainRampLength = std::max (1, roundedSamples (gainRampSeconds, rate));
    switchRampLength = std::max (1, roundedSamples (switchRampSeconds, rate));
    // One-pole smoothing factor for the mean square; at 48 kHz it is 1 - exp(-1/480), about
    // 0.00208.
    meterCoefficient = 1.0 - std::exp (-1.0 / (rate * meterSeconds));
    clipHoldSamples = roundedSamples (clipHoldSeconds, rate);
    for (size_t c = 0; c < channelState.size(); ++c)
    {
        channelState[c] = {};
        channelState[c].noise = noiseSeeds[c];
        meters[c].rms.exchange (0.0f);
        meters[c].clip.exchange (false);
    }
    // The ramps and coefficients still hold their earlier values here; the jump in the next
    // update() replaces them with designs for the new rate.
    firstUpdate = true;
    controlCounter = 0;
}

void Engine::setBandTargets (int b, double gain, double frequency, double q, bool variant, bool jump) noexcept
{
    auto& c = bands[(size_t) b].control;
    c.rawGain = gain;
    c.rawFrequency = frequency;
    c.rawQ = q;
    c.rawVariant = variant;
    c.gain.set (gain, gainRampLength, jump);
    // Frequency and Q ramp as logarithms, so a sweep covers equal ratios in equal times. The lower
    // limits keep zero or negative values out of the logarithm.
    c.frequency.set (std::log2 (std::max (1.0, frequency)), gainRampLength, jump);
    c.q.set (std::log (std::max (0.01, q)), gainRampLength, jump);
    c.variant.set (variant ? 1.0 : 0.0, gainRampLength, jump);
}

void Engine::update (const Settings& s) noexcept
{
    const bool jump = firstUpdate;
    firstUpdate = false;

    power.set (s.active ? 1.0 : 0.0, switchRampLength, jump);
    filterIn.set (s.filterIn ? 1.0 : 0.0, switchRampLength, jump);
    eqIn.set (s.eqIn ? 1.0 : 0.0, switchRampLength, jump);
    analog.set (s.analog ? 1.0 : 0.0, switchRampLength, jump);
    // A polarity change ramps the factor from 1 to -1, so the signal fades through zero instead of
    // flipping at once.
    phase.set (s.phaseInverted ? -1.0 : 1.0, switchRampLength, jump);
    output.set (std::pow (10.0, s.outputDb / 20.0), gainRampLength, jump);

    setBandTargets (highPassBand, 0.0, s.filterFreq, 1.0, false, jump);
    setBandTargets (lowShelfBand, s.lowGain, s.lowFreq, 1.0, false, jump);
    setBandTargets (lowMidBand, s.lowmidGain, s.lowmidFreq, s.lowmidQ, s.lowmidDiv3, jump);
    setBandTargets (highMidBand, s.highmidGain, s.highmidFreq, s.highmidQ, s.highmidTimes3, jump);
    setBandTargets (highShelfBand, s.highGain, s.highFreq, 1.0, false, jump);

    // Later updates stop here: the next control step picks up the new band targets. After a jump
    // no ramp is moving, and updateBand() would design nothing, so the bands are designed directly
    // below.
    if (! jump)
        return;
    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[(size_t) b];
        const auto design = designNow (b);
        // There is no earlier design worth keeping after a jump, so a non-finite one is replaced
        // by identity.
        band.current = coefficientsAreFinite (design) ? design : Coefficients {};
        band.delta = noDelta;
        band.interpolating = false;
        band.identity = isIdentity (band.current);
    }
}

void Engine::snapPower() noexcept { power.set (power.target, 0, true); }

// A ramp at rest is replaced by the raw value, which avoids the rounding of a trip through log2
// and exp2. The final design therefore depends on the exact settings and not on how they were
// reached.
Coefficients Engine::designNow (int b) const noexcept
{
    const auto& c = bands[(size_t) b].control;
    const double gain = c.gain.moving() ? c.gain.current : c.rawGain;
    const double frequency = c.frequency.moving() ? std::exp2 (c.frequency.current) : c.rawFrequency;
    const double q = c.q.moving() ? std::exp (c.q.current) : c.rawQ;
    return designBand (b, gain, frequency, q, c.variant.current, sampleRate);
}

void Engine::updateBand (int b) noexcept
{
    auto& band = bands[(size_t) b];
    auto& c = band.control;
    const bool wasIdentity = band.identity;

    if (! (c.gain.moving() || c.frequency.moving() || c.q.moving() || c.variant.moving()))
    {
        // First control step after the ramps ended: the summed deltas have come close to the last
        // design, and the exact one now takes their place. A band that was already at rest skips
        // the design work.
        if (band.interpolating)
        {
            const auto design = designNow (b);
            if (coefficientsAreFinite (design))
                band.current = design;
        }
        band.delta = noDelta;
        band.interpolating = false;
        band.identity = isIdentity (band.current);
    }
    else
    {
        // The ramps advance before the design, so it describes the end of the coming interval and
        // the deltas lead there from the present coefficients.
        for (auto* ramp : { &c.gain, &c.frequency, &c.q, &c.variant })
            if (ramp->moving())
                ramp->advanceControl (controlInterval);
        const auto design = designNow (b);
        if (coefficientsAreFinite (design))
        {
            band.delta = { deltaTowards (design.first, band.current.first), deltaTowards (design.second, band.current.second) };
            band.interpolating = true;
        }
        else
        {
            // A non-finite design leaves the band on its present coefficients for this interval.
            band.delta = noDelta;
            band.interpolating = false;
        }
        // A moving band has to run even if it started flat, as its coefficients leave identity
        // within this interval.
        band.identity = false;
    }

    // A band that just became identity starts from rest when it comes back; a state that turned
    // non-finite is dropped.
    const bool clear = band.identity && ! wasIdentity;
    // The high-pass owns pairs 0 and 1, and each later band owns pair b + 1: the low shelf (1)
    // uses pair 2, the high shelf (4) pair 5.
    const size_t first = b == highPassBand ? 0 : (size_t) b + 1;
    const size_t last = b == highPassBand ? 1 : first;
    for (auto& ch : channelState)
        for (size_t k = first; k <= last; ++k)
            if (clear || ! finitePair (ch.pairs[k]))
                ch.pairs[k] = {};
}

void Engine::controlStep() noexcept
{
    for (int b = 0; b < numBands; ++b)
        updateBand (b);
}

// With power fully off the input is returned untouched and neither noise nor filters advance. Each
// stage in between blends its own input with its output, so a switch fades only that stage.
double Engine::processChannel (Channel& ch, double x, const Mix& m) noexcept
{
    if (! m.running)
        return x;
    double v = x;
    // Noise enters ahead of the filters, so they shape it together with the signal.
    if (m.a > 0.0)
    {
        const double u1 = uniformDraw (ch.noise);
        const double u2 = uniformDraw (ch.noise);
        v += (u1 + u2) * noiseLevel * m.a;
    }
    if (m.filtering)
    {
        double w = v;
        const auto& hp = bands[highPassBand];
        if (! hp.identity)
            w = runSection (hp.current.second, ch.pairs[1], runSection (hp.current.first, ch.pairs[0], w));
        v = m.fi >= 1.0 ? w : v + (w - v) * m.fi;
    }
    if (m.equalising)
    {
        double w = v;
        for (int b = lowShelfBand; b < numBands; ++b)
            if (! bands[(size_t) b].identity)
                w = runSection (bands[(size_t) b].current.first, ch.pairs[(size_t) b + 1], w);
        v = m.e >= 1.0 ? w : v + (w - v) * m.e;
    }
    const double wet = v * m.gain;
    // The dry side is the original x, without noise, polarity or output gain, so power off fades
    // to the unprocessed input.
    return m.p >= 1.0 ? wet : x * (1.0 - m.p) + wet * m.p;
}

void Engine::meterSample (Channel& ch, double out) noexcept
{
    ch.meanSquare += (out * out - ch.meanSquare) * meterCoefficient;
    // Each sample beyond full scale restarts the hold, and the others count it down.
    if (std::abs (out) > 1.0)
        ch.clipHold = clipHoldSamples;
    else if (ch.clipHold > 0)
        --ch.clipHold;
}

Engine::Mix Engine::currentMix() const noexcept
{
    Mix m;
    m.p = power.current;
    m.fi = filterIn.current;
    m.e = eqIn.current;
    m.a = analog.current;
    m.gain = phase.current * output.current;
    // A fade-in from 0 counts as running from its start, and a fade-out stops once it has landed
    // exactly on 0.
    m.running = m.p > 0.0 || power.moving();
    m.filtering = m.fi > 0.0 || filterIn.moving();
    m.equalising = m.e > 0.0 || eqIn.moving();
    return m;
}

// Only valid once the control step of the interval is done, because that step decides which bands
// interpolate.
bool Engine::isSteady() const noexcept
{
    for (const auto* ramp : { &power, &filterIn, &eqIn, &analog, &phase, &output })
        if (ramp->moving())
            return false;
    for (const auto& band : bands)
        if (band.interpolating)
            return false;
    return true;
}

// One channel after another while nothing moves: the same arithmetic per sample as processSample.
void Engine::processSteady (float* const* channelData, int start, int n) noexcept
{
    const auto m = currentMix();
    for (int c = 0; c < channels; ++c)
    {
        auto& ch = channelState[(size_t) c];
        float* data = channelData[c];
        for (int i = start; i < start + n; ++i)
        {
            const float in = data[i];
            const auto out = (float) processChannel (ch, std::isfinite (in) ? (double) in : 0.0, m);
            data[i] = out;
            // The mean square feeds back on itself, so a single NaN or infinity would stay in it
            // until the next prepare().
            if (std::isfinite (out))
                meterSample (ch, (double) out);
        }
    }
}

void Engine::processSample (float* const* channelData, int i) noexcept
{
    for (auto* ramp : { &power, &filterIn, &eqIn, &analog, &phase, &output })
        ramp->advanceSample();
    const auto m = currentMix();
    for (int c = 0; c < channels; ++c)
    {
        auto& ch = channelState[(size_t) c];
        const float in = channelData[c][i];
        // A non-finite sample enters as silence: it would fill the band states until their next
        // control step.
        const auto out = (float) processChannel (ch, std::isfinite (in) ? (double) in : 0.0, m);
        channelData[c][i] = out;
        if (std::isfinite (out))
            meterSample (ch, (double) out);
    }

    // Deltas are added after the sample is filtered, so the interval's first sample still uses the
    // old design and the new one is reached after the 32nd.
    for (auto& band : bands)
        if (band.interpolating)
        {
            addDelta (band.current.first, band.delta.first);
            addDelta (band.current.second, band.delta.second);
        }
}

void Engine::publishMeters() noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        const auto& ch = channelState[(size_t) c];
        meters[(size_t) c].rms.store ((float) std::sqrt (std::max (0.0, ch.meanSquare)), std::memory_order_relaxed);
        meters[(size_t) c].clip.store (ch.clipHold > 0, std::memory_order_relaxed);
    }
}

void Engine::process (float* const* channelData, int numSamples) noexcept
{
    for (int i = 0; i < numSamples;)
    {
        if (controlCounter == 0)
            controlStep();
        // A run never crosses a control step: a 100-sample block starting at counter 0 gives runs
        // of 32, 32, 32 and 4, and the next block begins with at most 28.
        const int run = std::min (controlInterval - controlCounter, numSamples - i);
        if (isSteady())
        {
            processSteady (channelData, i, run);
        }
        else
        {
            for (int k = i; k < i + run; ++k)
                processSample (channelData, k);
        }
        i += run;
        controlCounter = (controlCounter + run) % controlInterval;
    }
    // The editor reads the meters between blocks; they hold the state after the last sample.
    publishMeters();
}
} // namespace quenlar::dsp
