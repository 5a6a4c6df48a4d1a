// A module's cost as a host sees it: the built .vst3 bundle (QM_BENCH_BUNDLE, or the bundle the
// environment variable QM_BENCH_BUNDLE names, say another build's to compare) loaded with JUCE's
// VST3 hosting at 48 kHz stereo in 512-sample blocks, on looping noise at about -12 dBFS. One
// case runs the module as loaded, then one per factory program (chosen through the host's program
// list). Each case loads its own instance and plays it in before timing. Reports ns per sample
// and the share of one core; nothing here asserts a time.
#include <juce_audio_processors/juce_audio_processors.h>

#include "bench/EngineBench.h"

#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

juce::String bundlePath()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("QM_BENCH_BUNDLE", {});
    return fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (QM_BENCH_BUNDLE);
}

std::unique_ptr<juce::AudioPluginInstance> load()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath());
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*types[0], rate, blockSize, error);
}

/** Instances made for the cases; released before JUCE shuts down. */
std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;

/** `program` < 0: as loaded. */
void moduleCase (benchmark::State& state, int program)
{
    auto plugin = load();
    if (plugin == nullptr)
    {
        state.SkipWithError ("the module did not load");
        return;
    }
    if (program >= 0)
        plugin->setCurrentProgram (program);
    plugin->setPlayConfigDetails (2, 2, rate, blockSize);
    plugin->prepareToPlay (rate, blockSize);

    qmbench::StereoNoiseBlocks blocks (blockSize);
    juce::MidiBuffer midi;
    auto run = [&] {
        blocks.next();
        juce::AudioBuffer<float> buffer (blocks.channels(), 2, blockSize);
        plugin->processBlock (buffer, midi);
        benchmark::DoNotOptimize (blocks.channels()[0]);
    };
    for (int i = 0; i < 200; ++i) // settle smoothing and detectors on the noise
        run();
    for (auto _ : state)
        run();
    qmbench::reportStereoFrames (state, blockSize, rate);
    plugin->releaseResources();
    instances.push_back (std::move (plugin));
}
} // namespace

int main (int argc, char** argv)
{
    // VST3 hosting runs on JUCE's message thread: this thread, with the library initialised.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    int programs = 0;
    juce::StringArray names;
    if (auto probe = load())
    {
        programs = probe->getNumPrograms();
        for (int p = 0; p < programs; ++p)
            names.add (probe->getProgramName (p));
    }
    benchmark::RegisterBenchmark ("asLoaded", [] (benchmark::State& s) { moduleCase (s, -1); });
    for (int p = 0; p < programs; ++p)
        benchmark::RegisterBenchmark (("program/" + juce::String (p) + "/" + names[p].removeCharacters (" ")).toRawUTF8(),
                                      [p] (benchmark::State& s) { moduleCase (s, p); });

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    instances.clear();
    return 0;
}
