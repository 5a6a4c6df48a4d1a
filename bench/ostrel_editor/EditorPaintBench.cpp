// The crackle remover editor's cost per 33 ms tick with a full ten-second display: the tick's
// drain and analysis of 1584 display samples, then the whole editor painted into an image (what
// a window exposure costs, more than a tick's repaint of the changed parts), at scales 1 and 2.
// The processing that feeds the queue is not timed. Runs headless under Xvfb (xvfb-run -a).

#include "effects/ostrel/OstrelAudioProcessor.h"
#include "effects/ostrel/ui/OstrelEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace
{
/** A stereo processor on "Record - Medium" fed with tones and crackle, and its editor. */
struct FilledEditor
{
    FilledEditor (float scale)
    {
        processor.getEditorScale().scale.store (scale);
        processor.setCurrentProgram (2);
        processor.prepareToPlay (48000.0, 1584);
        editor.reset (dynamic_cast<OstrelEditor*> (processor.createEditorIfNeeded()));
        for (int i = 0; i < 320; ++i) // ten seconds of ticks fill the history
            tick();
    }
    ~FilledEditor() { processor.editorBeingDeleted (editor.get()); }

    void tick()
    {
        feed();
        editor->update (0.033f, false);
    }

    /** One tick's worth of audio (1584 samples at 48 kHz) through the processor. */
    void feed()
    {
        juce::AudioBuffer<float> buffer (2, 1584);
        for (int i = 0; i < 1584; ++i, ++t)
        {
            const float x = 0.2f * std::sin (0.029f * (float) t) + 0.05f * std::sin (0.41f * (float) t) + noise (rng);
            const float c = (t % 1200) == 0 ? 0.3f : 0.0f;
            buffer.setSample (0, i, x + c);
            buffer.setSample (1, i, x);
        }
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    OstrelAudioProcessor processor { qmfx::ChannelLayout::stereo };
    std::unique_ptr<OstrelEditor> editor;
    std::mt19937 rng { 5 };
    std::normal_distribution<float> noise { 0.0f, 0.003f };
    int t = 0;
};

void BM_EditorTickAndPaint (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    FilledEditor f (scale);
    juce::Image image (juce::Image::ARGB, (int) std::ceil (f.editor->getWidth() * 1.0f), (int) std::ceil (f.editor->getHeight() * 1.0f), true);
    for (auto _ : state)
    {
        state.PauseTiming(); // the audio thread's share is the engine benchmark's
        f.feed();
        state.ResumeTiming();
        f.editor->update (0.033f, false);
        juce::Graphics g (image);
        f.editor->paintEntireComponent (g, false);
    }
    state.counters["ms_per_tick"] = benchmark::Counter ((double) state.iterations() * 1e-3,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_EditorTickAndPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->MinTime (2.0);

// The display's own paint with a full history, alone (the part of a tick that grows with it).
void BM_DisplayPaint (benchmark::State& state)
{
    FilledEditor f (1.0f);
    auto& display = f.editor->getDisplay();
    juce::Image image (juce::Image::ARGB, display.getWidth(), display.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        display.paint (g);
    }
}
BENCHMARK (BM_DisplayPaint)->Unit (benchmark::kMillisecond)->MinTime (1.0);
} // namespace
