// The vocal compressor editor's cost per 33 ms tick (a block of programme through the processor,
// not timed, moves every meter; then the tick and the repaint of what changed), and the faceplate
// texture's build time, at scales 1 and 2. Needs a display large enough for scale 2:
//   xvfb-run -a -s "-screen 0 2560x1440x24 -extension MIT-SHM" tirravel_editor_bench
#include "bench/EditorTick.h"
#include "effects/tirravel/TirravelAudioProcessor.h"
#include "effects/tirravel/ui/FaceplateTexture.h"
#include "effects/tirravel/ui/TirravelEditor.h"

#include <cmath>

namespace
{
void BM_EditorTick (benchmark::State& state)
{
    TirravelAudioProcessor processor { qmfx::ChannelLayout::stereo };
    processor.setCurrentProgram (2);
    qmbench::editorTick<TirravelAudioProcessor, TirravelEditor> (state, processor, { 0.02f, 0.6f, true });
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
