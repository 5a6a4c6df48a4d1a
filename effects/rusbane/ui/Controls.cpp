/*
 * Draws the panel's rubber knob, chrome lever and indicator lamp from vector paths and gradients,
 * and gives the knob its own wheel handling. The knob splits its painting: renderFace draws what
 * does not depend on the value and goes through the cache, while paint adds the pointer and groove
 * at the current angle. The lever and the lamp redraw in full on each paint, from isUp and from
 * the level last accepted by setLevel. All three paint back to front, so the order of the fills
 * decides what stays visible.
 */
#include "effects/rusbane/ui/Controls.h"

#include "effects/rusbane/ui/Chrome.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/WheelStep.h"

#include <cmath>

namespace rusbane::ui
{
using qmfx::ui::alphaByte;
using qmfx::ui::black;
using qmfx::ui::circle;
using qmfx::ui::polar;

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float pi = juce::MathConstants<float>::pi;

// Multiplies red, green and blue by the factor and leaves alpha alone. Each product is clamped
// before the cast, since a float beyond the range of uint8 has no defined result, and the cast
// drops the fraction: 74 at 5/6 is 61.67 and becomes 61.
juce::Colour scaledChannels (juce::Colour c, float factor)
{
    return juce::Colour::fromRGBA ((juce::uint8) juce::jlimit (0.0f, 255.0f, c.getRed() * factor),
                                   (juce::uint8) juce::jlimit (0.0f, 255.0f, c.getGreen() * factor),
                                   (juce::uint8) juce::jlimit (0.0f, 255.0f, c.getBlue() * factor), c.getAlpha());
}

void line (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float width)
{
    g.drawLine ({ a, b }, width);
}
} // namespace

// ---------------------------------------------------------------------------------------------
RubberKnob::~RubberKnob() = default;

void RubberKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Stays false unless stepByWheel calls the lambda, so the bubble appears only after a value
    // was set. It is read straight after the call, which means the lambda has to run within it.
    bool moved = false;
    qmfx::ui::stepByWheel (param, value, e, wheel,
                           [this, &moved] (float v)
                           {
                               setValueAsCompleteGesture (v);
                               moved = true;
                           });
    if (moved)
    {
        hovered = true;
        showBubble();
    }
}

// Uses only the bounds and the diameter, so the cached picture stays right when the value changes;
// anything that follows the value belongs in paint. The cap radius c is 0.58 of the skirt radius
// R.
void RubberKnob::renderFace (juce::Graphics& g) const
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const float cx = centre.x, cy = centre.y, R = 0.5f * diameter, c = 0.58f * R;

    juce::Path skirt;
    for (int i = 0; i <= 360; ++i)
    {
        // One point per degree, the last on top of the first. The cosine runs 32 times round the
        // circle, so the radius swings between R - 3.2 and R and leaves 32 ridges of about 11
        // points each.
        const float t = twoPi * (float) i / 360.0f;
        const float r = (R - 1.6f) + 1.6f * std::cos (32.0f * t);
        const auto p = polar (cx, cy, r, t);
        if (i == 0)
            skirt.startNewSubPath (p);
        else
            skirt.lineTo (p);
    }
    skirt.closeSubPath();
    qmfx::ui::drawPathShadow (g, skirt, 3.0f, 5.0f, 7.0f, 0.6f);

    juce::ColourGradient fill (juce::Colour (0xff3a3b3d), cx - 0.8f * R, cy - 0.9f * R, juce::Colour (0xff060606), cx + 0.75f * R,
                               cy + 0.85f * R, false);
    fill.addColour (0.42, juce::Colour (0xff161617));
    g.setGradientFill (fill);
    g.fillPath (skirt);

    for (int j = 0; j < 32; ++j)
    {
        // The half step puts d in a valley of the skirt: 32 d is an odd multiple of pi there, so
        // the cosine is -1. The count of 32 must match the outline above, or the lines would drift
        // off the grooves.
        const float d = ((float) j + 0.5f) * twoPi / 32.0f;
        // Brightest at d = -0.785, the upper left, with alpha 0.05 + 0.16 = 0.21. The max holds
        // the side facing away at 0.05, where the bare cosine would take alpha below zero.
        g.setColour (chromeLight.withAlpha (alphaByte (0.05f + 0.16f * std::max (std::cos (d + 0.785f), 0.0f))));
        line (g, polar (cx, cy, c + 3.0f, d - 0.03f), polar (cx, cy, R - 2.2f, d - 0.03f), 1.0f);
        g.setColour (black (140));
        line (g, polar (cx, cy, c + 3.0f, d + 0.07f), polar (cx, cy, R - 1.0f, d + 0.07f), 1.2f);
    }
    g.setColour (black (217));
    g.strokePath (skirt, juce::PathStrokeType (0.9f));

    g.setColour (black (153));
    // Dark seat under the cap. It reaches 2.6 past the cap at the sides, 2.0 at the top and 3.6 at
    // the bottom, so more shade shows below; the cap then covers its middle.
    g.fillEllipse (cx - c - 2.6f, cy - c - 2.0f, 2.0f * c + 5.2f, 2.0f * c + 5.6f);

    const auto cap = circle (cx, cy, c);
    juce::ColourGradient capFill (juce::Colour (0xfff2f2f0), cx - 0.7f * c, cy - 0.8f * c, juce::Colour (0xff7d8184), cx + 0.8f * c,
                                  cy + 0.9f * c, false);
    capFill.addColour (0.5, juce::Colour (0xffbcc0c2));
    g.setGradientFill (capFill);
    g.fillPath (cap);

    for (int k = 1; k <= 15; ++k)
    {
        // The rings sit at sixteenths of the cap radius, light on odd k and black on even, like
        // turning marks. Stopping at 15/16 keeps them off the cap's edge.
        const float r = (float) k * c / 16.0f;
        g.setColour ((k % 2 == 1 ? chromeLight : juce::Colours::black).withAlpha ((juce::uint8) 15));
        g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 0.6f);
    }

    // Two glints half a turn apart, at the upper left and the lower right, each 0.6 rad wide and
    // the first about twice as strong.
    for (const auto& [g0, alpha] : { std::pair<float, float> { -0.785f, 0.34f }, std::pair<float, float> { 2.356f, 0.16f } })
    {
        juce::Path wedge;
        wedge.addPieSegment (cx - c, cy - c, 2.0f * c, 2.0f * c, g0 - 0.3f, g0 + 0.3f, 0.0f);
        g.setColour (chromeLight.withAlpha (alphaByte (alpha)));
        g.fillPath (wedge);
    }
    g.setColour (black (140));
    g.strokePath (cap, juce::PathStrokeType (0.8f));

    juce::Path rim;
    rim.addCentredArc (cx, cy, c - 0.8f, c - 0.8f, 0.0f, -2.2f, -0.4f, true);
    g.setColour (chromeLight.withAlpha ((juce::uint8) 89));
    g.strokePath (rim, juce::PathStrokeType (0.8f));
}

void RubberKnob::paint (juce::Graphics& g)
{
    face.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& fg, float) { renderFace (fg); });

    const auto centre = getLocalBounds().toFloat().getCentre();
    // These repeat the radii of renderFace and must change with them, or the pointer would leave
    // the skirt and the groove the cap.
    const float R = 0.5f * diameter, c = 0.58f * R;
    const float a = pointerAngle (normalisedValue());
    g.setColour (juce::Colour (0xfff6f4ee));
    line (g, polar (centre, c + 3.5f, a), polar (centre, R - 3.5f, a), 3.2f);
    const auto from = polar (centre, 0.4f * c, a), to = polar (centre, c - 1.5f, a);
    g.setColour (black (140));
    line (g, from, to, 1.6f);
    g.setColour (chromeLight.withAlpha ((juce::uint8) 140));
    // The groove again, shifted down and right in a light tone, gives the dark line a lit lower
    // edge.
    line (g, from + juce::Point<float> (0.6f, 0.6f), to + juce::Point<float> (0.6f, 0.6f), 0.6f);
}

// ---------------------------------------------------------------------------------------------
ChromeLever::ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                          float on)
    : qmfx::ui::ChromeLever (parameter, valueBubble, anchor, on, ClickBubble::always)
{
}

ChromeLever::~ChromeLever() = default;

void ChromeLever::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() * 0.5f, cy = (float) getHeight() * 0.5f, s = 1.0f;

    drawChromeDisc (g, cx, cy, 11.0f * s, { 1.5f, 2.5f, 3.5f, 0.6f }, 128, 0.7f);

    juce::Path nut;
    for (int k = 0; k < 6; ++k)
    {
        // The offset of 30 degrees puts corners straight above and below the centre and upright
        // flats at the sides.
        const float t = (float) k * twoPi / 6.0f + pi / 6.0f;
        const juce::Point<float> p (cx + 7.5f * s * std::cos (t), cy + 7.5f * s * std::sin (t));
        if (k == 0)
            nut.startNewSubPath (p);
        else
            nut.lineTo (p);
    }
    nut.closeSubPath();
    g.setGradientFill (juce::ColourGradient (chromeLight, cx - 6.0f * s, cy - 6.0f * s, chromeDark, cx + 6.0f * s, cy + 6.0f * s, false));
    g.fillPath (nut);
    g.setColour (black (140));
    g.strokePath (nut, juce::PathStrokeType (0.7f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff030405), cx - s, cy - 1.5f * s, juce::Colour (0xff22282c), cx + 4.0f * s,
                                             cy + 4.0f * s, true));
    g.fillPath (circle (cx, cy, 5.4f * s));
    {
        juce::Path rim;
        rim.addCentredArc (cx, cy, 5.4f * s, 5.4f * s, 0.0f, 1.2f, 3.6f, true);
        g.setColour (chromeLight.withAlpha ((juce::uint8) 128));
        g.strokePath (rim, juce::PathStrokeType (0.6f));
    }

    // Angle 0 points up and pi points down, so the lever is drawn in just these two positions. The
    // ball sits 0.6 x 26 = 15.6 from the pivot.
    const float a = isUp() ? 0.0f : pi, L = 26.0f;
    const auto ball = polar (cx, cy, 0.6f * L, a);
    const float b = 4.2f * s;

    // Pivot ring.
    juce::Path ring = circle (cx, cy, 6.8f * s);
    ring.addPath (circle (cx, cy, 5.4f * s));
    // Even-odd filling turns the inner circle into a hole. Under the non-zero rule the two circles
    // would fill as one disc and hide the dark socket.
    ring.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (chromeLight, cx - 6.8f * s, cy - 6.8f * s, scaledChannels (chromeDark, 5.0f / 6.0f),
                                             cx + 6.8f * s, cy + 6.8f * s, false));
    g.fillPath (ring);
    g.setColour (black (128));
    g.strokePath (circle (cx, cy, 6.8f * s), juce::PathStrokeType (0.6f));

    // Shaft: from the pivot (half-width 1.5, rounded round the pivot) to the ball (half-width 2.2).
    const juce::Point<float> across (std::cos (a), std::sin (a)); // square to the bat
    const juce::Point<float> pivot (cx, cy);
    juce::Path shaft;
    shaft.startNewSubPath (pivot + across * (1.5f * s));
    shaft.lineTo (ball + across * (2.2f * s));
    shaft.lineTo (ball - across * (2.2f * s));
    shaft.lineTo (pivot - across * (1.5f * s));
    // Carries the outline round the pivot on the side away from the ball, from -across to +across.
    // The final false joins the arc to the path so far; true would start a second outline.
    shaft.addCentredArc (cx, cy, 1.5f * s, 1.5f * s, 0.0f, a - 0.5f * pi, a - 1.5f * pi, false);
    shaft.closeSubPath();
    // Shaft and ball cast one shadow as a single shape, before either is filled, so neither part's
    // shadow falls on the other.
    juce::Path shaftAndBall (shaft);
    shaftAndBall.addPath (circle (ball.x, ball.y, b));
    qmfx::ui::drawPathShadow (g, shaftAndBall, 2.5f, 3.5f, 3.0f, 0.5f);

    const float h = 2.7f * s;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffa4a4a4), cx - 0.45f * h, cy - 0.55f * h, juce::Colour (0xff2f3438), cx + h,
                                             cy + h, true));
    g.fillPath (circle (cx, cy, h));
    g.setColour (black (89));
    g.strokePath (circle (cx, cy, h), juce::PathStrokeType (0.5f));

    // The gradient runs square to the shaft over 4.4 units, dark at both edges and light near the
    // middle, which makes the flat shape look round. Being built from across, it turns with the
    // lever.
    const auto edge1 = pivot + across * (2.2f * s), edge2 = pivot - across * (2.2f * s);
    juce::ColourGradient shaftFill (chromeDark, edge1, chromeDark, edge2, false);
    shaftFill.addColour (0.4, chromeLight);
    shaftFill.addColour (0.62, chromeMid);
    g.setGradientFill (shaftFill);
    g.fillPath (shaft);
    g.setColour (black (115));
    line (g, pivot + across * (1.5f * s), ball + across * (2.2f * s), 0.6f);
    line (g, pivot - across * (1.5f * s), ball - across * (2.2f * s), 0.6f);

    const auto ballPath = circle (ball.x, ball.y, b);
    g.setGradientFill (juce::ColourGradient (chromeLight, ball.x - 0.4f * b, ball.y - 0.5f * b, chromeDark, ball.x + b, ball.y + b, true));
    g.fillPath (ballPath);
    g.setColour (black (115));
    g.strokePath (ballPath, juce::PathStrokeType (0.6f));
    g.setColour (chromeLight.withAlpha ((juce::uint8) 204));
    g.fillEllipse (ball.x - 0.55f * b, ball.y - 0.6f * b, 0.6f * b, 0.45f * b);
}

// ---------------------------------------------------------------------------------------------
Lamp::Lamp (float lampSize, juce::Colour core, juce::Colour glow, juce::Colour off)
    : qmfx::ui::IndicatorLamp (lampSize), coreColour (core), glowColour (glow), offColour (off)
{
}

Lamp::~Lamp() = default;

// The change is measured against the last accepted level, not the last one offered, so a slow fade
// still gets through once it has drifted by more than 0.001. A NaN fails the comparison and leaves
// the lamp as it was.
void Lamp::setLevel (float newLevel)
{
    if (std::abs (newLevel - litAmount) > 0.001f)
    {
        litAmount = newLevel;
        repaint();
    }
}

void Lamp::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() * 0.5f, cy = (float) getHeight() * 0.5f, r = 0.5f * size;
    // The glow lies under the bezel and reaches 2.3 times its radius. At very low levels it would
    // be almost invisible, so the fill is skipped.
    if (litAmount > 0.01f)
    {
        g.setGradientFill (juce::ColourGradient (glowColour.withAlpha (alphaByte (0.4f * litAmount)), cx, cy, glowColour.withAlpha ((juce::uint8) 0),
                                                 cx + 2.3f * r, cy, true));
        g.fillPath (circle (cx, cy, 2.3f * r));
    }

    drawChromeDisc (g, cx, cy, r, { 1.0f, 2.0f, 3.0f, 0.5f }, 128, 0.6f);

    const float c = 0.68f * r;
    // Share of the off colour in both mixes below: 0 at full level, 1 when unlit. The clamp keeps
    // it in range whatever level was stored.
    const float dark = 1.0f - juce::jlimit (0.0f, 1.0f, litAmount);
    auto inner = coreColour.interpolatedWith (offColour, dark);
    // Brightens a channel by shrinking its distance from 255. At level 1, 135 is 120 short, 120 /
    // 1.2 is 100, and the result is 155; at level 0 nothing changes.
    const auto lift = [this] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / (1.0f + 0.2f * litAmount)); };
    inner = juce::Colour::fromRGBA (lift (inner.getRed()), lift (inner.getGreen()), lift (inner.getBlue()), inner.getAlpha());
    // The edge colour takes 5/7 of the mixed glow, so the lens darkens outwards; a channel of 100
    // becomes 71.
    const auto outer = scaledChannels (glowColour.interpolatedWith (offColour, dark), 5.0f / 7.0f);
    g.setGradientFill (juce::ColourGradient (inner, cx - 0.3f * c, cy - 0.3f * c, outer, cx + c, cy + c, true));
    g.fillPath (circle (cx, cy, c));
    // The reflection ignores the level, so an unlit lamp still looks like glass.
    g.setColour (chromeLight.withAlpha ((juce::uint8) 140));
    g.fillEllipse (cx - 0.55f * c, cy - 0.6f * c, 0.45f * c, 0.3f * c);
    g.setColour (black (128));
    g.strokePath (circle (cx, cy, c), juce::PathStrokeType (0.8f));
}
} // namespace rusbane::ui
