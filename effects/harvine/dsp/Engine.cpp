/*
 * Runs one or two channels of audio through chains of band filters, then an output gain and a fade
 * between processed and plain input. Settings only set ramp targets; process cuts each block at
 * control boundaries, where every band turns its ramps into new coefficients and per-sample
 * increments, and processSample applies these. When nothing moves and no band has work,
 * processSteady replaces the per-sample path. Meters and the analyzer ring are atomics that other
 * threads can read. After prepare, setSettings has to come before process, since prepare designs
 * no coefficients.
 */
#include "effects/harvine/dsp/Engine.h"

#include "effects/harvine/dsp/BandDesigns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace harvine::dsp
{
namespace
{
void mix (Biquad& to, const Biquad& from, double position) noexcept
{
    to.b0 += (from.b0 - to.b0) * position;
    to.b1 += (from.b1 - to.b1) * position;
    to.b2 += (from.b2 - to.b2) * position;
    to.a1 += (from.a1 - to.a1) * position;
    to.a2 += (from.a2 - to.a2) * position;
}

Biquad difference (const Biquad& a, const Biquad& b, double scale) noexcept
{
    return { (a.b0 - b.b0) * scale, (a.b1 - b.b1) * scale, (a.b2 - b.b2) * scale, (a.a1 - b.a1) * scale, (a.a2 - b.a2) * scale };
}

void add (Biquad& to, const Biquad& increment) noexcept
{
    to.b0 += increment.b0;
    to.b1 += increment.b1;
    to.b2 += increment.b2;
    to.a1 += increment.a1;
    to.a2 += increment.a2;
}

// Increments that leave the coefficients where they are when added.
constexpr Biquad zero { 0.0, 0.0, 0.0, 0.0, 0.0 };

// At least one sample, so that a ramp step of 1 / length stays finite; 0.01 s at 48000 Hz gives
// 480.
int roundedLength (double seconds, double rate) noexcept { return std::max (1, (int) std::lround (seconds * rate)); }
} // namespace

// ---- BandFilter

void BandFilter::setTarget (const BandSettings& s, bool first, int fadeLength, int switchLength, double fs) noexcept
{
    // Frequency and q glide as logarithms, so equal steps are equal ratios. The floors keep the
    // logarithms finite and the cap keeps the design below Nyquist: at 48000 Hz, 30000 Hz becomes
    // 23520 Hz.
    const double f = s.freq < 1.0 ? 1.0 : s.freq;
    const double lf = std::log2 (std::min (0.49 * fs, f));
    const double lq = std::log (std::max (0.01, s.q));
    // The two kinds of band switch off differently: a cut keeps its gain and fades through enable,
    // while other types keep enable at 1 and ramp their gain to 0, where their design is the
    // identity.
    const double g = s.on || isCut (s.type) ? s.gain : 0.0;
    const double e = ! isCut (s.type) || s.on ? 1.0 : 0.0;

    if (first)
    {
        currentType = previousType = s.type;
        gain.jumpTo (g);
        logFreq.jumpTo (lf);
        logQ.jumpTo (lq);
        typeFade.jumpTo (1.0);
        enable.jumpTo (e);
        // Must precede design, which reads freq and q from settings once the ramps stand still.
        settings = s;
        const auto d = design (fs);
        coefficients = coefficientsAreFinite (d) ? d : BiquadPair {};
        increments = { zero, zero };
        interpolating = false;
        transparent = isIdentity (coefficients) && enable.current >= 1.0;
        refreshSections();
        return;
    }
    if (s.type != currentType)
    {
        // Restarts the fade from 0, with design mixing the outgoing type into the new one until
        // typeFade reaches 1.
        previousType = currentType;
        currentType = s.type;
        typeFade.current = 0.0;
        typeFade.target = 1.0;
        typeFade.remaining = fadeLength;
        typeFade.step = 1.0 / fadeLength;
    }
    gain.start (g, fadeLength);
    logFreq.start (lf, fadeLength);
    logQ.start (lq, fadeLength);
    enable.start (e, switchLength);
    settings = s;
}

// Designs the band at the ramps' present position. A resting ramp gives way to the exact setting,
// so the final coefficients carry no error from the trip through log and exp.
BiquadPair BandFilter::design (double fs) const noexcept
{
    const double g = gain.current;
    const double freq = logFreq.running() ? std::exp2 (logFreq.current) : std::min (0.49 * fs, std::max (1.0, settings.freq));
    const double q = logQ.running() ? std::exp (logQ.current) : std::max (0.01, settings.q);
    if (typeFade.current >= 1.0 || previousType == currentType)
        return designBand (currentType, g, freq, q, fs);
    auto o = designBand (previousType, g, freq, q, fs);
    const auto n = designBand (currentType, g, freq, q, fs);
    // The stable values of a1 and a2 form a triangle, which is convex, so a mix of two stable
    // sections is stable as well.
    mix (o.first, n.first, typeFade.current);
    mix (o.second, n.second, typeFade.current);
    return o;
}

// Runs once per controlInterval, before that interval's samples: it moves the ramps to the
// interval's end, designs there and spreads the difference over the samples between.
void BandFilter::update (double fs) noexcept
{
    // One NaN or infinity makes the sum non-finite, and recursion would otherwise keep it in the
    // filter for good.
    if (! std::isfinite (s1 + s2 + t1 + t2))
        clearState();

    const bool settled = ! (gain.running() || logFreq.running() || logQ.running() || typeFade.running() || interpolating);
    // A settled transparent band stays so: its coefficients and enable are where they were.
    if (settled && transparent)
        return;

    if (gain.running() || logFreq.running() || logQ.running() || typeFade.running())
    {
        // The enable ramp is left out because processSample advances it sample by sample.
        for (auto* r : { &gain, &logFreq, &logQ, &typeFade })
            r->advanceBy (Engine::controlInterval);
        const auto d = design (fs);
        if (coefficientsAreFinite (d))
        {
            constexpr double perSample = 1.0 / Engine::controlInterval;
            // Measured from where the coefficients really are, not from the last design, so steps
            // missed while the band was not processed are made up. For b0 to go from 1.0 to 1.5,
            // each sample adds 0.5 / controlInterval.
            increments = { difference (d.first, coefficients.first, perSample), difference (d.second, coefficients.second, perSample) };
            interpolating = true;
        }
        else
        {
            // A design that is not finite is dropped; the band holds its last coefficients while
            // the ramps go on.
            increments = { zero, zero };
            interpolating = false;
        }
        transparent = false;
        refreshSections();
        return;
    }
    // The ramps ended in the previous interval. Taking the design itself removes the rounding left
    // by the repeated additions.
    if (interpolating)
    {
        const auto d = design (fs);
        if (coefficientsAreFinite (d))
            coefficients = d;
        interpolating = false;
    }
    const bool nowTransparent = isIdentity (coefficients) && enable.current >= 1.0 && ! enable.running();
    // A transparent band is skipped from here on, so old state would otherwise sound when it next
    // runs.
    if (nowTransparent && ! transparent)
        clearState();
    transparent = nowTransparent;
    refreshSections();
}

void BandFilter::refreshSections() noexcept
{
    // Leftover state keeps the second section running after its coefficients become the identity,
    // so its tail is not cut off.
    secondSection = ! isIdentity (coefficients.second) || (interpolating && increments.second != zero) || t1 != 0.0 || t2 != 0.0;
}

// ---- Engine

Engine::Engine() noexcept
{
    // processSteady indexes this by chunk length, so the table must reach index controlInterval.
    for (size_t j = 0; j < decayPowers.size(); ++j)
        decayPowers[j] = std::pow (meterDecay, (double) j);
    for (auto& sample : ring)
        sample.store (0.0f, std::memory_order_relaxed);
    // The bands start from their BandFilter defaults until the first setSettings jumps them.
    for (auto& chain : chains)
    {
        for (auto& b : chain.bands)
        {
            b.settings.freq = 1000.0;
            b.logFreq.jumpTo (std::log2 (1000.0));
            b.logQ.jumpTo (std::log (0.8));
            b.typeFade.jumpTo (1.0);
            b.enable.jumpTo (1.0);
        }
        chain.output.jumpTo (1.0);
    }
}

void Engine::prepare (double rate, int channelMode) noexcept
{
    sampleRate.store (rate, std::memory_order_relaxed);
    channels = std::clamp (channelMode, 1, 2);
    fadeLength = roundedLength (fadeSeconds, rate);
    switchLength = roundedLength (switchSeconds, rate);
    // A factor of 10 per second: the meter falls by 20 dB each second at any sample rate.
    meterDecay = std::pow (10.0, -1.0 / rate);
    for (size_t j = 0; j < decayPowers.size(); ++j)
        decayPowers[j] = std::pow (meterDecay, (double) j);
    for (auto& chain : chains)
        for (auto& b : chain.bands)
            b.clearState();
    // Makes the next setSettings jump to its values, so nothing glides from coefficients designed
    // for the old rate.
    firstUpdate = true;
    wasInactive = false;
    controlCounter = 0;
    for (auto& m : meters)
    {
        m.level.store (0.0f);
        m.peak.store (0.0f);
        m.clip.store (false);
        m.envelope = 0.0;
    }
}

void Engine::setSettings (const EngineSettings& s) noexcept
{
    settings = s;
    const bool first = firstUpdate;
    firstUpdate = false;
    const double a = s.active ? 1.0 : 0.0;
    if (first)
        activeRamp.jumpTo (a);
    else
        activeRamp.start (a, switchLength);

    const double fs = sampleRate.load (std::memory_order_relaxed);
    for (size_t c = 0; c < chains.size(); ++c)
    {
        auto& chain = chains[c];
        // Decibels to a linear factor: -6 dB gives about 0.501.
        const double g = std::pow (10.0, (c == 0 ? s.leftOutput : s.rightOutput) / 20.0);
        if (first)
            chain.output.jumpTo (g);
        else
            chain.output.start (g, fadeLength);
        const auto& bands = s.bands ((int) c);
        for (size_t b = 0; b < chain.bands.size(); ++b)
            chain.bands[b].setTarget (bands[b], first, fadeLength, switchLength, fs);
        // An idle chain does not advance its enable ramps, so one started just now has to end
        // idleness at once, not at the next control update.
        updateIdle (chain);
    }
}

void Engine::snapActive (bool active) noexcept { activeRamp.jumpTo (active ? 1.0 : 0.0); }

// A chain is idle when each band is either transparent or faded out to 0, with no enable ramp
// running.
void Engine::updateIdle (Chain& chain) noexcept
{
    chain.idle = true;
    for (const auto& b : chain.bands)
        if (b.enable.running() || ! (b.transparent || ! (b.enable.current > 0.0)))
            chain.idle = false;
}

bool Engine::isSteady() const noexcept
{
    if (activeRamp.running() || ! (activeRamp.current >= 1.0))
        return false;
    for (int c = 0; c < channels; ++c)
    {
        const auto& chain = chains[(size_t) c];
        if (! chain.idle || chain.output.running())
            return false;
    }
    return true;
}

void Engine::processSteady (float* const* io, int start, int length, std::array<BlockMeter, 2>& block) noexcept
{
    // Every band transparent or off, the engine fully on and the output gains still: the input
    // times the output gain, as processSample would give it. The meter's envelope is only read at
    // the block's end, so the chunk's decaying peak is taken at once: max (m_k d^(L-1-k), e d^L).
    constexpr float smallest = std::numeric_limits<float>::min(), largest = std::numeric_limits<float>::max();
    for (int c = 0; c < channels; ++c)
    {
        auto& meter = meters[(size_t) c];
        auto& b = block[(size_t) c];
        const double g = chains[(size_t) c].output.current;
        float* data = io[c] + start;
        if (g == 1.0)
            for (int i = 0; i < length; ++i)
            {
                const float a = std::abs (data[i]);
                // Zeroes subnormal and infinite samples, and NaN too, since both comparisons fail
                // for it.
                data[i] = a >= smallest && a <= largest ? data[i] : 0.0f;
            }
        else
            for (int i = 0; i < length; ++i)
            {
                const float a = std::abs (data[i]);
                const double out = a <= largest ? (double) data[i] * g : 0.0;
                data[i] = std::abs (out) < (double) smallest ? 0.0f : (float) out;
            }

        double envelope = meter.envelope * decayPowers[(size_t) length];
        float peak = b.peak;
        for (int i = 0; i < length; ++i)
        {
            const float m = std::abs (data[i]);
            peak = std::max (peak, m);
            // Each sample decays by its distance from the chunk's end: in a chunk of 4, a first
            // sample of 0.5 counts as 0.5 d^3 and the last counts in full.
            envelope = std::max (envelope, (double) m * decayPowers[(size_t) (length - 1 - i)]);
        }
        meter.envelope = envelope;
        b.peak = peak;
        b.clip = b.clip || peak > 1.0f;
    }
    // The engine was on, so the next inactive sample has to clear the filter states.
    wasInactive = false;
}

void Engine::process (float* const* io, int numSamples) noexcept
{
    const double fs = sampleRate.load (std::memory_order_relaxed);
    const bool analyzing = analyzerEnabled.load (std::memory_order_relaxed);
    std::array<BlockMeter, 2> block {};
    int i = 0;
    while (i < numSamples)
    {
        // controlCounter carries over between calls, so the update spacing does not depend on the
        // host's block size.
        if (controlCounter == 0)
            for (int c = 0; c < channels; ++c)
            {
                auto& chain = chains[(size_t) c];
                for (auto& b : chain.bands)
                    b.update (fs);
                updateIdle (chain);
            }
        // Up to the next control update.
        const int length = std::min (numSamples - i, controlInterval - controlCounter);
        // The analyzer's sum needs the per-sample path.
        if (isSteady() && ! analyzing)
            processSteady (io, i, length, block);
        else
            for (int k = 0; k < length; ++k)
                processSample (io, i + k, analyzing, block);
        i += length;
        controlCounter = (controlCounter + length) % controlInterval;
    }

    // The editor sees the meters once per block.
    for (int c = 0; c < channels; ++c)
    {
        auto& meter = meters[(size_t) c];
        meter.level.store ((float) meter.envelope, std::memory_order_relaxed);
        const auto& b = block[(size_t) c];
        float held = meter.peak.load (std::memory_order_relaxed);
        // A maximum that tolerates a concurrent clear. If the peak changes after the load, the
        // exchange fails and reloads held: with a block peak of 0.8 and 0.5 cleared to 0
        // meanwhile, 0.8 is still stored.
        while (b.peak > held && ! meter.peak.compare_exchange_weak (held, b.peak, std::memory_order_relaxed))
        {
        }
        if (b.clip)
            meter.clip.store (true, std::memory_order_relaxed);
    }
}

void Engine::processSample (float* const* io, int i, bool analyzing, std::array<BlockMeter, 2>& block) noexcept
{
    // Advanced once per frame, ahead of the channels, so both get the same blend.
    activeRamp.advance();
    const double blend = activeRamp.current;
    const bool inactive = ! (blend > 0.0) && ! activeRamp.running();
    double sum = 0.0;

    for (int c = 0; c < channels; ++c)
    {
        auto& chain = chains[(size_t) c];
        const float input = io[c][i];
        // A non-finite input sample enters as silence (finite input is untouched).
        const bool finite = std::isfinite (input);
        const double x = finite ? (double) input : 0.0;
        chain.output.advance();
        const double g = chain.output.current;
        double out;
        // Fully off, finite input stays in the buffer unchanged, without output gain. The states
        // are cleared on the first such sample only.
        if (inactive)
        {
            if (! wasInactive)
                for (auto& b : chain.bands)
                    b.clearState();
            out = x;
            if (! finite)
                io[c][i] = 0.0f;
        }
        else
        {
            double y = x;
            if (! chain.idle)
                for (auto& b : chain.bands)
                {
                    b.enable.advance();
                    const double e = b.enable.current;
                    if (b.transparent)
                        continue;
                    if (! (e > 0.0) && ! b.enable.running())
                    {
                        b.clearState();
                        continue;
                    }
                    auto& f = b.coefficients.first;
                    auto& s = b.coefficients.second;
                    // Transposed direct form II with a0 = 1. The first state takes the old value
                    // of the second, so the order of these lines matters.
                    const double y1 = f.b0 * y + b.s1;
                    b.s1 = f.b1 * y - f.a1 * y1 + b.s2;
                    b.s2 = f.b2 * y - f.a2 * y1;
                    // Added after the output, so a full interval of additions ends on the
                    // coefficients designed for its end.
                    if (b.interpolating)
                        add (f, b.increments.first);
                    double y2 = y1;
                    if (b.secondSection)
                    {
                        y2 = s.b0 * y1 + b.t1;
                        b.t1 = s.b1 * y1 - s.a1 * y2 + b.t2;
                        b.t2 = s.b2 * y1 - s.a2 * y2;
                        if (b.interpolating)
                            add (s, b.increments.second);
                    }
                    // Crossfades the band's input with its output: at e = 0.25, an input of 1 and
                    // an output of 0.2 give 0.8.
                    y = e >= 1.0 ? y2 : y + (y2 - y) * e;
                }
            sum += y;
            out = y * g;
            // Blends with the raw input, so switching the engine off fades out the output gain
            // along with the bands.
            if (blend < 1.0)
                out = (1.0 - blend) * x + blend * out;
            // A decaying tail below float's normal range leaves as 0, whatever the host's FPU mode.
            io[c][i] = std::abs (out) < (double) std::numeric_limits<float>::min() ? 0.0f : (float) out;
        }

        const double m = std::abs (out);
        if (std::isfinite (m))
        {
            auto& meter = meters[(size_t) c];
            // Rises at once to a louder sample and otherwise decays by one step.
            meter.envelope = m > meter.envelope ? m : meter.envelope * meterDecay;
            auto& b = block[(size_t) c];
            if ((float) m > b.peak)
                b.peak = (float) m;
            if (m > 1.0)
                b.clip = true;
        }
    }
    // Set only after the channel loop; set inside it, the second channel would miss its clearing.
    wasInactive = inactive;

    if (analyzing)
    {
        // The channels' mean before output gain; while inactive nothing is summed, so the ring
        // receives zeros.
        const double v = sum / channels;
        const auto n = ringCount.load (std::memory_order_relaxed);
        ring[(size_t) (n % ringSize)].store (std::isfinite (v) ? (float) v : 0.0f, std::memory_order_relaxed);
        // The release store publishes the sample written just before it. A plain load and store
        // suffice only with a single writing thread.
        ringCount.store (n + 1, std::memory_order_release);
    }
}

void Engine::clearPeaksAndClips() noexcept
{
    for (auto& m : meters)
    {
        m.peak.exchange (0.0f);
        m.clip.exchange (false);
    }
}

double Engine::outputHeadroom() const noexcept
{
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c)
        peak = std::max (peak, meters[(size_t) c].peak.load());
    if (channels < 1 || ! (peak > 0.0f))
        return 12.0;
    // Rounded to 0.1 dB: a peak of 0.5 gives 6.0, a peak of 2 gives -6.0, and 0.1 would give 20
    // but is capped at 12.
    const double h = std::round (-20.0 * std::log10 ((double) peak) * 10.0) / 10.0;
    return std::min (12.0, h);
}

// Copies the newest analyzerWindow samples, oldest first, and returns the running count, by which
// a caller can tell whether new ones came. ringSize must be no smaller than the window.
std::uint64_t Engine::readAnalyzer (float* destination) const noexcept
{
    const auto n = ringCount.load (std::memory_order_acquire);
    for (int k = 0; k < analyzerWindow; ++k)
    {
        // Negative before the first window has filled: with n = 3 only the last three places come
        // from the ring, and the rest are 0.
        const auto index = (std::int64_t) n - analyzerWindow + k;
        destination[k] = index < 0 ? 0.0f : ring[(size_t) (index % ringSize)].load (std::memory_order_relaxed);
    }
    return n;
}
} // namespace harvine::dsp
