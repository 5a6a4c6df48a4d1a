/*
 * Draws the panel's knobs, meter keys, rocker, power button and three-way slide switch, and
 * handles presses on the last three. Each paint method takes its look from the control's current
 * value, and the mouse handlers change the value without drawing. A knob keeps its costly body as
 * an image and draws the moving pointer over it. Drawing order matters throughout, because later
 * shapes cover earlier ones: shadows come before bodies, and marks come last.
 */
#include "effects/hollimar/ui/Controls.h"

#include "framework/ui/PanelStyle.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"
#include "framework/ui/ToggleClick.h"

#include <cmath>

namespace hollimar::ui
{
namespace
{
using qmfx::ui::panel::arc;
using qmfx::ui::circle;
using qmfx::ui::panel::drawLine;
using qmfx::ui::panel::pointAt;
using qmfx::ui::panel::roundedRect;
using qmfx::ui::panel::withAlphaByte;

// The pointer sweeps 5.236 rad (300 degrees), from 150 degrees left of the top to 150 degrees
// right of it, so a proportion of 0.5 gives angle 0, straight up.
constexpr float travel = 5.236f;
constexpr float travelStart = -2.618f;
const juce::Colour amber (0xffffb238);
const juce::Colour paleAmber (0xffffe3a0);

int roundHalfAway (float v) { return (int) std::round (v); }

// The smooth face's share of the knob's radius: a 120 px knob has a radius of 60 and a face of 48.
// Body and pointer both use it, which keeps the pointer on the face.
float faceFraction (float diameter) { return diameter > 100.0f ? 0.8f : 0.74f; }

// Shades a facet by how far its direction (nx, ny) turns towards a light at the upper left.
// Callers pass vectors of length sqrt(2), which the factor 0.7071 brings to unit length. Facing
// the light gives t = 1 and grey 88, sideways 0.5 and 35, away 0 and 18.
void fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, float nx, float ny)
{
    const auto t = juce::jlimit (0.0f, 1.0f, 0.5f + 0.5f * ((nx * 0.7071f) * (-0.7071f) - (ny * 0.7071f) * 0.7071f));
    const auto v = 18.0f + 70.0f * t * t;
    g.setColour (juce::Colour ((juce::uint8) (int) v, (juce::uint8) (int) v, (juce::uint8) (int) (1.05f * v)));
    juce::Path p;
    p.addTriangle (a, b, c);
    g.fillPath (p);
}

// Imitates a blur with four faint copies of the text per offset, whose colour builds up where they
// overlap. The sharp text has to be drawn afterwards, or the glow would tint it.
void glowText (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning, juce::Colour glow,
               int alpha, std::initializer_list<float> offsets)
{
    for (const auto d : offsets)
        for (const auto offset : { juce::Point<float> (d, 0.0f), juce::Point<float> (-d, 0.0f), juce::Point<float> (0.0f, d),
                                   juce::Point<float> (0.0f, -d) })
            qmfx::ui::drawCentredText (g, text, x + offset.x, y + offset.y, height, withAlphaByte (glow, alpha), kerning);
}
} // namespace

Knob::Knob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float knobDiameter,
            float step)
    : CreamKnob (parameter, valueBubble, anchor, knobDiameter, step)
{
}

void drawKnobBody (juce::Graphics& g, float cx, float cy, float D)
{
    const bool large = D > 100.0f;
    const auto r = D / 2.0f;
    const auto f = r * faceFraction (D);
    const auto body = circle (cx, cy, r);
    qmfx::ui::drawPathShadow (g, body, 3.0f, 5.0f, large ? 10.0f : 5.0f, 0.85f);
    g.setColour (juce::Colour (0xff0c0c0e));
    g.fillPath (body);

    const auto gap = large ? 4.6f : 3.6f;
    // Keeps the rib pitch along the outer edge near gap: with D = 120, 60 * 2 pi / 4.6 = 81.96
    // gives 82 ribs. A whole number is needed for the ring to close evenly.
    const auto ribs = juce::jmax (24, (int) std::round (r * juce::MathConstants<float>::twoPi / gap));
    const auto phi = juce::MathConstants<float>::twoPi / (float) ribs;
    const auto inner = f + 0.6f, outer = r - 0.8f, middle = (outer + inner) / 2.0f;
    for (int ring = 0; ring < 2; ++ring)
    {
        const auto a = ring == 0 ? inner : middle;
        const auto b = ring == 0 ? middle : outer;
        const auto rm = (a + b) / 2.0f;
        for (int j = 0; j < ribs; ++j)
        {
            // The outer ring is turned by half a pitch, so its diamonds sit between those of the
            // inner ring.
            const auto theta = ((float) j + (ring == 0 ? 0.0f : 0.5f)) * phi;
            const auto centre = pointAt (cx, cy, theta, rm);
            const auto out = pointAt (cx, cy, theta, b), in = pointAt (cx, cy, theta, a);
            const auto q1 = pointAt (cx, cy, theta - phi / 2.0f, rm), q2 = pointAt (cx, cy, theta + phi / 2.0f, rm);
            // Each diamond is split at its centre into four facets. (s, -c) points outwards and
            // (c, s) along the rim, so the facet facing out and back gets (s - c, -c - s). Each
            // direction must match its corners, or the diamond no longer looks raised.
            const auto s = std::sin (theta), c = std::cos (theta);
            fillTriangle (g, centre, q1, out, s - c, -c - s);
            fillTriangle (g, centre, q2, in, c - s, c + s);
            fillTriangle (g, centre, out, q2, s + c, s - c);
            fillTriangle (g, centre, in, q1, -s - c, c - s);
        }
    }
    g.setColour (withAlphaByte (juce::Colours::black, 204));
    g.drawEllipse (cx - r + 0.5f, cy - r + 0.5f, D - 1.0f, D - 1.0f, 1.0f);
    // This stroke spans f - 0.7 to f + 0.7 and so covers the ribs' inner tips at f + 0.6. The face
    // starts further in, at f - 1.2, which leaves a dark seam around it.
    g.setColour (juce::Colours::black);
    g.strokePath (circle (cx, cy, f), juce::PathStrokeType (1.4f));

    const auto fp = f - 1.2f;
    const auto face = circle (cx, cy, fp);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2c2c31), cx - 0.6f * fp, cy - 0.7f * fp, juce::Colour (0xff101012),
                                             cx + 0.7f * fp, cy + 0.8f * fp, false));
    g.fillPath (face);
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::white, 41), cx - 0.35f * fp, cy - 0.45f * fp,
                                             withAlphaByte (juce::Colours::white, 0), cx - 0.35f * fp + 0.75f * fp, cy - 0.45f * fp, true));
    g.fillPath (face);
    g.setColour (withAlphaByte (juce::Colours::white, 46));
    g.strokePath (arc (cx, cy, fp - 0.6f, -2.4f, -0.5f), juce::PathStrokeType (0.9f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// The dot sits at 74 % of the face radius: for a 120 px knob, 60 * 0.8 * 0.74 = 35.5 px from the
// centre.
juce::Point<float> Knob::pointerCentre() const
{
    const auto cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    const auto k = faceFraction (diameter);
    return pointAt (cx, cy, pointerProportion() * travel + travelStart, diameter * 0.5f * k * 0.74f);
}

void Knob::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto s = qmfx::ui::devicePixelScale (g);
    // A body of 82 ribs takes 82 * 2 * 4 = 656 triangle fills, too many to repeat for each pointer
    // move. The image is made in device pixels and drawn back into the logical bounds, which keeps
    // it sharp on scaled displays. The lower limits give even a control without size a 1 x 1
    // image.
    if (qmfx::ui::artworkNeedsRender (bodyImage, imageScale, s))
    {
        imageScale = juce::jmax (0.25f, s);
        bodyImage = juce::Image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil (w * imageScale)),
                                 juce::jmax (1, (int) std::ceil (h * imageScale)), true);
        juce::Graphics ig (bodyImage);
        ig.addTransform (juce::AffineTransform::scale (imageScale));
        drawKnobBody (ig, w / 2.0f, h / 2.0f, diameter);
    }
    g.drawImage (bodyImage, juce::Rectangle<float> (0.0f, 0.0f, w, h));

    const auto p = pointerCentre();
    const auto rd = diameter > 100.0f ? 5.6f : 2.9f;
    g.setColour (withAlphaByte (juce::Colours::black, 140));
    g.fillPath (circle (p.x + 0.5f, p.y + 0.8f, rd));
    const juce::Colour base (0xffe9b52c);
    // tint moves a channel about 26 % of the way to white and shade takes 20 % off: red 233
    // becomes 238 and 186, blue 44 becomes 98 and 35.
    const auto tint = [] (juce::uint8 c) { return (juce::uint8) (int) (255.0f - (255.0f - (float) c) * 0.7407407f); };
    const auto shade = [] (juce::uint8 c) { return (juce::uint8) (int) ((float) c * 0.8f); };
    const juce::Colour light (tint (base.getRed()), tint (base.getGreen()), tint (base.getBlue()));
    const juce::Colour dark (shade (base.getRed()), shade (base.getGreen()), shade (base.getBlue()));
    g.setGradientFill (juce::ColourGradient (light, p.x - 0.4f * rd, p.y - 0.5f * rd, dark, p.x + rd, p.y + rd, false));
    g.fillPath (circle (p.x, p.y, rd));
    g.setColour (withAlphaByte (juce::Colours::black, 115));
    g.strokePath (circle (p.x, p.y, rd), juce::PathStrokeType (0.6f));
}

MeterButton::MeterButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                          int keyIndex, const char* keyLabel)
    : RadioKey (parameter, valueBubble, anchor, keyIndex, keyLabel, false, 10.0f)
{
}

void MeterButton::paint (juce::Graphics& g)
{
    const auto w = juce::jmax ((float) getWidth() - 2.0f, 0.0f), h = juce::jmax ((float) getHeight() - 2.0f, 0.0f);
    // The value is a float, so it is rounded before the comparison with this key's index.
    const bool selected = roundHalfAway (value) == index;
    const auto key = roundedRect (1.0f, 1.0f, w, h, 3.0f);
    // A selected key gets a shorter shadow, a darker top and a weaker highlight, so it looks
    // pressed in.
    qmfx::ui::drawPathShadow (g, key, 1.0f, selected ? 1.0f : 2.0f, 2.5f, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (selected ? 0xff1a1a1c : 0xff2e2e33), 1.0f, 1.0f, juce::Colour (0xff0e0e10),
                                             1.0f, h + 1.0f, false));
    g.fillPath (key);
    g.setColour (withAlphaByte (juce::Colours::white, selected ? 20 : 56));
    drawLine (g, 4.0f, 1.8f, w - 2.0f, 1.8f, 0.8f);

    const auto x = 1.0f + w / 2.0f, y = 1.0f + h / 2.0f;
    // A selected key that is not lit takes the other branch, where a dull amber still sets it
    // apart from the grey keys.
    if (selected && lit)
    {
        glowText (g, label, x, y, 10.0f, 0.1f, amber, 46, { 1.2f, 0.7f });
        qmfx::ui::drawCentredText (g, label, x, y, 10.0f, paleAmber, 0.1f);
    }
    else
    {
        qmfx::ui::drawCentredText (g, label, x, y, 10.0f, juce::Colour (selected ? 0xff6d5a30 : 0xff8a8a8f), 0.1f);
    }
}

Rocker::Rocker (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor)
    : ParamControl (parameter, valueBubble, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void Rocker::mouseDown (const juce::MouseEvent& e)
{
    // The half that was hit decides the value, so this is no toggle: pressing the half already
    // chosen sets the same value again. A press exactly on the middle line counts as the lower
    // half and gives 1.
    setValueAsCompleteGesture (e.position.y < (float) getHeight() / 2.0f ? 0.0f : 1.0f);
}

// A raised half has a lighter top and an edge highlight, a sunken one a dark fill and an outline.
// paint passes true for the half that stands for the current value.
void Rocker::drawHalf (juce::Graphics& g, juce::Rectangle<float> r, bool raised)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (raised ? 0xff404046 : 0xff0d0d0f), 0.0f, r.getY(), juce::Colour (0xff151517),
                                             0.0f, r.getBottom(), false));
    g.fillPath (roundedRect (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 3.0f));
    if (raised)
    {
        g.setColour (withAlphaByte (juce::Colours::white, 71));
        drawLine (g, r.getX() + 3.0f, r.getY() + 1.0f, r.getRight() - 3.0f, r.getY() + 1.0f, 0.9f);
        return;
    }
    g.setColour (withAlphaByte (juce::Colours::black, 153));
    g.strokePath (roundedRect (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f), juce::jmax (r.getHeight() - 1.0f, 0.0f), 3.0f),
                  juce::PathStrokeType (1.0f));
}

void Rocker::paint (juce::Graphics& g)
{
    const auto w = juce::jmax ((float) getWidth() - 2.0f, 0.0f), h = juce::jmax ((float) getHeight() - 2.0f, 0.0f);
    const bool on = value > 0.5f;
    const auto housing = roundedRect (1.0f, 1.0f, w, h, 5.0f);
    qmfx::ui::drawPathShadow (g, housing, 1.5f, 2.5f, 4.0f, 0.7f);
    g.setColour (juce::Colour (0xff0a0a0b));
    g.fillPath (housing);
    // The housing starts at 1 and shows 3.5 px on each side, so the halves start at 4.5 and lose 7
    // in width and in total height. The clamps keep a very small control from getting negative
    // sizes.
    const auto iw = juce::jmax (w - 7.0f, 0.0f), ih = juce::jmax (h - 7.0f, 0.0f);
    const juce::Rectangle<float> upper (4.5f, 4.5f, iw, juce::jmax (ih / 2.0f, 0.0f));
    const juce::Rectangle<float> lower (4.5f, 4.5f + ih / 2.0f, iw, juce::jmax (ih / 2.0f, 0.0f));
    drawHalf (g, upper, ! on);
    drawHalf (g, lower, on);
    g.setColour (juce::Colours::black);
    drawLine (g, 5.5f, 4.5f + ih / 2.0f, iw + 3.5f, 4.5f + ih / 2.0f, 1.2f);
    const auto centre = (on ? lower : upper).getCentre();
    g.setColour (withAlphaByte (juce::Colours::white, 140));
    g.fillPath (roundedRect (centre.x - 4.5f, centre.y - 1.5f, 9.0f, 3.0f, 1.0f));
}

PowerButton::PowerButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor)
    : ParamControl (parameter, valueBubble, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PowerButton::mouseDown (const juce::MouseEvent&)
{
    qmfx::ui::toggleClick (*this);
}

void PowerButton::paint (juce::Graphics& g)
{
    const auto cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    const bool on = value > 0.5f;
    // The glow reaches 32.5 px from the centre whatever the control's size, so it needs 65 px to
    // show whole. The ring and cap drawn later cover its bright middle.
    if (on)
    {
        g.setGradientFill (juce::ColourGradient (withAlphaByte (amber, 115), cx, cy, withAlphaByte (amber, 0), cx + 32.5f, cy, true));
        g.fillPath (circle (cx, cy, 32.5f));
    }
    g.setColour (juce::Colour (on ? 0xffffb238 : 0xff4a3410));
    g.fillPath (circle (cx, cy, 23.5f));
    if (on)
    {
        g.setColour (withAlphaByte (paleAmber, 204));
        g.strokePath (circle (cx, cy, 22.3f), juce::PathStrokeType (1.0f));
    }

    // When off, the cap sits 0.8 px lower with a shorter shadow; the symbol uses the same dy and
    // moves with it.
    const auto dy = on ? 0.0f : 0.8f;
    const auto cap = circle (cx, cy + dy, 20.0f);
    qmfx::ui::drawPathShadow (g, cap, 1.0f, on ? 2.5f : 1.0f, 3.5f, 0.8f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2f2f33), cx - 8.0f, cy - 12.0f + dy, juce::Colour (0xff0b0b0c), cx + 12.0f,
                                             cy + 20.0f + dy, false));
    g.fillPath (cap);
    g.setGradientFill (juce::ColourGradient (withAlphaByte (juce::Colours::white, 26), cx - 6.0f, cy - 9.0f + dy,
                                             withAlphaByte (juce::Colours::white, 0), cx - 6.0f + 16.0f, cy - 9.0f + dy, true));
    g.fillPath (cap);

    // The arc leaves a gap of 1.2 rad (about 69 degrees) at the top, where the vertical bar passes
    // through.
    const auto symbolArc = arc (cx, cy + dy + 0.6f, 7.2f, 0.6f, juce::MathConstants<float>::twoPi - 0.6f);
    if (on)
    {
        auto symbol = symbolArc;
        symbol.startNewSubPath (cx, cy + dy - 8.6f);
        symbol.lineTo (cx, cy + dy - 0.4f);
        const juce::Colour blue (0xff7fd3ff);
        g.setGradientFill (juce::ColourGradient (withAlphaByte (blue, 51), cx, cy, withAlphaByte (blue, 0), cx + 15.6f, cy, true));
        g.fillPath (circle (cx, cy, 15.6f));
        const auto stroke = [&] (juce::Colour c, float width)
        {
            g.setColour (c);
            g.strokePath (symbol, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        };
        // The strokes go from wide and faint to narrow and bright; in another order the wide ones
        // would veil the core.
        stroke (withAlphaByte (blue, 26), 7.0f);
        stroke (withAlphaByte (blue, 56), 4.6f);
        stroke (blue, 2.2f);
        stroke (withAlphaByte (juce::Colour (0xffe4f6ff), 230), 0.9f);
        return;
    }
    // Off state: a dark symbol, then a thin light copy of the arc 0.8 px higher, which makes it
    // look engraved.
    g.setColour (withAlphaByte (juce::Colours::black, 178));
    g.strokePath (symbolArc, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    drawLine (g, cx, cy + dy - 8.6f, cx, cy + dy - 0.4f, 2.2f);
    g.setColour (withAlphaByte (juce::Colours::white, 26));
    g.strokePath (symbolArc, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  juce::AffineTransform::translation (0.0f, -0.8f));
}

SlideSwitch::SlideSwitch (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor)
    : ParamControl (parameter, valueBubble, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// Maps x to one of three equal zones: at a width of 60, x = 45 gives 2.25 and so position 2. x
// equal to the width would give 3 and is clamped to 2. The minimum width of 1 avoids dividing by
// zero.
int SlideSwitch::positionAt (float x) const
{
    const auto w = juce::jmax (1, getWidth());
    const auto i = (int) (x / (float) w * 3.0f);
    return juce::jlimit (0, 2, x < 0.0f ? 0 : i);
}

void SlideSwitch::mouseDown (const juce::MouseEvent& e)
{
    setValueAsCompleteGesture ((float) positionAt (e.position.x));
}

void SlideSwitch::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto sw = juce::jmax (w - 4.0f, 0.0f), sh = juce::jmax (h - 10.0f, 0.0f);
    g.setColour (juce::Colour (0xff090909));
    g.fillPath (roundedRect (2.0f, 5.0f, sw, sh, sh / 2.0f));
    g.setColour (withAlphaByte (juce::Colours::white, 89));
    drawLine (g, 6.0f, 5.0f + sh + 0.6f, sw - 2.0f, 5.0f + sh + 0.6f, 0.8f);

    const auto i = juce::jlimit (0, 2, roundHalfAway (value));
    // Centres the thumb in the third that positionAt maps to i: at w = 60 the centres are 10, 30
    // and 50. The thumb is 15 px wide, so the end positions need a width of at least 45 to hold
    // it.
    const auto x = (float) (2 * i + 1) * w / 6.0f;
    const auto thumb = roundedRect (x - 7.5f, 0.5f, 15.0f, h - 1.0f, 3.0f);
    qmfx::ui::drawPathShadow (g, thumb, 1.0f, 1.8f, 2.5f, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3b40), 0.0f, 0.5f, juce::Colour (0xff121214), 0.0f, h - 0.5f, false));
    g.fillPath (thumb);
    for (const auto o : { -3.0f, 0.0f, 3.0f })
    {
        g.setColour (juce::Colours::black);
        drawLine (g, x + o, 4.5f, x + o, h - 4.5f, 1.0f);
        g.setColour (withAlphaByte (juce::Colours::white, 46));
        drawLine (g, x + o + 1.0f, 4.5f, x + o + 1.0f, h - 4.5f, 0.6f);
    }
}
} // namespace hollimar::ui
