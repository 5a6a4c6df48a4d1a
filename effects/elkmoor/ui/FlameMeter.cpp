/*
 * Draws a glowing bulb in a bezel whose brightness and colour follow a level. setLevel stores the
 * level and power state and asks for a repaint; paint turns them into one intensity through
 * intensity(), then builds its colours and opacities from that. The costly drawing is kept apart
 * in renderLayers, which paint calls first when the cached images do not suit the current display
 * scale. It fills an unlit base picture and four coverage layers from one shared bulb geometry,
 * and paint lays the base down and colours the layers over it, back to front.
 */
#include "effects/elkmoor/ui/FlameMeter.h"

#include "effects/elkmoor/ui/FlameDrawing.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace elkmoor::ui
{
namespace
{
const juce::Colour white = juce::Colours::white;

juce::Colour whiteAlpha (float a)
{
    return white.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (a * 255.0f)));
}

// Replaces the colour's own alpha instead of multiplying it; the clamp keeps the byte from
// wrapping round.
juce::Colour withAlpha (juce::Colour c, float a)
{
    return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (a * 255.0f)));
}

const juce::PathStrokeType mitred (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
}

const juce::PathStrokeType rounded (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

/** Fills the layer's coverage with a colour: the layer as a clip over the whole component. */
void tint (juce::Graphics& g, const juce::Image& layer, float w, float h, juce::Colour colour)
{
    juce::Graphics::ScopedSaveState state (g);
    // Layers are drawn in device pixels, so the transform shrinks them back to component units.
    // Only the layer's alpha counts here; its own colour is ignored. The saved state lifts the
    // clip again afterwards.
    g.reduceClipRegion (layer, juce::AffineTransform::scale (w / (float) layer.getWidth(), h / (float) layer.getHeight()));
    g.setColour (colour);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, h));
}
} // namespace

FlameMeter::FlameMeter (float bodyWidthIn, float bodyHeightIn) : bodyWidth (bodyWidthIn), bodyHeight (bodyHeightIn)
{
    setInterceptsMouseClicks (false, false);
}

void FlameMeter::setLevel (float newLevel, bool isActive)
{
    newLevel = juce::jlimit (0.0f, 1.0f, newLevel);
    // The comparison is with the stored level, not with the last call's, so slow drift still gets
    // through: from 0.5 in steps of 0.0004, the third step (0.5012) is stored and repainted.
    if (std::abs (newLevel - level) > 0.001f || isActive != active)
    {
        level = newLevel;
        active = isActive;
        repaint();
    }
}

float FlameMeter::intensity (float lvl, bool isActive) noexcept
{
    if (! isActive || lvl <= 0.0f)
        return 0.0f;
    // The -200 dB floor keeps the logarithm away from tiny values. The 60 dB below full level
    // spread over 0.08 to 1, so a low positive level still glows faintly. Level 0.1 is -20 dB,
    // giving 0.08 + 0.92 * 40 / 60 = 0.69.
    const float db = lvl > 0.000001f ? 20.0f * std::log10 (lvl) : -200.0f;
    return 0.08f + 0.92f * juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f);
}

juce::Rectangle<float> FlameMeter::bodyRect() const
{
    // The body is centred and keeps its fixed size. The bezel, shadow and outer glow are drawn
    // beyond it, so the component has to be larger than the body to show them.
    const float w = (float) getWidth(), h = (float) getHeight();
    return { w / 2.0f - bodyWidth / 2.0f, h / 2.0f - bodyHeight / 2.0f, bodyWidth, bodyHeight };
}

void FlameMeter::renderLayers (float s)
{
    cacheScale = s;
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto R = bodyRect();
    const auto b = bulbGeometry (R);
    const auto outline = bulbOutline (b);
    const auto coil = filamentCoil (b);
    juce::Path stem, wires;
    stemAndWires (b, &stem, &wires);
    const float W = R.getWidth(), H = R.getHeight(), cx = b.cx, baseY = b.baseY, bw = b.bulbW, bh = b.bulbH;
    const auto newImage = [&] { return qmfx::ui::makeArtworkImage (w, h, s); };
    // The transform lets the drawing below use component units while the image holds device
    // pixels. Each Graphics lives in a block of its own, so it is gone before the image is blurred
    // or drawn.
    const auto scaled = [s] (juce::Image& img) {
        auto g = std::make_unique<juce::Graphics> (img);
        g->addTransform (juce::AffineTransform::scale (s));
        return g;
    };

    base = newImage();
    {
        auto g = scaled (base);
        juce::Path window;
        window.addRoundedRectangle (R, 6.0f);
        g->setGradientFill (juce::ColourGradient (juce::Colour (0xff17100b), cx, b.coilY, juce::Colour (0xff060403), R.getX(), R.getY(), true));
        g->fillPath (window);
        // Everything drawn into the base from here on is trimmed to the rounded window, including
        // the cap, which runs 2 units past the bottom edge.
        g->reduceClipRegion (window);

        g->setColour (whiteAlpha (0.035f));
        g->fillPath (outline);
        g->setColour (whiteAlpha (0.13f));
        g->strokePath (outline, mitred (0.9f));

        juce::Path left;
        left.startNewSubPath (cx - 0.37f * bw, baseY - 0.18f * bh);
        left.cubicTo (cx - 0.43f * bw, baseY - 0.4f * bh, cx - 0.35f * bw, baseY - 0.63f * bh, cx - 0.13f * bw, baseY - 0.85f * bh);
        g->setColour (whiteAlpha (0.1f));
        g->strokePath (left, rounded (3.2f));
        g->setColour (whiteAlpha (0.34f));
        g->strokePath (left, rounded (0.9f));
        juce::Path right;
        right.startNewSubPath (cx + 0.4f * bw, baseY - 0.3f * bh);
        right.quadraticTo (cx + 0.45f * bw, baseY - 0.46f * bh, cx + 0.34f * bw, baseY - 0.62f * bh);
        g->setColour (whiteAlpha (0.2f));
        g->strokePath (right, rounded (0.8f));
        g->setColour (whiteAlpha (0.45f));
        g->fillEllipse (cx + 0.03f * bw - 0.6f, baseY - 0.95f * bh - 1.2f, 1.2f, 2.4f);

        g->setColour (whiteAlpha (0.11f));
        g->fillPath (stem);
        g->setColour (whiteAlpha (0.22f));
        g->strokePath (stem, mitred (0.5f));
        g->setColour (juce::Colour (0xff5a524a));
        g->strokePath (wires, mitred (0.6f));
        g->setColour (juce::Colour (0xff3e3833));
        g->strokePath (coil, rounded (0.7f));

        const float collarW = 1.06f * b.neckW, collarX = cx - collarW / 2.0f, collarY = baseY - 0.5f, collarH = 0.135f * H;
        const float capY = collarY + 0.4f * collarH;
        {
            juce::Graphics::ScopedSaveState state (*g);
            g->reduceClipRegion (juce::roundToInt (R.getX()), juce::roundToInt (collarY - 1.0f), juce::roundToInt (W),
                                 juce::roundToInt (capY + 1.5f - (collarY - 1.0f)));
            juce::ColourGradient brass (juce::Colour (0xffd8bb7c), collarX, 0.0f, juce::Colour (0xff4a3416), collarX + collarW, 0.0f, false);
            brass.addColour (0.3, juce::Colour (0xffbf9a54));
            brass.addColour (0.62, juce::Colour (0xff86642e));
            g->setGradientFill (brass);
            g->fillRect (juce::Rectangle<float> (collarX, collarY, collarW, collarH));
            // Four slanted thread lines, dark with a light edge. In a body 100 high they are
            // centred about 1.5, 4.6, 7.7 and 10.7 below collarY, while the cap starts 5.4 below
            // it and hides the last two.
            for (int i = 0; i <= 3; ++i)
            {
                const float t = collarY + ((float) i + 0.5f) * collarH / 4.4f;
                g->setColour (juce::Colour (0xbf2a1c0a));
                g->drawLine (collarX, t + 1.2f, collarX + collarW, t - 0.4f, 0.9f);
                g->setColour (juce::Colour (0x73f4e0b0));
                g->drawLine (collarX + 1.0f, t + 0.2f, collarX + collarW - 1.0f, t - 1.4f, 0.5f);
            }
        }
        const float capW = 1.46f * collarW, capX = cx - capW / 2.0f;
        juce::ColourGradient capFill (juce::Colour (0xff3e2c12), capX, 0.0f, juce::Colour (0xff2a1c0a), capX + capW, 0.0f, false);
        capFill.addColour (0.18, juce::Colour (0xffb08a46));
        capFill.addColour (0.32, juce::Colour (0xffe6cc8e));
        capFill.addColour (0.48, juce::Colour (0xffa47e3c));
        capFill.addColour (0.8, juce::Colour (0xff5e4420));
        g->setGradientFill (capFill);
        g->fillRect (juce::Rectangle<float> (capX, capY, capW, R.getY() + H + 2.0f - capY));
        g->setColour (juce::Colour (0x8c000000));
        g->fillEllipse (cx - 0.52f * collarW, capY - 0.9f, 1.04f * collarW, 2.6f);
        juce::ColourGradient rim (juce::Colour (0xfff2dca4), capX - 0.6f, 0.0f, juce::Colour (0xff6e5226), capX + capW + 0.6f, 0.0f, false);
        rim.addColour (0.35, juce::Colour (0xffffeec4));
        g->setGradientFill (rim);
        g->fillRoundedRectangle (capX - 0.6f, capY - 1.0f, capW + 1.2f, 2.6f, 1.2f);
        // The knurled band starts 48 percent of the way down the visible cap. Its ridges lie
        // between the lines at kY and kY + 3.6, and their sizes are fixed, not scaled with the
        // body.
        const float kY = capY + 0.48f * (R.getY() + H - capY);
        g->setColour (juce::Colour (0xcc2a1c0a));
        for (float y : { capY + 1.9f, kY, kY + 3.6f })
            g->drawLine (capX, y, capX + capW, y, 0.7f);
        for (float x = capX + 0.8f; x < capX + capW - 0.4f; x += 1.3f)
        {
            g->setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
            g->drawLine (x, kY + 0.6f, x, kY + 3.0f, 0.5f);
            g->setColour (white.withAlpha ((juce::uint8) 0x24));
            g->drawLine (x + 0.6f, kY + 0.6f, x + 0.6f, kY + 3.0f, 0.4f);
        }
    }

    coilLayer = newImage();
    {
        auto g = scaled (coilLayer);
        g->setColour (white);
        // Slightly wider than the 0.7 stroke of the unlit coil in the base, so the lit filament
        // covers it. This layer stays unblurred.
        g->strokePath (coil, rounded (0.9f));
    }

    auto glow = newImage();
    {
        auto g = scaled (glow);
        g->setColour (white);
        g->strokePath (coil, rounded (2.2f));
        g->setColour (white.withAlpha ((juce::uint8) 0x80));
        g->strokePath (wires, mitred (0.8f));
    }
    // The blur counts image pixels, so its amount must grow with s to look the same at different
    // display scales. The halo's 11 * s gives a radius of 6 pixels at scale 1 and 13 at scale 2.
    glowLayer = blurToMask (glow, 2.6f * s);

    auto halo = newImage();
    {
        auto g = scaled (halo);
        g->setColour (white);
        g->fillEllipse (cx - 0.55f * b.coilW, b.coilY - 0.625f * b.coilH, 1.1f * b.coilW, 1.25f * b.coilH);
    }
    haloLayer = blurToMask (halo, 11.0f * s);

    auto glass = newImage();
    {
        auto g = scaled (glass);
        {
            juce::Graphics::ScopedSaveState state (*g);
            // Only the bulb's flanks, from 14 to 80 percent of its height above the base, get this
            // strong line; the fainter stroke below goes round the whole outline.
            g->reduceClipRegion (juce::roundToInt (R.getX()), juce::roundToInt (baseY - 0.8f * bh), juce::roundToInt (W),
                                 juce::roundToInt (0.66f * bh));
            g->setColour (white.withAlpha ((juce::uint8) 0xcc));
            g->strokePath (outline, mitred (1.0f));
        }
        g->setColour (white.withAlpha ((juce::uint8) 0x59));
        g->strokePath (outline, mitred (0.7f));
        g->setColour (white.withAlpha ((juce::uint8) 0x8c));
        g->fillPath (stem);
        // These lines repeat the base picture's collar and cap measures: 0.73 is half of 1.46, and
        // 0.054 is 0.4 * 0.135. Change both places together, or the reflections leave the metal
        // edges.
        const float collarW = 1.06f * b.neckW;
        g->setColour (white.withAlpha ((juce::uint8) 0xb2));
        g->fillRect (juce::Rectangle<float> (cx - 0.73f * collarW, baseY - 0.5f + 0.054f * H - 1.0f, 1.46f * collarW, 1.0f));
        g->setColour (white.withAlpha ((juce::uint8) 0x73));
        g->fillRect (juce::Rectangle<float> (cx - 0.5f * collarW, baseY - 0.5f, collarW, 1.0f));
    }
    glassLayer = blurToMask (glass, 0.9f * s);
}

void FlameMeter::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float s = qmfx::ui::devicePixelScale (g);
    if (qmfx::ui::artworkNeedsRender (base, cacheScale, s))
        renderLayers (s);

    const auto R = bodyRect();
    const auto b = bulbGeometry (R);
    const float W = R.getWidth(), H = R.getHeight();
    const float m = intensity (level, active);
    // m picks the colours and E the opacities. The power makes the light fade a little faster than
    // the colour shifts: level 0.1 gives m = 0.69 but E = 0.64.
    const float E = std::pow (m, 1.2f);
    const auto ember = rampColour (m, emberRamp()), flame = rampColour (m, flameRamp()), core = rampColour (m, coreRamp());

    if (E > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (withAlpha (ember, 0.22f * E), b.cx, b.coilY, withAlpha (ember, 0.0f), b.cx + W, b.coilY, true));
        g.fillEllipse (b.cx - W, b.coilY - 0.775f * H, 2.0f * W, 1.55f * H);
    }

    // The bezel is a filled plate, not a ring. The base drawn over it covers the middle and leaves
    // a frame 5 units wide, so this order must stay.
    juce::Path bezel;
    bezel.addRoundedRectangle (R.expanded (5.0f), 9.0f);
    qmfx::ui::drawPathShadow (g, bezel, 1.5f, 3.0f, 4.0f, 0.5f);
    const auto outer = R.expanded (5.0f);
    juce::ColourGradient nickel (juce::Colour (0xfffbfaf5), outer.getTopLeft(), juce::Colour (0xff55524a), outer.getBottomRight(), false);
    nickel.addColour (0.45, juce::Colour (0xffc4c2bb));
    g.setGradientFill (nickel);
    g.fillPath (bezel);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x73));
    g.strokePath (bezel, mitred (0.7f));

    g.drawImage (base, juce::Rectangle<float> (0.0f, 0.0f, w, h));

    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path window;
        window.addRoundedRectangle (R, 6.0f);
        // Without this clip the blurred layers and the glow would spill over the bezel.
        g.reduceClipRegion (window);
        if (E > 0.0f)
        {
            g.setGradientFill (juce::ColourGradient (withAlpha (ember, 0.38f * E), b.cx, b.coilY, withAlpha (ember, 0.0f), b.cx + 0.55f * W, b.coilY, true));
            g.fillRect (R);
            tint (g, glassLayer, w, h, withAlpha (flame, 0.65f * E));
            tint (g, haloLayer, w, h, withAlpha (ember, 0.85f * E));
            // The second pass deepens the glow where one is still translucent: at E = 0.4 each has
            // opacity 0.5, and together they cover 0.75 where the mask is full.
            tint (g, glowLayer, w, h, withAlpha (flame, std::min (1.25f * E, 1.0f)));
            tint (g, glowLayer, w, h, withAlpha (flame, std::min (1.25f * E, 1.0f)));
            // The added 0.35 keeps the filament readable at low levels, where the glow around it
            // almost vanishes. Full opacity is reached at about E = 0.72.
            tint (g, coilLayer, w, h, withAlpha (core, std::min (0.9f * E + 0.35f, 1.0f)));
        }
        juce::Path sheen;
        sheen.addTriangle (R.getX(), R.getY(), R.getX() + 0.5f * W, R.getY(), R.getX(), R.getY() + 0.45f * H);
        g.setColour (white.withAlpha ((juce::uint8) 0x0d));
        g.fillPath (sheen);
    }

    // A shadow cast by the bezel's upper edge, fading out over the top 8 units of the glass.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha ((juce::uint8) 0x8c), R.getX(), R.getY(),
                                             juce::Colours::black.withAlpha ((juce::uint8) 0), R.getX(), R.getY() + 8.0f, false));
    g.fillRoundedRectangle (R.getX(), R.getY(), W, 8.0f, 6.0f);

    if (E > 0.0f)
    {
        // Light caught on the bezel's inner edge, just outside the window, hence drawn after its
        // clip has ended.
        g.setColour (withAlpha (ember, 0.3f * E));
        g.drawRoundedRectangle (R.getX() - 0.8f, R.getY() - 0.8f, std::max (W + 1.6f, 0.0f), std::max (H + 1.6f, 0.0f), 6.5f, 1.2f);
    }
}
} // namespace elkmoor::ui
