/*
 * Draws a needle meter in two layers. The dial face is rendered into two images, lit and dark,
 * which are kept until the display scale changes; each paint blits one of them and draws the
 * marker, needle and hub live on top. Scale marks, marker and needle all turn a dB value into an
 * angle through fraction and then angleFor, so they line up by construction. The pivot, 22 units
 * above the bottom edge, is worked out separately for the face and for the live layer and must be
 * the same in both.
 */
#include "effects/parrindel/ui/HalfMoonMeter.h"

#include "effects/parrindel/ui/Knurl.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace parrindel::ui
{
namespace
{
constexpr float span = 1.9198622f; // 110 degrees
// Has to stay half of span: angleFor relies on it to centre the scale on the upright position.
constexpr float halfSpan = 0.9599311f;
const juce::Colour red (0xffc8372d);

juce::Path upperHalfDisc (float cx, float cy, float radius)
{
    juce::Path p;
    p.startNewSubPath (cx - radius, cy);
    // JUCE arc angles run clockwise from 12 o'clock, so -90 to +90 degrees passes over the top.
    // The arc continues the sub-path begun at its left end, and closing it draws the flat base.
    p.addCentredArc (cx, cy, radius, radius, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi);
    p.closeSubPath();
    return p;
}

juce::Path bezelShape (float cx, float cy, float radius, float endY)
{
    juce::Path p;
    p.startNewSubPath (cx - radius, endY);
    // The straight sides carry the shape from the arc's ends at cy down to endY, so the bezel
    // reaches below the pivot line while the face stops at it.
    p.lineTo (cx - radius, cy);
    p.addCentredArc (cx, cy, radius, radius, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi);
    p.lineTo (cx + radius, endY);
    p.closeSubPath();
    return p;
}
} // namespace

HalfMoonMeter::HalfMoonMeter (int modeIn, const juce::String& nameIn) : mode (modeIn), name (nameIn) {}

float HalfMoonMeter::fraction (int mode, float value)
{
    // The square root spreads out small attenuations: 7.5 dB already gives sqrt(0.25) = 0.5, half
    // the scale. Clamping first keeps a negative value out of the root.
    if (mode == 1)
        return std::sqrt (juce::jlimit (0.0f, 30.0f, value) / 30.0f);
    // Linear over 30 dB: -6 dB gives 24 / 30 = 0.8, and the initial level of -60 clamps to 0.
    return juce::jlimit (0.0f, 1.0f, (value + 30.0f) / 30.0f);
}

float HalfMoonMeter::angleFor (float f) const
{
    // Mode 1 runs backwards: fraction 0 lies at +55 degrees and 1 at -55. In mode 0 a fraction of
    // 0.8 gives 88 - 55 = +33 degrees.
    return mode == 1 ? halfSpan - f * span : f * span - halfSpan;
}

void HalfMoonMeter::mouseDown (const juce::MouseEvent&)
{
    // Calling an empty std::function throws, so a meter without a handler ignores the click.
    if (onClick != nullptr)
        onClick();
}

void HalfMoonMeter::renderFaces (float s)
{
    faceScale = s;
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Both faces are made together, so switching `lit` later only selects another image and needs
    // no new rendering.
    for (const bool wantLit : { false, true })
    {
        auto image = qmfx::ui::makeArtworkImage (w, h, s);
        {
            juce::Graphics g (image);
            // Lets renderFace work in component units while the image holds device pixels.
            g.addTransform (juce::AffineTransform::scale (s));
            renderFace (g, wantLit);
        }
        (wantLit ? litFace : darkFace) = image;
    }
}

void HalfMoonMeter::renderFace (juce::Graphics& g, bool isLit)
{
    // With the editor's 244 x 144 bounds the pivot is (122, 122), and the 106-unit bezel leaves 16
    // units free at the left, right and top for its shadow.
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() - 22.0f;
    const juce::Point<float> pivot (cx, cy);

    const auto bezel = bezelShape (cx, cy, 106.0f, cy + 8.0f);
    qmfx::ui::drawPathShadow (g, bezel, 2.0f, 4.0f, 6.0f, 0.7f);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2e2a29), cy - 106.0f, juce::Colour (0xff070606), cy + 8.0f));
    g.fillPath (bezel);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x2e));
    g.strokePath (bezel, juce::PathStrokeType (0.8f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff5f4f0), cx - 96.0f, cy - 96.0f, juce::Colour (0xff6b6964), cx + 96.0f, cy, false));
    g.fillPath (bezelShape (cx, cy, 98.0f, cy + 1.5f));

    const auto face = upperHalfDisc (cx, cy, 96.0f);
    if (isLit)
    {
        juce::ColourGradient glow (juce::Colour (0xfff6cf6a).brighter (0.12f), cx, cy - 43.2f, juce::Colour (0xffd98f2a), cx, cy - 129.6f, true);
        glow.addColour (0.55, juce::Colour (0xfff6cf6a));
        g.setGradientFill (glow);
    }
    else
    {
        g.setColour (juce::Colour (0xff5b5246));
    }
    g.fillPath (face);

    {
        juce::Graphics::ScopedSaveState state (g);
        // The shade is a plain rectangle along the top; the clip trims it to the round face, and
        // the saved state lifts the clip again for the scale that follows.
        g.reduceClipRegion (face);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha ((juce::uint8) 71), cy - 96.0f,
                                                           juce::Colours::black.withAlpha ((juce::uint8) 0), cy - 80.0f));
        g.fillRect (cx - 96.0f, cy - 96.0f, 192.0f, 18.0f);
    }

    const auto ink = juce::Colour (0xff2a1a0e).withAlpha ((juce::uint8) (isLit ? 235 : 153));
    juce::Path arc;
    arc.addCentredArc (cx, cy, 76.8f, 76.8f, 0.0f, -halfSpan, halfSpan, true);
    g.setColour (ink);
    g.strokePath (arc, juce::PathStrokeType (1.1f));

    auto tick = [&] (float value, float from, float to, float width, juce::Colour colour)
    {
        // Uses the same mapping as the needle, so a change to the scale moves the marks with it.
        const float a = angleFor (fraction (mode, value));
        g.setColour (colour);
        g.drawLine ({ pointAt (pivot, a, from), pointAt (pivot, a, to) }, width);
    };
    auto label = [&] (float value, const juce::String& text, juce::Colour colour)
    {
        const auto at = pointAt (pivot, angleFor (fraction (mode, value)), 59.52f);
        qmfx::ui::drawCentredText (g, text, at.x, at.y, 10.0f, colour, 0.0f);
    };

    if (mode == 1)
    {
        juce::Path band;
        // The scale is reversed, so 30 dB (-55 degrees) is the smaller angle and must come first
        // for the arc to run clockwise to 10 dB, at about -8.5 degrees. At radius 79.3 and width 4
        // the band lies just outside the scale line.
        band.addCentredArc (cx, cy, 79.3f, 79.3f, 0.0f, angleFor (fraction (1, 30.0f)), angleFor (fraction (1, 10.0f)), true);
        g.setColour (red.withAlpha ((juce::uint8) (isLit ? 242 : 128)));
        g.strokePath (band, juce::PathStrokeType (4.0f));
        const auto redInk = red.darker (0.2f).withAlpha ((juce::uint8) (isLit ? 255 : 153));
        for (const float v : { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f, 10.0f, 15.0f, 20.0f, 30.0f })
        {
            tick (v, 76.8f, 67.8f, 1.4f, v <= 10.0f ? ink : redInk);
            label (v, juce::String ((int) v), v <= 10.0f ? ink : redInk);
        }
        const auto redMinor = red.withAlpha ((juce::uint8) (isLit ? 230 : 128));
        for (const float v : { 0.5f, 1.5f, 2.5f, 3.5f, 5.0f, 7.0f, 9.0f, 12.5f, 17.5f, 25.0f })
            tick (v, 76.8f, 72.8f, 0.8f, v <= 10.0f ? ink : redMinor);
    }
    else
    {
        for (int v = -30; v <= 0; ++v)
        {
            // Three tick lengths: 9 units for the labelled values, 6 for the remaining multiples
            // of 3 (-27, -21, -15, -9) and 3.5 for the rest.
            const bool labelled = v == -30 || v == -24 || v == -18 || v == -12 || v == -6 || v == -3 || v == 0;
            if (labelled)
            {
                tick ((float) v, 76.8f, 76.8f - 9.0f, 1.4f, ink);
                label ((float) v, juce::String (v), ink);
            }
            else if (v % 3 == 0)
                tick ((float) v, 76.8f, 76.8f - 6.0f, 0.8f, ink);
            else
                tick ((float) v, 76.8f, 76.8f - 3.5f, 0.8f, ink);
        }
    }

    qmfx::ui::drawCentredText (g, name, cx - 55.68f, cy - 13.0f, 10.0f, ink, 0.1f);
    qmfx::ui::drawCentredText (g, "dB", cx + 59.52f, cy - 13.0f, 10.0f, ink, 0.05f);
}

void HalfMoonMeter::paint (juce::Graphics& g)
{
    const float s = qmfx::ui::devicePixelScale (g);
    // Only the scale is compared, with a small tolerance, so the cached faces count on the
    // component keeping its size once painted.
    if (! litFace.isValid() || std::abs (faceScale - s) > 0.01f)
        renderFaces (s);
    const auto w = (float) getWidth(), h = (float) getHeight();
    // drawImage applies the current opacity, so it's reset before the blit.
    g.setOpacity (1.0f);
    g.drawImage (lit ? litFace : darkFace, { 0.0f, 0.0f, w, h });

    const float cx = w / 2.0f, cy = h - 22.0f;
    const juce::Point<float> pivot (cx, cy);
    juce::Graphics::ScopedSaveState state (g);
    // Everything live is cut off at the face's flat base, which hides the needle's tail and keeps
    // the marker inside the rim.
    g.reduceClipRegion (upperHalfDisc (cx, cy, 96.0f));

    float markerValue;
    juce::Colour markerColour;
    if (mode == 1)
    {
        // An unlit attenuation meter shows its marker at 0 dB instead of the held peak; the level
        // meters keep showing their marker, only in a duller colour.
        markerValue = lit ? hold : 0.0f;
        markerColour = red;
    }
    else
    {
        markerValue = marker;
        markerColour = juce::Colour (0xffffb22e).darker (0.15f);
    }
    if (! lit)
        markerColour = markerColour.withSaturation (juce::jmin (1.0f, markerColour.getSaturation() * 0.3f)).darker (0.4f);
    const float A = angleFor (fraction (mode, markerValue));
    juce::Path triangle;
    // The tip at 80.16 points inwards at the scale line (radius 76.8); the base lies near the rim,
    // 0.055 radians to either side.
    triangle.addTriangle (pointAt (pivot, A, 80.16f), pointAt (pivot, A - 0.055f, 93.12f), pointAt (pivot, A + 0.055f, 93.12f));
    g.setColour (markerColour);
    g.fillPath (triangle);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.strokePath (triangle, juce::PathStrokeType (0.7f));

    // When unlit the needle rests at fraction 0, which is the left end for level and the right end
    // for attenuation.
    const float needle = lit ? angleFor (fraction (mode, level)) : angleFor (0.0f);
    // u points along the needle and v at right angles to it: upright gives u = (0, -1) and v = (1,
    // 0). The quad tapers from 2.88 wide behind the pivot to 0.8 at the tip.
    const juce::Point<float> u (std::sin (needle), -std::cos (needle)), v (std::cos (needle), std::sin (needle));
    juce::Path quad;
    quad.startNewSubPath (pivot - u * 7.68f + v * 1.44f);
    quad.lineTo (pivot + u * 88.32f + v * 0.4f);
    quad.lineTo (pivot + u * 88.32f - v * 0.4f);
    quad.lineTo (pivot - u * 7.68f - v * 1.44f);
    quad.closeSubPath();
    g.setColour (juce::Colour (0xff141010));
    g.fillPath (quad);

    const auto hub = upperHalfDisc (cx, cy, 12.48f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3735), cx - 6.24f, cy - 12.48f, juce::Colour (0xff0b0a0a), cx + 6.24f, cy, false));
    g.fillPath (hub);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x26));
    g.strokePath (hub, juce::PathStrokeType (1.0f));
}
} // namespace parrindel::ui
