#pragma once

// What the module benchmarks share: a bundle loaded with JUCE's VST3 hosting at 48 kHz in
// 512-sample blocks, played in on looping noise (200 blocks settle smoothing, detectors and any
// recovery) and then timed block by block. Each case loads its own instance; the instances are
// kept until JUCE shuts down.
#include <juce_audio_processors/juce_audio_processors.h>

#include "bench/EngineBench.h"

#include <memory>
#include <utility>
#include <vector>

namespace qmbench
{
constexpr double moduleRate = 48000.0;
constexpr int moduleBlockSize = 512;

/** A new instance of the bundle's first class, or null. */
inline std::unique_ptr<juce::AudioPluginInstance> loadModule (const juce::String& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle);
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*types[0], moduleRate, moduleBlockSize, error);
}

/** Instances the cases made; main clears them before JUCE shuts down. */
inline std::vector<std::unique_ptr<juce::AudioPluginInstance>>& keptInstances()
{
    static std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    return instances;
}

/** No change to a block before the module plays it. */
struct PlainBlocks
{
    void operator() (StereoNoiseBlocks&) const noexcept {}
};

/** Prepares the loaded module for stereo blocks, plays it in, then times one block per iteration
    (`beforeBlock (blocks)` may spoil the block first; `watched` is the channel kept from the
    optimiser) and reports the stereo frame counters. A null module skips the case. */
template <typename BeforeBlock = PlainBlocks>
void runModuleBlocks (benchmark::State& state, std::unique_ptr<juce::AudioPluginInstance> plugin, int watched,
                      BeforeBlock&& beforeBlock = {})
{
    if (plugin == nullptr)
    {
        state.SkipWithError ("the module did not load");
        return;
    }
    plugin->setPlayConfigDetails (2, 2, moduleRate, moduleBlockSize);
    plugin->prepareToPlay (moduleRate, moduleBlockSize);

    StereoNoiseBlocks blocks (moduleBlockSize);
    juce::MidiBuffer midi;
    auto run = [&] {
        blocks.next();
        beforeBlock (blocks);
        juce::AudioBuffer<float> buffer (blocks.channels(), 2, moduleBlockSize);
        plugin->processBlock (buffer, midi);
        benchmark::DoNotOptimize (blocks.channels()[watched]);
    };
    for (int i = 0; i < 200; ++i)
        run();
    for (auto _ : state)
        run();
    reportStereoFrames (state, moduleBlockSize, moduleRate);
    plugin->releaseResources();
    keptInstances().push_back (std::move (plugin));
}
} // namespace qmbench
