#pragma once

// What a switch (power, bypass, a stepped parameter that changes the signal path) does to a
// steady tone, as every switch test measures it: the content above a few kHz, where a click
// shows (it is broadband, the tone is not), and the level around the switch against the settled
// levels, where a burst shows. Works on a product's processor, an engine's output and a module
// loaded through the test host alike; tests/support/SwitchChecks.h holds the processor-level
// expectations built on it.

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

namespace qmtest
{
/** `x` through an `order`-th order (even) Butterworth high-pass at `hz`: order / 2 biquads in
    double, from the lowest Q up, run once from the first sample. */
inline std::vector<double> butterworthHighPass (const std::vector<float>& x, double rate, double hz, int order)
{
    std::vector<double> y (x.begin(), x.end());
    const double w = 2.0 * M_PI * hz / rate, cw = std::cos (w), sw = std::sin (w);
    for (int k = 1; k <= order / 2; ++k)
    {
        const double q = 1.0 / (2.0 * std::cos ((2.0 * k - 1.0) * M_PI / (2.0 * order)));
        const double alpha = sw / (2.0 * q), a0 = 1.0 + alpha;
        const double b0 = (1.0 + cw) / 2.0 / a0, b1 = -(1.0 + cw) / a0, b2 = b0, a1 = -2.0 * cw / a0, a2 = (1.0 - alpha) / a0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (auto& v : y)
        {
            const double out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = v, y2 = y1, y1 = out;
            v = out;
        }
    }
    return y;
}

/** butterworthHighPass as floats, eighth order at 3 kHz unless given. */
inline std::vector<float> highPassed (const std::vector<float>& x, double rate, double hz = 3000.0, int order = 8)
{
    const auto y = butterworthHighPass (x, rate, hz, order);
    return std::vector<float> (y.begin(), y.end());
}

/** Peak of x[from, to) through a fourth-order Butterworth high-pass at `cutoffHz` (run from
    sample 0, so its own start has long settled when `from` is well in). */
inline double highPassedPeak (const std::vector<float>& x, size_t from, size_t to, double rate, double cutoffHz = 3000.0)
{
    const auto y = butterworthHighPass (x, rate, cutoffHz, 4);
    double peak = 0.0;
    for (size_t i = from; i < std::min (to, y.size()); ++i)
        peak = std::max (peak, std::abs (y[i]));
    return peak;
}

/** The largest RMS of windows of `window` samples stepped by `hop` within [from, to). */
template <typename Sample>
double largestWindowRms (const std::vector<Sample>& x, size_t from, size_t to, size_t window, size_t hop)
{
    to = std::min (to, x.size());
    double largest = 0.0;
    for (size_t start = from; start + window <= to; start += hop)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + window; ++i)
            sum += (double) x[i] * x[i];
        largest = std::max (largest, std::sqrt (sum / (double) window));
    }
    return largest;
}

/** A switch read by its peaks: the content above 3 kHz around it and how far its peak rises over
    the louder of the dry tone and the settled output. */
struct SwitchPeaks
{
    double aboveDb = -400.0; // content above 3 kHz around the switch, dB re the dry tone's peak
    double overDb = -400.0;  // peak around the switch over the loudest of dry and settled, dB
};

/** Reads a switch at sample `at` of `out`, the response to `dry`: the window is from 20 ms
    before the switch to `settle` samples after it; the settled levels are the peaks after it and
    over the `settle` samples before it (a switch between two processed sounds may go down). */
inline SwitchPeaks readSwitch (const std::vector<float>& out, const std::vector<float>& dry, size_t at, size_t settle, double rate)
{
    const auto peakOf = [] (const std::vector<float>& v, size_t from, size_t to)
    {
        double p = 0.0;
        for (size_t i = from; i < std::min (to, v.size()); ++i)
            p = std::max (p, (double) std::abs (v[i]));
        return p;
    };
    const auto db = [] (double g) { return 20.0 * std::log10 (std::max (g, 1e-20)); };
    const size_t from = at - std::min (at, (size_t) (0.02 * rate)), to = at + settle;
    const double dryPeak = peakOf (dry, 0, dry.size());
    SwitchPeaks r;
    r.aboveDb = db (highPassedPeak (out, from, to, rate) / dryPeak);
    const double before = peakOf (out, from - std::min (from, settle), from);
    r.overDb = db (peakOf (out, from, to) / std::max ({ dryPeak, before, peakOf (out, to, out.size()) }));
    return r;
}

/** Runs `input` (on every input channel) through `processor` in blocks of `block` and returns
    output channel `channel`; `beforeBlock` (when given) runs before each block with the index of
    its first sample, where a test makes its switches. */
inline std::vector<float> renderBlocks (juce::AudioProcessor& processor, const std::vector<float>& input, int block,
                                        const std::function<void (size_t start)>& beforeBlock = {}, int channel = 0)
{
    const int channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    std::vector<float> out;
    out.reserve (input.size());
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size(); start += (size_t) block)
    {
        if (beforeBlock != nullptr)
            beforeBlock (start);
        const int n = (int) std::min ((size_t) block, input.size() - start);
        buffer.setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, input[start + (size_t) i]);
        processor.processBlock (buffer, midi);
        for (int i = 0; i < n; ++i)
            out.push_back (buffer.getSample (std::min (channel, channels - 1), i));
    }
    return out;
}

/** The steady tone the switches are read on: 100 Hz at -6 dBFS. */
inline std::vector<float> switchTone (size_t n, double rate)
{
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = (float) (0.5 * std::sin (2.0 * M_PI * 100.0 * (double) i / rate));
    return x;
}

struct SwitchLimits
{
    double aboveDb = -50.0; // nothing above 3 kHz louder than this re the tone
    double overDb = 1.5;    // no burst more than this over the louder of dry and settled
};

/** On the steady tone, `set (false)` at `settleSeconds` and `set (true)` at twice that, in blocks
    of `block` (each change lands on the first block at or after its time; a block size that does
    not divide the time moves it a little); each change is read over the half of `settleSeconds`
    after it, against the level settled after that. Returns the two readings (off, then on). */
inline std::vector<SwitchPeaks> switchOffAndOn (juce::AudioProcessor& processor, double rate, int block,
                                                const std::function<void (bool on)>& set, double settleSeconds = 0.5, int channel = 0)
{
    const auto settle = (size_t) (settleSeconds * rate);
    const auto tone = switchTone (3 * settle, rate);
    size_t offAt = 0, onAt = 0;
    const auto out = renderBlocks (
        processor, tone, block,
        [&] (size_t start)
        {
            if (offAt == 0 && start >= settle)
            {
                offAt = start;
                set (false);
            }
            else if (onAt == 0 && start >= 2 * settle)
            {
                onAt = start;
                set (true);
            }
        },
        channel);
    const auto slice = [] (const std::vector<float>& v, size_t from, size_t to)
    { return std::vector<float> (v.begin() + (std::ptrdiff_t) from, v.begin() + (std::ptrdiff_t) to); };
    const std::vector<float> dry (tone.begin(), tone.begin() + (std::ptrdiff_t) settle);
    return { readSwitch (slice (out, 0, onAt), dry, offAt, settle / 2, rate),
             readSwitch (slice (out, offAt, out.size()), dry, onAt - offAt, settle / 2, rate) };
}
} // namespace qmtest
