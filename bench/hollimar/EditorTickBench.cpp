// The Hollimar compressor editor's cost per tick at scales 1 and 2 (see bench/EditorTickBench.h).
#include "bench/EditorTickBench.h"
#include "effects/hollimar/HollimarAudioProcessor.h"
#include "effects/hollimar/ui/HollimarEditor.h"

BENCHMARK (qmbench::editorTick<HollimarAudioProcessor, HollimarEditor>)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
