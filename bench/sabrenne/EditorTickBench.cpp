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
    const float scale = (float) state.range (0);
    sabrenne::ui::Faceplate faceplate (2);
    faceplate.setBounds (0, 0, 1080, 430);
    for (auto _ : state)
    {
        juce::Image image (juce::Image::ARGB, (int) (1080 * scale), (int) (430 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        faceplate.render (g, scale);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}

void knobFaceRender (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    SabrenneAudioProcessor processor (qmfx::ChannelLayout::stereo);
    qmfx::ui::ValueBubble bubble (juce::Colours::white);
    for (auto _ : state)
    {
        // A fresh knob image each round: the paint renders its face before drawing it.
        sabrenne::ui::SabrenneKnob fresh (*processor.getParameters().getParameter ("delay"), bubble, {}, 66.0f);
        fresh.setBounds (0, 0, 110, 110);
        juce::Image image (juce::Image::ARGB, (int) (110 * scale), (int) (110 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        fresh.paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
} // namespace

BENCHMARK (qmbench::editorTick<SabrenneAudioProcessor, SabrenneEditor>)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (faceplateRender)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (knobFaceRender)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
