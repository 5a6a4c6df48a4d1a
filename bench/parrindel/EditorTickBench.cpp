// The limiter editor's cost per 33 ms tick: a block of programme through the processor (not timed)
// moves the meters, then the tick takes them, moves the three needles and the counters, and the
// window repaints what changed. Scales 1 and 2. Needs a display large enough for scale 2:
//   xvfb-run -a -s "-screen 0 2560x1440x24 -extension MIT-SHM" parrindel_editor_bench
#include "bench/EditorTick.h"
#include "effects/parrindel/ParrindelAudioProcessor.h"
#include "effects/parrindel/ui/ParrindelEditor.h"

namespace
{
void BM_EditorTick (benchmark::State& state)
{
    ParrindelAudioProcessor processor { qmfx::ChannelLayout::stereo };
    processor.setPlainValue ("threshold", -12.0f);
    qmbench::editorTick<ParrindelAudioProcessor, ParrindelEditor> (state, processor, { 0.05f, 0.95f, false });
}
} // namespace

BENCHMARK (BM_EditorTick)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
