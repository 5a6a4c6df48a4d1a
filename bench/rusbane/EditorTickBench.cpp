// The click remover editor's cost per tick at scales 1 and 2 (see bench/EditorTick.h), with
// detection on ("Record - Medium"): each tick's block starts the tone afresh, a click the
// detector repairs, so after 300 ticks the history shows ten seconds of audio and click marks.
#include "bench/EditorTick.h"
#include "effects/rusbane/Parameters.h"
#include "effects/rusbane/RusbaneAudioProcessor.h"
#include "effects/rusbane/ui/RusbaneEditor.h"

namespace
{
void BM_EditorTick (benchmark::State& state)
{
    RusbaneAudioProcessor processor { qmfx::ChannelLayout::stereo };
    processor.setPlainValue (rusbane::ids::threshold, 50.0f);
    processor.setPlainValue (rusbane::ids::shape, 70.0f);
    qmbench::editorTick<RusbaneAudioProcessor, RusbaneEditor> (state, processor);
}
} // namespace
BENCHMARK (BM_EditorTick)->Arg (1)->Arg (2)->MinTime (2.0)->Unit (benchmark::kMicrosecond);
