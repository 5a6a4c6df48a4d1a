/*
 * Paints a lamp from back to front in one pass: halo, shadowed chrome bezel, glass, then a shine
 * and a dark rim. The level, clamped to 0..1, scales the halo's alpha and blends the glass between
 * the off colour and the lit colours. The geometry follows from the diameter and the look's
 * ratios, centred in the component, so the component must be large enough for the halo or it is
 * cut off.
 */
#include "framework/ui/GlassLamp.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace qmfx::ui
{
namespace
{
// Drops the fraction and holds the result within 0..255 before the cast to a byte, which would
// otherwise wrap.
juce::uint8 clampByte (float v) { return (juce::uint8) juce::jlimit (0, 255, (int) v); }
} // namespace

GlassLamp::GlassLamp (float lampDiameter, juce::Colour core, juce::Colour glow, juce::Colour off)
    : GlassLamp (lampDiameter, core, glow, off, Look())
{
}

GlassLamp::GlassLamp (float lampDiameter, juce::Colour core, juce::Colour glow, juce::Colour off, Look lookIn)
    : diameter (lampDiameter), coreColour (core), glowColour (glow), offColour (off), look (lookIn)
{
}

void GlassLamp::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    const float R = diameter / 2.0f, r = look.glassRatio * R, v = juce::jlimit (0.0f, 1.0f, level);

    if (v > 0.01f)
    {
        const auto centre = glowColour.withAlpha ((juce::uint8) std::lround (255.0f * look.glowOpacity * v));
        g.setGradientFill (juce::ColourGradient (centre, c.x, c.y, glowColour.withAlpha ((juce::uint8) 0), c.x + look.glowReach * R, c.y, true));
        g.fillPath (circle (c.x, c.y, look.glowReach * R));
    }

    const auto bezel = circle (c.x, c.y, R);
    drawPathShadow (g, bezel, 1.0f, 2.0f, 3.0f, look.shadowOpacity);
    juce::ColourGradient chrome (look.bezelLight, c.x - R, c.y - R, look.bezelDark, c.x + R, c.y + R, false);
    chrome.addColour (0.45, look.bezelMid);
    g.setGradientFill (chrome);
    g.fillPath (bezel);
    g.setColour (black (0x80));
    g.strokePath (bezel, juce::PathStrokeType (0.6f));

    // The glass: core towards off as the level falls, brightened by 0.2 level; its edge the glow
    // colour towards off, darkened.
    const auto lit = coreColour.interpolatedWith (offColour, 1.0f - v);
    // Shrinks the distance to white by a factor of up to 1.2: at level 1 a channel of 100 becomes
    // 255 - 155 / 1.2, cut to 125, and at level 0 it stays 100.
    const auto up = [v] (juce::uint8 ch) { return clampByte (255.0f - (255.0f - (float) ch) / (1.0f + 0.2f * v)); };
    const juce::Colour a (up (lit.getRed()), up (lit.getGreen()), up (lit.getBlue()), lit.getAlpha());
    const auto edge = glowColour.interpolatedWith (offColour, 1.0f - v);
    const auto down = [] (juce::uint8 ch) { return clampByte ((float) ch * 0.714286f); };
    const juce::Colour b (down (edge.getRed()), down (edge.getGreen()), down (edge.getBlue()), edge.getAlpha());
    g.setGradientFill (juce::ColourGradient (a, c.x - 0.3f * r, c.y - 0.3f * r, b, c.x + r, c.y + r, true));
    g.fillPath (circle (c.x, c.y, r));

    g.setColour (white (0x8c));
    g.fillEllipse (c.x - 0.55f * r, c.y - 0.6f * r, 0.45f * r, 0.3f * r);
    g.setColour (black (0x80));
    g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 0.8f);
}
} // namespace qmfx::ui
