#include "effects/bressik/dsp/DelayEngine.h"

#include "effects/bressik/dsp/NoteDivisions.h"

#include "framework/dsp/CpuFeatures.h"
#include "framework/dsp/Pair.h"

#include <algorithm>
#include <cmath>

namespace bressik::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double lineSeconds = 16.5;        // 2 Bars at 30 BPM is 16 s
constexpr int lineMargin = 64;              // samples kept clear of the write position
constexpr double limiterReleaseSeconds = 0.0098958333333333329; // 19/1920 s
constexpr double powerFadeSeconds = 0.01;
constexpr double lofiFadeSeconds = 0.01;
constexpr double switchFadeSeconds = 0.01; // polarity and ping-pong
constexpr double silenceHoldSeconds = 0.1;  // hiss stops this long after wet and dry went silent
constexpr double silenceFloor = 1.0e-9;
constexpr double lowCutOffHz = 19.001, highCutOffHz = 20099.99;
constexpr double pingPongInputGain = 0.70710678118654757;

double finite (float x) noexcept { return std::isfinite (x) ? (double) x : 0.0; }
} // namespace

Biquad makeBiquad (bool highPass, double hz, double q, double sampleRate) noexcept
{
    const double w = 2.0 * std::atan (pi * hz / sampleRate);
    const double alpha = std::sin (w) / (2.0 * q), c = std::cos (w), a0 = 1.0 + alpha;
    Biquad b;
    b.bypassed = false;
    if (highPass)
    {
        b.b0 = b.b2 = (1.0 + c) / 2.0 / a0;
        b.b1 = -(1.0 + c) / a0;
    }
    else
    {
        b.b0 = b.b2 = (1.0 - c) / 2.0 / a0;
        b.b1 = (1.0 - c) / a0;
    }
    b.a1 = -2.0 * c / a0;
    b.a2 = (1.0 - alpha) / a0;
    return b;
}

DelayEngine::DelayEngine() = default;
DelayEngine::~DelayEngine() { release(); }

void DelayEngine::release()
{
    for (auto& line : lines)
        std::vector<float>().swap (line);
    length = mask = 0;
    writeIndex = validStart = 0;
}

void DelayEngine::prepare (double rate, int channelMode)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    channels = channelMode == 1 ? 1 : 2;
    wideKernel = wideAllowed && qmfx::dsp::cpuHasAvx2();

    const auto needed = (std::uint64_t) std::ceil (lineSeconds * sampleRate) + lineMargin;
    std::uint64_t newLength = 1;
    while (newLength < needed)
        newLength <<= 1;
    if (newLength != length)
    {
        for (auto& line : lines)
            line.assign ((size_t) newLength, 0.0f);
        length = newLength;
        writeIndex = validStart = 0;
    }
    mask = length - 1;

    colour.prepare (sampleRate);
    reset();
}

void DelayEngine::reset() noexcept
{
    colour.restartNoise();
    applied = current;
    updateFilters (applied);
    clearLines();

    currentDelay[0] = currentDelay[1] = std::floor (0.375 * sampleRate);
    lfoPhase = 0.75;
    powerRamp = current.power ? 1.0 : 0.0;
    lofiMix = current.lofi ? 1.0 : 0.0;
    const bool pingPong = channels == 2 && current.pingPong;
    polarity[0] = current.phaseLeft ? -1.0 : 1.0;
    polarity[1] = current.phaseRight && ! pingPong ? -1.0 : 1.0;
    pingPongMix = pingPong ? 1.0 : 0.0;
    bounceMix = current.bounceFrom ? 1.0 : 0.0;
    clearedWhileOff = ! current.power;
    silenceCountdown = 0;
    wetGain0 = std::sin (std::clamp (current.mix / 100.0, 0.0, 1.0) * pi / 2.0);
    outputGain0 = std::pow (10.0, std::clamp (current.output, -18.0, 18.0) / 20.0);
    feedback0 = std::clamp (current.feedback / 100.0, 0.0, 2.0);
    publish (targetDelay (applied, false));
}

int DelayEngine::targetDelay (const DelaySettings& s, bool right) const noexcept
{
    const bool ownRight = right && channels == 2 && s.dual && ! s.pingPong;
    double samples;
    if (s.sync == 2)
    {
        samples = (ownRight ? s.timeRight : s.time) * sampleRate / 1000.0;
    }
    else
    {
        const double bpm = s.sync == 0 ? hostTempo : std::clamp (s.tempo, 30.0, 300.0);
        samples = 60.0 / bpm * beatsOfNote (ownRight ? s.noteRight : s.note) * sampleRate;
    }
    const double limit = (double) (mask > (std::uint64_t) lineMargin ? mask - lineMargin : 1);
    if (! std::isfinite (samples))
        return 1;
    const double whole = std::floor (samples);
    return (int) (whole < 1.0 ? 1.0 : std::min (whole, limit));
}

void DelayEngine::clearLines() noexcept
{
    validStart = writeIndex;
    limiter[0] = limiter[1] = 1.0;
    lastRead[0] = lastRead[1] = 0.0;
    std::fill (&highPassState[0][0], &highPassState[0][0] + 4, 0.0);
    std::fill (&lowPassState[0][0], &lowPassState[0][0] + 4, 0.0);
    colour.clear();
}

void DelayEngine::updateFilters (const DelaySettings& s) noexcept
{
    highPass = s.lowCut > lowCutOffHz ? makeBiquad (true, s.lowCut, 0.8, sampleRate) : Biquad {};
    lowPass = s.highCut < highCutOffHz ? makeBiquad (false, s.highCut, 0.95, sampleRate) : Biquad {};
}

namespace
{
// A cut filter on both channels at once (each lane as the one-channel filter).
[[gnu::always_inline]] inline qmfx::dsp::Pair filterPair (qmfx::dsp::Pair x, const Biquad& q, qmfx::dsp::Pair& s0,
                                                          qmfx::dsp::Pair& s1) noexcept
{
    using qmfx::dsp::Pair;
    const Pair y = Pair (q.b0) * x + s0;
    s0 = Pair (q.b1) * x - Pair (q.a1) * y + s1;
    s1 = Pair (q.b2) * x - Pair (q.a2) * y;
    return y;
}

// The Catmull-Rom curve through four samples at t (one line, or two lines as a pair).
template <typename V>
[[gnu::always_inline]] inline V catmullRom (V y0, V y1, V y2, V y3, V t) noexcept
{
    return y1 + t * (V (0.5) * (y2 - y0)) + t * t * (y0 - V (2.5) * y1 + V (2.0) * y2 - V (0.5) * y3)
           + t * t * t * (V (1.5) * (y1 - y2) + V (0.5) * (y3 - y0));
}

// Where a read at `delay` samples back falls: the sample at or before it and the curve's t; a
// whole delay reads that sample alone.
struct ReadPoint
{
    std::uint64_t c;
    double t;
    bool whole;
};

[[gnu::always_inline]] inline ReadPoint readPoint (std::uint64_t writeIndex, double delay) noexcept
{
    const double d = std::max (delay, 1.0);
    // d >= 1: truncation is the floor (one conversion each way, no rounding-mode dance).
    const auto back = (std::uint64_t) (std::int64_t) d;
    const double k = (double) (std::int64_t) back;
    if (d == k)
        return { writeIndex - back, 0.0, true };
    return { writeIndex - back - 1, 1.0 - (d - k), false };
}

// The four samples of a read lie in the written history (no wrap below 0 either).
inline bool allWritten (std::uint64_t c, std::uint64_t writeIndex, std::uint64_t validStart) noexcept
{
    return c - 1 >= validStart && c + 2 < writeIndex && c >= 1;
}

// The Catmull-Rom read itself, inlined into the sample loop (two or four reads per frame).
[[gnu::always_inline]] inline double catmullRomRead (const float* data, std::uint64_t mask, std::uint64_t writeIndex,
                                                     std::uint64_t validStart, double delay) noexcept
{
    const auto p = readPoint (writeIndex, delay);
    const std::uint64_t c = p.c;
    if (p.whole)
    {
        // On a whole sample the curve passes through that sample: t = 0 reads y1 alone.
        return c >= validStart && c < writeIndex ? (double) data[c & mask] : 0.0;
    }
    double y0, y1, y2, y3;
    if (allWritten (c, writeIndex, validStart))
    {
        y0 = data[(c - 1) & mask];
        y1 = data[c & mask];
        y2 = data[(c + 1) & mask];
        y3 = data[(c + 2) & mask];
    }
    else
    {
        const auto at = [&] (std::uint64_t index) noexcept -> double
        {
            // Unsigned wrap below 0 lands far above the write index and reads 0 as well.
            if (index < validStart || index >= writeIndex)
                return 0.0;
            return data[index & mask];
        };
        y0 = at (c - 1);
        y1 = at (c);
        y2 = at (c + 1);
        y3 = at (c + 2);
    }
    return catmullRom (y0, y1, y2, y3, p.t);
}

// Both lines read at one delay (the channels' delays are equal) whose position is `p`: lane 0
// left, lane 1 right, each lane as catmullRomRead gives it.
[[gnu::always_inline]] inline qmfx::dsp::Pair catmullRomReadPair (const float* left, const float* right, std::uint64_t mask,
                                                                  std::uint64_t writeIndex, std::uint64_t validStart,
                                                                  const ReadPoint& p, double delay) noexcept
{
    using qmfx::dsp::Pair;
    const std::uint64_t c = p.c;
    if (p.whole)
    {
        // A whole delay (the usual one: synced or free time, no modulation) reads one sample of
        // each line, or silence where the history is unwritten.
        if (c >= validStart && c < writeIndex)
            return { (double) left[c & mask], (double) right[c & mask] };
        return Pair (0.0);
    }
    if (! allWritten (c, writeIndex, validStart))
        return { catmullRomRead (left, mask, writeIndex, validStart, delay), catmullRomRead (right, mask, writeIndex, validStart, delay) };
    const auto i0 = (c - 1) & mask, i1 = c & mask, i2 = (c + 1) & mask, i3 = (c + 2) & mask;
    return catmullRom (Pair (left[i0], right[i0]), Pair (left[i1], right[i1]), Pair (left[i2], right[i2]), Pair (left[i3], right[i3]),
                       Pair (p.t));
}
} // namespace

double DelayEngine::readLine (int line, double delay) const noexcept
{
    return catmullRomRead (lines[line].data(), mask, writeIndex, validStart, delay);
}

void DelayEngine::primeLofi (std::uint64_t write, std::uint64_t valid, double delayL, double delayR) noexcept
{
    // The read j samples ago was j further back from today's write position (at today's delay:
    // a glide or the modulation moves it far less than a sample over the filter's length).
    const int history = 2 * colour.latency();
    const double ahead = (double) colour.latency();
    double past[RateRecord::maxTaps];
    for (int c = 0; c < channels; ++c)
    {
        const double d = std::max ((c == 0 ? delayL : delayR) - ahead, 1.0);
        for (int k = 0; k < history; ++k)
            past[k] = catmullRomRead (lines[c].data(), mask, write, valid, d + (double) (history - k));
        colour.primeLowPass (c, past);
    }
}

void DelayEngine::publish (int leftTarget) noexcept
{
    published.sampleRate.store (sampleRate, std::memory_order_relaxed);
    published.currentDelay.store (currentDelay[0], std::memory_order_relaxed);
    published.targetDelay.store ((double) leftTarget, std::memory_order_relaxed);
    published.feedback.store (std::clamp (applied.feedback / 100.0, 0.0, 2.0), std::memory_order_relaxed);
}

void DelayEngine::process (float* const* io, int n, double hostBpm) noexcept
{
    if (lines[0].empty() || lines[1].empty())
        return;
    if (hostBpm > 0.0 && std::isfinite (hostBpm))
        hostTempo = hostBpm;
#if QM_HAS_AVX2_KERNELS
    if (wideKernel)
    {
        processAvx2 (io, n);
        return;
    }
#endif
    processBaseline (io, n);
}

void DelayEngine::processBaseline (float* const* io, int n) noexcept { processBody (io, n); }

#if QM_HAS_AVX2_KERNELS
// The same loop in the wider unit's three-operand forms: fewer register copies, the same rounding.
QM_AVX2_KERNEL void DelayEngine::processAvx2 (float* const* io, int n) noexcept { processBody (io, n); }
#else
void DelayEngine::processAvx2 (float* const* io, int n) noexcept { processBody (io, n); }
#endif

[[gnu::always_inline]] inline void DelayEngine::processBody (float* const* io, int n) noexcept
{

    if (current.lowCut != applied.lowCut || current.highCut != applied.highCut)
        updateFilters (current);
    applied = current;
    const auto& s = applied;

    const double leftTarget = targetDelay (s, false);
    const double rightTarget = targetDelay (s, true);
    const bool sameTargets = leftTarget == rightTarget;
    const double depth = std::clamp (s.modDepth / 100.0, 0.0, 1.0);
    const bool modulated = depth != 0.0;
    const double increment = std::clamp (s.modRate, 0.1, 6000.0) / sampleRate;
    const double release = 1.0 - std::exp (-1.0 / (sampleRate * limiterReleaseSeconds));
    const bool stereo = channels == 2;
    const bool pingPong = stereo && s.pingPong;
    const double signLeftTarget = s.phaseLeft ? -1.0 : 1.0;
    const double signRightTarget = s.phaseRight && ! pingPong ? -1.0 : 1.0;
    const double pingPongTarget = pingPong ? 1.0 : 0.0;
    const double bounceTarget = s.bounceFrom ? 1.0 : 0.0;
    // The polarity switches swing through 0 and the routing crossfades, each over 10 ms.
    const double switchStep = 1.0 / std::max (switchFadeSeconds * sampleRate, 1.0);
    const int analog = std::clamp (s.analog, 0, 4);
    const double lofiLatency = (double) colour.latency();
    const auto aheadSamples = (std::uint64_t) colour.latency();
    const double lofiTarget = s.lofi ? 1.0 : 0.0;
    const double lofiStep = 1.0 / std::max (lofiFadeSeconds * sampleRate, 1.0);
    const int silenceHold = (int) (silenceHoldSeconds * sampleRate);
    // The modulated delay stays within the line as well: past it the ring holds audio of the
    // wrong age.
    const double delayLimit = (double) (mask - lineMargin);

    const double wetGain1 = std::sin (std::clamp (s.mix / 100.0, 0.0, 1.0) * pi / 2.0);
    const double outputGain1 = std::pow (10.0, std::clamp (s.output, -18.0, 18.0) / 20.0);
    const double feedback1 = std::clamp (s.feedback / 100.0, 0.0, 2.0);
    const bool steadyFeedback = feedback0 == feedback1;
    // Between changes of the mix the dry gain is one constant of the block.
    const bool steadyWet = wetGain0 == wetGain1;
    const bool steadyGains = steadyWet && outputGain0 == outputGain1;
    const double steadyDry = std::sqrt (std::max (1.0 - wetGain1 * wetGain1, 0.0));
    const double rampStep = 1.0 / std::max (powerFadeSeconds * sampleRate, 1.0);
    const double rampTarget = s.power ? 1.0 : 0.0;

    float* left = io[0];
    float* right = stereo ? io[1] : nullptr;
    float* lineL = lines[0].data();
    float* lineR = lines[1].data();
    const double inverseN = n > 0 ? 1.0 / n : 0.0;

    // The wet signal of up to a run of samples is gathered, coloured as one run, then mixed. The
    // samples the power fade skips take no part (their output is the input, bit for bit).
    constexpr int run = 256;
    double wet[2][run];
    bool hissAt[run];
    int sampleAt[run];
    double rampAt[run];
    double dryAt[2][run]; // the finite input of each gathered sample
    // A run in which the lo-fi fades keeps each sample's amount and its reads without the filter's
    // read-ahead; a fade starts a run of its own, so every other run has one lo-fi state.
    double lofiAt[run], plain[2][run];
    bool fadingRun = false;
    int pending = 0;
    double lofi = lofiMix;
    const auto mixPending = [&]() noexcept
    {
        if (fadingRun)
            colour.processBlockFading (lofiAt, plain[0], plain[1], analog, hissAt, wet[0], wet[1], pending, channels);
        else
            colour.processBlock (lofi > 0.0, analog, hissAt, wet[0], wet[1], pending, channels);
        fadingRun = false;
        if (steadyGains && stereo)
        {
            // Both gains hold through the block: each is its value exactly (the ramps' steps are 0).
            const qmfx::dsp::Pair wetGain (wetGain1), dry (steadyDry), outputGain (outputGain1);
            for (int k = 0; k < pending; ++k)
            {
                const int i = sampleAt[k];
                const qmfx::dsp::Pair in (dryAt[0][k], dryAt[1][k]), w (wet[0][k], wet[1][k]);
                const auto out = ((w * wetGain + in * dry) * outputGain - in) * qmfx::dsp::Pair (rampAt[k]) + in;
                left[i] = (float) out.first();
                right[i] = (float) out.second();
            }
            pending = 0;
            return;
        }
        for (int k = 0; k < pending; ++k)
        {
            const int i = sampleAt[k];
            const double inL = dryAt[0][k];
            const double along = (i + 1) * inverseN;
            const double wetGain = wetGain0 + (wetGain1 - wetGain0) * along;
            const double outputGain = outputGain0 + (outputGain1 - outputGain0) * along;
            const double dry = steadyWet ? steadyDry : std::sqrt (std::max (1.0 - wetGain * wetGain, 0.0));
            if (stereo)
            {
                // Both channels as one pair, each lane as the one-channel line below.
                const qmfx::dsp::Pair in (inL, dryAt[1][k]), w (wet[0][k], wet[1][k]);
                const auto out = ((w * wetGain + in * dry) * outputGain - in) * rampAt[k] + in;
                left[i] = (float) out.first();
                right[i] = (float) out.second();
                continue;
            }
            left[i] = (float) (((wet[0][k] * wetGain + dry * inL) * outputGain - inL) * rampAt[k] + inL);
        }
        pending = 0;
    };

    // The state in locals through the loop (the stores to the buffers would make the compiler
    // read members back every sample); the two channels' limiter and cut filters as pairs.
    using qmfx::dsp::Pair;
    double ramp = powerRamp, phase = lfoPhase, delayL = currentDelay[0], delayR = currentDelay[1];
    double signLeft = polarity[0], signRight = polarity[1], routing = pingPongMix, bounce = bounceMix;
    // Settled switches (the usual block) leave their ramps out of the loop.
    const bool switching = signLeft != signLeftTarget || signRight != signRightTarget || routing != pingPongTarget || bounce != bounceTarget;
    double previousL = lastRead[0], previousR = lastRead[1];
    Pair gain (limiter[0], limiter[1]), peak (filterInputPeak);
    Pair highState0 (highPassState[0][0], highPassState[1][0]), highState1 (highPassState[0][1], highPassState[1][1]);
    Pair lowState0 (lowPassState[0][0], lowPassState[1][0]), lowState1 (lowPassState[0][1], lowPassState[1][1]);
    const Biquad hp = highPass, lp = lowPass;
    std::uint64_t write = writeIndex, valid = validStart;
    int countdown = silenceCountdown;
    bool cleared = clearedWhileOff;
    double reciprocalOfL = 0.0, inverseL = 0.0, reciprocalOfR = 0.0, inverseR = 0.0; // a target and 1 / it

    for (int i = 0; i < n; ++i)
    {
        if (ramp < rampTarget)
            ramp = std::min (ramp + rampStep, rampTarget);
        else if (ramp > rampTarget)
            ramp = std::max (ramp - rampStep, rampTarget);

        if (ramp <= 0.0)
        {
            if (! cleared)
            {
                mixPending();
                writeIndex = write;
                clearLines();
                valid = validStart;
                gain = Pair (1.0);
                previousL = previousR = 0.0;
                highState0 = highState1 = lowState0 = lowState1 = Pair (0.0);
                cleared = true;
            }
            continue; // output = input, bit for bit
        }
        cleared = false;

        // Non-finite input counts as silence: it would latch the limiter and filters as NaN.
        double inL = 0.0, inR = 0.0;
        if (stereo)
        {
            // Both channels at once: s - s is 0 exactly for a finite s.
            const Pair v ((double) left[i], (double) right[i]);
            const Pair in = qmfx::dsp::select ((v - v) == Pair (0.0), v, Pair (0.0));
            inL = in.first();
            inR = in.second();
        }
        else
        {
            inL = finite (left[i]);
        }

        // A steady feedback is its value exactly (the ramp's step is 0).
        const double feedback = steadyFeedback ? feedback1 : feedback0 + (feedback1 - feedback0) * ((i + 1) * inverseN);

        phase += increment;
        if (phase >= 1.0)
            phase -= std::floor (phase);
        // Without depth the triangle scales by 1 exactly.
        const double m = modulated ? 1.0 + depth * 0.5 * (4.0 * std::abs (phase - 0.5) - 1.0) : 1.0;

        // A delay on its target stays there (the step would be zero). The step scales by the
        // target's reciprocal, worked out beside the recursion rather than divided inside it,
        // and only when the target moved (without modulation it holds through the block).
        const double tL = std::min (m * leftTarget, delayLimit);
        if (tL != reciprocalOfL)
        {
            reciprocalOfL = tL;
            inverseL = 1.0 / tL;
        }
        if (delayL != tL)
            delayL += std::max ((tL - delayL) * inverseL, -1.0);
        if (sameTargets)
        {
            delayR = delayL;
        }
        else
        {
            const double tR = std::min (m * rightTarget, delayLimit);
            if (tR != reciprocalOfR)
            {
                reciprocalOfR = tR;
                inverseR = 1.0 / tR;
            }
            if (delayR != tR)
                delayR += std::max ((tR - delayR) * inverseR, -1.0);
        }

        // With one delay for both lines, the two reads as one pair.
        const bool pairedReads = stereo && (sameTargets || delayL == delayR);
        double readL, readR;
        ReadPoint mainPoint {};
        if (pairedReads)
        {
            mainPoint = readPoint (write, delayL);
            const Pair r = catmullRomReadPair (lineL, lineR, mask, write, valid, mainPoint, delayL);
            readL = r.first();
            readR = r.second();
        }
        else
        {
            readL = catmullRomRead (lineL, mask, write, valid, delayL);
            readR = stereo ? catmullRomRead (lineR, mask, write, valid, delayR) : 0.0;
        }

        // The lines take the input through the power fade as well: after power on the first
        // echo fades in as the output did, not cut in mid-wave.
        const double feedL = inL * ramp, feedR = inR * ramp;
        if (switching)
        {
            if (signLeft != signLeftTarget)
                signLeft = signLeftTarget > signLeft ? std::min (signLeft + 2.0 * switchStep, 1.0) : std::max (signLeft - 2.0 * switchStep, -1.0);
            if (signRight != signRightTarget)
                signRight = signRightTarget > signRight ? std::min (signRight + 2.0 * switchStep, 1.0) : std::max (signRight - 2.0 * switchStep, -1.0);
            if (routing != pingPongTarget)
                routing = pingPongTarget > routing ? std::min (routing + switchStep, 1.0) : std::max (routing - switchStep, 0.0);
            if (bounce != bounceTarget)
                bounce = bounceTarget > bounce ? std::min (bounce + switchStep, 1.0) : std::max (bounce - switchStep, 0.0);
        }
        double xL = 0.0, xR = 0.0;
        if (routing < 1.0)
        {
            xL = previousL * feedback + feedL * signLeft;
            xR = previousR * feedback + feedR * signRight;
        }
        if (routing > 0.0)
        {
            // Bouncing from the left feeds the input and the long return to the left line, from
            // the right to the right one; a change of side crossfades the two.
            const double returned = feedback * feedback, fed = (feedL + feedR) * pingPongInputGain * signLeft;
            double pL, pR;
            if (bounce == 0.0)
            {
                pL = previousR * feedback * feedback + fed;
                pR = previousL;
            }
            else if (bounce == 1.0)
            {
                pL = previousR;
                pR = previousL * feedback * feedback + fed;
            }
            else
            {
                pL = previousR * (1.0 + (returned - 1.0) * (1.0 - bounce)) + fed * (1.0 - bounce);
                pR = previousL * (1.0 + (returned - 1.0) * bounce) + fed * bounce;
            }
            // Both routings are fed the same reads and input: a linear crossfade between them.
            xL = routing == 1.0 ? pL : xL + (pL - xL) * routing;
            xR = routing == 1.0 ? pR : xR + (pR - xR) * routing;
        }
        previousL = readL;
        previousR = readR;

        // One channel leaves the right lane at rest: its input is 0, so its gain stays 1 and its
        // filters at 0.
        Pair x (xL, xR);
        const Pair target = Pair (1.0) / (Pair (1.0) + qmfx::dsp::abs (x));
        gain = qmfx::dsp::select (gain > target, target, gain + (target - gain) * Pair (release));
        x = x * gain;
        peak = qmfx::dsp::max (peak, qmfx::dsp::abs (x));
        if (! hp.bypassed)
            x = filterPair (x, hp, highState0, highState1);
        if (! lp.bypassed)
            x = filterPair (x, lp, lowState0, lowState1);
        lineL[write & mask] = (float) x.first();
        if (stereo)
            lineR[write & mask] = (float) x.second();

        if (lofi != lofiTarget)
        {
            if (! fadingRun)
            {
                // The samples before go through as they were; coming in, the filter starts from
                // the history it would have had, so the fade starts from it settled.
                mixPending();
                fadingRun = true;
                if (lofi == 0.0)
                    primeLofi (write, valid, delayL, delayR);
            }
            lofi = lofiTarget > lofi ? std::min (lofi + lofiStep, 1.0) : std::max (lofi - lofiStep, 0.0);
        }
        const double readAhead = lofi > 0.0 ? lofiLatency : 0.0;

        double wetL = readL, wetR = readR;
        if (readAhead > 0.0 && pairedReads)
        {
            // The lo-fi read sits a whole number of samples nearer: the same fraction, its
            // sample that many later (unless the floor of one sample holds it).
            const double ahead = std::max (delayL - readAhead, 1.0);
            const ReadPoint p = delayL - readAhead >= 1.0 ? ReadPoint { mainPoint.c + aheadSamples, mainPoint.t, mainPoint.whole }
                                                          : readPoint (write, ahead);
            const Pair r = catmullRomReadPair (lineL, lineR, mask, write, valid, p, ahead);
            wetL = r.first();
            wetR = r.second();
        }
        else if (readAhead > 0.0)
        {
            wetL = catmullRomRead (lineL, mask, write, valid, std::max (delayL - readAhead, 1.0));
            wetR = stereo ? catmullRomRead (lineR, mask, write, valid, std::max (delayR - readAhead, 1.0)) : 0.0;
        }
        ++write;

        // Input (finite) that is not 0, or wet above the floor, in either channel.
        if ((qmfx::dsp::abs (Pair (inL, inR)) > Pair (0.0)).any() | (qmfx::dsp::abs (Pair (wetL, wetR)) > Pair (silenceFloor)).any())
            countdown = silenceHold;
        else if (countdown > 0)
            --countdown;

        wet[0][pending] = wetL;
        wet[1][pending] = wetR;
        hissAt[pending] = countdown > 0;
        sampleAt[pending] = i;
        rampAt[pending] = ramp;
        dryAt[0][pending] = inL;
        dryAt[1][pending] = inR;
        if (fadingRun)
        {
            lofiAt[pending] = lofi;
            plain[0][pending] = readL;
            plain[1][pending] = readR;
        }
        if (++pending == run)
            mixPending();
    }
    if (pending > 0)
        mixPending();

    powerRamp = ramp;
    lofiMix = lofi;
    polarity[0] = signLeft;
    polarity[1] = signRight;
    pingPongMix = routing;
    bounceMix = bounce;
    lfoPhase = phase;
    currentDelay[0] = delayL;
    currentDelay[1] = delayR;
    lastRead[0] = previousL;
    lastRead[1] = previousR;
    limiter[0] = gain.first();
    limiter[1] = gain.second();
    filterInputPeak = std::max (peak.first(), peak.second());
    highPassState[0][0] = highState0.first();
    highPassState[1][0] = highState0.second();
    highPassState[0][1] = highState1.first();
    highPassState[1][1] = highState1.second();
    lowPassState[0][0] = lowState0.first();
    lowPassState[1][0] = lowState0.second();
    lowPassState[0][1] = lowState1.first();
    lowPassState[1][1] = lowState1.second();
    writeIndex = write;
    silenceCountdown = countdown;
    clearedWhileOff = cleared;

    wetGain0 = wetGain1;
    outputGain0 = outputGain1;
    feedback0 = feedback1;
    publish ((int) leftTarget);
}
} // namespace bressik::dsp
