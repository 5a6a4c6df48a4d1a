#pragma once

// The cost of one 33 ms editor tick of a product: a block of programme through the processor
// (not timed), then the editor's frame update and the repaints it asks for, at the scale given
// as the benchmark's argument. Needs a display (xvfb-run -a) large enough for the scale.
#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace qmbench
{
template <typename Processor, typename Editor>
void editorTick (benchmark::State& state, Processor& processor)
{
    constexpr int blockSize = 1600;
    processor.getEditorScale().scale.store ((float) state.range (0));
    processor.prepareToPlay (48000.0, blockSize);
    std::unique_ptr<Editor> editor (dynamic_cast<Editor*> (processor.createEditorIfNeeded()));
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* peer = editor->getPeer();
    if (peer == nullptr)
    {
        state.SkipWithError ("no window peer (run under xvfb-run -a)");
        return;
    }
    juce::AudioBuffer<float> block (processor.getTotalNumOutputChannels(), blockSize);
    juce::MidiBuffer midi;
    int tick = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto level = 0.05f + 0.45f * (0.5f + 0.5f * (float) std::sin (0.3 * tick++));
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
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
