#pragma once

// An effect editor's cost per 33 ms tick: a block of programme through the processor (not timed)
// moves the meters, then the tick reads them, moves the needle and the window repaints what
// changed. Registered per product at scales 1 and 2; needs a display large enough for scale 2:
//   xvfb-run -a -s "-screen 0 2560x1440x24 -extension MIT-SHM" <product>_editor_bench

#include "framework/ChannelLayout.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>

namespace qmbench
{
template <typename Processor, typename Editor>
void editorTick (benchmark::State& state)
{
    Processor processor { qmfx::ChannelLayout::stereo };
    processor.getEditorScale().scale.store ((float) state.range (0));
    processor.prepareToPlay (48000.0, 1600);
    std::unique_ptr<Editor> editor (dynamic_cast<Editor*> (processor.createEditorIfNeeded()));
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
        const auto level = 0.05f + 0.45f * (0.5f + 0.5f * (float) std::sin (0.3 * tick++));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1600; ++i)
                block.setSample (ch, i, level * (float) std::sin (0.13 * i));
        processor.processBlock (block, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        state.ResumeTiming();

        editor->update (0.033f, false);
        peer->performAnyPendingRepaintsNow();
    }
    state.counters["scale"] = (double) state.range (0);
    processor.editorBeingDeleted (editor.get());
}
} // namespace qmbench
