// The flanger editor's cost per tick at scales 1 and 2 (see bench/EditorTickBench.h).
#include "bench/EditorTickBench.h"
#include "effects/sabrenne/SabrenneAudioProcessor.h"
#include "effects/sabrenne/ui/SabrenneEditor.h"

BENCHMARK (qmbench::editorTick<SabrenneAudioProcessor, SabrenneEditor>)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
