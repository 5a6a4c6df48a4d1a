// The Umbrel VCA compressor editor's cost per tick at scales 1 and 2 (see bench/EditorTickBench.h).
#include "bench/EditorTickBench.h"
#include "effects/umbrel/UmbrelAudioProcessor.h"
#include "effects/umbrel/ui/UmbrelEditor.h"

BENCHMARK (qmbench::editorTick<UmbrelAudioProcessor, UmbrelEditor>)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
