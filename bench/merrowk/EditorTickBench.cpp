// The FET compressor editor's cost per 33 ms tick: a block of programme through the processor
// (not timed) moves the gain reduction, then the tick reads the peaks, moves the VU needle and
// the window repaints what changed. Scales 1 and 2. Needs a display large enough for scale 2:
//   xvfb-run -a -s "-screen 0 2560x1440x24 -extension MIT-SHM" merrowk_editor_bench
#include "bench/EditorTick.h"
#include "effects/merrowk/MerrowkAudioProcessor.h"
#include "effects/merrowk/ui/MerrowkEditor.h"

namespace
{
void BM_EditorTick (benchmark::State& state)
{
    MerrowkAudioProcessor processor { qmfx::ChannelLayout::stereo };
    qmbench::editorTick<MerrowkAudioProcessor, MerrowkEditor> (state, processor);
}
} // namespace

BENCHMARK (BM_EditorTick)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
