#pragma once

// An effect editor's cost per 33 ms tick: a block of programme through the processor (not timed)
// moves the meters, then the tick reads them, moves the needle and the window repaints what
// changed. Registered per product at scales 1 and 2; needs a display large enough for scale 2:
//   xvfb-run -a -s "-screen 0 2560x1440x24 -extension MIT-SHM" <product>_editor_bench

#include "bench/EditorTick.h"
#include "framework/ChannelLayout.h"

namespace qmbench
{
template <typename Processor, typename Editor>
void editorTick (benchmark::State& state)
{
    Processor processor { qmfx::ChannelLayout::stereo };
    editorTick<Processor, Editor> (state, processor);
}
} // namespace qmbench
