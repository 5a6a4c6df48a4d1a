/*
 * Paints a round jewel lamp whose brightness follows one number, level. The owner calls
 * approachLevel() repeatedly to move level towards a target, and each step that is kept asks for a
 * repaint. paint() works from back to front: halo, chrome bezel, eight shaded facets, the flat
 * table in the middle and a highlight.
 */
#include "effects/umbrel/ui/JewelLamp.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace umbrel::ui
{
namespace
{
juce::Colour scaledBrightness (juce::Colour c, float factor)
{
    return juce::Colour::fromHSV (c.getHue(), c.getSaturation(), juce::jmin (1.0f, c.getBrightness() * factor), c.getFloatAlpha());
}

// Moves each channel a fifth of the way to white, so 155 becomes 175; alpha is kept.
juce::Colour lightened (juce::Colour c)
{
    auto up = [] (juce::uint8 v) { return (juce::uint8) (255 - (int) ((255 - v) * 0.8f)); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

juce::Colour darkened (juce::Colour c)
{
    auto down = [] (juce::uint8 v) { return (juce::uint8) (v * 0.8f); };
    return juce::Colour (down (c.getRed()), down (c.getGreen()), down (c.getBlue()), c.getAlpha());
}

juce::Point<float> at (juce::Point<float> c, float radius, float angle) { return { c.x + radius * std::cos (angle), c.y + radius * std::sin (angle) }; }
} // namespace

JewelLamp::JewelLamp (juce::Colour lampColour, float lampSize) : colour (lampColour), size (lampSize)
{
    setInterceptsMouseClicks (false, false);
}

bool JewelLamp::approachLevel (float rate, float target)
{
    const float next = level + (target - level) * rate;
    // A step this small is dropped, not stored, so the lamp can rest just short of its target: at
    // a rate of 0.5 the gap is up to 0.002.
    if (std::abs (next - level) <= 0.001f)
        return false;
    level = next;
    repaint();
    return true;
}

void JewelLamp::paint (juce::Graphics& g)
{
    const juce::Point<float> c (getWidth() * 0.5f, getHeight() * 0.5f);
    const float r = size / 2.0f, lens = 0.78f * r;
    constexpr float pi = juce::MathConstants<float>::pi;

    // Also hides the faint halo of a lamp that came to rest slightly above zero.
    if (level > 0.01f)
    {
        const auto alpha = (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (0.42f * level * 255.0f));
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (alpha), c, colour.withAlpha ((juce::uint8) 0), c.translated (1.9f * r, 0.0f), true));
        g.fillEllipse (c.x - 1.9f * r, c.y - 1.9f * r, 3.8f * r, 3.8f * r);
    }

    const auto bezel = qmfx::ui::circle (c.x, c.y, r);
    qmfx::ui::drawPathShadow (g, bezel, 1.5f, 2.5f, 0.18f * r, 0.6f);
    juce::ColourGradient chrome (juce::Colour (0xfff2f0ea), c.x - 0.7f * r, c.y - 0.7f * r, juce::Colour (0xff4b4945), c.x + 0.7f * r, c.y + 0.7f * r, false);
    chrome.addColour (0.5, juce::Colour (0xff9d9a94));
    g.setGradientFill (chrome);
    g.fillPath (bezel);
    g.setColour (qmfx::ui::black (0x99));
    g.drawEllipse (c.x - lens - 0.6f, c.y - lens - 0.6f, 2.0f * (lens + 0.6f), 2.0f * (lens + 0.6f), 1.2f);

    const auto unlit = scaledBrightness (colour, 0.3f);
    const auto lit = colour.interpolatedWith (juce::Colours::white, 0.25f);
    juce::Path table;
    for (int i = 0; i < 8; ++i)
    {
        const float a0 = (float) i * pi / 4.0f + pi / 8.0f, a1 = a0 + pi / 4.0f;
        juce::Path facet;
        facet.startNewSubPath (at (c, lens, a0));
        facet.lineTo (at (c, lens, a1));
        facet.lineTo (at (c, 0.45f * lens, a1));
        facet.lineTo (at (c, 0.45f * lens, a0));
        facet.closeSubPath();
        // s models light from the upper left: 2.356 is about three quarters of pi, so facet 4,
        // centred at 225 degrees with y pointing down, gets 1 and facet 0, opposite, gets 0.
        const float s = 0.5f + 0.5f * std::cos ((a0 + a1) / 2.0f + 2.356f);
        // The lit colour is mixed in more on the shaded side (1 at s = 0, 0.55 at s = 1, times
        // level), while the brightness factor rises the other way, from 0.75 to 1.25.
        const auto tone = scaledBrightness (unlit.interpolatedWith (lit, ((1.0f - s) * 0.45f + 0.55f) * level), 0.5f * s + 0.75f);
        g.setColour (tone);
        g.fillPath (facet);
        g.setColour (qmfx::ui::black (0x40));
        g.strokePath (facet, juce::PathStrokeType (0.5f));
        if (i == 0)
            table.startNewSubPath (at (c, 0.45f * lens, a0));
        else
            table.lineTo (at (c, 0.45f * lens, a0));
    }
    table.closeSubPath();
    const auto t = unlit.interpolatedWith (colour.interpolatedWith (juce::Colours::white, 0.6f), level);
    const float tr = 0.45f * lens;
    g.setGradientFill (juce::ColourGradient (lightened (t), c.x - 0.4f * tr, c.y - 0.4f * tr, darkened (t), c.x + tr, c.y + tr, false));
    g.fillPath (table);

    // Drawn last and independent of level, so an unlit lamp keeps its gloss.
    g.setColour (qmfx::ui::white (0x8c));
    g.fillEllipse (c.x - 0.55f * lens, c.y - 0.62f * lens, 0.38f * lens, 0.22f * lens);
}
} // namespace umbrel::ui
