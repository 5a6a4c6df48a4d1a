// The reverb editor's paint cost: one 33 ms tick with moving meters and rising peaks, painted
// through the window's own repaint (what a host sees every tick), and the whole editor painted
// into an image (a window exposure). Scales 1 and 2. Needs a display large enough for the window
// at scale 2, without shared-memory images so that every tick's paint reaches the window at once:
//   xvfb-run -a -s "-screen 0 2560x1440x24 -extension MIT-SHM" vessarin_editor_bench
// The "paints" counter is the share of ticks whose paint reached the window (1 when all did).

#include "effects/vessarin/VessarinAudioProcessor.h"
#include "effects/vessarin/ui/VessarinEditor.h"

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

/** A stereo processor and its editor on screen at a scale, its display's measurement done. */
struct OnScreenEditor
{
    explicit OnScreenEditor (float scale)
    {
        processor.getEditorScale().scale.store (scale);
        editor.reset (dynamic_cast<VessarinEditor*> (processor.createEditorIfNeeded()));
        editor->addToDesktop (0);
        editor->setVisible (true);
        auto& display = editor->getDisplay();
        for (int i = 0; i < 2000 && display.getAnalysedKey() != display.getDesignKey(); ++i)
            pump (10);
        pump (100);
    }

    VessarinAudioProcessor processor { qmfx::ChannelLayout::stereo };
    std::unique_ptr<VessarinEditor> editor;
};

// Levels of a lively programme: the VU average moves a little every tick and the peaks climb
// slowly, so meters and counters repaint on most ticks.
VessarinAudioProcessor::MeterReading readingAt (int tick)
{
    VessarinAudioProcessor::MeterReading r;
    const float swing = 0.5f + 0.5f * (float) std::sin (0.37 * tick);
    r.peak = { 0.3f + 0.6f * swing, 0.25f + 0.5f * (1.0f - swing) };
    r.meanSquare = { 0.02f * swing + 0.001f, 0.015f * (1.0f - swing) + 0.001f };
    r.blocks = 3;
    return r;
}

void BM_EditorTick (benchmark::State& state)
{
    OnScreenEditor screen ((float) state.range (0));
    auto& editor = *screen.editor;
    auto* peer = editor.getPeer();
    if (peer == nullptr)
    {
        state.SkipWithError ("no window peer (run under xvfb-run -a)");
        return;
    }
    // A click-through probe over the left meter counts the paints that reached the window.
    struct Probe : juce::Component
    {
        int n = 0;
        void paint (juce::Graphics&) override { ++n; }
    } probe;
    probe.setInterceptsMouseClicks (false, false);
    editor.getStage().addAndMakeVisible (probe);
    probe.setBounds (1012, 308, 122, 64);
    int tick = 0;
    for (auto _ : state)
    {
        if (tick % 300 == 0)
            editor.resetPeaks(); // keeps the peak counters moving
        editor.update (0.033f, readingAt (tick++));
        peer->performAnyPendingRepaintsNow();

        // A shared-memory paint is confirmed through the message loop; until it is, the peer
        // paints nothing more.
        state.PauseTiming();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (8);
        state.ResumeTiming();
    }
    state.counters["scale"] = (double) state.range (0);
    state.counters["paints"] = (double) probe.n / (double) tick;
    editor.getStage().removeChildComponent (&probe);
}

void BM_EditorFullPaint (benchmark::State& state)
{
    OnScreenEditor screen ((float) state.range (0));
    auto& editor = *screen.editor;
    const float scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
    state.counters["scale"] = (double) scale;
}

// The share of the decay display in a whole paint (it repaints alone on every drag step of a handle).
void BM_DisplayPaint (benchmark::State& state)
{
    OnScreenEditor screen ((float) state.range (0));
    auto& display = screen.editor->getDisplay();
    const float scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (display.getWidth() * scale),
                       juce::roundToInt (display.getHeight() * scale), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        display.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
    state.counters["scale"] = (double) scale;
}
} // namespace

BENCHMARK (BM_EditorTick)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorFullPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_DisplayPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
