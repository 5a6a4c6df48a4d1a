// The dynamic equalizer editor's cost per 33 ms tick at scales 1 and 2, with six dynamic bands and
// the analyzer on pink noise (post EQ, MA and MAX on), as a filled curve and as bars: a tick's
// block of programme through the processor (not timed), then the editor's update (lights, windows,
// meters, display with one analyzer step) and the repaints it asks for. Also the first full
// paint of a fresh editor. Needs a display large enough for scale 2:
//   xvfb-run -a -s "-screen 0 3000x1700x24" kolvane_editor_bench
#include "effects/kolvane/KolvaneAudioProcessor.h"
#include "effects/kolvane/ui/KolvaneEditor.h"
#include "bench/PinkNoise.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
void setDynamic (KolvaneAudioProcessor& processor)
{
    const float freqs[] = { 60, 200, 700, 2000, 6000, 12000 };
    for (int b = 1; b <= 6; ++b)
    {
        for (const auto& [field, value] : { std::pair { "range", -12.0f }, { "threshold", -40.0f }, { "freq", freqs[b - 1] } })
        {
            auto* p = processor.getParameters().getParameter (kolvane::bandParamId (b, field));
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }
    }
}

void editorTick (benchmark::State& state)
{
    constexpr int blockSize = 1600;
    KolvaneAudioProcessor processor (qmfx::ChannelLayout::stereo);
    processor.getEditorScale().scale.store ((float) state.range (0));
    setDynamic (processor);
    auto& settings = processor.getAnalyzerSettings();
    settings.set (kolvane::analyzerView, (int) state.range (1));
    settings.set (kolvane::analyzerMa, 1);
    settings.set (kolvane::analyzerMax, 1);
    processor.prepareToPlay (48000.0, blockSize);
    std::unique_ptr<KolvaneEditor> editor (dynamic_cast<KolvaneEditor*> (processor.createEditorIfNeeded()));
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* peer = editor->getPeer();
    if (peer == nullptr)
    {
        state.SkipWithError ("no window peer (run under xvfb-run -a)");
        return;
    }
    qmbench::PinkProgramme programme (2, blockSize);
    for (auto _ : state)
    {
        state.PauseTiming();
        programme.play (processor);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        state.ResumeTiming();
        editor->update (KolvaneEditor::tickSeconds, false);
        peer->performAnyPendingRepaintsNow();
    }
    state.counters["scale"] = (double) state.range (0);
    processor.editorBeingDeleted (editor.get());
}

void firstPaint (benchmark::State& state)
{
    KolvaneAudioProcessor processor (qmfx::ChannelLayout::stereo);
    processor.getEditorScale().scale.store ((float) state.range (0));
    for (auto _ : state)
    {
        std::unique_ptr<KolvaneEditor> editor (dynamic_cast<KolvaneEditor*> (processor.createEditorIfNeeded()));
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getWidth());
        processor.editorBeingDeleted (editor.get());
    }
}
} // namespace

BENCHMARK (editorTick)->Args ({ 1, 0 })->Args ({ 1, 1 })->Args ({ 2, 0 })->Args ({ 2, 1 })->ArgNames ({ "scale", "bars" })->Unit (benchmark::kMillisecond);
BENCHMARK (firstPaint)->Arg (1)->Arg (2)->ArgNames ({ "scale" })->Unit (benchmark::kMillisecond);
