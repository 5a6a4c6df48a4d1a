// The console compressor editor's cost per tick at scales 1 and 2 (see bench/EditorTickBench.h).
#include "bench/EditorTickBench.h"
#include "effects/istrova/IstrovaAudioProcessor.h"
#include "effects/istrova/ui/IstrovaEditor.h"

BENCHMARK (qmbench::editorTick<IstrovaAudioProcessor, IstrovaEditor>)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
