// The flanger editor's cost per tick at scales 1 and 2 (see bench/EditorTickBench.h), and the cost
// of drawing its cached artwork afresh: the faceplate and one knob face, at scales 1 and 2.
#include "bench/EditorTickBench.h"
#include "effects/sabrenne/SabrenneAudioProcessor.h"
#include "effects/sabrenne/ui/Faceplate.h"
#include "effects/sabrenne/ui/SabrenneEditor.h"

namespace
{
void faceplateRender (benchmark::State& state)
{
    sabrenne::ui::Faceplate faceplate (2);
    faceplate.setBounds (0, 0, 1080, 430);
    qmbench::artworkRender (state, 1080, 430, [&] (juce::Graphics& g, float scale) { faceplate.render (g, scale); });
}

void knobFaceRender (benchmark::State& state)
{
    qmbench::freshKnobRender<SabrenneAudioProcessor, sabrenne::ui::SabrenneKnob> (state, "delay", 110, 66.0f);
}
} // namespace

BENCHMARK (qmbench::editorTick<SabrenneAudioProcessor, SabrenneEditor>)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (faceplateRender)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (knobFaceRender)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
