// The limiter editor's cost per 33 ms tick: a block of programme through the processor (not timed)
// moves the meters, then the tick takes them, moves the three needles and the counters, and the
// window repaints what changed. Scales 1 and 2. Needs a display large enough for scale 2:
//   xvfb-run -a -s "-screen 0 2560x1440x24 -extension MIT-SHM" parrindel_editor_bench
#include "effects/parrindel/ParrindelAudioProcessor.h"
#include "effects/parrindel/ui/ParrindelEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
void BM_EditorTick (benchmark::State& state)
{
    ParrindelAudioProcessor processor { qmfx::ChannelLayout::stereo };
    processor.getEditorScale().scale.store ((float) state.range (0));
    processor.setPlainValue ("threshold", -12.0f);
    processor.prepareToPlay (48000.0, 1600);
    std::unique_ptr<ParrindelEditor> editor (dynamic_cast<ParrindelEditor*> (processor.createEditorIfNeeded()));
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
        const auto level = 0.05f + 0.95f * (0.5f + 0.5f * (float) std::sin (0.3 * tick++));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1600; ++i)
                block.setSample (ch, i, level * (float) std::sin (0.13 * i));
        processor.processBlock (block, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        state.ResumeTiming();

        editor->update (0.033f);
        peer->performAnyPendingRepaintsNow();
    }
    state.counters["scale"] = (double) state.range (0);
    processor.editorBeingDeleted (editor.get());
}
} // namespace

BENCHMARK (BM_EditorTick)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
