// The vocal compressor editor's cost per 33 ms tick (a block of programme through the processor,
// not timed, moves every meter; then the tick and the repaint of what changed), and the faceplate
// texture's build time, at scales 1 and 2. Needs a display large enough for scale 2:
//   xvfb-run -a -s "-screen 0 2560x1440x24 -extension MIT-SHM" tirravel_editor_bench
#include "effects/tirravel/TirravelAudioProcessor.h"
#include "effects/tirravel/ui/FaceplateTexture.h"
#include "effects/tirravel/ui/TirravelEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
void BM_EditorTick (benchmark::State& state)
{
    TirravelAudioProcessor processor { qmfx::ChannelLayout::stereo };
    processor.getEditorScale().scale.store ((float) state.range (0));
    processor.setCurrentProgram (2);
    processor.prepareToPlay (48000.0, 1600);
    std::unique_ptr<TirravelEditor> editor (dynamic_cast<TirravelEditor*> (processor.createEditorIfNeeded()));
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* peer = editor->getPeer();
    if (peer == nullptr)
    {
        state.SkipWithError ("no window peer (run under xvfb-run -a)");
        return;
    }
    juce::AudioBuffer<float> block (2, 1600);
    juce::MidiBuffer midi;
    int tick = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto level = 0.02f + 0.6f * (0.5f + 0.5f * (float) std::sin (0.3 * tick++));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1600; ++i)
                block.setSample (ch, i, level * (float) std::sin (0.13 * i + ch));
        processor.processBlock (block, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        state.ResumeTiming();

        editor->update (0.033f, false);
        peer->performAnyPendingRepaintsNow();
    }
    state.counters["scale"] = (double) state.range (0);
    processor.editorBeingDeleted (editor.get());
}

void BM_TextureBuild (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    for (auto _ : state)
    {
        auto image = tirravel::ui::makeTexture ((int) std::ceil (700.0f * scale), (int) std::ceil (430.0f * scale), scale);
        benchmark::DoNotOptimize (image);
    }
    state.counters["scale"] = (double) scale;
}
} // namespace

BENCHMARK (BM_EditorTick)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TextureBuild)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
