// A module's cost as a host sees it: the built .vst3 bundle (QM_BENCH_BUNDLE, or the bundle the
// environment variable QM_BENCH_BUNDLE names, say another build's to compare) loaded with JUCE's
// VST3 hosting at 48 kHz stereo in 512-sample blocks, on looping noise at about -12 dBFS. One
// case runs the module as loaded, then one per factory program (chosen through the host's program
// list). Each case loads its own instance and plays it in before timing. Reports ns per sample
// and the share of one core; nothing here asserts a time.
#include "bench/module/ModuleBlocks.h"

namespace
{
juce::String bundlePath()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("QM_BENCH_BUNDLE", {});
    return fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (QM_BENCH_BUNDLE);
}

std::unique_ptr<juce::AudioPluginInstance> load() { return qmbench::loadModule (bundlePath()); }

/** `program` < 0: as loaded. */
void moduleCase (benchmark::State& state, int program)
{
    auto plugin = load();
    if (plugin != nullptr && program >= 0)
        plugin->setCurrentProgram (program);
    qmbench::runModuleBlocks (state, std::move (plugin), 0);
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
    qmbench::keptInstances().clear();
    return 0;
}
