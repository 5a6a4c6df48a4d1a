// The imager editor's cost per tick at scales 1 and 2 (see bench/EditorTickBench.h): meters only,
// and with the width moving every tick so the stereo field repaints too.
#include "bench/EditorTick.h"
#include "effects/cobrevin/CobrevinAudioProcessor.h"
#include "effects/cobrevin/ui/CobrevinEditor.h"

namespace
{
void editorTick (benchmark::State& state)
{
    CobrevinAudioProcessor processor;
    qmbench::editorTick<CobrevinAudioProcessor, CobrevinEditor> (state, processor);
}

void editorTickWithDisplay (benchmark::State& state)
{
    CobrevinAudioProcessor processor;
    auto& width = processor.parameterById (cobrevin::ids::width);
    qmbench::TickProgramme programme;
    programme.phasePerChannel = true;
    programme.beforeTick = [&width] (int tick) { width.setValueNotifyingHost (tick % 2 == 0 ? 0.6f : 0.7f); };
    qmbench::editorTick<CobrevinAudioProcessor, CobrevinEditor> (state, processor, programme);
}
} // namespace

BENCHMARK (editorTick)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (editorTickWithDisplay)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
