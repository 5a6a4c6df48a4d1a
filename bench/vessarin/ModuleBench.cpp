// Reverb cost through the module, as a host sees it: the stereo .vst3 bundle loaded with JUCE's
// VST3 hosting, every type at its default settings, 48 kHz stereo noise in 256- and 64-sample host
// blocks. Beside the engine benchmark (engine alone, 512-sample blocks) this shows what the VST3
// wrapper, the processor and the engine host's chunking add per host block.
#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace
{
constexpr double rate = 48000.0;

const char* const typeNames[] { "Hall1", "Hall2", "Room", "Chamber", "Church", "Plate1",
                                "Plate2", "Reverse", "Gated", "NonLinear", "EchoVerb", "ResoVerb" };

/** A VST3 host sees numeric parameter ids: JUCE's client derives them from the string ids. */
juce::String vst3Id (const juce::String& stringId)
{
    return juce::String ((juce::int32) (stringId.hashCode() & 0x7fffffff));
}

juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& stringId)
{
    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hosted->getParameterID() == vst3Id (stringId))
                return p;
    return nullptr;
}

/** Modules loaded so far, by type and block size; released before JUCE shuts down. */
std::map<std::pair<int, int>, std::unique_ptr<juce::AudioPluginInstance>> loaded;

/** The module, loaded once per type and block size, with its engine built for that type: the
    first blocks run offline, where the module waits for its engine. */
juce::AudioPluginInstance* moduleFor (int type, int block)
{
    auto& slot = loaded[{ type, block }];
    if (slot != nullptr)
        return slot.get();

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, VESSARIN_STEREO_BUNDLE);
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    slot = format.createInstanceFromDescription (*types[0], rate, block, error);
    if (slot == nullptr)
        return nullptr;
    auto* typeParameter = parameter (*slot, "type");
    if (typeParameter == nullptr)
        return nullptr;
    typeParameter->setValueNotifyingHost ((float) type / 11.0f);
    slot->setNonRealtime (true);
    slot->prepareToPlay (rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int i = 0; i < 16; ++i)
    {
        buffer.clear();
        slot->processBlock (buffer, midi);
    }
    return slot.get();
}

void moduleType (benchmark::State& state)
{
    const auto type = (int) state.range (0);
    const auto block = (int) state.range (1);
    auto* plugin = moduleFor (type, block);
    if (plugin == nullptr)
    {
        state.SkipWithError ("the stereo module did not load");
        return;
    }
    state.SetLabel (typeNames[type]);

    juce::AudioBuffer<float> noise (2, block), buffer (2, block);
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> u (-0.25f, 0.25f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            noise.setSample (ch, i, u (rng));
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        buffer.makeCopyOf (noise, true);
        plugin->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    const auto samples = (double) (state.iterations() * block);
    state.counters["ns_per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["core_percent"] = benchmark::Counter (samples / (rate * 100.0), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (moduleType)->ArgsProduct ({ benchmark::CreateDenseRange (0, 11, 1), { 256, 64 } });

int main (int argc, char** argv)
{
    // VST3 hosting runs on JUCE's message thread: this thread, with the library initialised.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    loaded.clear();
    return 0;
}
