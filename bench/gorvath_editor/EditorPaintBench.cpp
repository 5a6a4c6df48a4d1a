// The hum remover editor's paint cost: one 33 ms tick with moving meters (what a host sees every
// tick) painted through the window's own repaint, a tick that also repaints the display (a knob
// turned), and the whole editor painted into an image (a window exposure). Scale 1.
//   xvfb-run -a -s "-screen 0 2560x1440x24 -extension MIT-SHM" gorvath_editor_bench

#include "effects/gorvath/GorvathAudioProcessor.h"
#include "effects/gorvath/ui/GorvathEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
void pump (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

struct OnScreenEditor
{
    OnScreenEditor()
    {
        processor.getEditorScale().scale.store (1.0f);
        processor.setCurrentProgram (3);
        processor.prepareToPlay (48000.0, 512);
        editor.reset (dynamic_cast<GorvathEditor*> (processor.createEditorIfNeeded()));
        editor->addToDesktop (0);
        editor->setVisible (true);
        pump (100);
    }

    // A block whose level swings, so the meters move on most ticks.
    void feed (int tick)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        const auto level = 0.2f + 0.7f * (0.5f + 0.5f * (float) std::sin (0.37 * tick));
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, level * (float) std::sin (0.05 * (i + 512 * tick)));
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    GorvathAudioProcessor processor { qmfx::ChannelLayout::stereo };
    std::unique_ptr<GorvathEditor> editor;
};

void tickBench (benchmark::State& state, bool moveKnob)
{
    OnScreenEditor screen;
    auto* peer = screen.editor->getPeer();
    if (peer == nullptr)
    {
        state.SkipWithError ("no window peer (run under xvfb-run -a)");
        return;
    }
    int tick = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        screen.feed (tick);
        if (moveKnob)
            screen.processor.setPlainValue ("q", 20.0f + (float) (tick % 10));
        state.ResumeTiming();
        screen.editor->update (0.033f, false);
        peer->performAnyPendingRepaintsNow();
        state.PauseTiming();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (8);
        state.ResumeTiming();
        ++tick;
    }
}

void BM_EditorTick (benchmark::State& state) { tickBench (state, false); }
void BM_EditorTickWithDisplay (benchmark::State& state) { tickBench (state, true); }

void BM_EditorFullPaint (benchmark::State& state)
{
    OnScreenEditor screen;
    juce::Image image (juce::Image::ARGB, screen.editor->getWidth(), screen.editor->getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        screen.editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
// The display alone (it repaints on every drag step of a handle and every knob move).
void BM_DisplayPaint (benchmark::State& state)
{
    OnScreenEditor screen;
    auto& display = screen.editor->getDisplay();
    juce::Image image (juce::Image::ARGB, display.getWidth(), display.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        display.paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
} // namespace

BENCHMARK (BM_DisplayPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorTickWithDisplay)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorFullPaint)->Unit (benchmark::kMicrosecond);
