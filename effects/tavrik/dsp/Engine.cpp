/*
 * Splits the audio into four bands, gives each a peak-driven gain and sums them again, crossfaded
 * with the dry input. Settings travel in steps: setSettings clamps them into targets,
 * advanceSmoothing moves the current values once per sample, and updateBandDerived and
 * computeCrossoverCoefficients refresh the linear values and filter coefficients the sample loop
 * reads. prepare sets the rate-dependent sizes and coefficients and ends in reset, which clears
 * the signal state and lands the values through jumpToTargets. Filter states, peak windows,
 * envelopes and delay lines carry over between blocks, so blocks must arrive in signal order.
 */
#include "effects/tavrik/dsp/Engine.h"

#include "framework/dsp/FastMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace tavrik::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;
// Ramp and glide times (s) and the slow envelope's fixed rise and depth-memory fall (ms).
constexpr double gainGlideSeconds = 0.02;
constexpr double crossoverGlideSeconds = 0.01;
constexpr double switchRampSeconds = 0.01;
constexpr double slowRiseMs = 126.54743941209082;
constexpr double depthFallMs = 718.107333237555;

// Distance at which a glide snaps onto its target; without the snap it would creep on and keep
// recomputing. This one serves log frequency and also Q.
constexpr double logCrossoverEpsilon = 1e-9;
constexpr double valueEpsilon = 1e-7;

/** One topology-preserving state-variable section; returns the band-pass, writes the low-pass. */
inline double runSection (double x, double& ic1, double& ic2, double a1, double a2, double a3, double& lp) noexcept
{
    const double u = x - ic2;
    const double bp = a1 * ic1 + a2 * u;
    lp = ic2 + a2 * ic1 + a3 * u;
    // The integrator memories change only after both outputs have been taken from their old
    // values.
    ic1 = 2.0 * bp - ic1;
    ic2 = 2.0 * lp - ic2;
    return bp;
}

// One-pole step towards the target. It also returns true on the step that lands, so the caller
// derives its value once more from the exact target; false means the cached values still hold.
bool glide (double& current, double target, double coefficient, double epsilon) noexcept
{
    if (current == target)
        return false;
    current += (target - current) * coefficient;
    if (std::abs (target - current) < epsilon)
        current = target;
    return true;
}

// Two one-pole steps in series, the second chasing the first, so a jump starts gently: with
// coefficient 0.1 and a distance of 1, the first sample moves current by only 0.01.
bool glideTwoStage (double& stage, double& current, double target, double coefficient) noexcept
{
    if (stage == target && current == target)
        return false;
    stage += (target - stage) * coefficient;
    current += (stage - current) * coefficient;
    // Both must be close, because current lags behind stage and would jump if stage alone decided.
    if (std::abs (target - stage) < logCrossoverEpsilon && std::abs (target - current) < logCrossoverEpsilon)
        stage = current = target;
    return true;
}

// Linear step whose clamp ends exactly on the target; process relies on exact 0 and 1 to leave its
// fades.
void ramp (double& current, double target, double step) noexcept
{
    if (current < target)
        current = std::min (target, current + step);
    else if (current > target)
        current = std::max (target, current - step);
}
} // namespace

// Each crossover is raised to at least the one below before its own range is applied, so low <=
// mid <= high holds: 250, 100 and 1000 become 250, 250 and 1000.
Crossovers orderCrossovers (double low, double mid, double high) noexcept
{
    Crossovers c;
    c.low = std::clamp (low, 40.0, 250.0);
    c.mid = std::clamp (std::max (mid, c.low), 100.0, 6000.0);
    c.high = std::clamp (std::max (high, c.mid), 1000.0, 16000.0);
    return c;
}

// Gives process buffers and landed values at 48 kHz before any prepare. The smoothing coefficients
// are still 1 then, so changes land in one sample.
Engine::Engine()
{
    allocate();
    setSettings (settings);
    jumpToTargets();
}

void Engine::prepare (double newSampleRate, int numChannels)
{
    sampleRate = newSampleRate > 0 ? newSampleRate : 48000.0;
    publishedRate.store (sampleRate, std::memory_order_relaxed);
    channels = std::clamp (numChannels, 1, 2);
    // At 44100 f is 1; at 96000 it is 2, giving a lookahead of 128, half of 64 and a window of
    // 256.
    const int f = std::max (1, (int) std::lround (sampleRate / 48000.0));
    lookahead = 64 * f;
    halfLookahead = 32 * f;
    window = 128 * f;
    ringSize = 1;
    // A power of two lets pushPeak wrap its indices with a mask. The spare room is needed because
    // it adds an entry before it expires one; a window of 128 gets a ring of 256.
    while (ringSize < window + 2)
        ringSize <<= 1;
    ringMask = ringSize - 1;
    allocate();

    smooth20 = timeCoefficient (gainGlideSeconds * 1000.0, sampleRate);
    smooth10 = timeCoefficient (crossoverGlideSeconds * 1000.0, sampleRate);
    rampStep = 1.0 / (switchRampSeconds * sampleRate);
    slowRise = timeCoefficient (slowRiseMs, sampleRate);
    depthFall = timeCoefficient (depthFallMs, sampleRate);

    // The ballistics depend on the sample rate, which setSettings does not compare, so the cached
    // ones are dropped first.
    for (auto& b : bands)
        b.coefficientsValid = false;
    const Settings copy = settings;
    setSettings (copy);
    // Comes last, so that the values land on the targets just set and the crossover coefficients
    // are built for the new rate.
    reset();
}

void Engine::allocate()
{
    for (auto& w : windows)
    {
        w.values.assign ((std::size_t) ringSize, 0.0);
        w.indices.assign ((std::size_t) ringSize, 0);
    }
    // Eight lines: four bands by two channels, whatever the channel count.
    bandDelay.assign ((std::size_t) (8 * halfLookahead), 0.0);
    outputDelay.assign ((std::size_t) (2 * halfLookahead), 0.0);
    dryDelay.assign ((std::size_t) (2 * lookahead), 0.0);
}

void Engine::reset() noexcept
{
    for (auto& channel : sections)
        channel.fill ({});
    // The queues must be emptied together with the counter's restart, or entries with old, larger
    // indices would not expire.
    for (auto& w : windows)
        w.head = w.tail = 0;
    sampleCounter = 0;
    for (auto& b : bands)
    {
        b.computer.fast = 0;
        b.computer.slow = 0;
        b.computer.depthMemory = 0;
    }
    std::fill (bandDelay.begin(), bandDelay.end(), 0.0);
    std::fill (outputDelay.begin(), outputDelay.end(), 0.0);
    std::fill (dryDelay.begin(), dryDelay.end(), 0.0);
    bandDelayPosition = outputDelayPosition = dryDelayPosition = 0;
    jumpToTargets();
}

// Mostly sets targets that glide during process; attack, release and release mode take effect at
// once.
void Engine::setSettings (const Settings& s) noexcept
{
    settings = s;
    const Crossovers c = orderCrossovers (s.lowCrossover, s.midCrossover, s.highCrossover);
    crossover[0].target = std::log (c.low);
    crossover[1].target = std::log (c.mid);
    crossover[2].target = std::log (c.high);
    q.target = std::clamp (s.crossoverQ, 0.1, 0.75);
    knee.target = std::clamp (s.knee, 0.0, 0.75);
    outputGain.target = std::clamp (s.outputGain, -18.0, 18.0);

    bool anySolo = false;
    for (const auto& b : s.band)
        anySolo = anySolo || b.solo != 0;

    for (int i = 0; i < numBands; ++i)
    {
        const auto& in = s.band[(std::size_t) i];
        auto& b = bands[(std::size_t) i];
        b.gain.target = std::clamp (in.gain, -18.0, 18.0);
        b.range.target = std::clamp (in.range, -24.0, 18.0);
        b.threshold.target = std::clamp (in.threshold, -80.0, 0.0);
        const double attack = std::clamp (in.attack, 0.5, 500.0);
        const double release = std::clamp (in.release, 5.0, 5000.0);
        // Compares the clamped times, so the exponentials run only when a time or the mode really
        // changed.
        if (! (b.coefficientsValid && attack == b.attackUsed && release == b.releaseUsed && s.releaseMode == b.modeUsed))
        {
            b.attackUsed = attack;
            b.releaseUsed = release;
            b.modeUsed = s.releaseMode;
            b.coefficientsValid = true;
            computeBallistics (b.computer, attack, release, s.releaseMode, sampleRate);
        }
        b.in.target = in.in != 0 ? 1.0 : 0.0;
        // Without any solo every band stays open; with one, the bands not soloed fade to silence.
        b.solo.target = (anySolo && in.solo == 0) ? 0.0 : 1.0;
    }
    // Kept apart from mix.target, because process combines it with the bypass state in each block.
    powerTarget = s.power != 0 ? 1.0 : 0.0;
}

void Engine::jumpToTargets() noexcept
{
    for (auto& c : crossover)
        c.stage = c.current = c.target;
    q.stage = q.current = q.target;
    // Knee must land before the band loop, since updateBandDerived compares it with its target to
    // tell whether the cell is settled.
    knee.current = knee.target;
    outputGain.current = outputGain.target;
    outputGainLinear = std::pow (10.0, outputGain.current / 20.0);
    for (auto& b : bands)
    {
        b.gain.current = b.gain.target;
        b.range.current = b.range.target;
        b.threshold.current = b.threshold.target;
        updateBandDerived (b, allParts);
        b.in.current = b.in.target;
        b.solo.current = b.solo.target;
        b.factor = 1;
    }
    computeCrossoverCoefficients (true, { true, true, true });
    mix.current = mix.target = powerTarget;
}

void Engine::updateBandDerived (Band& b, int parts) noexcept
{
    auto& c = b.computer;
    if ((parts & gainPart) != 0)
        b.gainLinear = std::pow (10.0, b.gain.current / 20.0);
    if ((parts & rangePart) != 0)
    {
        c.range = b.range.current;
        // Per sample while the range glides: the inline exponential in place of two powers.
        constexpr double nepersPerDecibel = 0.1151292546497022842; // ln 10 / 20
        c.rangeLinear = qmfx::dsp::fastExp (c.range * nepersPerDecibel);
        // Half the exponent gives the square root: a range of 12 dB makes rangeLinear about 3.98
        // and rangeRoot about 2.0.
        c.rangeRoot = qmfx::dsp::fastExp (c.range * (0.5 * nepersPerDecibel));
    }
    // Scales a peak so that one right at the threshold reads 0.5: at -20 dB the scale is 5, and a
    // peak of 0.1 gives 0.5.
    if ((parts & thresholdPart) != 0)
        c.thresholdScale = 1.0 / (2.0 * std::pow (10.0, b.threshold.current / 20.0));
    // Runs after the range part, because it reads the c.range set there.
    if ((parts & cellPart) != 0)
    {
        // While knee or range still glide the cell lasts one sample: no row for it.
        const bool settled = knee.current == knee.target && b.range.current == b.range.target;
        placeGainCell (c.cell, knee.current, c.range, settled);
    }
}

void Engine::computeCrossoverCoefficients (bool qMoved, std::array<bool, 3> moved) noexcept
{
    const double qv = q.current;
    if (qMoved)
    {
        // w: where one second-order low-pass of this Q is 3 dB down relative to its natural
        // frequency, so the two cascaded sections meet the crossover at -6 dB.
        const double a = 1.0 / (qv * qv) - 2.0;
        // For Q 0.7071 a is 0 and the warp is 1; for Q 0.5 a is 2 and the warp is about 0.644, so
        // g is raised by about 1.55 to hold the crossover point.
        crossoverWarp = std::sqrt ((std::sqrt (a * a + 4.0) - a) / 2.0);
    }
    for (std::size_t i = 0; i < 3; ++i)
    {
        if (! (qMoved || moved[i]))
            continue;
        const double frequency = std::exp (crossover[i].current);
        // The cap keeps the tangent's argument below pi / 2, where it would blow up and change
        // sign.
        const double g = std::tan (pi * std::min (frequency, 0.49 * sampleRate) / sampleRate) / crossoverWarp;
        auto& c = coefficients[i];
        c.k = 1.0 / qv;
        c.a1 = 1.0 / (1.0 + g * (g + c.k));
        c.a2 = g * c.a1;
        c.a3 = g * c.a2;
    }
}

void Engine::advanceSmoothing() noexcept
{
    std::array<bool, 3> moved {};
    for (std::size_t i = 0; i < 3; ++i)
        moved[i] = glideTwoStage (crossover[i].stage, crossover[i].current, crossover[i].target, smooth10);
    const bool qMoved = glideTwoStage (q.stage, q.current, q.target, smooth10);
    if (qMoved || moved[0] || moved[1] || moved[2])
        computeCrossoverCoefficients (qMoved, moved);

    // Moved before the bands, whose gain cells depend on it.
    const bool kneeMoved = glide (knee.current, knee.target, smooth20, valueEpsilon);
    if (glide (outputGain.current, outputGain.target, smooth20, valueEpsilon))
        outputGainLinear = std::pow (10.0, outputGain.current / 20.0);

    for (auto& b : bands)
    {
        // Only the values whose inputs moved are worked out again.
        int parts = kneeMoved ? cellPart : 0;
        if (glide (b.gain.current, b.gain.target, smooth20, valueEpsilon))
            parts |= gainPart;
        if (glide (b.range.current, b.range.target, smooth20, valueEpsilon))
            parts |= rangePart | cellPart;
        if (glide (b.threshold.current, b.threshold.target, smooth20, valueEpsilon))
            parts |= thresholdPart;
        if (parts != 0)
            updateBandDerived (b, parts);
        ramp (b.in.current, b.in.target, rampStep);
        ramp (b.solo.current, b.solo.target, rampStep);
    }
    ramp (mix.current, mix.target, rampStep);
}

// Keeps levels in falling order, so the head is the window's maximum. After 0.5, 0.3 and 0.4 the
// queue holds 0.5 and 0.4: the 0.3 can no longer be the maximum.
double Engine::pushPeak (SlidingMax& w, double level) noexcept
{
    while (w.tail != w.head && w.values[(std::size_t) ((w.tail - 1) & ringMask)] <= level)
        --w.tail;
    w.values[(std::size_t) (w.tail & ringMask)] = level;
    w.indices[(std::size_t) (w.tail & ringMask)] = sampleCounter;
    ++w.tail;
    // One check is enough, as one sample is added per call and so at most one entry expires.
    if (w.indices[(std::size_t) (w.head & ringMask)] <= sampleCounter - window)
        ++w.head;
    return w.values[(std::size_t) (w.head & ringMask)];
}

void Engine::process (float* const* io, int numSamples, bool bypassed) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    mix.target = bypassed ? 0.0 : powerTarget;

    GainComputerContext ctx { knee.current, settings.behavior, slowRise, depthFall, sampleRate };

    double inPeak = 0;
    std::array<double, 2> outPeak {};
    std::array<double, numBands> levelPeak {};

    for (int n = 0; n < numSamples; ++n)
    {
        std::array<double, 2> x {};
        for (int ch = 0; ch < channels; ++ch)
        {
            const float v = io[ch][n];
            // A NaN or infinity would stay in the recursive filter states, so it enters as
            // silence.
            x[(std::size_t) ch] = std::isfinite (v) ? (double) v : 0.0;
            inPeak = std::max (inPeak, std::abs (x[(std::size_t) ch]));
        }

        advanceSmoothing();
        ctx.knee = knee.current;

        // Band split.
        std::array<std::array<double, numBands>, 2> split {};
        const auto& cl = coefficients[0];
        const auto& cm = coefficients[1];
        const auto& ch3 = coefficients[2];
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& s = sections[(std::size_t) ch];
            const double in = x[(std::size_t) ch];
            double lp1, lp2, unused;

            const double bpA = runSection (in, s[0].ic1, s[0].ic2, cm.a1, cm.a2, cm.a3, lp1);
            runSection (lp1, s[1].ic1, s[1].ic2, cm.a1, cm.a2, cm.a3, lp2);
            const double lowMid = lp2;
            // The all-pass minus the low half, so the two halves sum to the all-pass exactly.
            const double highMid = (in - 2.0 * cm.k * bpA) - lowMid;

            // Each half takes the phase shift that the other half's later split will add, so all
            // four bands line up when summed.
            const double lc = lowMid - 2.0 * ch3.k * runSection (lowMid, s[2].ic1, s[2].ic2, ch3.a1, ch3.a2, ch3.a3, unused);
            const double hc = highMid - 2.0 * cl.k * runSection (highMid, s[3].ic1, s[3].ic2, cl.a1, cl.a2, cl.a3, unused);

            const double bpE = runSection (lc, s[4].ic1, s[4].ic2, cl.a1, cl.a2, cl.a3, lp1);
            runSection (lp1, s[5].ic1, s[5].ic2, cl.a1, cl.a2, cl.a3, lp2);
            split[(std::size_t) ch][0] = lp2;
            split[(std::size_t) ch][1] = (lc - 2.0 * cl.k * bpE) - lp2;

            const double bpG = runSection (hc, s[6].ic1, s[6].ic2, ch3.a1, ch3.a2, ch3.a3, lp1);
            runSection (lp1, s[7].ic1, s[7].ic2, ch3.a1, ch3.a2, ch3.a3, lp2);
            split[(std::size_t) ch][2] = lp2;
            split[(std::size_t) ch][3] = (hc - 2.0 * ch3.k * bpG) - lp2;
        }

        // Detection, gain and application.
        std::array<double, 2> wet {};
        for (int bi = 0; bi < numBands; ++bi)
        {
            auto& b = bands[(std::size_t) bi];
            double level = 0;
            // The louder channel drives both, so they get the same gain and the stereo image does
            // not shift.
            for (int ch = 0; ch < channels; ++ch)
                level = std::max (level, std::abs (split[(std::size_t) ch][(std::size_t) bi]));
            const double peak = pushPeak (windows[(std::size_t) bi], level);
            levelPeak[(std::size_t) bi] = std::max (levelPeak[(std::size_t) bi], peak);

            // Runs even while the band is switched out, so its envelopes are current when it
            // returns.
            const double c = gainFactor (b.computer, peak, ctx);
            b.factor = c;

            // The in switch blends towards unity gain: e = 2 at d = 0.25 gives 0.75 + 0.5 = 1.25.
            // Solo multiplies afterwards, so it also mutes a band that is switched out.
            double e = c * b.gainLinear;
            const double d = b.in.current;
            if (d <= 0)
                e = 1.0;
            else if (d < 1)
                e = (1.0 - d) + e * d;
            const double f = b.solo.current;
            if (f < 1)
                e *= std::max (f, 0.0);

            for (int ch = 0; ch < channels; ++ch)
            {
                // Reading the slot before overwriting it delays by exactly halfLookahead samples.
                // With a half of 32, band 1 of channel 1 starts at slot 96.
                double& slot = bandDelay[(std::size_t) ((2 * bi + ch) * halfLookahead + bandDelayPosition)];
                const double delayed = slot;
                slot = split[(std::size_t) ch][(std::size_t) bi];
                wet[(std::size_t) ch] += delayed * e;
            }
        }
        // Advanced once per sample, after all bands and channels have used the shared position.
        if (++bandDelayPosition >= halfLookahead)
            bandDelayPosition = 0;
        ++sampleCounter;

        // Output stage.
        const double m = mix.current;
        for (int ch = 0; ch < channels; ++ch)
        {
            double& outSlot = outputDelay[(std::size_t) (ch * halfLookahead + outputDelayPosition)];
            const double delayedWet = outSlot;
            outSlot = wet[(std::size_t) ch] * outputGainLinear;

            // The dry line is fed at any mix, as is the wet one, so a fade never starts on stale
            // audio.
            double& drySlot = dryDelay[(std::size_t) (ch * lookahead + dryDelayPosition)];
            const double dry = drySlot;
            drySlot = x[(std::size_t) ch];

            const double y = m >= 1 ? delayedWet : (m <= 0 ? dry : dry + (delayedWet - dry) * m);
            io[ch][n] = (float) y;
            outPeak[(std::size_t) ch] = std::max (outPeak[(std::size_t) ch], std::abs ((double) (float) y));
        }
        if (++outputDelayPosition >= halfLookahead)
            outputDelayPosition = 0;
        if (++dryDelayPosition >= lookahead)
            dryDelayPosition = 0;
    }

    inputPeak.store ((float) inPeak);
    outputPeak[0].store ((float) outPeak[0]);
    // In mono the second meter repeats the first.
    outputPeak[1].store ((float) (channels > 1 ? outPeak[1] : outPeak[0]));
    // Reads and clears the request in one step, so one set by another thread meanwhile is not
    // lost.
    if (resetHeldPeak.exchange (0) != 0)
        heldPeak = 0;
    heldPeak = std::max ({ heldPeak, (float) outPeak[0], channels > 1 ? (float) outPeak[1] : 0.0f });
    heldOutputPeak.store (heldPeak);
    // Switched off (or bypassed) and faded out, the bands run on unheard: no gain change shows.
    const bool heard = mix.current > 0.0 || mix.target > 0.0;
    for (int bi = 0; bi < numBands; ++bi)
    {
        bandLevel[(std::size_t) bi].store ((float) levelPeak[(std::size_t) bi]);
        // The floor avoids the logarithm of zero; a factor of 0.5 shows as about -6 dB.
        bandGainDb[(std::size_t) bi].store (
            heard ? (float) (20.0 * std::log10 (std::max (1e-9, bands[(std::size_t) bi].factor))) : 0.0f);
    }
}
} // namespace tavrik::dsp
