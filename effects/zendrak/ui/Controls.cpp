/*
 * Draws the strip's gold and jewel controls with JUCE vector graphics and turns wheel moves and
 * presses into parameter changes. The knob splits its painting in two: a costly metal face
 * rendered into an image and reused, and a pointer drawn live over it. The lamp selector uses one
 * position function for both drawing and hit testing, so a lamp is pressed where it is seen. The
 * sensitivity jewel only shows its public state and brightness fields, and setting those does not
 * repaint it by itself. Highlights sit at the upper left throughout, so new shading should follow
 * that direction.
 */
#include "effects/zendrak/ui/Controls.h"

#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace zendrak::ui
{
namespace
{
using qmfx::ui::black;
using qmfx::ui::circle;
using qmfx::ui::white;

constexpr float pi = juce::MathConstants<float>::pi;
const juce::Colour gold (0xffb08a3a);
const juce::Colour textGold (0xffd8b36a);
const juce::Colour dimGold (0xffa98a4e);

juce::Colour scaled (juce::Colour c, float k)
{
    // Each channel is clamped before the narrowing cast, because a factor above 1 could otherwise
    // wrap a bright channel round to a dark one. Alpha is kept.
    return juce::Colour ((juce::uint8) juce::jlimit (0, 255, (int) (c.getRed() * k)), (juce::uint8) juce::jlimit (0, 255, (int) (c.getGreen() * k)),
                         (juce::uint8) juce::jlimit (0, 255, (int) (c.getBlue() * k)), c.getAlpha());
}

juce::Colour lightened (juce::Colour c)
{
    // Shrinks each channel's distance to 255 to 10/19 in integer arithmetic. Gold's red of 176 is
    // 79 away, 790 / 19 gives 41, so it becomes 214.
    const auto up = [] (juce::uint8 v) { return (juce::uint8) (255 - (255 - v) * 10 / 19); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

// A point at `radius` along an angle measured clockwise from straight up.
juce::Point<float> along (float cx, float cy, float radius, float angle)
{
    // Screen y grows downward, so the cosine is subtracted: angle 0 lands straight above the
    // centre and pi / 2 to its right.
    return { cx + std::sin (angle) * radius, cy - std::cos (angle) * radius };
}

juce::Path arcPath (float cx, float cy, float radius, float from, float to)
{
    juce::Path p;
    p.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    return p;
}
} // namespace

void drawJewelLamp (juce::Graphics& g, float cx, float cy, float c, juce::Colour colour, float b)
{
    const float e = c / 2.0f;
    g.setColour (juce::Colour (0xff120910));
    g.fillPath (circle (cx, cy, (c + 3.2f) / 2.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff3dc9e).withAlpha ((juce::uint8) 0xe6), cx - e, cy - e, juce::Colour (0xff6e5428),
                                             cx + e, cy + e, false));
    g.strokePath (circle (cx, cy, (c + 1.8f) / 2.0f), juce::PathStrokeType (1.2f));

    // The clamped value drives every colour mix and alpha below, so a brightness outside 0..1
    // cannot push them out of range.
    const float lit = juce::jlimit (0.0f, 1.0f, b);
    const auto mid = juce::Colour (0xff2b1f22).interpolatedWith (colour, lit);
    const auto light = colour.interpolatedWith (juce::Colours::white, 0.25f);
    const auto centre = mid.interpolatedWith (light, 0.7f * lit);
    // The rim is darker than the body in both states: divided by 1.5 when fully lit and by 1.8
    // when dark.
    const auto rim = scaled (mid, 1.0f / (1.5f + 0.3f * (1.0f - lit)));
    g.setGradientFill (juce::ColourGradient (centre, cx - 0.3f * e, cy - 0.35f * e, rim, cx + e, cy + e, true));
    g.fillPath (circle (cx, cy, e));

    if (b > 0.02f)
    {
        // The glow reaches 2.6 glass radii, well past the bezel. For a 9 pixel lamp that is 11.7
        // pixels, so it spills onto a neighbour 13 pixels away, and lamps drawn later cover part
        // of it.
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.45f * lit), cx, cy, colour.withAlpha (0.0f), cx + 2.6f * e, cy, true));
        g.fillPath (circle (cx, cy, 2.6f * e));
        g.setColour (juce::Colours::white.withAlpha (0.55f * lit));
        g.drawLine (cx - 0.35f * e, cy + 0.1f * e, cx + 0.35f * e, cy + 0.1f * e, juce::jmax (0.08f * c, 0.6f));
    }
    // The reflection is drawn at any brightness, so a dark lamp still looks like glass.
    g.setColour (white (0x59));
    g.fillEllipse (cx - 0.55f * e - 0.275f * e, cy - 0.62f * e - 0.19f * e, 0.55f * e, 0.38f * e);
}

//==================================================================================================
GoldKnob::GoldKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float diameterIn)
    : CreamKnob (parameter, valueBubble, anchor, diameterIn, 0.025f)
{
}

void GoldKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    stepWheel (e, wheel, 0.025f, 0.005f);
}

void GoldKnob::renderFace (float scale)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The image is sized in device pixels, rounded up and at least 1 by 1, while the transform
    // below lets the rest of the drawing stay in component coordinates.
    faceImage = juce::Image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil (w * scale)), juce::jmax (1, (int) std::ceil (h * scale)), true);
    juce::Graphics g (faceImage);
    g.addTransform (juce::AffineTransform::scale (scale));
    const float cx = w / 2.0f, cy = h / 2.0f, r = diameter / 2.0f;

    const auto disc = circle (cx, cy, r);
    qmfx::ui::drawPathShadow (g, disc, 2.2f, 3.6f, 0.09f * diameter, 0.7f);
    g.setGradientFill (juce::ColourGradient (lightened (gold), cx - 0.7f * r, cy - 0.7f * r, scaled (gold, 10.0f / 19.0f), cx + 0.7f * r,
                                             cy + 0.7f * r, false));
    g.fillPath (disc);
    g.setColour (black (0x8c));
    g.strokePath (disc, juce::PathStrokeType (0.6f));

    // The cap is inset by a rim of 3.5 % of the diameter but no less than 1.6 pixels: 2.8 at
    // diameter 80, 1.6 at 34. The paint method repeats this formula to keep the pointer inside the
    // cap, so change both together.
    const float k = r - juce::jmax (0.035f * diameter, 1.6f);
    const auto cap = circle (cx, cy, k);
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (cap);
        g.setColour (gold);
        g.fillPath (cap);
        // Builds a brushed-metal sheen from 180 wedges of 2 degrees. The doubled angle gives two
        // bright lobes, upper left and lower right, and two dark ones between them.
        for (int i = 0; i < 180; ++i)
        {
            const float a0 = (float) i * 2.0f * pi / 180.0f, a1 = a0 + 2.0f * pi / 180.0f;
            const float a = (a0 + a1) / 2.0f;
            const float c = std::cos (2.0f * (a + 0.785f));
            juce::Path wedge;
            wedge.startNewSubPath (cx, cy);
            // Each wedge is widened by 0.004 radians a side and runs 1 pixel past the cap. The
            // overlap hides antialiased seams between neighbours, and the clip trims the excess.
            wedge.lineTo (along (cx, cy, k + 1.0f, a0 - 0.004f));
            wedge.lineTo (along (cx, cy, k + 1.0f, a1 + 0.004f));
            wedge.closeSubPath();
            g.setColour (c >= 0.0f ? juce::Colours::white.withAlpha (0.34f * std::pow (juce::jmax (c, 0.0f), 1.6f))
                                   : juce::Colours::black.withAlpha (0.3f * std::pow (juce::jmax (-c, 0.0f), 1.6f)));
            g.fillPath (wedge);
        }
        // The fine rings get pseudo-random shades from a fixed seed and the ring radii alone, so a
        // face rendered again at another scale keeps the same pattern. The unsigned multiplication
        // wraps by design.
        juce::uint32 hash = 0x811c9dc5u;
        for (float radius = k; radius > 1.0f; radius -= 0.55f)
        {
            hash = (hash ^ (juce::uint32) (radius * 1000.0f)) * 16777619u;
            const float m = (float) (hash % 1000u) / 1000.0f;
            // Values above 0.5 lighten and the rest darken, both faintly: 0.8 gives white at alpha
            // 0.03, 0.2 gives black at 0.036.
            g.setColour (m > 0.5f ? juce::Colours::white.withAlpha (0.1f * (m - 0.5f)) : juce::Colours::black.withAlpha (0.12f * (0.5f - m)));
            g.strokePath (circle (cx, cy, radius), juce::PathStrokeType (0.45f));
        }
        g.setGradientFill (juce::ColourGradient (white (26), cx - k, cy - k, black (36), cx + k, cy + k, false));
        g.fillPath (cap);
        g.setColour (black (64));
        g.fillEllipse (cx - 0.9f, cy - 0.9f, 1.8f, 1.8f);
    }
    // These edge arcs are stroked after the clip is restored, since half their width lies outside
    // the cap.
    g.setColour (white (89));
    g.strokePath (arcPath (cx, cy, k, -2.6f, -0.2f), juce::PathStrokeType (0.7f));
    g.setColour (black (89));
    g.strokePath (arcPath (cx, cy, k, 0.6f, 2.9f), juce::PathStrokeType (0.7f));
    faceScale = scale;
}

void GoldKnob::paint (juce::Graphics& g)
{
    const float scale = qmfx::ui::devicePixelScale (g);
    // The face is rendered on the first paint and again only when the device scale moves by more
    // than 0.01, such as on a move to another display.
    if (faceImage.isNull() || std::abs (scale - faceScale) > 0.01f)
        renderFace (scale);
    const float w = (float) getWidth(), h = (float) getHeight();
    g.drawImage (faceImage, juce::Rectangle<float> (0.0f, 0.0f, w, h));

    const float v = juce::jlimit (0.0f, 1.0f, pointerProportion());
    // The travel spans 300 degrees: 0 points to -150, 0.5 straight up and 1 to +150.
    const float t = juce::degreesToRadians (300.0f * v - 150.0f);
    const float e = juce::jmax (0.035f * diameter, 1.6f);
    const float reach = diameter / 2.0f - e;
    const float cx = w / 2.0f, cy = h / 2.0f;
    const float lineWidth = juce::jmax (0.02f * diameter, 1.0f);
    juce::Path pointer;
    pointer.startNewSubPath (along (cx, cy, 0.34f * reach, t));
    pointer.lineTo (along (cx, cy, reach - 1.4f, t));
    const juce::PathStrokeType rounded (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // The pale copy, shifted down and right, must go first so that the dark pointer covers all but
    // its edge, which makes the line look engraved.
    g.setColour (white (0x61));
    g.strokePath (pointer, juce::PathStrokeType (0.8f * lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation (0.55f, 0.55f));
    g.setColour (juce::Colour (0xff3a2238));
    g.strokePath (pointer, rounded);
}

//==================================================================================================
LampSelector::LampSelector (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, int countIn)
    : ParamControl (parameter, valueBubble, anchor), count (countIn)
{
}

float LampSelector::lampX (int i) const
{
    // Centres the row on the component with 13 pixels between lamps. Four lamps in a width of 100
    // sit at 30.5, 43.5, 56.5 and 69.5.
    return (float) getWidth() / 2.0f - (float) (count - 1) * 13.0f / 2.0f + 13.0f * (float) i;
}

float LampSelector::lampBrightness (int i) const
{
    // The parameter's value, rounded, is the index of the chosen lamp; without power every lamp is
    // dark.
    if (! powered || (int) std::lround (value) != i)
        return 0.0f;
    // Lamp 0 glows at only 0.35 when chosen, so the first choice reads as dimmer than the others.
    return i == 0 ? 0.35f : 1.0f;
}

void LampSelector::mouseDown (const juce::MouseEvent& e)
{
    int chosen = -1;
    // The hit zones are 13 pixels wide and meet without gaps; on a shared edge the later lamp
    // wins. Either mouse button picks a lamp here, and presses count whether or not the selector
    // is powered.
    for (int i = 0; i < count; ++i)
        if (std::abs (e.position.x - lampX (i)) <= 6.5f && e.position.y < 17.0f)
            chosen = i;
    if (chosen < 0)
    {
        // At least 2 keeps the modulo from dividing by zero.
        const int n = juce::jmax (count, 2);
        // Stepping back adds n - 1 instead of subtracting 1, so with four lamps 0 goes to 3, and
        // forward from 3 returns to 0.
        chosen = ((int) std::lround (value) + (e.mods.isRightButtonDown() ? n - 1 : 1)) % n;
        // The remainder keeps the sign of its left side in C++, so a negative value needs this
        // shift back into range.
        if (chosen < 0)
            chosen += n;
    }
    setValueAsCompleteGesture ((float) chosen);
    showBubble();
}

void LampSelector::paint (juce::Graphics& g)
{
    static const juce::Colour four[] { juce::Colour (0xffd9c9b8), juce::Colour (0xfffff1d6), juce::Colour (0xffffb22e), juce::Colour (0xffff7a1c) };
    static const juce::Colour two[] { juce::Colour (0xffd9c9b8), juce::Colour (0xffffb22e) };
    // Any count other than 4 uses the two-colour palette, with the index held at 1 so that it
    // stays inside the array.
    for (int i = 0; i < count; ++i)
        drawJewelLamp (g, lampX (i), 8.0f, 9.0f, count == 4 ? four[i] : two[juce::jmin (i, 1)], lampBrightness (i));
    const auto& names = getParameter().getAllValueStrings();
    // An empty list has no name to draw and would give the clamp below an upper bound of -1.
    if (! names.isEmpty())
    {
        const int index = juce::jlimit (0, names.size() - 1, (int) std::lround (value));
        qmfx::ui::drawCentredText (g, names[index], (float) getWidth() / 2.0f, 26.0f, 10.5f, powered ? textGold : dimGold, 0.1f);
    }
}

//==================================================================================================
SensJewel::SensJewel (float sizeIn) : size (sizeIn)
{
    // Mouse events pass through to whatever lies beneath the jewel.
    setInterceptsMouseClicks (false, false);
}

juce::Colour SensJewel::stateColour (int s)
{
    switch (s)
    {
        case 0: return juce::Colour (0xff3a2a2e);
        case 1: return juce::Colour (0xff58e36b);
        case 2: return juce::Colour (0xffffd84a);
        // Covers state 3 and any value outside 0..3.
        default: return juce::Colour (0xffff3b26);
    }
}

void SensJewel::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f, r = size / 2.0f;
    const auto bezel = circle (cx, cy, r + 4.0f);
    qmfx::ui::drawPathShadow (g, bezel, 1.5f, 2.5f, 4.0f, 0.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff3dc9e), cx - r, cy - r, juce::Colour (0xff6e5428), cx + r, cy + r, false));
    g.fillPath (bezel);

    const auto colour = stateColour (state);
    // State 0 ignores the brightness field, so the jewel stays unlit whatever was last set there.
    const float l = state > 0 ? brightness : 0.0f;
    // Even unlit, the body takes 35 % of the state's colour, so the state can still be told apart.
    const auto body = juce::Colour (0xff2a1c20).interpolatedWith (colour, 0.35f + 0.65f * l);
    for (int k = 0; k < 8; ++k)
    {
        const float a0 = juce::degreesToRadians (45.0f * (float) k), a1 = juce::degreesToRadians (45.0f * (float) (k + 1));
        const float a = (a0 + a1) / 2.0f;
        juce::Path facet;
        facet.addTriangle ({ cx, cy }, along (cx, cy, r, a0), along (cx, cy, r, a1));
        // Shades each facet by its middle angle: the two nearest the upper left keep about 98 % of
        // the brightness, the two opposite about 52 %.
        g.setColour (body.withBrightness (juce::jmin (1.0f, body.getBrightness() * (0.75f + 0.25f * std::cos (a + 0.785f)))));
        g.fillPath (facet);
    }
    if (l > 0.01f)
    {
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.55f * l), cx, cy, colour.withAlpha (0.0f), cx + 2.2f * r, cy, true));
        g.fillPath (circle (cx, cy, 2.2f * r));
        g.setColour (juce::Colours::white.withAlpha (0.45f * l));
        g.fillPath (circle (cx, cy, r / 4.0f));
    }
    g.setColour (white (0x66));
    g.fillEllipse (cx - 0.6f * r - 0.25f * r, cy - 0.65f * r - 0.16f * r, 0.5f * r, 0.32f * r);
}
} // namespace zendrak::ui
