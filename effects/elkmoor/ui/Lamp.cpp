/*
 * Paints a round amber lamp whose glow and lens colour follow a level from 0 to 1. setLevel stores
 * the level and requests a repaint, and paint works from the back forwards: glow, shadowed bezel,
 * lens, highlight and lens edge.
 */
#include "effects/elkmoor/ui/Lamp.h"

#include "effects/elkmoor/ui/ControlDrawing.h"
#include "framework/ui/DrawingHelpers.h"

namespace elkmoor::ui
{
Lamp::Lamp (float diameterIn) : diameter (diameterIn)
{
    setInterceptsMouseClicks (false, false);
}

void Lamp::setLevel (float newLevel)
{
    if (std::abs (newLevel - level) > 0.001f)
    {
        level = newLevel;
        repaint();
    }
}

void Lamp::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f, r = diameter / 2.0f, l = level;
    const juce::Colour amber (0xffffa82a);
    if (l > 0.01f)
    {
        // The glow peaks at 40 percent opacity: level 0.5 gives 0.5 * 0.4 * 255 = 51. It is drawn
        // before the bezel, so it shows only around it.
        const auto alpha = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (l * 0.4f * 255.0f));
        g.setGradientFill (juce::ColourGradient (amber.withAlpha (alpha), cx, cy, amber.withAlpha ((juce::uint8) 0), cx + 2.3f * r, cy, true));
        g.fillEllipse (cx - 2.3f * r, cy - 2.3f * r, 4.6f * r, 4.6f * r);
    }

    juce::Path bezel;
    bezel.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    qmfx::ui::drawPathShadow (g, bezel, 1.0f, 2.0f, 3.0f, 0.45f);
    g.setGradientFill (nickelGradient ({ cx - r, cy - r }, { cx + r, cy + r }));
    g.fillPath (bezel);
    g.setColour (juce::Colour (0x73000000));
    g.strokePath (bezel, juce::PathStrokeType (0.6f));

    const float r2 = 0.68f * r;
    const juce::Colour cold (0xff3a2408);
    // 1 - l is the share of the cold brown. At 0 both lens colours start from it, and at 1 they
    // are pure amber and cream before the shading.
    const auto edge = amber.interpolatedWith (cold, 1.0f - l).darker (0.4f);
    const auto centre = juce::Colour (0xffffe6a6).interpolatedWith (cold, 1.0f - l).brighter (0.2f * l);
    g.setGradientFill (juce::ColourGradient (centre, cx - 0.3f * r2, cy - 0.3f * r2, edge, cx + r2, cy + r2, true));
    g.fillEllipse (cx - r2, cy - r2, 2.0f * r2, 2.0f * r2);
    g.setColour (juce::Colour (0x8cffffff));
    g.fillEllipse (cx - 0.55f * r2, cy - 0.6f * r2, 0.45f * r2, 0.3f * r2);
    g.setColour (juce::Colour (0x80000000));
    g.drawEllipse (cx - r2, cy - r2, 2.0f * r2, 2.0f * r2, 0.8f);
}
} // namespace elkmoor::ui
