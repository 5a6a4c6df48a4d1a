// The de-esser editor's cost per tick at scales 1 and 2 (curves are computed and drawn every
// frame; see bench/EditorTickBench.h), and the cost of drawing its cached artwork afresh: the
// faceplate and one knob face, at scales 1 and 2.
#include "bench/EditorTickBench.h"
#include "effects/yolvet/YolvetAudioProcessor.h"
#include "effects/yolvet/ui/Faceplate.h"
#include "effects/yolvet/ui/YolvetEditor.h"

namespace
{
void faceplateRender (benchmark::State& state)
{
    qmbench::artworkRender (state, 1200, 510, [] (juce::Graphics& g, float scale) { yolvet::ui::Faceplate::render (g, scale); });
}

void knobFaceRender (benchmark::State& state)
{
    qmbench::freshKnobRender<YolvetAudioProcessor, yolvet::ui::SteelKnob> (state, "frequency", 120, 80.0f);
}
} // namespace

BENCHMARK (qmbench::editorTick<YolvetAudioProcessor, YolvetEditor>)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (faceplateRender)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (knobFaceRender)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
