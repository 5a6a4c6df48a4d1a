/*
 * Runs a mono or stereo feedback delay sample by sample. Input and feedback pass a limiter and
 * optional filters into a ring buffer; the interpolated reads go through the colour stage
 * (low-pass, tone curve, hiss) and are mixed with the dry input. Feedback is taken before the
 * colour stage, so its hiss and filtering do not build up from repeat to repeat. prepare has to
 * allocate the lines first, since process returns at once while they are empty. Each block works
 * on its own copy of the settings and ramps mix, output and feedback towards them.
 */
#include "tests/bressik/reference/ReferenceEngine.h"

#include "effects/bressik/dsp/NoteDivisions.h"

#include <algorithm>
#include <cmath>

namespace bressik::reference
{
namespace
{
// Hiss RMS of the four curves, dB.
constexpr double hissDb[4] { -102.8, -85.5, -106.0, -108.7 };
constexpr double curveFadeSeconds = 0.01;
} // namespace

// Curve n uses entry n - 1, and anything outside 1 to 4 has no hiss. Curve 2, for example, gives
// 10^(-85.5 / 20), about 0.000053.
double ColourStage::hissLevel (int analog) noexcept
{
    return analog >= 1 && analog <= 4 ? std::pow (10.0, hissDb[analog - 1] / 20.0) : 0.0;
}

void ColourStage::prepare (double sampleRate) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    record = &rateRecords[0];
    // The nearest record is found by the ratio of the rates, not their difference, so half and
    // double a record's rate are equally far from it. The huge start value lets the first record
    // win at once, and a tie keeps the earlier one.
    double best = 1.0e9;
    for (const auto& r : rateRecords)
    {
        const double distance = std::abs (std::log (rate / r.rate));
        if (distance < best)
        {
            best = distance;
            record = &r;
        }
    }

    const std::uint32_t seed = 0x9E3779B9u;
    // The lowest bit is forced on because a xorshift generator that starts at zero stays at zero.
    // The channels get different seeds, so their hiss is not identical.
    noise[0] = seed | 1u;
    noise[1] = (std::uint32_t) (seed * 0x9E3779B1u) | 1u;
    seeded[0] = noise[0];
    seeded[1] = noise[1];
    // 480 samples at 48 kHz. At least 1, because process divides by it.
    fadeLength = std::max (1, (int) std::lround (curveFadeSeconds * rate));
    clear();
}

// Clears the filter memories and leaves the noise generators running where they are.
void ColourStage::clear() noexcept
{
    std::fill (&ring[0][0], &ring[0][0] + 2 * 2 * ringRoom, 0.0);
    std::fill (&state[0][0][0][0], &state[0][0][0][0] + 4 * 2 * RateRecord::maxSections * 2, 0.0);
    ringIndex = 0;
    // -1 stands for no curve yet, unlike 0, which is the plain path. The next process call then
    // starts its curve without a fade.
    sounding = -1;
    fadeLeft = 0;
}

// Runs one sample through the curve's cascade of second-order sections, each feeding the next.
// Every curve and channel has its own memory, so two curves can run side by side during a fade.
double ColourStage::runCurve (int analog, int channel, double x) noexcept
{
    if (analog < 1)
        return x;
    const int level = analog - 1;
    const int sections = record->sectionCount[level];
    for (int s = 0; s < sections; ++s)
    {
        const auto& q = record->sections[level][s];
        auto& st = state[level][channel][s];
        const double y = q.b0 * x + st[0];
        // st[0] needs the old st[1], so these two updates cannot change places.
        st[0] = q.b1 * x - q.a1 * y + st[1];
        st[1] = q.b2 * x - q.a2 * y;
        x = y;
    }
    return x;
}

// Fills the ring as if the low-pass had been running all along. history holds 2 x latency samples,
// oldest first. With a latency of 3 there are 7 taps; at ringIndex 0, slot 6 takes history[5], the
// newest, and slot 1 takes history[0]. Slot ringIndex is left alone because process writes it
// next.
void ColourStage::primeLowPass (int channel, const double* history) noexcept
{
    const int taps = 2 * record->latency + 1;
    auto* r = ring[channel & 1];
    for (int k = 1; k < taps; ++k)
    {
        const int at = (ringIndex + taps - k) % taps;
        r[at] = r[at + taps] = history[taps - 1 - k];
    }
}

// With an amount of exactly 1 or 0 the plain values are not used, so the wet ones can stand in for
// them.
void ColourStage::process (bool lofi, int analog, bool hissAllowed, double& wetL, double& wetR, int channels) noexcept
{
    process (lofi ? 1.0 : 0.0, wetL, wetR, analog, hissAllowed, wetL, wetR, channels);
}

// Works on the wet samples in place: low-pass, then curve, then hiss. The low-pass delays its
// input by the record's latency, so while lofiAmount is above 0 the caller must pass wet samples
// read that much earlier; plainL and plainR are the reads at the normal delay.
void ColourStage::process (double lofiAmount, double plainL, double plainR, int analog, bool hissAllowed, double& wetL, double& wetR,
                           int channels) noexcept
{
    double* wet[2] { &wetL, &wetR };
    const double plain[2] { plainL, plainR };
    const int n = channels > 1 ? 2 : 1;

    // At 0 the ring is neither fed nor advanced and goes stale, which is why it needs primeLowPass
    // before the amount rises again.
    if (lofiAmount > 0.0)
    {
        const int taps = 2 * record->latency + 1;
        for (int c = 0; c < n; ++c)
        {
            auto* r = ring[c];
            // Each sample is stored twice, one tap length apart, so the window is one unbroken run
            // without wrapping. With 7 taps and ringIndex 2, slots 2 and 9 are written and slots 3
            // to 9 are read.
            r[ringIndex] = r[ringIndex + taps] = *wet[c];
            // The sample k positions back sits at ringIndex + taps - k; the taps are symmetric.
            const double* history = r + ringIndex + 1;
            double sum = 0.0;
            for (int k = 0; k < taps; ++k)
                sum += record->taps[k] * history[k];
            *wet[c] = lofiAmount < 1.0 ? plain[c] + (sum - plain[c]) * lofiAmount : sum;
        }
        if (++ringIndex >= taps)
            ringIndex = 0;
    }

    const int curve = analog >= 1 && analog <= 4 ? analog : 0;
    if (curve != sounding)
    {
        if (fadeLeft > 0 && curve == fadingFrom)
        {
            // Back to the curve still fading out: the fade turns round where it stands.
            fadingFrom = sounding;
            // With a length of 480 and 300 left, the old curve weighs 0.625 and the new one 0.375.
            // After the swap 180 are left, so the curve now fading out starts at 180 / 480 = 0.375
            // and nothing jumps. Both memories are still live and must not be cleared.
            fadeLeft = fadeLength - fadeLeft;
        }
        else
        {
            // A curve that is not sounding is not run, so its memory holds old audio and is
            // cleared for both channels before use.
            if (curve > 0)
                std::fill (&state[curve - 1][0][0][0], &state[curve - 1][0][0][0] + 2 * RateRecord::maxSections * 2, 0.0);
            // Right after a clear nothing is held, so the new curve starts at once.
            fadingFrom = sounding;
            fadeLeft = sounding >= 0 ? fadeLength : 0;
        }
        sounding = curve;
    }

    const double faded = (double) fadeLeft / (double) fadeLength;
    for (int c = 0; c < n; ++c)
    {
        const double x = *wet[c];
        // Both curves get the same input x during a fade, which keeps their memories up to date.
        const double y = runCurve (curve, c, x);
        *wet[c] = fadeLeft > 0 ? y + (runCurve (fadingFrom, c, x) - y) * faded : y;
    }
    if (fadeLeft > 0)
        --fadeLeft;

    // Returning here leaves the generators where they are, so the noise that follows depends on
    // how many samples had hiss.
    if (curve == 0 || ! hissAllowed)
        return;
    const int level = curve - 1;
    // Uniform noise of the curve's RMS: full scale of a uniform variable is sqrt(3) x its RMS.
    static const double scales[4] { hissLevel (1) * std::sqrt (3.0) / 2147483648.0, hissLevel (2) * std::sqrt (3.0) / 2147483648.0,
                                    hissLevel (3) * std::sqrt (3.0) / 2147483648.0, hissLevel (4) * std::sqrt (3.0) / 2147483648.0 };
    const double scale = scales[level];
    for (int c = 0; c < n; ++c)
    {
        // A 32-bit xorshift step; a nonzero state cannot become zero. The result is read as
        // signed, which centres the noise on zero.
        auto x = noise[c];
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        noise[c] = x;
        *wet[c] += (double) (std::int32_t) x * scale;
    }
}

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double lineSeconds = 16.5;        // 2 Bars at 30 BPM is 16 s
constexpr int lineMargin = 64;              // samples kept clear of the write position
constexpr double limiterReleaseSeconds = 0.0098958333333333329; // 19/1920 s
constexpr double powerFadeSeconds = 0.01;
constexpr double silenceHoldSeconds = 0.1;  // hiss stops this long after wet and dry went silent
constexpr double silenceFloor = 1.0e-9;
// The limits sit just inside the ends of the ranges, so an end value that was rounded slightly
// still counts as off.
constexpr double lowCutOffHz = 19.001, highCutOffHz = 20099.99;
constexpr double pingPongInputGain = 0.70710678118654757;

double finite (float x) noexcept { return std::isfinite (x) ? (double) x : 0.0; }
} // namespace

// The arctangent keeps w below pi for any cutoff, so a cutoff above half the sample rate still
// gives a stable filter: 20 kHz at 32 kHz gives about 2.2 radians. Everything is divided by a0, so
// the filter needs no sixth coefficient. q and sampleRate must be above zero.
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
    // Swapping with an empty vector gives the memory back, which clear() need not do. The zero
    // length then makes the next prepare allocate again.
    for (auto& line : lines)
        std::vector<float>().swap (line);
    length = mask = 0;
    writeIndex = validStart = 0;
}

void DelayEngine::prepare (double rate, int channelMode)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    // Any mode other than 1 means stereo. Both lines are allocated even in mono, because process
    // refuses to run if either is empty.
    channels = channelMode == 1 ? 1 : 2;

    const auto needed = (std::uint64_t) std::ceil (lineSeconds * sampleRate) + lineMargin;
    // The length must be a power of two for the index mask to work. At 48 kHz 792,064 samples are
    // needed, which gives 1,048,576.
    std::uint64_t newLength = 1;
    while (newLength < needed)
        newLength <<= 1;
    // An unchanged length keeps its memory and old audio; reset puts that audio out of reach
    // through validStart.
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
    // The current settings apply at once here, and the ramp starts below are set from them, so the
    // first block does not glide in from older gains.
    applied = current;
    updateFilters (applied);
    clearLines();

    currentDelay[0] = currentDelay[1] = std::floor (0.375 * sampleRate);
    // At phase 0.75 the triangle crosses zero, so modulation starts from the unmodulated delay.
    lfoPhase = 0.75;
    powerRamp = current.power ? 1.0 : 0.0;
    lofiMix = current.lofi ? 1.0 : 0.0;
    clearedWhileOff = ! current.power;
    silenceCountdown = 0;
    wetGain0 = std::sin (std::clamp (current.mix / 100.0, 0.0, 1.0) * pi / 2.0);
    outputGain0 = std::pow (10.0, std::clamp (current.output, -18.0, 18.0) / 20.0);
    feedback0 = std::clamp (current.feedback / 100.0, 0.0, 2.0);
    publish (targetDelay (applied, false));
}

// Returns whole samples, at least 1 and at most the line less its margin. In milliseconds, 140 ms
// at 48 kHz is 6720; by note, a dotted eighth at 120 BPM is 0.5 s x 0.75 x 48000 = 18000. The
// right side has its own time only in stereo with dual on and ping-pong off.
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

// Nothing is zeroed in the lines: moving validStart up to the write position makes readLine return
// 0 for all older samples, so the cost does not grow with the line length.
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

// Reads a fractional delay with a cubic through four neighbours. A delay of 2.25 gives k = 2, so
// y1 is 3 samples back, y2 is 2 back and t is 0.75. Delays count from writeIndex, the slot not yet
// released for reading, so 1 is the newest readable sample.
double DelayEngine::readLine (int line, double delay) const noexcept
{
    const double d = std::max (delay, 1.0);
    const double k = std::floor (d);
    const auto whole = (std::uint64_t) k;
    const float* data = lines[line].data();
    if (d == k)
    {
        // On a whole sample the curve passes through that sample: t = 0 reads y1 alone.
        const std::uint64_t c = writeIndex - whole;
        return c >= validStart && c < writeIndex ? (double) data[c & mask] : 0.0;
    }
    const std::uint64_t c = writeIndex - whole - 1;
    const double t = 1.0 - (d - k);
    double y0, y1, y2, y3;
    if (c - 1 >= validStart && c + 2 < writeIndex && c >= 1)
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
    return y1 + t * (0.5 * (y2 - y0)) + t * t * (y0 - 2.5 * y1 + 2.0 * y2 - 0.5 * y3)
           + t * t * t * (1.5 * (y1 - y2) + 0.5 * (y3 - y0));
}

// Relaxed stores promise no order between the values, so a reader may see some from one block and
// some from the next.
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
    // A tempo of 0, or one that is not finite, keeps the last good one.
    if (hostBpm > 0.0 && std::isfinite (hostBpm))
        hostTempo = hostBpm;

    // The comparison has to come before applied is overwritten, or a change of cutoff would go
    // unseen. The filters' memories are kept.
    if (current.lowCut != applied.lowCut || current.highCut != applied.highCut)
        updateFilters (current);
    applied = current;
    const auto& s = applied;

    const double leftTarget = targetDelay (s, false);
    const double rightTarget = targetDelay (s, true);
    const bool sameTargets = leftTarget == rightTarget;
    const double depth = std::clamp (s.modDepth / 100.0, 0.0, 1.0);
    const double increment = std::clamp (s.modRate, 0.1, 6000.0) / sampleRate;
    const double release = 1.0 - std::exp (-1.0 / (sampleRate * limiterReleaseSeconds));
    const bool stereo = channels == 2;
    const bool pingPong = stereo && s.pingPong;
    const double signLeft = s.phaseLeft ? -1.0 : 1.0;
    const double signRight = s.phaseRight && ! pingPong ? -1.0 : 1.0;
    const int analog = std::clamp (s.analog, 0, 4);
    const double lofiTarget = s.lofi ? 1.0 : 0.0;
    const double lofiStep = 1.0 / std::max (0.01 * sampleRate, 1.0);
    const int silenceHold = (int) (silenceHoldSeconds * sampleRate);
    // The modulated delay stays within the line as well: past it the ring holds audio of the
    // wrong age.
    const double delayLimit = (double) (mask - lineMargin);

    const double wetGain1 = std::sin (std::clamp (s.mix / 100.0, 0.0, 1.0) * pi / 2.0);
    const double outputGain1 = std::pow (10.0, std::clamp (s.output, -18.0, 18.0) / 20.0);
    const double feedback1 = std::clamp (s.feedback / 100.0, 0.0, 2.0);
    // Between changes of the mix the dry gain is one constant of the block.
    const bool steadyWet = wetGain0 == wetGain1;
    // Wet and dry gains keep the sum of their squares at 1: full mix leaves no dry signal, and
    // half mix gives 0.707 each. The max guards the root against a tiny negative from rounding.
    const double steadyDry = std::sqrt (std::max (1.0 - wetGain1 * wetGain1, 0.0));
    const double rampStep = 1.0 / std::max (powerFadeSeconds * sampleRate, 1.0);
    const double rampTarget = s.power ? 1.0 : 0.0;

    float* left = io[0];
    float* right = stereo ? io[1] : nullptr;
    float* lineL = lines[0].data();
    float* lineR = lines[1].data();
    const double inverseN = n > 0 ? 1.0 / n : 0.0;

    for (int i = 0; i < n; ++i)
    {
        if (powerRamp < rampTarget)
            powerRamp = std::min (powerRamp + rampStep, rampTarget);
        else if (powerRamp > rampTarget)
            powerRamp = std::max (powerRamp - rampStep, rampTarget);

        if (powerRamp <= 0.0)
        {
            // The lines are cleared once, when the fade reaches zero. While off, the write
            // position, LFO and delay glide all stand still.
            if (! clearedWhileOff)
            {
                clearLines();
                clearedWhileOff = true;
            }
            continue; // output = input, bit for bit
        }
        clearedWhileOff = false;

        // Non-finite input counts as silence: it would latch the limiter and filters as NaN.
        const double inL = finite (left[i]);
        const double inR = stereo ? finite (right[i]) : 0.0;

        const double along = (i + 1) * inverseN;
        const double wetGain = wetGain0 + (wetGain1 - wetGain0) * along;
        const double outputGain = outputGain0 + (outputGain1 - outputGain0) * along;
        const double feedback = feedback0 + (feedback1 - feedback0) * along;

        lfoPhase += increment;
        if (lfoPhase >= 1.0)
            lfoPhase -= std::floor (lfoPhase);
        // At full depth the triangle swings the factor between 0.5 and 1.5.
        const double m = 1.0 + depth * 0.5 * (4.0 * std::abs (lfoPhase - 0.5) - 1.0);

        const double tL = std::min (m * leftTarget, delayLimit);
        // The delay glides in proportion to the remaining distance. From 5760 to 2880 samples the
        // step would start at -1 and ease off; the floor of -1 keeps larger drops from reading
        // faster than double speed. Going from 2880 to 5760 starts at +0.5, which is half speed.
        currentDelay[0] += std::max ((tL - currentDelay[0]) / tL, -1.0);
        if (sameTargets)
        {
            currentDelay[1] = currentDelay[0];
        }
        else
        {
            const double tR = std::min (m * rightTarget, delayLimit);
            currentDelay[1] += std::max ((tR - currentDelay[1]) / tR, -1.0);
        }

        const double readL = readLine (0, currentDelay[0]);
        const double readR = stereo ? readLine (1, currentDelay[1]) : 0.0;

        // The lines take the input through the power fade as well.
        const double feedL = inL * powerRamp, feedR = inR * powerRamp;
        double xL, xR;
        if (! pingPong)
        {
            xL = lastRead[0] * feedback + feedL * signLeft;
            xR = lastRead[1] * feedback + feedR * signRight;
        }
        else if (! s.bounceFrom)
        {
            // Feedback is squared because a round trip crosses both lines but is scaled only once.
            // At 60 % the echoes run 1, 1, 0.36, 0.36.
            xL = lastRead[1] * feedback * feedback + (feedL + feedR) * pingPongInputGain * signLeft;
            xR = lastRead[0];
        }
        else
        {
            xL = lastRead[1];
            xR = lastRead[0] * feedback * feedback + (feedL + feedR) * pingPongInputGain * signLeft;
        }
        // Stored after use, so the feedback is one sample late and repeats are the delay plus one
        // sample apart.
        lastRead[0] = readL;
        lastRead[1] = readR;

        const auto limit = [release] (double x, double& g) noexcept
        {
            // The gain drops at once and recovers slowly, and it does not rise above 1 / (1 +
            // |x|). The result therefore stays below 1 in size whatever the feedback: an input of
            // 3 comes out as at most 0.75.
            const double target = 1.0 / (1.0 + std::abs (x));
            if (g > target)
                g = target;
            else
                g += (target - g) * release;
            return x * g;
        };
        xL = limit (xL, limiter[0]);
        filterInputPeak = std::max (filterInputPeak, std::abs (xL));
        if (! highPass.bypassed)
            xL = filter (xL, highPass, highPassState[0]);
        if (! lowPass.bypassed)
            xL = filter (xL, lowPass, lowPassState[0]);
        lineL[writeIndex & mask] = (float) xL;

        if (stereo)
        {
            xR = limit (xR, limiter[1]);
            filterInputPeak = std::max (filterInputPeak, std::abs (xR));
            if (! highPass.bypassed)
                xR = filter (xR, highPass, highPassState[1]);
            if (! lowPass.bypassed)
                xR = filter (xR, lowPass, lowPassState[1]);
            lineR[writeIndex & mask] = (float) xR;
        }

        if (lofiMix != lofiTarget)
        {
            // Priming is needed only when starting from exactly 0; during a fade the ring is
            // already being fed. The min and max below make sure that 0 and 1 are reached exactly.
            if (lofiMix == 0.0)
            {
                // The filter's history as its reads would have given it, at today's delay.
                const int history = 2 * colour.latency();
                for (int c = 0; c < channels; ++c)
                {
                    double past[RateRecord::maxTaps];
                    const double d = std::max (currentDelay[c] - (double) colour.latency(), 1.0);
                    for (int k = 0; k < history; ++k)
                        past[k] = readLine (c, d + (double) (history - k));
                    colour.primeLowPass (c, past);
                }
            }
            lofiMix = lofiTarget > lofiMix ? std::min (lofiMix + lofiStep, 1.0) : std::max (lofiMix - lofiStep, 0.0);
        }
        const double readAhead = lofiMix > 0.0 ? (double) colour.latency() : 0.0;

        double wetL = readL, wetR = readR;
        if (readAhead > 0.0)
        {
            // Reading earlier by the low-pass latency cancels its delay, so echoes stay in time
            // with lo-fi on. Delays shorter than the latency stop at 1.
            wetL = readLine (0, std::max (currentDelay[0] - readAhead, 1.0));
            wetR = stereo ? readLine (1, std::max (currentDelay[1] - readAhead, 1.0)) : 0.0;
        }
        // This follows every read of the sample, since their delays count from the old index.
        ++writeIndex;

        if (inL != 0.0 || inR != 0.0 || std::abs (wetL) > silenceFloor || std::abs (wetR) > silenceFloor)
            silenceCountdown = silenceHold;
        else if (silenceCountdown > 0)
            --silenceCountdown;

        colour.process (lofiMix, readL, readR, analog, silenceCountdown > 0, wetL, wetR, channels);

        const double dry = steadyWet ? steadyDry : std::sqrt (std::max (1.0 - wetGain * wetGain, 0.0));
        // The power ramp blends from the untouched input at 0 to the processed signal at 1.
        left[i] = (float) (((wetL * wetGain + dry * inL) * outputGain - inL) * powerRamp + inL);
        if (stereo)
            right[i] = (float) (((wetR * wetGain + dry * inR) * outputGain - inR) * powerRamp + inR);
    }

    // Saved even if the whole block was skipped with power off, so switching on starts from the
    // latest gains.
    wetGain0 = wetGain1;
    outputGain0 = outputGain1;
    feedback0 = feedback1;
    publish ((int) leftTarget);
}
} // namespace bressik::reference
