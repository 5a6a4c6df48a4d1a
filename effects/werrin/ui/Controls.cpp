/*
 * Draws the panel's knob pointers, levers, meter selector and lamp as vector shapes, and turns
 * mouse input on the levers and selector into parameter changes. Each paint works from the current
 * value or level and the component's size, so no drawing is cached here. A lever click sends one
 * complete gesture, whereas the selector opens a gesture on mouse down, sends values inside it and
 * closes it on mouse up. Sizes and angles here repeat numbers used when the faceplate is painted,
 * so the two must change together.
 */
#include "effects/werrin/ui/Controls.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace werrin::ui
{
namespace
{
constexpr float pi = 3.14159265358979323846f;
const juce::Colour cream (0xffe9dfc6);
const juce::Colour chrome (0xff55595e);
const juce::Colour accent (0xffffb02e);

using qmfx::ui::black;
using qmfx::ui::white;

// The rounded caps reach half the thickness beyond a and b, so callers keep the end points that
// far inside the area they want to fill.
void strokeLine (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float thickness, juce::Colour colour)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Multiplies red, green and blue by k and keeps alpha. Each product is truncated and clamped
// before the narrowing cast, because a k above 1 could otherwise wrap a channel round. With chrome
// and 0.8333, red 85 becomes 70.8 and is stored as 70.
juce::Colour scaled (juce::Colour c, float k)
{
    return juce::Colour ((juce::uint8) juce::jlimit (0, 255, (int) (c.getRed() * k)), (juce::uint8) juce::jlimit (0, 255, (int) (c.getGreen() * k)),
                         (juce::uint8) juce::jlimit (0, 255, (int) (c.getBlue() * k)), c.getAlpha());
}

/** A shaded ball of radius t at p: soft shadow, radial shading, outline and highlight. */
void drawBall (juce::Graphics& g, juce::Point<float> p, float t, float midStop, float shadowX, float shadowY, float blur, float opacity,
               juce::uint8 outlineAlpha, float outlineWidth)
{
    const auto ball = qmfx::ui::circle (p.x, p.y, t);
    qmfx::ui::drawPathShadow (g, ball, shadowX, shadowY, blur, opacity);
    // The gradient centre sits up and to the left of the ball's own centre, and its radius runs to
    // (p.x + t, p.y + t), about 1.98 t. The farthest point of the rim is about 1.57 t away, so the
    // ball's edge stops short of the darkest colour.
    juce::ColourGradient fill (juce::Colours::white, p.x - 0.38f * t, p.y - 0.42f * t, juce::Colour (0xff33363a), p.x + t, p.y + t, true);
    fill.addColour (midStop, juce::Colour (0xffc9ccd0));
    g.setGradientFill (fill);
    g.fillPath (ball);
    g.setColour (black (outlineAlpha));
    g.strokePath (ball, juce::PathStrokeType (outlineWidth));
    g.setColour (white (0x8c));
    g.fillEllipse (p.x - 0.55f * t, p.y - 0.6f * t, 0.6f * t, 0.45f * t);
}
} // namespace

// Knob ----------------------------------------------------------------------------------------

Knob::Knob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float knobDiameter,
            float start, float end, float step)
    : CreamKnob (parameter, valueBubble, anchor, knobDiameter, step), startAngle (start), endAngle (end)
{
}

Knob::~Knob() = default;

float Knob::pointerAngle() const { return startAngle + (endAngle - startAngle) * pointerProportion(); }

void Knob::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f, r = diameter / 2.0f;
    // The same limit of 100 chooses the heavier strokes in drawKnobBody, which keeps pointer and
    // body in matching weights.
    const bool big = diameter > 100.0f;
    const float a = pointerAngle();
    const juce::Point<float> shadow (0.6f, 0.6f);

    // This mark lies on the bare skirt between the ridged ring, which ends at 0.8 r, and the rim.
    // For a diameter of 150 it runs from 63 to 72.5, and the ring ends at 60. The fixed insets
    // leave room for the rounded caps.
    const auto skirtFrom = qmfx::ui::polar (cx, cy, 0.8f * r + (big ? 3.0f : 1.5f), a);
    const auto skirtTo = qmfx::ui::polar (cx, cy, r - (big ? 2.5f : 1.5f), a);
    strokeLine (g, skirtFrom + shadow, skirtTo + shadow, big ? 3.0f : 2.0f, black (0x99));
    strokeLine (g, skirtFrom, skirtTo, big ? 2.4f : 1.6f, cream);

    // 0.69 r is the cap radius used by drawKnobBody. The second mark covers 0.22 to 0.93 of it,
    // about 11.4 to 48.1 for a diameter of 150, and so stays on the cap.
    const float cap = 0.69f * r, e = big ? 2.6f : 1.7f;
    const auto capFrom = qmfx::ui::polar (cx, cy, 0.22f * cap, a), capTo = qmfx::ui::polar (cx, cy, 0.93f * cap, a);
    const juce::Point<float> light (0.7f, 0.8f);
    // The pale copy goes first and slightly down and to the right, so the dark line hides most of
    // it and leaves a thin lit edge that makes the mark look engraved.
    strokeLine (g, capFrom + light, capTo + light, 0.75f * e, white (0x8c));
    strokeLine (g, capFrom, capTo, e, juce::Colour (0xff0b0b0c));
}

// Levers --------------------------------------------------------------------------------------

LeverSwitch::LeverSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                          std::vector<float> leverPositions)
    : ParamControl (parameter, valueBubble, anchor), positions (std::move (leverPositions))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

LeverSwitch::~LeverSwitch() = default;

int LeverSwitch::currentIndex() const
{
    // The index is a place on the lever and not the value itself, so the values may be listed in
    // any order, such as 1, 0, 2. The first match wins: with positions 0 and 1, a value of 0.5 is
    // within reach of both and gives index 0.
    for (size_t i = 0; i < positions.size(); ++i)
        if (std::abs (positions[i] - value) <= 0.5f)
            return (int) i;
    return 0;
}

void LeverSwitch::mouseDown (const juce::MouseEvent& e)
{
    const int count = (int) positions.size();
    // Without positions there is nothing to index, and the clamp below would get an upper limit of
    // -1.
    if (count == 0)
        return;
    const int index = currentIndex();
    int next = index;
    // Two positions swap wherever the click lands, as 1 - index turns 0 into 1 and back. Otherwise
    // the upper half of the component moves one place up and the lower half one place down. The
    // clamp makes a click past the end a no-op: at index 0, an upper click gives -1, which becomes
    // 0, and no gesture is sent.
    if (count == 2)
        next = 1 - index;
    else
        next = juce::jlimit (0, count - 1, index + (e.position.y < (float) getHeight() / 2.0f ? -1 : 1));
    if (next != index)
        setValueAsCompleteGesture (positions[(size_t) next]);
}

void LeverSwitch::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    const int index = currentIndex(), last = (int) positions.size() - 1;
    // Index 0 is tested before last, so a lever with one position or none is drawn pointing up.
    // The end positions show the handle from the side, and a place in between shows it end-on.
    if (index == 0)
        drawLeverHandle (g, cx, cy, 0.0f, 24.0f, 1.0f);
    else if (index == last)
        drawLeverHandle (g, cx, cy, pi, 24.0f, 1.0f);
    else
        drawLeverEndOn (g, cx, cy);
}

std::unique_ptr<LeverSwitch> makeLeverSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor,
                                              std::vector<float> positions)
{
    return std::make_unique<LeverSwitch> (parameter, bubble, anchor, std::move (positions));
}

void drawLeverBase (juce::Graphics& g, float cx, float cy, float u)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0b0c0d), cx - u, cy - 1.5f * u, juce::Colour (0xff2a2d30), cx + 4.0f * u, cy + 4.0f * u, true));
    g.fillPath (qmfx::ui::circle (cx, cy, 6.8f * u));
    // The stroke is 1.2 u wide and centred on this radius, so the ring covers 4.8 u to 6 u and
    // leaves a dark border out to the well's edge at 6.8 u.
    const float ring = 5.4f * u;
    juce::Path rim;
    rim.addCentredArc (cx, cy, ring, ring, 0.0f, 0.0f, 2.0f * pi, true);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, cx - ring, cy - ring, scaled (chrome, 0.8333f), cx + ring, cy + ring, false));
    g.strokePath (rim, juce::PathStrokeType (1.2f * u));
    g.setColour (black (0x80));
    g.strokePath (qmfx::ui::circle (cx, cy, 6.8f * u), juce::PathStrokeType (0.6f));
    juce::Path highlight;
    // Arc angles start at the top and run clockwise, so -1.9 to -0.3 is the upper left part of the
    // circle, facing the same light as the ring. Its radius of 6.2 u falls in the border outside
    // the ring.
    highlight.addCentredArc (cx, cy, 6.2f * u, 6.2f * u, 0.0f, -1.9f, -0.3f, true);
    g.setColour (white (0x73));
    g.strokePath (highlight, juce::PathStrokeType (0.6f));
}

void drawLeverHandle (juce::Graphics& g, float cx, float cy, float angle, float length, float u)
{
    drawLeverBase (g, cx, cy, u);

    // Pivot boss.
    const float b = 2.7f * u;
    juce::ColourGradient boss (qmfx::ui::dimColourHsb (juce::Colour (0xffa4a4a4)), cx - 0.45f * b, cy - 0.55f * b,
                               qmfx::ui::dimColourHsb (chrome), cx + b, cy + b, true);
    boss.addColour (0.5, qmfx::ui::dimColourHsb (juce::Colour (0xff818386)));
    g.setGradientFill (boss);
    g.fillPath (qmfx::ui::circle (cx, cy, b));
    // The cast picks the withAlpha overload that takes 0 to 255; the float overload expects 0 to
    // 1. This second layer darkens the boss's upper left and fades out at its centre.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050505).withAlpha ((juce::uint8) 89), cx - b, cy - b,
                                             juce::Colour (0xff050505).withAlpha ((juce::uint8) 0), cx, cy, false));
    g.fillPath (qmfx::ui::circle (cx, cy, b));
    g.setColour (black (89));
    g.strokePath (qmfx::ui::circle (cx, cy, b), juce::PathStrokeType (0.5f));
    g.setColour (white (56));
    g.fillEllipse (cx - 0.85f * b, cy + 0.05f * b, 0.38f * b, 0.3f * b);

    // Shaft: narrow at the pivot, wider at the tip, closed behind the pivot by a half circle.
    const juce::Point<float> along (std::sin (angle), -std::cos (angle)), across (std::cos (angle), std::sin (angle));
    const juce::Point<float> centre (cx, cy);
    // At angle 0 the vector along is (0, -1) and across is (1, 0), because y grows downwards; at
    // pi both are reversed. The tip is at 0.6 of the length, so the 24 used by LeverSwitch puts
    // the ball 14.4 from the pivot.
    const auto tip = centre + along * (0.6f * length);
    const float w0 = 1.5f * u, w1 = 2.2f * u;
    juce::Path shaft;
    shaft.startNewSubPath (centre + across * w0);
    shaft.lineTo (tip + across * w1);
    shaft.lineTo (tip - across * w1);
    shaft.lineTo (centre - across * w0);
    shaft.addCentredArc (cx, cy, w0, w0, angle, pi * 0.5f + pi, pi * 0.5f + 2.0f * pi);
    shaft.closeSubPath();
    // The gradient extends 1.3 times the tip's half width to each side, so the plain chrome ends
    // fall just outside the shaft. As it is built from across, the shine turns with the lever.
    const auto edgeA = tip + across * (1.3f * w1), edgeB = tip - across * (1.3f * w1);
    juce::ColourGradient shaftFill (chrome, edgeA.x, edgeA.y, chrome, edgeB.x, edgeB.y, false);
    shaftFill.addColour (0.4, juce::Colours::white);
    shaftFill.addColour (0.62, juce::Colour (0xffc9ccd0));
    g.setGradientFill (shaftFill);
    g.fillPath (shaft);
    strokeLine (g, centre + across * w0, tip + across * w1, 0.6f, black (0x73));
    strokeLine (g, centre - across * w0, tip - across * w1, 0.6f, black (0x73));

    // Drawn last so that the ball, of radius 4.2 u, hides the shaft's flat end, whose half width
    // is 2.2 u.
    drawBall (g, tip, 4.2f * u, 0.45f, 2.5f, 3.5f, 3.0f, 0.65f, 0x73, 0.6f);
}

void drawLeverEndOn (juce::Graphics& g, float cx, float cy)
{
    drawLeverBase (g, cx, cy, 1.0f);
    // A ball larger than the 4.2 of the side view, with a shadow thrown farther, makes the handle
    // seem to point at the viewer.
    drawBall (g, { cx, cy }, 5.4f, 0.35f, 4.0f, 5.5f, 3.2f, 0.62f, 0x80, 0.5f);
}

// Meter selector ------------------------------------------------------------------------------

MeterSelector::MeterSelector (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor)
    : ParamControl (parameter, valueBubble, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

MeterSelector::~MeterSelector() = default;

// Gives -pi/4, 0 and pi/4 for 0, 1 and 2; other indices are clamped to the nearest end.
// drawPanelLegends spaces its dots by the same constant, which is what lines the pointer up with
// them.
float MeterSelector::angleOf (int index) noexcept { return 0.785398185f * (float) (juce::jlimit (0, 2, index) - 1); }

int MeterSelector::currentIndex() const { return juce::jlimit (0, 2, (int) std::round (value)); }

void MeterSelector::mouseDown (const juce::MouseEvent& e)
{
    dragStartY = e.position.y;
    // The index at the press is kept so that mouseDrag can work from the whole distance travelled
    // and does not add up small moves. The gesture opened here is closed in mouseUp, and dragging
    // ties the two together.
    startIndex = currentIndex();
    moved = false;
    dragging = true;
    attachment.beginGesture();
    showBubble();
}

void MeterSelector::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    // Upward movement is positive. Rounding makes the first step happen after 15 px and later ones
    // 30 px apart: from index 0, dragging up 45 px gives 1.5, which rounds to 2.
    const int steps = (int) std::round ((dragStartY - e.position.y) / pixelsPerStep);
    // Once set, this stays set until the next press, so dragging out and back to the start does
    // not count as a click on release.
    if (steps != 0)
        moved = true;
    const int next = juce::jlimit (0, 2, startIndex + steps);
    if (next != currentIndex())
        attachment.setValueAsPartOfGesture ((float) next);
}

void MeterSelector::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    // A press that never reached a full step counts as a click and goes round, 2 to 0. The value
    // has to be sent before endGesture so that it belongs to the gesture begun in mouseDown.
    if (! moved)
        attachment.setValueAsPartOfGesture ((float) ((startIndex + 1) % 3));
    attachment.endGesture();
    dragging = false;
    showBubble();
}

void MeterSelector::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Horizontal movement is used when there is no vertical part. The size of the movement is
    // ignored: one event moves one place, and unlike a click it stops at the ends.
    auto delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        delta = -delta;
    if (delta == 0.0f)
        return;
    const int next = juce::jlimit (0, 2, currentIndex() + (delta > 0.0f ? 1 : -1));
    if (next != currentIndex())
        setValueAsCompleteGesture ((float) next);
}

bool MeterSelector::hitTest (int x, int y)
{
    const float dx = (float) x - (float) getWidth() / 2.0f, dy = (float) y - (float) getHeight() / 2.0f;
    // The active area is a circle of radius 32 around the centre, so the component's corners do
    // not respond. The pointer's tip, about 29.2 from the centre after scaling, lies inside it.
    return dx * dx + dy * dy <= 32.0f * 32.0f;
}

void MeterSelector::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    const float a = angleOf (currentIndex());
    // The outlines below are built around the origin, so the turn and the scaling must come before
    // the move to the centre; the other way round, the shapes would swing away from it.
    const auto t = juce::AffineTransform::rotation (a).scaled (1.18f).translated (cx, cy);

    juce::Path disc;
    disc.addEllipse (-15.0f, -15.0f, 30.0f, 30.0f);
    disc.applyTransform (t);
    juce::Path pointer;
    pointer.startNewSubPath (-9.5f, 10.0f);
    pointer.lineTo (-4.2f, -22.0f);
    pointer.quadraticTo (0.0f, -27.5f, 4.2f, -22.0f);
    pointer.lineTo (9.5f, 10.0f);
    pointer.quadraticTo (0.0f, 17.0f, -9.5f, 10.0f);
    pointer.closeSubPath();
    pointer.applyTransform (t);

    // One shadow is cast for the joined outline. Two separate shadows would darken the area where
    // disc and pointer overlap twice.
    juce::Path both (disc);
    both.addPath (pointer);
    qmfx::ui::drawPathShadow (g, both, 2.5f, 4.0f, 4.0f, 0.75f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3e4146), cx - 16.0f, cy - 18.0f, juce::Colour (0xff08080a), cx + 14.0f, cy + 16.0f, false));
    g.fillPath (disc);
    {
        juce::Graphics::ScopedSaveState saved (g);
        // The clip keeps the pointer's two offset shadows on the disc. The gradients use
        // untransformed positions around the centre, so the light stays at the upper left while
        // the pointer turns.
        g.reduceClipRegion (disc);
        g.setGradientFill (juce::ColourGradient (white (0x29), cx - 10.0f, cy - 11.0f, white (0), cx + 1.0f, cy + 1.0f, true));
        g.fillPath (disc);
        g.setColour (black (0x47));
        g.fillPath (pointer, juce::AffineTransform::translation (2.6f, 3.4f));
        g.setColour (black (0x6b));
        g.fillPath (pointer, juce::AffineTransform::translation (1.4f, 1.9f));
    }
    g.setGradientFill (juce::ColourGradient (white (0x4c), cx - 14.0f, cy - 14.0f, black (0x73), cx + 14.0f, cy + 14.0f, false));
    g.strokePath (disc, juce::PathStrokeType (0.8f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff53575d), cx - 16.0f, cy - 20.0f, juce::Colour (0xff0b0b0c), cx + 14.0f, cy + 16.0f, false));
    g.fillPath (pointer);
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (pointer);
        g.setGradientFill (juce::ColourGradient (white (0x66), cx - 12.0f, cy - 14.0f, black (0x99), cx + 10.0f, cy + 12.0f, false));
        // With the clip set to the pointer, just the inner half of this 3.6 stroke shows, which
        // gives a bevel 1.8 wide.
        g.strokePath (pointer, juce::PathStrokeType (3.6f));
        g.setGradientFill (juce::ColourGradient (white (0x33), cx - 7.0f, cy - 10.0f, white (0), cx + 3.0f, cy + 2.0f, true));
        g.fillPath (pointer);
    }
    g.setGradientFill (juce::ColourGradient (white (0x61), cx - 14.0f, cy - 14.0f, black (0x8c), cx + 14.0f, cy + 14.0f, false));
    g.strokePath (pointer, juce::PathStrokeType (0.8f));

    strokeLine (g, qmfx::ui::polar (cx, cy, 6.0f, a), qmfx::ui::polar (cx, cy, 26.0f, a), 1.8f, cream);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff050505), cx - 4.0f, cy - 4.0f, juce::Colour (0xff3a3c40), cx + 4.0f, cy + 4.0f, false));
    g.fillEllipse (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f);
}

// Jewel ---------------------------------------------------------------------------------------

JewelLamp::JewelLamp() { setInterceptsMouseClicks (false, false); }

void JewelLamp::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f, L = level;
    if (L > 0.0f)
    {
        // The glow reaches 46 from the centre, so a component smaller than 92 each way cuts it
        // off. The alpha factors expect a level from 0 to 1.
        juce::ColourGradient glow (accent.withAlpha (0.42f * L), cx, cy, accent.withAlpha (0.0f), cx + 46.0f, cy, true);
        glow.addColour (0.35, accent.withAlpha (0.16f * L));
        g.setGradientFill (glow);
        g.fillEllipse (cx - 46.0f, cy - 46.0f, 92.0f, 92.0f);
    }

    const auto bezel = qmfx::ui::circle (cx, cy, 15.0f);
    qmfx::ui::drawPathShadow (g, bezel, 2.0f, 3.0f, 3.5f, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff2f4f4), cx - 10.0f, cy - 12.0f, juce::Colour (0xff4a4e53), cx + 11.0f, cy + 13.0f, false));
    g.fillPath (bezel);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3f43), cx - 9.0f, cy - 9.0f, juce::Colour (0xffe0e2e4), cx + 9.0f, cy + 9.0f, false));
    g.fillPath (qmfx::ui::circle (cx, cy, 11.6f));
    g.setColour (black (0x8c));
    g.strokePath (bezel, juce::PathStrokeType (0.7f));

    const auto base = juce::Colour (0xff4a2a0c).interpolatedWith (accent, L);
    const float k = 0.4f + 0.6f * L;
    for (int i = 0; i < 8; ++i)
    {
        // Facets start at 22.5 degrees so that one lies flat at the top: i = 7 runs from 337.5 to
        // 382.5.
        const float b0 = juce::degreesToRadians ((float) i * 45.0f + 22.5f), b1 = b0 + juce::degreesToRadians (45.0f);
        juce::Path facet;
        facet.startNewSubPath (qmfx::ui::polar (cx, cy, 5.0f, b0));
        facet.lineTo (qmfx::ui::polar (cx, cy, 10.4f, b0));
        facet.lineTo (qmfx::ui::polar (cx, cy, 10.4f, b1));
        facet.lineTo (qmfx::ui::polar (cx, cy, 5.0f, b1));
        facet.closeSubPath();
        // R is about 1 for the upper left facet (i = 6) and about 0 for the one opposite (i = 2).
        const float R = std::cos ((b0 + b1) / 2.0f + 0.785f) * 0.5f + 0.5f;
        const auto shade = [&] (juce::uint8 s)
        {
            // The inner division darkens facets turned from the light, and the outer one closes
            // part of the gap to 255 on lit ones. At full level, green 176 becomes 191 where R is
            // 1 and 113 where R is 0.
            const float v = 255.0f - (255.0f - (float) s / (1.0f + 0.55f * (1.0f - R))) / (1.0f + 0.25f * R * k);
            return (juce::uint8) juce::jlimit (0, 255, (int) v);
        };
        g.setColour (juce::Colour (shade (base.getRed()), shade (base.getGreen()), shade (base.getBlue())));
        g.fillPath (facet);
        g.setColour (white (0x40));
        g.strokePath (facet, juce::PathStrokeType (0.5f));
    }
    juce::Path octagon;
    for (int i = 0; i < 8; ++i)
    {
        // Using the facets' inner radius and angles makes the corners of this centre piece meet
        // them without gaps.
        const auto p = qmfx::ui::polar (cx, cy, 5.0f, juce::degreesToRadians ((float) i * 45.0f + 22.5f));
        if (i == 0)
            octagon.startNewSubPath (p);
        else
            octagon.lineTo (p);
    }
    octagon.closeSubPath();
    // At level 0 both ends of the gradient are the same dark amber, so the centre is flat; as the
    // level rises, the middle turns pale faster than the edge.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a2a0c).interpolatedWith (juce::Colour (0xffffe9a8), L), cx, cy, base, cx + 5.0f, cy, true));
    g.fillPath (octagon);
    if (L > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.75f * L), cx, cy, accent.withAlpha (0.0f), cx + 10.4f, cy, true));
        g.fillEllipse (cx - 10.4f, cy - 10.4f, 20.8f, 20.8f);
    }
    g.setColour (white (0xbf));
    g.fillEllipse (cx - 6.2f, cy - 6.8f, 3.6f, 2.4f);
}
} // namespace werrin::ui
