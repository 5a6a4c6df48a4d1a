// The delay editor's cost per 33 ms tick at scales 1 and 2 (a block of programme through the
// processor, not timed, then the frame update and the repaints it asks for), and of the first
// paint of a fresh window. Needs a display large enough for scale 2:
//   xvfb-run -a -s "-screen 0 2560x1440x24 -extension MIT-SHM" bressik_editor_bench
#include "bench/EditorTick.h"
#include "effects/bressik/BressikAudioProcessor.h"
#include "effects/bressik/ui/BressikEditor.h"

#include <memory>

namespace
{
void BM_EditorTick (benchmark::State& state)
{
    BressikAudioProcessor processor { qmfx::ChannelLayout::stereo };
    qmbench::editorTick<BressikAudioProcessor, BressikEditor> (state, processor);
}

void BM_FirstPaint (benchmark::State& state)
{
    BressikAudioProcessor processor { qmfx::ChannelLayout::stereo };
    processor.getEditorScale().scale.store ((float) state.range (0));
    for (auto _ : state)
    {
        std::unique_ptr<BressikEditor> editor (dynamic_cast<BressikEditor*> (processor.createEditorIfNeeded()));
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        processor.editorBeingDeleted (editor.get());
    }
    state.counters["scale"] = (double) state.range (0);
}
} // namespace

BENCHMARK (BM_EditorTick)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_FirstPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
