/*
 * Paints a knob as a body, a pointer and a gloss, each placed about a given centre and sized from
 * the diameter. The body is built back to front: shadows, skirt, ridges, then the face over them.
 * renderLayer hands a drawing callback a scaled image, so the same logical coordinates serve
 * whatever the pixel scale.
 */
#include "framework/ui/CreamKnobDrawing.h"

#include "framework/ui/PanelStyle.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace qmfx::ui::cream
{
using namespace panel;

KnobGeometry knobGeometry (float diameter) noexcept
{
    // A diameter of exactly 60 falls in the smallest class: radius 30, skirt depth 3.6 and 28
    // ridges.
    return { diameter / 2.0f, 0.06f * diameter, diameter > 100.0f ? 60 : (diameter > 60.0f ? 40 : 28) };
}

void drawKnobBody (juce::Graphics& g, float cx, float cy, float diameter)
{
    const auto geometry = knobGeometry (diameter);
    const auto r = geometry.radius, k = geometry.skirtDepth, d = diameter;
    const auto left = cx - r, top = cy - r;

    juce::Path skirt;
    skirt.addEllipse (left, top + k, d, d);
    juce::Path face;
    face.addEllipse (left, top, d, d);

    // Both shadows are whole blurred copies of the skirt, so they must precede its fill. At
    // diameter 100 the first is offset by (4, 7) with blur 8; the second does not grow with the
    // knob.
    qmfx::ui::drawPathShadow (g, skirt, 0.04f * d, 0.07f * d, 0.08f * d, 0.5f);
    qmfx::ui::drawPathShadow (g, skirt, 0.0f, 0.8f, 1.5f, 0.6f);

    juce::ColourGradient side (juce::Colour (0xffd2bf97), cx - r, 0.0f, juce::Colour (0xff7a6a4a), cx + r, 0.0f, false);
    side.addColour (0.3, juce::Colour (0xffbfab83));
    g.setGradientFill (side);
    g.fillPath (skirt);

    // Ridges on the visible band of the skirt only.
    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path band (skirt);
        band.addPath (face);
        // Even-odd filling drops the overlap of skirt and face, leaving the lower crescent and a
        // matching upper one; ridges drawn in the upper one are covered by the later face fill.
        band.setUsingNonZeroWinding (false);
        g.reduceClipRegion (band);
        for (int i = 0; i < geometry.ridgeCount; ++i)
        {
            const auto phi = (float) i * juce::MathConstants<float>::twoPi / (float) geometry.ridgeCount;
            const auto p = pointAt (cx, cy, phi, r);
            g.setColour (withAlphaByte (juce::Colours::black, 41));
            // The skirt edge lies k below the face edge, so the extra 1 px carries the ridge past
            // it and the clip trims the rest.
            drawLine (g, p.x, p.y, p.x, p.y + k + 1.0f, 0.6f);
            g.setColour (withAlphaByte (juce::Colours::white, 31));
            drawLine (g, p.x - 0.7f, p.y, p.x - 0.7f, p.y + k + 1.0f, 0.4f);
        }
    }

    const auto outline = withAlphaByte (juce::Colour (0xff3d3324), 115);
    g.setColour (outline);
    g.strokePath (skirt, juce::PathStrokeType (0.6f));

    juce::ColourGradient faceFill (juce::Colour (0xfff7f0de), cx - 0.7f * r, cy - 0.7f * r, juce::Colour (0xffd6c6a0),
                                   cx + 0.8f * r, cy + 0.8f * r, false);
    faceFill.addColour (0.5, juce::Colour (0xffeadfc3));
    g.setGradientFill (faceFill);
    g.fillPath (face);

    g.setColour (withAlphaByte (juce::Colours::white, 178));
    g.strokePath (arc (cx, cy, r - 0.9f, -2.6f, 0.0f), juce::PathStrokeType (1.0f));
    g.setColour (withAlphaByte (juce::Colour (0xff4a3f2b), 76));
    g.strokePath (arc (cx, cy, r - 0.9f, 0.9f, 3.3f), juce::PathStrokeType (1.0f));

    g.setColour (outline);
    g.strokePath (face, juce::PathStrokeType (0.6f));
}

void drawKnobGloss (juce::Graphics& g, float cx, float cy, float diameter)
{
    const auto r = diameter / 2.0f;
    // The radial fade ends about 1.1 r from its upper-left centre (0.75 r across, 0.8 r down), so
    // the lower right rim gets no gloss.
    juce::ColourGradient gloss (withAlphaByte (juce::Colours::white, 56), cx - 0.4f * r, cy - 0.5f * r,
                                withAlphaByte (juce::Colours::white, 0), cx + 0.35f * r, cy + 0.3f * r, true);
    g.setGradientFill (gloss);
    g.fillEllipse (cx - r, cy - r, diameter, diameter);
}

void drawKnobPointer (juce::Graphics& g, float cx, float cy, float diameter, float proportion)
{
    const auto r = diameter / 2.0f;
    // Proportion 0.25 gives 0.25 * 5.236 - 2.618 = -1.309 rad, 75 degrees anticlockwise from 12
    // o'clock.
    const auto theta = knobAngle (proportion);
    const auto t = diameter > 100.0f ? 2.8f : (diameter > 60.0f ? 2.1f : 1.7f);
    const auto inner = pointAt (cx, cy, theta, 0.12f * r);
    const auto outer = pointAt (cx, cy, theta, 0.86f * r);
    g.setColour (withAlphaByte (juce::Colours::white, 115));
    // The thin light line goes first, so the ink covers part of it and the offset leaves a pale
    // edge.
    drawLine (g, inner.x + 0.5f, inner.y + 0.6f, outer.x + 0.5f, outer.y + 0.6f, 0.6f * t);
    g.setColour (colours::ink);
    drawLine (g, inner.x, inner.y, outer.x, outer.y, t);
}

juce::Image renderLayer (float width, float height, float pixelScale, const std::function<void (juce::Graphics&)>& draw)
{
    auto image = qmfx::ui::makeArtworkImage (width, height, pixelScale);
    juce::Graphics g (image);
    // drawPathShadow reads this scale back from the context, so shadows inside a layer are blurred
    // at device resolution too.
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    draw (g);
    return image;
}
} // namespace qmfx::ui::cream
