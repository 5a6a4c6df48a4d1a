// The Fenwitch bus compressor editor's cost per tick at scales 1 and 2 (see bench/EditorTickBench.h).
#include "bench/EditorTickBench.h"
#include "effects/fenwitch/FenwitchAudioProcessor.h"
#include "effects/fenwitch/ui/FenwitchEditor.h"

BENCHMARK (qmbench::editorTick<FenwitchAudioProcessor, FenwitchEditor>)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
