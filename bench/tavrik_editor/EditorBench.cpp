// The multiband compressor editor: one 33 ms tick (update with moving meters and reductions, then
// the whole editor painted into an image of its window size) at scales 1 and 2, and a display
// response recomputation. Runs under xvfb-run -a.
#include "effects/tavrik/TavrikAudioProcessor.h"
#include "effects/tavrik/ui/TavrikEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
// Members are destroyed in reverse order, so the editor would go before the processor it refers to
// even without the explicit reset.
struct Fixture
{
    explicit Fixture (float scale)
    {
        // Stored before the editor is created, so the editor is built with this scale already set.
        processor.getEditorScale().scale.store (scale);
        // The caller owns the returned editor; the cast would give null for any other editor type.
        editor.reset (dynamic_cast<TavrikEditor*> (processor.createEditorIfNeeded()));
    }
    ~Fixture()
    {
        // JUCE needs the processor to drop its pointer to the active editor before that editor is
        // deleted.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }
    TavrikAudioProcessor processor { qmfx::ChannelLayout::stereo };
    std::unique_ptr<TavrikEditor> editor;
};

void BM_EditorTick (benchmark::State& state)
{
    Fixture f ((float) state.range (0));
    auto& engine = f.processor.getEngine();
    juce::Image image (juce::Image::ARGB, f.editor->getWidth(), f.editor->getHeight(), true);
    int tick = 0;
    for (auto _ : state)
    {
        // Swings between 0 and 1 about every 17 ticks, so successive ticks have different readings
        // to draw.
        const float swing = 0.5f + 0.5f * (float) std::sin (0.37 * tick++);
        for (int b = 0; b < 4; ++b)
        {
            engine.bandLevel[(size_t) b].store (0.05f + 0.4f * swing * (float) (b + 1) / 4.0f);
            engine.bandGainDb[(size_t) b].store (-6.0f * swing);
        }
        // The two channels move oppositely: at swing 1 they are 0.8 and 0.2, at swing 0 the
        // reverse.
        engine.outputPeak[0].store (0.2f + 0.6f * swing);
        engine.outputPeak[1].store (0.8f - 0.6f * swing);
        engine.heldOutputPeak.store (0.8f);
        f.editor->update (0.033f, false);
        juce::Graphics g (image);
        f.editor->paintEntireComponent (g, true);
    }
    // Inverting the rate yields time per tick: 500 ticks in 2 s give 0.5 / 2 = 0.25, inverted to 4
    // ms.
    state.counters["ms_per_tick"] = benchmark::Counter ((double) state.iterations() / 1000.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DisplayResponses (benchmark::State& state)
{
    Fixture f (1.0f);
    auto& display = f.editor->getDisplay();
    float low = 90.0f;
    for (auto _ : state)
    {
        // Climbs to 201, then wraps to 90, so every recomputation follows a changed crossover.
        low = low > 200.0f ? 90.0f : low + 1.0f;
        f.processor.setPlainValue ("low_crossover", low);
        display.updateResponses();
    }
}
} // namespace

BENCHMARK (BM_EditorTick)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DisplayResponses)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // Must outlive the benchmarks, since the fixtures create JUCE components.
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
