#include "effects/sabrenne/dsp/Engine.h"

#include "effects/sabrenne/dsp/FilterTable.h"

#include <algorithm>
#include <cmath>

namespace sabrenne::dsp
{
namespace
{
constexpr double twoPi = 6.283185307179586476925;
constexpr double fastMs = 4.0;
constexpr double slowMs = 8.0;
constexpr double fadeMs = 10.0;
constexpr double maxDelayMs = 50.0;
// Rebasing the phase segment before the counter grows large keeps counter x f / fs exact.
constexpr std::int64_t segmentLimit = 1073741824;

/** The fractional part of a phase, which is never negative here: truncation is the floor. */
double frac (double x) noexcept { return x - (double) (std::int64_t) x; }

/** sin(2 pi p) for any p: reduced to a quarter wave, then an odd Taylor polynomial to the 17th
    power (error below 5e-14 there), so sin of a whole cycle is exactly 0 and the cost is a few
    multiplies rather than a library call per channel and sample. */
double sineOfCycles (double p) noexcept
{
    double x = p - (double) (std::int64_t) (p + 0.5); // -0.5 .. 0.5 (phases are never negative)
    if (x > 0.25)
        x = 0.5 - x;
    else if (x < -0.25)
        x = -0.5 - x;
    const double t = twoPi * x, t2 = t * t;
    double sum = 1.0 / 355687428096000.0;                      // 1/17!
    for (const double c : { -1.0 / 1307674368000.0, 1.0 / 6227020800.0, -1.0 / 39916800.0, 1.0 / 362880.0, -1.0 / 5040.0, 1.0 / 120.0,
                            -1.0 / 6.0, 1.0 })
        sum = sum * t2 + c;
    return sum * t;
}

double triangle (double p) noexcept
{
    const double f = frac (p);
    if (f < 0.25)
        return 4.0 * f;
    if (f < 0.75)
        return 2.0 - 4.0 * f;
    return 4.0 * f - 4.0;
}
} // namespace

double clampToStep (double value, double fallback, double low, double high, double step) noexcept
{
    const double v = std::clamp (std::isfinite (value) ? value : fallback, low, high);
    return std::clamp (std::round (v / step) * step, low, high);
}

Settings sanitise (const Settings& in) noexcept
{
    const Settings d;
    Settings s = in;
    s.mix = clampToStep (in.mix, d.mix, 0.0, 100.0, 1.0);
    s.feedback = clampToStep (in.feedback, d.feedback, 0.0, 100.0, 1.0);
    s.depth = clampToStep (in.depth, d.depth, 0.0, 100.0, 1.0);
    s.delay = clampToStep (in.delay, d.delay, 0.1, 50.0, 0.1);
    s.rate = clampToStep (in.rate, d.rate, 0.005, 20.0, 0.005);
    s.filterFreq = clampToStep (in.filterFreq, d.filterFreq, 0.1, 20.0, 0.1);
    s.gain = clampToStep (in.gain, d.gain, -12.0, 12.0, 0.1);
    s.stereo = clampToStep (in.stereo, d.stereo, 0.0, 180.0, 1.0);
    s.filterType = in.filterType != 0 ? 1 : 0;
    s.waveform = in.waveform != 0 ? 1 : 0;
    return s;
}

Engine::Engine()
{
    for (auto& c : channels)
    {
        c.main.resize (capacity);
        c.dry.resize (capacity);
    }
}

void Engine::prepare (double newSampleRate, int inputChannels, int outputChannels)
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 48000.0;
    inputs = std::clamp (inputChannels, 1, 2);
    outputs = std::clamp (outputChannels, 1, 2);

    const int limitSamples = std::max (1, (int) std::floor (sampleRate * maxDelayMs / 1000.0 + 1e-9));
    capacity = 2 * limitSamples + 2;
    for (auto& c : channels)
    {
        c.main.resize (capacity);
        c.dry.resize (limitSamples + 2);
    }

    rateClass = rateClassOf (sampleRate);

    const double slow = Smoothed::coefficientFor (sampleRate * slowMs / 1000.0);
    const double fast = Smoothed::coefficientFor (sampleRate * fastMs / 1000.0);
    for (auto* s : { &centre, &amplitude, &dryOffset, &phaseOffset })
        s->coefficient = slow;
    for (auto* s : { &inputGain, &mixFraction, &feedbackFactor, &wetCompensation, &loopSign, &wetSign, &waveformBlend })
        s->coefficient = fast;
    for (auto& t : taps)
        t.coefficient = fast;

    fadeStep = 1.0 / std::max (sampleRate * fadeMs / 1000.0, 1.0);
    reset();
}

void Engine::clearAll() noexcept
{
    for (auto& c : channels)
        c.clearSignal();
}

void Engine::reset() noexcept
{
    clearAll();
    for (auto& c : channels)
    {
        c.currentDelay = 1.0;
        c.lfo = 0.0;
    }
    segmentFrequency = -1.0;
    segmentStep = 0.0;
    phaseBase = 0.0;
    phase = 0.0;
    phaseCounter = 0;
    previousHold = true;
    update (true);
    snapFade();
}

void Engine::snapFade() noexcept
{
    active = settings.active;
    fade = active ? 1.0 : 0.0;
}

void Engine::update (bool jump) noexcept
{
    const Settings s = sanitise (settings);
    const double fs = sampleRate;

    const auto set = [jump] (Smoothed& smoothed, double target)
    {
        if (jump)
            smoothed.jump (target);
        else
            smoothed.setTarget (target);
    };

    set (inputGain, std::pow (10.0, s.gain / 20.0));
    set (mixFraction, s.mix / 100.0);
    set (feedbackFactor, s.feedback >= 100.0 ? 0.999 : s.feedback / 100.0);
    // Long feedback rings add up in the wet path; the compensation halves the wet level at full
    // feedback and fades out quickly with longer delays.
    set (wetCompensation, 1.0 - 0.5 * std::pow (s.feedback / 100.0, s.delay / 0.05));
    set (loopSign, s.loopInvert ? -1.0 : 1.0);
    set (wetSign, s.wetInvert ? -1.0 : 1.0);

    const double delaySamples = std::max (1.0, std::floor (fs * s.delay / 1000.0 + 1e-9));
    const double tapeSamples = std::max (1.0, std::floor (s.depth * s.delay / 100.0 * fs / 1000.0 + 1e-9));
    if (s.tape)
    {
        // The wet delay sweeps 1 .. 2 x tape - 1 around a dry signal delayed by tape samples,
        // crossing it twice per cycle.
        set (centre, tapeSamples);
        set (amplitude, tapeSamples - 1.0);
        set (dryOffset, tapeSamples);
    }
    else
    {
        set (centre, delaySamples);
        set (amplitude, std::min (delaySamples - 1.0, s.depth * 0.95 / 100.0 * delaySamples));
        set (dryOffset, 0.0);
    }
    set (phaseOffset, std::floor (s.stereo * 1024.0 / 360.0 + 1e-9) / 1024.0);
    set (waveformBlend, s.waveform != 0 ? 1.0 : 0.0);

    if (s.filterOn)
    {
        const auto& table = filterTable();
        const int k = std::clamp ((int) std::lround (s.filterFreq * 10.0) - 1, 0, filterCorners - 1);
        const int row = rateClass * 2000 + s.filterType * 1000 + k * 5;
        for (int i = 0; i < 9; ++i)
            set (taps[(size_t) i], (double) table[(size_t) (row + (i <= 4 ? i : 8 - i))]);
    }
    else
    {
        for (int i = 0; i < 9; ++i)
            set (taps[(size_t) i], i == 0 ? 1.0 : 0.0);
    }

    active = s.active;
    rate = s.rate;
    sync = s.sync;
    // The minimum rate stands still, exactly as hold does.
    hold = s.hold || s.rate <= 0.005000001;
}

void Engine::advancePhase (double frequency) noexcept
{
    if (hold != previousHold || (! hold && frequency != segmentFrequency) || phaseCounter > segmentLimit)
    {
        if (! previousHold)
            phase = frac ((double) phaseCounter * segmentStep + phaseBase);
        phaseBase = phase;
        segmentFrequency = frequency;
        segmentStep = frequency / sampleRate;
        phaseCounter = 0;
        previousHold = hold;
    }
    if (! hold)
    {
        phase = frac ((double) phaseCounter * segmentStep + phaseBase);
        ++phaseCounter;
    }
}

bool Engine::settled() const noexcept
{
    for (const auto* s : { &inputGain, &mixFraction, &feedbackFactor, &wetCompensation, &loopSign, &wetSign, &centre, &amplitude,
                           &dryOffset, &phaseOffset, &waveformBlend })
        if (! s->settled)
            return false;
    for (const auto& t : taps)
        if (! t.settled)
            return false;
    return fade == (active ? 1.0 : 0.0);
}

void Engine::process (const float* const* in, float* const* out, int numSamples) noexcept
{
    update (false);

    const bool tempoKnown = std::isfinite (tempo) && tempo > 0.0;
    const double frequency = sync && tempoKnown ? tempo / 60.0 * rate : rate;
    double blockPeak[2] { 0.0, 0.0 };

    if (steadyBlocks && numSamples > 0 && settled())
        processSteady (in, out, numSamples, frequency, blockPeak);
    else
        processMoving (in, out, numSamples, frequency, blockPeak);

    publishMeters (blockPeak);
}

namespace
{
// Frames per pass of the steady loop: its LFO values and input copies live on the stack.
constexpr int steadyChunk = 64;

/** What a steady block holds fixed, taken once. */
struct SteadyTerms
{
    double g, comp, loopFactor, dryGain, wetGain, fade, maxDelay;
    double h[9];
    int dryWhole;
    double dryFraction;
    bool filtering, fading, dryDelayed;
};

/** One channel through a chunk of a steady block: the moving loop's arithmetic, term for term,
    with the line and ring indices held in registers. A non-finite sample empties the channel as
    there. Returns the larger of `peak` and the chunk's output peak. */
double runSteadyChannel (ChannelState& state, const float* x, const double* lfo, float* y, int n, const SteadyTerms& k, double c, double a,
                         double peak) noexcept
{
    double* const line = state.main.buffer.data();
    double* const dryLine = state.dry.buffer.data();
    double* const ring = state.ring;
    const int mask = state.main.mask, dryMask = state.dry.mask;
    int w = state.main.write, dw = state.dry.write, ri = state.ringIndex;
    bool written = state.written;
    double d = state.currentDelay;

    const auto clear = [&]() noexcept
    {
        state.written = written;
        state.clearIfWritten();
        w = state.main.write;
        dw = state.dry.write;
        ri = state.ringIndex;
        written = state.written;
    };

    for (int i = 0; i < n; ++i)
    {
        double sIn = (double) x[i];
        if (! std::isfinite (sIn))
        {
            clear();
            sIn = 0.0;
        }
        const double gx = sIn * k.g;

        d = std::clamp (c + a * lfo[i], 1.0, k.maxDelay);
        const int whole = (int) d;
        const double t = d - (double) whole;
        const int at = (w - whole) & mask;
        const double e = t == 0.0 ? line[at] : t * line[(at - 1) & mask] + (1.0 - t) * line[at];

        double v = e * k.loopFactor + gx;
        if (! std::isfinite (v))
        {
            clear();
            v = gx;
        }
        line[w] = v;
        w = (w + 1) & mask;
        written = written || v != 0.0 || gx != 0.0;

        ri = (ri + 1) & 15;
        ring[ri] = e * k.comp;
        double wet = k.h[0] * ring[ri];
        if (k.filtering)
            for (int j = 1; j < 9; ++j)
                wet += k.h[j] * ring[(ri - j) & 15];

        dryLine[dw] = gx;
        dw = (dw + 1) & dryMask;
        double dry = gx;
        if (k.dryDelayed)
        {
            const int dat = (dw - k.dryWhole) & dryMask;
            dry = k.dryFraction == 0.0 ? dryLine[dat] : k.dryFraction * dryLine[(dat - 1) & dryMask] + (1.0 - k.dryFraction) * dryLine[dat];
        }

        double o = dry * k.dryGain + wet * k.wetGain;
        if (k.fading)
            o = (1.0 - k.fade) * sIn + k.fade * o;

        y[i] = (float) o;
        peak = std::max (peak, std::abs (o));
    }

    state.main.write = w;
    state.dry.write = dw;
    state.ringIndex = ri;
    state.written = written;
    state.currentDelay = d;
    if (n > 0)
        state.lfo = lfo[n - 1];
    return peak;
}
} // namespace

void Engine::processSteady (const float* const* in, float* const* out, int numSamples, double frequency, double* blockPeak) noexcept
{
    // Nothing moves in this block: the smoothers sit on their targets and the fade on its end, so
    // every per-sample product of them is taken once, and each channel runs through a chunk on
    // its own. The arithmetic per sample is the moving loop's, so the output is the same.
    SteadyTerms k {};
    k.g = inputGain.get();
    const double mix = mixFraction.get();
    k.comp = wetCompensation.get();
    const double c = centre.get();
    const double a = amplitude.get();
    const double off = dryOffset.get();
    const double ph = phaseOffset.get();
    const double blend = waveformBlend.get();
    k.filtering = false;
    for (size_t j = 0; j < 9; ++j)
    {
        k.h[j] = taps[j].get();
        k.filtering = k.filtering || (j > 0 && k.h[j] != 0.0);
    }
    k.dryGain = std::sqrt (std::max (0.0, 1.0 - mix));
    k.wetGain = std::sqrt (std::max (0.0, mix)) * wetSign.get();
    k.loopFactor = feedbackFactor.get() * loopSign.get();
    k.fade = fade;
    k.fading = fade < 1.0;
    k.maxDelay = (double) capacity;
    // Without the tape offset the dry read is one behind the write: the sample just written.
    k.dryDelayed = off != 0.0;
    k.dryWhole = (int) (off + 1.0);
    k.dryFraction = (off + 1.0) - (double) k.dryWhole;
    const bool ownSweep = outputs > 1 && ph != 0.0;

    const auto wave = [blend] (double p) noexcept
    {
        if (blend <= 0.0)
            return sineOfCycles (p);
        if (blend >= 1.0)
            return triangle (p);
        return (1.0 - blend) * sineOfCycles (p) + blend * triangle (p);
    };

    for (int start = 0; start < numSamples; start += steadyChunk)
    {
        const int n = std::min (steadyChunk, numSamples - start);
        double lfo0[steadyChunk], lfo1[steadyChunk];
        for (int i = 0; i < n; ++i)
        {
            // The segment can only start at the block's first sample: frequency and hold are
            // fixed for the block.
            if (start + i == 0 || phaseCounter > segmentLimit)
                advancePhase (frequency);
            else if (! hold)
            {
                phase = frac ((double) phaseCounter * segmentStep + phaseBase);
                ++phaseCounter;
            }
            lfo0[i] = wave (phase);
            if (ownSweep)
                lfo1[i] = wave (phase + ph);
        }

        // Both inputs are read before any output is written (the buffers may be the same).
        float x0[steadyChunk], x1[steadyChunk];
        std::copy (in[0] + start, in[0] + start + n, x0);
        if (outputs > 1)
            std::copy (in[inputs > 1 ? 1 : 0] + start, in[inputs > 1 ? 1 : 0] + start + n, x1);

        blockPeak[0] = runSteadyChannel (channels[0], x0, lfo0, out[0] + start, n, k, c, a, blockPeak[0]);
        if (outputs > 1)
            blockPeak[1] = runSteadyChannel (channels[1], x1, ownSweep ? lfo1 : lfo0, out[1] + start, n, k, c, a, blockPeak[1]);
    }
}

void Engine::processMoving (const float* const* in, float* const* out, int numSamples, double frequency, double* blockPeak) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const double g = inputGain.step();
        const double mix = mixFraction.step();
        const double fb = feedbackFactor.step();
        const double comp = wetCompensation.step();
        const double loopS = loopSign.step();
        const double wetS = wetSign.step();
        const double c = centre.step();
        const double a = amplitude.step();
        const double off = dryOffset.step();
        const double ph = phaseOffset.step();
        const double blend = waveformBlend.step();
        double h[9];
        bool filtering = false;
        for (size_t k = 0; k < 9; ++k)
        {
            h[k] = taps[k].step();
            filtering = filtering || (k > 0 && h[k] != 0.0);
        }

        // Both inputs of the frame are read before any output of it is written (in place).
        const double in0 = (double) in[0][i];
        const double in1 = inputs > 1 ? (double) in[1][i] : in0;

        const double dryGain = std::sqrt (std::max (0.0, 1.0 - mix));
        const double wetGain = std::sqrt (std::max (0.0, mix)) * wetS;
        const double loopFactor = fb * loopS;

        advancePhase (frequency);

        fade = active ? std::min (fade + fadeStep, 1.0) : std::max (fade - fadeStep, 0.0);
        double lfo = 0.0;

        for (int ch = 0; ch < outputs; ++ch)
        {
            auto& state = channels[(size_t) ch];
            double sIn = ch > 0 ? in1 : in0;
            if (! std::isfinite (sIn))
            {
                state.clearIfWritten();
                sIn = 0.0;
            }
            const double gx = sIn * g;

            // The second channel shares the first's LFO value while there is no offset.
            if (ch == 0 || ph != 0.0)
            {
                const double p = ch == 1 ? phase + ph : phase;
                if (blend <= 0.0)
                    lfo = sineOfCycles (p);
                else if (blend >= 1.0)
                    lfo = triangle (p);
                else
                    lfo = (1.0 - blend) * sineOfCycles (p) + blend * triangle (p);
            }

            const double d = std::clamp (c + a * lfo, 1.0, (double) capacity);
            const double e = state.main.readBehind (d);

            double v = e * loopFactor + gx;
            if (! std::isfinite (v))
            {
                state.clearIfWritten();
                v = gx;
            }
            state.main.push (v);
            state.written = state.written || v != 0.0 || gx != 0.0;

            state.ringIndex = (state.ringIndex + 1) & 15;
            state.ring[state.ringIndex] = e * comp;
            double y = h[0] * state.ring[state.ringIndex];
            if (filtering)
                for (int k = 1; k < 9; ++k)
                    y += h[k] * state.ring[(state.ringIndex - k) & 15];

            state.dry.push (gx);
            const double dry = state.dry.readBehind (off + 1.0);

            double o = dry * dryGain + y * wetGain;
            if (fade < 1.0)
                o = (1.0 - fade) * sIn + fade * o;

            out[ch][i] = (float) o;
            state.currentDelay = d;
            state.lfo = lfo;
            blockPeak[ch] = std::max (blockPeak[ch], std::abs (o));
        }
    }

}

void Engine::publishMeters (double* blockPeak) noexcept
{
    if (outputs == 1)
        blockPeak[1] = blockPeak[0];
    for (size_t c = 0; c < 2; ++c)
    {
        const float previous = meters.peak[c].load (std::memory_order_relaxed);
        meters.peak[c].store (std::max (previous, (float) blockPeak[c]), std::memory_order_relaxed);
    }
    for (int i = 0; i < 2; ++i)
    {
        const int c = std::min (i, outputs - 1);
        const double amp = std::abs (amplitude.get());
        const double mid = centre.get();
        const double sweep = amp > 1e-6 ? (channels[(size_t) c].currentDelay - (mid - amp)) / (2.0 * amp) : 0.5;
        meters.sweep[(size_t) i].store ((float) std::clamp (sweep, 0.0, 1.0), std::memory_order_relaxed);
    }
}
} // namespace sabrenne::dsp
