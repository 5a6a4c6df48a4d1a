#pragma once

// Helpers and checks the products' processor tests share: plain parameter access, state blocks,
// block-wise runs, and the checks every effect processor on the framework passes (a stereo build
// fed one channel, the bypass fade, block sizes and rates). Templates over the product's
// processor class (a qmfx::EffectProcessor constructed from a qmfx::ChannelLayout).

#include "framework/ChannelLayout.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>
#include <vector>

namespace qmtest
{
template <typename P>
juce::RangedAudioParameter& param (P& p, const char* id)
{
    auto* parameter = p.getParameters().getParameter (id);
    EXPECT_NE (parameter, nullptr) << id;
    return *parameter;
}

template <typename P>
float plain (P& p, const char* id)
{
    return p.getParameters().getRawParameterValue (id)->load();
}

template <typename P>
void setPlain (P& p, const char* id, float v)
{
    auto& parameter = param (p, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (v));
}

template <typename P>
std::unique_ptr<juce::XmlElement> stateXml (P& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

template <typename P>
void restoreState (P& p, const juce::XmlElement& element)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (element, block);
    p.setStateInformation (block.getData(), (int) block.getSize());
}

/** Uniform noise of ±0.25, seeded. */
inline std::vector<float> noiseBlock (int n, unsigned seed)
{
    juce::Random random ((juce::int64) seed);
    std::vector<float> x ((size_t) n);
    for (auto& v : x)
        v = 0.5f * (random.nextFloat() - 0.5f);
    return x;
}

/** Runs a mono signal through a processor with `channels` buffer channels (signal on channel 0,
    the others at 0.7) in blocks; returns every channel. */
template <typename P>
std::vector<std::vector<float>> runBlocks (P& p, const std::vector<float>& x, int channels, int block)
{
    std::vector<std::vector<float>> out ((size_t) channels);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < x.size(); start += (size_t) block)
    {
        const auto n = (int) std::min ((size_t) block, x.size() - start);
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        for (int i = 0; i < n; ++i)
            buffer.setSample (0, i, x[start + (size_t) i]);
        for (int ch = 1; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, 0.7f);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                out[(size_t) ch].push_back (buffer.getSample (ch, i));
    }
    return out;
}

/** The stereo build handed one channel runs it as the left of a stereo pair with a silent right,
    even before any prepareToPlay and in blocks longer than the scratch; extra channels of a mono
    build come out silent. */
template <typename P>
void expectStereoBuildFedMonoEqualsStereoWithSilentRight()
{
    const auto x = noiseBlock (6000, 3);
    P fedMono (qmfx::ChannelLayout::stereo);
    const auto mono = runBlocks (fedMono, x, 1, 2000);

    P reference (qmfx::ChannelLayout::stereo);
    std::vector<float> left;
    juce::AudioBuffer<float> buffer (2, 2000);
    juce::MidiBuffer midi;
    for (size_t start = 0; start < x.size(); start += 2000)
    {
        buffer.clear();
        for (int i = 0; i < 2000; ++i)
            buffer.setSample (0, i, x[start + (size_t) i]);
        reference.processBlock (buffer, midi);
        for (int i = 0; i < 2000; ++i)
            left.push_back (buffer.getSample (0, i));
    }
    EXPECT_EQ (mono[0], left);

    P monoBuild (qmfx::ChannelLayout::mono);
    monoBuild.prepareToPlay (48000.0, 512);
    const auto extra = runBlocks (monoBuild, x, 3, 512);
    for (size_t i = 0; i < x.size(); ++i)
    {
        ASSERT_EQ (extra[1][i], 0.0f);
        ASSERT_EQ (extra[2][i], 0.0f);
    }
}

/** The bypass fades to the exact input within 10 ms without touching "power"; power off after a
    reset is dry at once. */
template <typename P>
void expectBypassFadesToDryAndResetJumps()
{
    P p (qmfx::ChannelLayout::stereo);
    p.prepareToPlay (48000.0, 480);
    const auto x = noiseBlock (4800, 5);
    runBlocks (p, x, 2, 480);
    p.getBypass().setValueNotifyingHost (1.0f);
    const auto out = runBlocks (p, x, 1, 480);
    EXPECT_NE (out[0][10], x[10]);
    for (size_t i = 480; i < x.size(); ++i)
        ASSERT_EQ (out[0][i], x[i]) << i;
    EXPECT_FLOAT_EQ (plain (p, "power"), 1.0f);

    p.getBypass().setValueNotifyingHost (0.0f);
    setPlain (p, "power", 0.0f);
    p.reset();
    EXPECT_EQ (runBlocks (p, x, 1, 480)[0], x);
}

/** Blocks of 1 to 4096 samples at each rate: finite, and block splits do not change the output.
    `setUp` (when given) sets each new instance up before its prepare (a program, a setting); a
    product with latency asks for a signal longer than it (`samples`). */
template <typename P>
void expectBlockSizesAndRatesAgree (std::initializer_list<double> rates, const std::function<void (P&)>& setUp = {}, int samples = 9000)
{
    const auto x = noiseBlock (samples, 9);
    for (const auto rate : rates)
    {
        std::vector<float> reference;
        for (const int block : { 4096, 1, 37, 512 })
        {
            P p (qmfx::ChannelLayout::stereo);
            if (setUp != nullptr)
                setUp (p);
            p.prepareToPlay (rate, block);
            const auto out = runBlocks (p, x, 2, block);
            for (const auto v : out[0])
                ASSERT_TRUE (std::isfinite (v));
            if (reference.empty())
                reference = out[0];
            else
                EXPECT_EQ (out[0], reference) << rate << " Hz, blocks of " << block;
        }
    }
}
} // namespace qmtest
