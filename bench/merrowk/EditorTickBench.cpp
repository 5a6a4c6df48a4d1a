// The FET compressor editor's cost per tick at scales 1 and 2 (see bench/EditorTickBench.h).
#include "bench/EditorTickBench.h"
#include "effects/merrowk/MerrowkAudioProcessor.h"
#include "effects/merrowk/ui/MerrowkEditor.h"

BENCHMARK (qmbench::editorTick<MerrowkAudioProcessor, MerrowkEditor>)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
