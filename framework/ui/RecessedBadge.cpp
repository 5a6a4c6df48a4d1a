/*
 * Paints a round recess with a mark outline in it, either in one flat colour or with a chrome
 * finish. Both drawing routes place the outline through placedMark, so the shadow drawn by the
 * recess and the chrome painted later line up exactly. Layers go on from back to front: recess,
 * rim, shadow, mark.
 */
#include "framework/ui/RecessedBadge.h"

#include "framework/ui/PanelStyle.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/MakerMark.h"

#include <cmath>

namespace qmfx::ui
{
using namespace panel;

juce::Path placedMark (const juce::Path& mark, float cx, float cy, float height)
{
    auto placed = mark;
    const auto bounds = mark.getBounds();
    // A flat or empty outline has no height to divide by, so it comes back unscaled and unmoved.
    if (bounds.getHeight() <= 0.0f)
        return placed;
    const auto scale = height / bounds.getHeight();
    // The centre must reach the origin before scaling, or the scale would shift the mark as well.
    // An outline 100 high placed at 21 gets a scale of 0.21 on both axes.
    placed.applyTransform (juce::AffineTransform::translation (-bounds.getCentreX(), -bounds.getCentreY())
                               .scaled (scale)
                               .translated (cx, cy));
    return placed;
}

void drawRecessedBadge (juce::Graphics& g, float cx, float cy, float diameter, float markHeight, juce::Colour markColour,
                        float pixelScale)
{
    drawRecessedBadge (g, cx, cy, diameter, markHeight, markColour, pixelScale, qmfx::ui::markPath());
}

void drawRecessedBadge (juce::Graphics& g, float cx, float cy, float diameter, float markHeight, juce::Colour markColour,
                        float pixelScale, const juce::Path& mark)
{
    const auto r = diameter / 2.0f;
    const auto disc = circle (cx, cy, r);
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::black, 107), 0.0f, cy - r,
                                             withAlphaByte (juce::Colours::black, 26), 0.0f, cy + r, false));
    g.fillPath (disc);
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::black, 140), 0.0f, cy - r,
                                             withAlphaByte (juce::Colours::black, 0), 0.0f, cy + 0.2f * r, false));
    g.strokePath (disc, juce::PathStrokeType (1.1f));
    g.setColour (withAlphaByte (juce::Colours::white, 38));
    g.strokePath (arc (cx, cy, r + 0.5f, 1.193805f, 3.204425f),
                  juce::PathStrokeType (0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (mark.isEmpty())
        return;
    const auto placed = placedMark (mark, cx, cy, markHeight);
    // Converts a whole number of device pixels, at least one, into drawing units. At scale 1.5 it
    // rounds to 2 pixels and gives 1.33 units; at 1.25 it gives 1 pixel, or 0.8 units. pixelScale
    // must not be zero.
    const auto drop = juce::jmax (std::round (pixelScale), 1.0f) / pixelScale;
    g.setColour (withAlphaByte (juce::Colours::black, 191));
    g.fillPath (placed, juce::AffineTransform::translation (0.0f, drop));
    g.setColour (markColour);
    g.fillPath (placed);
}

void drawChromeBadge (juce::Graphics& g, float cx, float cy)
{
    const auto scale = qmfx::ui::devicePixelScale (g);
    // The transparent mark colour leaves just the recess and the mark's shadow; the chrome goes on
    // top at the same height of 21.
    drawRecessedBadge (g, cx, cy, 34.0f, 21.0f, juce::Colour (0x00000000), scale);
    const auto& mark = qmfx::ui::markPath();
    if (mark.isEmpty())
        return;
    const auto placed = placedMark (mark, cx, cy, 21.0f);
    g.setColour (withAlphaByte (juce::Colours::white, 178));
    // Raised by 0.45, this white copy shows only as a thin light edge above the metal that covers
    // it next.
    g.fillPath (placed, juce::AffineTransform::translation (0.0f, -0.45f));
    const auto b = placed.getBounds();
    juce::ColourGradient metal (juce::Colour (0xfff6f7f8), 0.0f, b.getY(), juce::Colour (0xffd9dde1), 0.0f, b.getBottom(), false);
    // The two close stops make a dark band just below the middle, about 9.7 to 11.8 px down a 21
    // px mark.
    metal.addColour (0.46, juce::Colour (0xff9aa0a7));
    metal.addColour (0.56, juce::Colour (0xff5f646b));
    g.setGradientFill (metal);
    g.fillPath (placed);
    g.setColour (withAlphaByte (juce::Colours::black, 115));
    g.strokePath (placed, juce::PathStrokeType (0.35f));
}
} // namespace qmfx::ui
