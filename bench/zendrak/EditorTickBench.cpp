// The bass channel strip editor's cost per tick at scales 1 and 2 (see bench/EditorTickBench.h).
#include "bench/EditorTickBench.h"
#include "effects/zendrak/ZendrakAudioProcessor.h"
#include "effects/zendrak/ui/ZendrakEditor.h"

BENCHMARK (qmbench::editorTick<ZendrakAudioProcessor, ZendrakEditor>)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
