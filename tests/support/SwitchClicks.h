#pragma once

// What a switch does to a steady tone: the content above 3 kHz it adds and how far the level
// rises over the louder of the dry input and the settled output. A click is broadband, so a
// high-pass well above the tone shows it; a burst shows as a peak above both levels around it.
// Works on a product's processor and on a module loaded through the test host alike.

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace qmtest
{
/** Peak of x[from, to) through a fourth-order Butterworth high-pass at `cutoffHz` (run from
    sample 0, so its own start has long settled when `from` is well in). */
inline double highPassedPeak (const std::vector<float>& x, size_t from, size_t to, double rate, double cutoffHz = 3000.0)
{
    const double w = 2.0 * M_PI * cutoffHz / rate, c = std::cos (w), s = std::sin (w);
    double peak = 0.0;
    std::vector<double> y (x.begin(), x.end());
    for (const double q : { 0.54119610014619698, 1.3065629648763766 })
    {
        const double alpha = s / (2.0 * q), a0 = 1.0 + alpha;
        const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0, a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
        double s1 = 0.0, s2 = 0.0;
        for (auto& v : y)
        {
            const double in = v, out = b0 * in + s1;
            s1 = b1 * in - a1 * out + s2;
            s2 = b2 * in - a2 * out;
            v = out;
        }
    }
    for (size_t i = from; i < std::min (to, y.size()); ++i)
        peak = std::max (peak, std::abs (y[i]));
    return peak;
}

struct SwitchReading
{
    double aboveDb = -400.0; // content above 3 kHz around the switch, dB re the dry tone's peak
    double overDb = -400.0;  // peak around the switch over the loudest of dry and settled, dB
};

/** Reads a switch at sample `at` of `out`, the response to `dry`: the window is from 20 ms
    before the switch to `settle` samples after it; the settled levels are the peaks after it and
    over the `settle` samples before it (a switch between two processed sounds may go down). */
inline SwitchReading readSwitch (const std::vector<float>& out, const std::vector<float>& dry, size_t at, size_t settle, double rate)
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
    SwitchReading r;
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
inline std::vector<SwitchReading> switchOffAndOn (juce::AudioProcessor& processor, double rate, int block,
                                                  const std::function<void (bool on)>& set, double settleSeconds = 0.5,
                                                  int channel = 0)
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
