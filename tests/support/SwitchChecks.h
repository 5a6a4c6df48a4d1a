#pragma once

// What a switch (power, bypass, a stepped parameter that changes the signal path) may do to a
// steady tone through a processor (measured as tests/support/SwitchLevels.h reads it): no click above 3 kHz louder than -50 dB re the tone (or than
// the settled states' own content there), no level more than 1.5 dB over the louder of the dry
// input and the settled states, the same at small and large host blocks. Products' processor
// tests drive it with their own switch.

#include "framework/ChannelLayout.h"
#include "tests/support/ProcessorChecks.h"
#include "tests/support/Signals.h"
#include "tests/support/SwitchLevels.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace qmtest
{
/** A switch's reading on a steady tone: the peak above 3 kHz around the switch and in the
    settled stretches (dB re the tone's peak), and the loudest 10 ms RMS after the switch over the
    louder of the dry input and the settled stretches (dB). */
struct SwitchReading
{
    double highDb = -400.0, settledHighDb = -400.0, levelOverDb = -400.0;
};

/** `out` is the tone `dry` through a processor whose switch came at `switchAt`; the output is
    settled in [settledBefore, switchAt) and in [settledAfter, until). */
inline SwitchReading readSwitch (const std::vector<float>& out, const std::vector<float>& dry, size_t settledBefore, size_t switchAt,
                                 size_t settledAfter, size_t until, double rate)
{
    const auto high = butterworthHighPass (out, rate, 3000.0, 8);
    auto peakOf = [&] (size_t from, size_t to) {
        double p = 0.0;
        for (size_t i = from; i < std::min (to, high.size()); ++i)
            p = std::max (p, std::abs (high[i]));
        return p;
    };
    const double tone = peak (dry, settledBefore, switchAt);
    const auto window = (size_t) std::lround (0.01 * rate);
    SwitchReading r;
    r.highDb = gainToDb (peakOf (switchAt - window, settledAfter) / tone);
    r.settledHighDb = gainToDb (std::max (peakOf (settledBefore, switchAt - window), peakOf (settledAfter, until)) / tone);
    const double reference = std::max ({ rms (dry, settledBefore, switchAt), rms (out, settledBefore, switchAt), rms (out, settledAfter, until) });
    double loudest = 0.0;
    for (size_t i = switchAt; i + window <= until; i += window / 4)
        loudest = std::max (loudest, rms (out, i, i + window));
    r.levelOverDb = gainToDb (loudest / reference);
    return r;
}

/** The bounds: above 3 kHz no louder than -50 dB or than the settled states' own content there
    (with 1 dB to spare), and no level more than 1.5 dB over the louder of dry and settled. */
inline void expectCleanSwitch (const SwitchReading& r, const char* what)
{
    EXPECT_LT (r.highDb, std::max (-50.0, r.settledHighDb + 1.0)) << what << " (settled " << r.settledHighDb << " dB)";
    EXPECT_LT (r.levelOverDb, 1.5) << what;
}

/** A -6 dBFS 100 Hz tone through a new processor from `make` (stereo, 48 kHz), in host blocks of
    each size: `flip (p, false)` at about 1 s and `flip (p, true)` at about 2.5 s, each read with
    `settle` seconds for the output to settle after it; both switches are held to the bounds, and
    each block size reads as the first does above 3 kHz (within 2 dB, when louder than -100 dB):
    a fade that steps per sample sounds the same at every block size. Returns the readings (off
    then on, per block size) for a product's own checks. */
inline std::vector<SwitchReading> expectCleanSwitchesOnATone (const std::function<std::unique_ptr<juce::AudioProcessor>()>& make,
                                                             const std::function<void (juce::AudioProcessor&, bool on)>& flip,
                                                             std::initializer_list<int> blockSizes = { 32, 512 }, double settle = 1.0,
                                                             double rate = 48000.0)
{
    // Both switches on a multiple of 4096 samples, so every block size switches at the same sample
    // (and so at the same phase of the tone) and the readings can be compared.
    constexpr size_t grid = 4096;
    const auto onGrid = [] (double samples) { return (size_t) std::lround (samples / (double) grid) * grid; };
    const auto first = onGrid (rate), second = onGrid (2.5 * rate), length = second + (size_t) ((settle + 0.5) * rate);
    const auto settleSamples = (size_t) (settle * rate);
    const auto tone = sine (length, -6.0, 100.0, rate);
    std::vector<SwitchReading> readings;
    for (const int block : blockSizes)
    {
        SCOPED_TRACE (juce::String (block) + "-sample blocks");
        auto p = make();
        p->prepareToPlay (rate, block);
        const int channels = std::max (1, p->getTotalNumInputChannels());
        juce::AudioBuffer<float> buffer (std::max (channels, p->getTotalNumOutputChannels()), block);
        juce::MidiBuffer midi;
        std::vector<float> out;
        out.reserve (length);
        for (size_t start = 0; start < length; start += (size_t) block)
        {
            if (start <= first && first < start + (size_t) block)
                flip (*p, false);
            if (start <= second && second < start + (size_t) block)
                flip (*p, true);
            const auto n = (int) std::min ((size_t) block, length - start);
            buffer.setSize (buffer.getNumChannels(), n, false, false, true);
            buffer.clear();
            for (int ch = 0; ch < channels; ++ch)
                buffer.copyFrom (ch, 0, tone.data() + start, n);
            p->processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }
        // The switches land at the start of the block that holds them.
        const auto offAt = first / (size_t) block * (size_t) block, onAt = second / (size_t) block * (size_t) block;
        const auto off = readSwitch (out, tone, offAt - settleSamples / 2, offAt, offAt + settleSamples, onAt, rate);
        const auto on = readSwitch (out, tone, offAt + settleSamples, onAt, onAt + settleSamples, out.size(), rate);
        std::printf ("%4d-sample blocks: off %.1f dB above 3 kHz (settled %.1f), level %+.2f dB; on %.1f dB (settled %.1f), level %+.2f dB\n",
                     block, off.highDb, off.settledHighDb, off.levelOverDb, on.highDb, on.settledHighDb, on.levelOverDb);
        expectCleanSwitch (off, "switching off");
        expectCleanSwitch (on, "switching on");
        readings.push_back (off);
        readings.push_back (on);
        for (size_t k = 0; k < 2; ++k)
        {
            if (std::max (readings[k].highDb, readings[readings.size() - 2 + k].highDb) > -100.0)
            {
                EXPECT_NEAR (readings[readings.size() - 2 + k].highDb, readings[k].highDb, 2.0) << (k == 0 ? "switching off" : "switching on");
            }
        }
    }
    return readings;
}

/** Runs `x` on every channel of the processor's main bus in blocks; returns every channel. */
inline std::vector<std::vector<float>> runOnEveryChannel (juce::AudioProcessor& p, const std::vector<float>& x, int block)
{
    const int channels = std::max (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels());
    std::vector<std::vector<float>> out ((size_t) channels);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < x.size(); start += (size_t) block)
    {
        const auto n = (int) std::min ((size_t) block, x.size() - start);
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        for (int ch = 0; ch < p.getTotalNumInputChannels(); ++ch)
            buffer.copyFrom (ch, 0, x.data() + start, n);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < channels; ++ch)
            out[(size_t) ch].insert (out[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n);
    }
    return out;
}

/** A host's transport stop (reset) leaves nothing of the audio before it: after a loud phrase
    (a tone, then noise) cut off by a reset, silence and then a new phrase come out exactly as
    from an instance that was only prepared (so silence is exact silence unless the product adds
    its own hum, hiss or dither). `setUp` (when given) moves both instances off their defaults
    before their prepare. */
template <typename P>
void expectResetLeavesNothingOfThePhrase (const std::function<void (P&)>& setUp = {}, double rate = 48000.0, int block = 512)
{
    P played (qmfx::ChannelLayout::stereo), fresh (qmfx::ChannelLayout::stereo);
    for (auto* p : { &played, &fresh })
    {
        if (setUp != nullptr)
            setUp (*p);
        p->prepareToPlay (rate, block);
    }
    auto phrase = sine ((size_t) (rate / 2), -3.0, 100.0, rate);
    const auto loud = noiseBlock ((int) (rate / 2), 8);
    phrase.insert (phrase.end(), loud.begin(), loud.end());
    runOnEveryChannel (played, phrase, block);
    played.reset();
    auto after = std::vector<float> ((size_t) (2 * rate), 0.0f);
    const auto next = noiseBlock ((int) rate / 2, 4);
    after.insert (after.end(), next.begin(), next.end());
    const auto heard = runOnEveryChannel (played, after, block), expected = runOnEveryChannel (fresh, after, block);
    for (size_t ch = 0; ch < heard.size(); ++ch)
    {
        SCOPED_TRACE ("channel " + std::to_string (ch));
        EXPECT_EQ (peak (heard[ch], 0, (size_t) (2 * rate)), peak (expected[ch], 0, (size_t) (2 * rate))) << "the silence after the stop";
        EXPECT_EQ (heard[ch], expected[ch]);
    }
}

/** The product's power switch (`powerId`, on at 1; none when null) and the host's bypass, each
    off and on again mid-tone, held to the bounds at 32- and 512-sample blocks. */
template <typename P>
void expectPowerAndBypassSwitchCleanly (const std::function<void (P&)>& setUp = {}, const char* powerId = "power", double settle = 1.0)
{
    for (const bool viaPower : { true, false })
    {
        if (viaPower && powerId == nullptr)
            continue;
        SCOPED_TRACE (viaPower ? powerId : "host bypass");
        expectCleanSwitchesOnATone (
            [&setUp] {
                auto p = std::make_unique<P> (qmfx::ChannelLayout::stereo);
                if (setUp != nullptr)
                    setUp (*p);
                return p;
            },
            [viaPower, powerId] (juce::AudioProcessor& processor, bool on) {
                auto& p = static_cast<P&> (processor);
                if (viaPower)
                    setPlain (p, powerId, on ? 1.0f : 0.0f);
                else
                    p.getBypass().setValueNotifyingHost (on ? 0.0f : 1.0f);
            },
            { 32, 512 }, settle);
    }
}

/** A stepped parameter `id` moved from `from` to `to` and back mid-tone, held to the bounds at 32-
    and 512-sample blocks. */
template <typename P>
void expectSteppedSwitchIsClean (const char* id, float from, float to, const std::function<void (P&)>& setUp = {}, double settle = 1.0)
{
    SCOPED_TRACE (juce::String (id) + " " + juce::String (from) + " to " + juce::String (to));
    expectCleanSwitchesOnATone (
        [&setUp, id, from] {
            auto p = std::make_unique<P> (qmfx::ChannelLayout::stereo);
            if (setUp != nullptr)
                setUp (*p);
            setPlain (*p, id, from);
            return p;
        },
        [id, from, to] (juce::AudioProcessor& processor, bool back) { setPlain (static_cast<P&> (processor), id, back ? from : to); },
        { 32, 512 }, settle);
}

/** Power off (`powerId`; none when null) or the host's bypass: once faded, the processor's
    reduction meter (`meters.reduction`) shows nothing however hard a 0 dBFS tone drives the
    detector, where it showed more than 1 dB before. `setUp` moves it off its defaults first. */
template <typename P>
void expectNoReductionWhenBypassed (const std::function<void (P&)>& setUp = {}, const char* powerId = "power")
{
    for (const bool viaPower : { true, false })
    {
        if (viaPower && powerId == nullptr)
            continue;
        SCOPED_TRACE (viaPower ? powerId : "host bypass");
        P p (qmfx::ChannelLayout::stereo);
        if (setUp != nullptr)
            setUp (p);
        p.prepareToPlay (48000.0, 512);
        const auto loud = sine (24000, 0.0, 1000.0);
        runOnEveryChannel (p, loud, 512);
        EXPECT_GT (p.meters.reduction.take(), 1.0f);
        if (viaPower)
            setPlain (p, powerId, 0.0f);
        else
            p.getBypass().setValueNotifyingHost (1.0f);
        runOnEveryChannel (p, std::vector<float> (loud.begin(), loud.begin() + 2048), 512);
        p.meters.reduction.take();
        runOnEveryChannel (p, loud, 512);
        EXPECT_EQ (p.meters.reduction.take(), 0.0f);
    }
}
} // namespace qmtest
