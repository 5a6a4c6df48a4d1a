// The Quenlar equalizer editor's cost per tick at scales 1 and 2 (see bench/EditorTickBench.h).
#include "bench/EditorTickBench.h"
#include "effects/quenlar/QuenlarAudioProcessor.h"
#include "effects/quenlar/ui/QuenlarEditor.h"

BENCHMARK (qmbench::editorTick<QuenlarAudioProcessor, QuenlarEditor>)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
