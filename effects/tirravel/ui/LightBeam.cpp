/*
 * Draws a light column whose end is set from outside in the parent's coordinates. setLevels stores
 * the positions and asks for a repaint; paint shifts them by the beam's own y and builds the
 * picture in layers: dark well, column with a soft end, marker, then shading over it all. The
 * order matters, because the later layers are translucent and tint what lies below them.
 */
#include "effects/tirravel/ui/LightBeam.h"

#include <cmath>

namespace tirravel::ui
{
namespace
{
constexpr float moveThreshold = 0.05f;
constexpr float softEdge = 9.0f;
const juce::Colour amber (0xffffbe45);
} // namespace

LightBeam::LightBeam (bool hangingIn) : hanging (hangingIn)
{
    setInterceptsMouseClicks (false, false);
}

void LightBeam::setLevels (float newLevelY, float newMarkerY, bool newLit)
{
    // The comparison is with the last accepted positions, not the last requested ones, so a slow
    // drift still gets through once it adds up to 0.05 px.
    if (std::abs (newLevelY - levelY) < moveThreshold && std::abs (newMarkerY - markerY) < moveThreshold && newLit == lit)
        return;
    levelY = newLevelY;
    markerY = newMarkerY;
    lit = newLit;
    repaint();
}

void LightBeam::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float top = (float) getY();
    // The clamp leaves room for the soft edge outside the beam, so an unlit column shows no glow.
    // In a beam 202 px high, a rising level far below becomes 211: the column has no height and
    // its edge covers 202 to 211, outside the clip.
    const float level = juce::jlimit (-softEdge, h + softEdge, levelY - top);
    const float marker = markerY - top;
    const auto white = juce::Colours::white;
    const auto black = juce::Colours::black;
    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addRoundedRectangle (0.0f, 0.0f, w, h, 2.0f);
        g.reduceClipRegion (clip);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2d2a24), 0.0f, 0.0f, juce::Colour (0xff1c1a16), 0.0f, h, false));
        g.fillRect (0.0f, 0.0f, w, h);

        if (lit)
        {
            const float columnTop = hanging ? 0.0f : std::min (level, h);
            const float columnHeight = std::max (0.0f, hanging ? level : h - columnTop);
            juce::ColourGradient column;
            // Wide beams get darker orange sides, narrow ones stay amber up to the edge.
            if (w > 40.0f)
            {
                column = juce::ColourGradient (juce::Colour (0xffd98a22), 0.0f, 0.0f, juce::Colour (0xffd98a22), w, 0.0f, false);
                column.addColour (0.22, juce::Colour (0xffffbe45));
                column.addColour (0.5, juce::Colour (0xffffe9a8));
                column.addColour (0.78, juce::Colour (0xffffbe45));
            }
            else
            {
                column = juce::ColourGradient (amber, 0.0f, 0.0f, amber, w, 0.0f, false);
                column.addColour (0.25, amber);
                column.addColour (0.5, juce::Colour (0xfffff0b8));
                column.addColour (0.75, amber);
            }
            g.setGradientFill (column);
            g.fillRect (0.0f, columnTop, w, columnHeight);

            if (hanging)
                g.setGradientFill (juce::ColourGradient (juce::Colour (0xbfffbe45), 0.0f, level, juce::Colour (0x00ffbe45), 0.0f,
                                                         level + softEdge, false));
            else
                g.setGradientFill (juce::ColourGradient (juce::Colour (0x00ffbe45), 0.0f, level - softEdge, juce::Colour (0xbfffbe45),
                                                         0.0f, level, false));
            // The soft edge continues past the level, downwards when hanging and upwards when
            // rising, and fades from about 75% amber to nothing.
            g.fillRect (0.0f, hanging ? level : level - softEdge, w, softEdge);

            // A faint wash over the whole well, so a powered beam glows slightly even with no
            // level.
            g.setColour (amber.withAlpha ((juce::uint8) 15));
            g.fillRect (0.0f, 0.0f, w, h);
            if (marker > 0.5f && marker < h - 0.5f)
            {
                g.setColour (juce::Colour (0xfffff0b8).withAlpha ((juce::uint8) 242));
                g.fillRect (0.5f, marker - 0.6f, w - 1.0f, 1.2f);
            }
        }

        // The gradient is fully transparent from 7 px on, so filling the whole area darkens only
        // the top.
        g.setGradientFill (juce::ColourGradient (black.withAlpha ((juce::uint8) 115), 0.0f, 0.0f, black.withAlpha ((juce::uint8) 0), 0.0f,
                                                 7.0f, false));
        g.fillRect (0.0f, 0.0f, w, h);
        juce::ColourGradient sheen (white.withAlpha ((juce::uint8) 0), 0.0f, 0.0f, white.withAlpha ((juce::uint8) 0), w, 0.6f * h, false);
        sheen.addColour (0.35, white.withAlpha ((juce::uint8) 26));
        sheen.addColour (0.45, white.withAlpha ((juce::uint8) 5));
        g.setGradientFill (sheen);
        g.fillRect (0.0f, 0.0f, w, h);
    }
    // Drawn after the clip is restored, so the rounded clip can't cut the stroke. The 0.4 px inset
    // is half its width and keeps it inside the bounds.
    g.setColour (black.withAlpha ((juce::uint8) 204));
    g.drawRoundedRectangle (0.4f, 0.4f, std::max (0.0f, w - 0.8f), std::max (0.0f, h - 0.8f), 2.0f, 0.8f);
}
} // namespace tirravel::ui
