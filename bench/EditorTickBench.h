#pragma once

// An effect editor's cost per 33 ms tick: a block of programme through the processor (not timed)
// moves the meters, then the tick reads them, moves the needle and the window repaints what
// changed. Registered per product at scales 1 and 2; needs a display large enough for scale 2:
//   xvfb-run -a -s "-screen 0 2560x1440x24 -extension MIT-SHM" <product>_editor_bench

#include "bench/EditorTick.h"
#include "framework/ChannelLayout.h"
#include "framework/ui/ValueBubble.h"

namespace qmbench
{
template <typename Processor, typename Editor>
void editorTick (benchmark::State& state)
{
    Processor processor { qmfx::ChannelLayout::stereo };
    editorTick<Processor, Editor> (state, processor);
}

/** The cost of drawing cached artwork afresh at the benchmark's scale (its argument): each round a
    new transparent image of width x height design pixels at that scale, and `paint (g, scale)`
    into it under the scale's transform. */
template <typename Paint>
void artworkRender (benchmark::State& state, int width, int height, Paint&& paint)
{
    const float scale = (float) state.range (0);
    for (auto _ : state)
    {
        juce::Image image (juce::Image::ARGB, (int) ((float) width * scale), (int) ((float) height * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paint (g, scale);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}

/** The cost of drawing one knob face afresh, as artworkRender: each round a new `Knob` of
    `diameter` on the stereo processor's parameter `parameterId`, in a square of `size` design
    pixels. A fresh knob has no cached face, so its paint renders the face before drawing it. */
template <typename Processor, typename Knob>
void freshKnobRender (benchmark::State& state, const char* parameterId, int size, float diameter)
{
    Processor processor (qmfx::ChannelLayout::stereo);
    qmfx::ui::ValueBubble bubble (juce::Colours::white);
    artworkRender (state, size, size, [&] (juce::Graphics& g, float) {
        Knob fresh (*processor.getParameters().getParameter (parameterId), bubble, {}, diameter);
        fresh.setBounds (0, 0, size, size);
        fresh.paint (g);
    });
}
} // namespace qmbench
