/*
 * Paints a plate in layers: shadow, diagonal gradient, then the light band and stripe, and the
 * edge stroke last. One rounded outline drives the shadow, fill, clip and edge, so they stay
 * aligned.
 */
#include "framework/ui/LitPlate.h"

#include "framework/ui/DrawingHelpers.h"

namespace qmfx::ui
{
namespace
{
juce::Path quad (const std::array<juce::Point<float>, 4>& corners)
{
    juce::Path path;
    path.startNewSubPath (corners[0]);
    for (size_t i = 1; i < corners.size(); ++i)
        path.lineTo (corners[i]);
    path.closeSubPath();
    return path;
}
} // namespace

void drawLitPlate (juce::Graphics& g, juce::Rectangle<float> plate, const PlateShading& shading, const PlateLight& light,
                   juce::Colour edgeLight, juce::Colour edgeDark)
{
    juce::Path outline;
    outline.addRoundedRectangle (plate, 10.0f);
    drawPathShadow (g, outline, 0.0f, 3.0f, 6.0f, 0.7f);
    juce::ColourGradient fill (shading.topLeft, plate.getX(), plate.getY(), shading.bottomRight, plate.getRight(), plate.getBottom(),
                               false);
    fill.addColour (shading.firstStop, shading.first);
    fill.addColour (shading.secondStop, shading.second);
    g.setGradientFill (fill);
    g.fillPath (outline);

    {
        // The clip ends with this scope: the 1.4 px edge stroke straddles the outline and would
        // lose its outer half under it.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);
        const auto clear = juce::Colours::white.withAlpha ((juce::uint8) 0);
        // The gradient is horizontal, so the quad's slant shapes the band but not its fade. With
        // bandFromX 100 and bandToX 200 the peak falls at x = 150.
        juce::ColourGradient bandFill (clear, light.bandFromX, plate.getCentreY(), clear, light.bandToX, plate.getCentreY(), false);
        bandFill.addColour (0.5, light.bandPeak);
        g.setGradientFill (bandFill);
        g.fillPath (quad (light.band));
        g.setColour (light.stripeColour);
        g.fillPath (quad (light.stripe));
    }

    g.setGradientFill (juce::ColourGradient (edgeLight, plate.getX(), plate.getY(), edgeDark, plate.getRight(), plate.getBottom(), false));
    g.strokePath (outline, juce::PathStrokeType (1.4f));
}
} // namespace qmfx::ui
