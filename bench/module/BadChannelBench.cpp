// What one bad channel costs: every stereo module of the build (the bundles in QM_BENCH_VST3_DIR)
// loaded with JUCE's VST3 hosting at 48 kHz in 512-sample blocks on looping noise at about
// -12 dBFS, first clean, then with the left channel all NaN, then all Inf, the right one healthy.
// A module should spend at most twice its clean block time on a bad channel; compare each
// module's cases. Each case loads its own instance and plays it in before timing. Nothing here
// asserts a time.
#include "bench/module/ModuleBlocks.h"

#include <algorithm>
#include <limits>

namespace
{
/** `bad` fills the left channel of every block (0 for a clean run). */
void badChannelCase (benchmark::State& state, const juce::String& bundle, float bad, bool clean)
{
    qmbench::runModuleBlocks (state, qmbench::loadModule (bundle), 1, [bad, clean] (qmbench::StereoNoiseBlocks& blocks) {
        if (! clean)
            std::fill (blocks.channels()[0], blocks.channels()[0] + blocks.size(), bad);
    });
}
} // namespace

int main (int argc, char** argv)
{
    // VST3 hosting runs on JUCE's message thread: this thread, with the library initialised.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    auto bundles = juce::File (QM_BENCH_VST3_DIR).findChildFiles (juce::File::findDirectories, false, "*Stereo.vst3");
    bundles.sort();
    for (const auto& bundle : bundles)
    {
        const auto name = bundle.getFileNameWithoutExtension();
        if (name.endsWith ("Mono-Stereo")) // one input: no channel beside the bad one
            continue;
        const auto path = bundle.getFullPathName();
        const auto key = name.removeCharacters (" ");
        benchmark::RegisterBenchmark ((key + "/clean").toRawUTF8(), [path] (benchmark::State& s) { badChannelCase (s, path, 0.0f, true); });
        benchmark::RegisterBenchmark ((key + "/leftNaN").toRawUTF8(),
                                      [path] (benchmark::State& s) { badChannelCase (s, path, std::numeric_limits<float>::quiet_NaN(), false); });
        benchmark::RegisterBenchmark ((key + "/leftInf").toRawUTF8(),
                                      [path] (benchmark::State& s) { badChannelCase (s, path, std::numeric_limits<float>::infinity(), false); });
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qmbench::keptInstances().clear();
    return 0;
}
