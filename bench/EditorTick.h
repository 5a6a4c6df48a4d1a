#pragma once

// The cost of one 33 ms editor tick of a product: a block of programme through the processor
// (not timed), then the editor's frame update and the repaints it asks for, at the scale given
// as the benchmark's argument. Needs a display (xvfb-run -a) large enough for the scale.
#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

namespace qmbench
{
/** The programme of a tick's block: a sine of 0.13 rad per sample whose level swings between
    `floor` and `floor + swing` from tick to tick; with `phasePerChannel`, channel ch starts ch
    radians later. */
struct TickProgramme
{
    float floor = 0.05f;
    float swing = 0.45f;
    bool phasePerChannel = false;
    /** Runs before each tick's block with the tick's index (a product moving a setting). */
    std::function<void (int tick)> beforeTick = {};
    /** Repaints the whole window on every tick, not only what the update asks for. */
    bool wholeWindow = false;
};

// The editor's frame update: with a reset flag where the editor takes one.
template <typename Editor>
auto updateEditor (Editor& editor, int) -> decltype (editor.update (0.033f, false), void())
{
    editor.update (0.033f, false);
}

template <typename Editor>
void updateEditor (Editor& editor, long)
{
    editor.update (0.033f);
}

template <typename Processor, typename Editor>
void editorTick (benchmark::State& state, Processor& processor, TickProgramme programme = {})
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
        if (programme.beforeTick != nullptr)
            programme.beforeTick (tick);
        const auto level = programme.floor + programme.swing * (0.5f + 0.5f * (float) std::sin (0.3 * tick++));
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (ch, i, level * (float) std::sin (0.13 * i + (programme.phasePerChannel ? ch : 0)));
        processor.processBlock (block, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        state.ResumeTiming();

        updateEditor (*editor, 0);
        if (programme.wholeWindow)
            editor->repaint();
        peer->performAnyPendingRepaintsNow();
    }
    state.counters["scale"] = (double) state.range (0);
    processor.editorBeingDeleted (editor.get());
}
} // namespace qmbench
