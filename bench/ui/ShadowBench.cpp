// Path shadow cost: a decay-display-sized filled area and a stroked curve (about 560 x 230
// logical pixels, bounds at fractional positions as curves have them), drawn into an ARGB image
// at scales 1 and 2, with and without a rounded clip; and the blurred picture alone. Reports
// time per shadow; nothing asserts a time.
#include "framework/ui/DrawingHelpers.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr float width = 560.0f, height = 230.0f;

juce::Path decayCurve()
{
    juce::Path p;
    p.startNewSubPath (20.3f, 30.7f);
    for (int i = 1; i <= 200; ++i)
    {
        const float x = 20.3f + width * (float) i / 200.0f;
        p.lineTo (x, 30.7f + height * (1.0f - std::exp (-3.0f * (float) i / 200.0f)) + 4.0f * std::sin (0.3f * (float) i));
    }
    return p;
}

juce::Path shape (int kind)
{
    auto curve = decayCurve();
    if (kind == 0)
    {
        curve.lineTo (20.3f + width, 30.7f + height + 10.0f);
        curve.lineTo (20.3f, 30.7f + height + 10.0f);
        curve.closeSubPath();
        return curve;
    }
    juce::Path stroked;
    juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (stroked, curve);
    return stroked;
}

void shadowDraw (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    const auto path = shape ((int) state.range (1));
    const bool clipped = state.range (2) != 0;
    juce::Image image (juce::Image::ARGB, (int) (620 * scale), (int) (300 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    if (clipped)
    {
        juce::Path clip;
        clip.addRoundedRectangle (10.0f, 10.0f, 590.0f, 280.0f, 8.0f);
        g.reduceClipRegion (clip);
    }
    for (auto _ : state)
        qmfx::ui::drawPathShadow (g, path, 0.0f, 1.8f, 3.7f, 0.4f);
    state.SetLabel (std::string (state.range (1) == 0 ? "area" : "stroke") + (clipped ? " clipped" : ""));
}

void shadowPicture (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    const auto path = shape (0);
    for (auto _ : state)
        benchmark::DoNotOptimize (qmfx::ui::shadow::renderMask (path, 3.7f, scale));
}
} // namespace

BENCHMARK (shadowDraw)->ArgsProduct ({ { 1, 2 }, { 0, 1 }, { 0, 1 } })->ArgNames ({ "scale", "stroke", "clip" })->Unit (benchmark::kMicrosecond);
BENCHMARK (shadowPicture)->Arg (1)->Arg (2)->ArgName ("scale")->Unit (benchmark::kMicrosecond);
