// The Werrin compressor editor's cost per tick at scales 1 and 2 (see bench/EditorTickBench.h).
#include "bench/EditorTickBench.h"
#include "effects/werrin/WerrinAudioProcessor.h"
#include "effects/werrin/ui/WerrinEditor.h"

BENCHMARK (qmbench::editorTick<WerrinAudioProcessor, WerrinEditor>)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
