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
    const float scale = (float) state.range (0);
    for (auto _ : state)
    {
        juce::Image image (juce::Image::ARGB, (int) (1200 * scale), (int) (510 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        yolvet::ui::Faceplate::render (g, scale);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}

void knobFaceRender (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    YolvetAudioProcessor processor (qmfx::ChannelLayout::stereo);
    qmfx::ui::ValueBubble bubble (juce::Colours::white);
    for (auto _ : state)
    {
        // A fresh knob each round: the paint renders its face before drawing it.
        yolvet::ui::SteelKnob fresh (*processor.getParameters().getParameter ("frequency"), bubble, {}, 80.0f);
        fresh.setBounds (0, 0, 120, 120);
        juce::Image image (juce::Image::ARGB, (int) (120 * scale), (int) (120 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        fresh.paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}
} // namespace

BENCHMARK (qmbench::editorTick<YolvetAudioProcessor, YolvetEditor>)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (faceplateRender)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (knobFaceRender)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
