/*
 * Draws the steel knob, the chrome lever and the listen button from vector shapes and gradients,
 * and handles the input that differs from their base classes. Each paint takes the position or
 * light from the control's current value. The knob keeps its costly brushed face in a cache and
 * draws the pointer afresh over it. The lever is painted in two steps, the fixed base and then the
 * moving part, which has to cover it.
 */
#include "effects/yolvet/ui/Controls.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace yolvet::ui
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Multiplies red, green and blue by factor and keeps the alpha. The clamp makes a factor above 1
// saturate instead of wrapping; 95 at 10/13 gives 73.
juce::Colour scaled (juce::Colour c, float factor)
{
    const auto ch = [factor] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) std::lround ((float) v * factor)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

// Hashes x to a repeatable value in -1..1, so a face that is rendered again gets the same grain.
// The low 16 bits set the result: 0 maps to -1 and 65535 to 1.
float noise (juce::uint32 x) noexcept
{
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return (float) (x & 0xffffu) / 32767.5f - 1.0f;
}

/** An arc on radius r about (cx, cy) from a0 to a1, radians clockwise from up. */
juce::Path arc (float cx, float cy, float r, float a0, float a1)
{
    juce::Path p;
    p.addCentredArc (cx, cy, r, r, 0.0f, a0, a1, true);
    return p;
}
} // namespace

juce::ColourGradient chromeGradient (juce::Rectangle<float> box)
{
    juce::ColourGradient g (juce::Colours::white, box.getX(), box.getY(), juce::Colour (0xff4a5258), box.getRight(), box.getBottom(), false);
    g.addColour (0.45, juce::Colour (0xffd9dee2));
    return g;
}

// SteelKnob -----------------------------------------------------------------------------------

SteelKnob::SteelKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float diameterIn)
    : RotaryKnob (parameter, valueBubble, anchor, diameterIn)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void SteelKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    stepWheel (e, wheel, wheelStep, wheelStep / 5.0f);
}

// Adds three things to a base of 0.7: grain, two bright lobes along the diagonal from top left to
// bottom right, and light from the top left; the rim is then darkened. R must be above zero.
// Without grain, the rim reads 0.9 x (0.7 + 0.17 + 0.07) = 0.846 at the top left and 0.9 x (0.7 -
// 0.17) = 0.477 at the top right.
float SteelKnob::capLevel (float dx, float dy, float R) noexcept
{
    const float r = std::sqrt (dx * dx + dy * dy);
    const auto ring = (juce::uint32) std::floor (r / 0.32f);
    // Grain depends on the ring alone, so it runs in circles round the centre. Rings are 0.32 wide
    // and share the coarse part in threes: r = 1 falls in ring 3, coarse group 1. The products
    // wrap, which is well defined for unsigned numbers.
    const float fine = noise (0x7F4A7C15u - ring * 0x61C8864Fu);
    const float coarse = noise ((ring / 3u) * 0x9E3779B1u + 0xB557D654u);
    const float theta = std::atan2 (dy, dx), theta0 = std::atan2 (-1.0f, -1.0f);
    const float k = juce::jlimit (-1.0f, 1.0f, -(dx + dy) / (1.414f * R));
    const float level = (1.0f - 0.1f * std::pow (r / R, 6.0f))
                        * (0.035f * (0.6f * fine + 0.4f * coarse) + 0.7f + 0.17f * std::cos (2.0f * (theta - theta0)) + 0.07f * k);
    return juce::jlimit (0.0f, 1.0f, level);
}

// Renders the fixed part of the knob for the cache, back to front: shadow, skirt, bevel ring, cap.
// Coordinates are component units, and scale is the number of device pixels per unit. The factor
// 0.82 for the cap radius is repeated in paint, so change both or the pointer no longer fits the
// cap.
void SteelKnob::renderFace (juce::Graphics& g, float scale)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    const float l = diameter / 2.0f, R = l * 0.82f;

    const auto skirt = qmfx::ui::circle (cx, cy, l);
    qmfx::ui::drawPathShadow (g, skirt, 3.0f, 5.0f, 7.0f, 0.72f);
    juce::ColourGradient steel (juce::Colour (0xfff4f7f8), cx - 0.7f * l, cy - 0.8f * l, scaled (juce::Colour (0xff5f676d), 10.0f / 13.0f),
                                cx + 0.7f * l, cy + 0.8f * l, false);
    steel.addColour (0.42, juce::Colour (0xffc4cace));
    steel.addColour (0.7, juce::Colour (0xff5f676d));
    g.setGradientFill (steel);
    g.fillPath (skirt);
    g.setColour (qmfx::ui::black (166));
    g.strokePath (skirt, juce::PathStrokeType (1.0f));

    g.setGradientFill (juce::ColourGradient (qmfx::ui::white (217), cx - R, cy - R, qmfx::ui::black (140), cx + R, cy + R, false));
    g.strokePath (qmfx::ui::circle (cx, cy, R + 1.2f), juce::PathStrokeType (1.6f));

    // The brushed cap, per device pixel, blended over the skirt by its coverage.
    const int x0 = (int) std::floor ((cx - R - 1.0f) * scale), x1 = (int) std::ceil ((cx + R + 1.0f) * scale);
    const int y0 = (int) std::floor ((cy - R - 1.0f) * scale), y1 = (int) std::ceil ((cy + R + 1.0f) * scale);
    juce::Image cap (juce::Image::ARGB, juce::jmax (1, x1 - x0), juce::jmax (1, y1 - y0), true);
    {
        // The inner block ends the pixel access before the image is drawn.
        juce::Image::BitmapData data (cap, juce::Image::BitmapData::writeOnly);
        for (int py = 0; py < data.height; ++py)
            for (int px = 0; px < data.width; ++px)
            {
                const float dx = ((float) (x0 + px) + 0.5f) / scale - cx, dy = ((float) (y0 + py) + 0.5f) / scale - cy;
                const float r = std::sqrt (dx * dx + dy * dy);
                // Coverage falls from 1 to 0 across one device pixel centred on R: it is 0.5 at r
                // = R and 0 from half a pixel outside.
                const float coverage = juce::jlimit (0.0f, 1.0f, (R - r) * scale + 0.5f);
                if (coverage <= 0.0f)
                    continue;
                const float level = capLevel (dx, dy, R);
                const juce::Colour c ((juce::uint8) (level * 248.0f), (juce::uint8) (level * 243.0f), (juce::uint8) (level * 236.0f), coverage);
                data.setPixelColour (px, py, c);
            }
    }
    g.saveState();
    // Undoes the device scale, so each cap pixel lands on one device pixel at the place it was
    // computed for.
    g.addTransform (juce::AffineTransform::scale (1.0f / scale).translated ((float) x0 / scale, (float) y0 / scale));
    g.drawImageAt (cap, 0, 0);
    g.restoreState();
}

void SteelKnob::paint (juce::Graphics& g)
{
    face.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& fg, float scale) { renderFace (fg, scale); });

    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    const float p = juce::jlimit (0.0f, 1.0f, param.convertTo0to1 (value));
    // The sweep is 300 degrees, clockwise from up: 0 points to -150 degrees, 0.5 straight up and 1
    // to +150.
    const float angle = p * 5.2359877f - 2.6179938f;
    const float R = diameter / 2.0f * 0.82f;
    const float s = std::sin (angle), c = std::cos (angle);
    const auto from = qmfx::ui::polar (cx, cy, 0.3f * R, angle), to = qmfx::ui::polar (cx, cy, 0.96f * R, angle);
    // Screen directions: the pointer runs along (sin, -cos); the offsets below are in that frame.
    g.setColour (qmfx::ui::white (140));
    g.drawLine ({ from.translated (1.5f * c + 0.4f, 1.5f * s + 0.6f), to.translated (1.5f * c + 0.4f, 1.5f * s + 0.6f) }, 0.8f);
    g.setColour (juce::Colour (0xff0a0b0c));
    g.drawLine ({ from, to }, 2.6f);
    g.setColour (qmfx::ui::black (128));
    g.drawLine ({ from.translated (-1.3f * c, -1.3f * s), to.translated (-1.3f * c, -1.3f * s) }, 0.7f);
}

// ChromeLever ---------------------------------------------------------------------------------

ChromeLever::ChromeLever (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor, float onValueIn)
    : qmfx::ui::ChromeLever (parameter, valueBubble, anchor, onValueIn, ClickBubble::always)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ChromeLever::mouseDown (const juce::MouseEvent&)
{
    hovered = true;
    // 1 - onValue assumes that onValue is 0 or 1. With onValue 1, a value of 0.5 is 0.5 away,
    // counts as up and goes to 0, while 0.4 goes to 1.
    setValueAsCompleteGesture (std::abs (value - getOnValue()) <= 0.5f ? 1.0f - getOnValue() : getOnValue());
    showBubble();
}

void ChromeLever::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    drawLeverBase (g, c.x, c.y, 1.0f);
    drawLever (g, c.x, c.y, isUp() ? 0.0f : pi, 24.0f, 1.0f);
}

// Stacks plate, nut and bore, each covering the middle of the one below. Radii follow s, but the
// outline widths and the shadow do not, so at a large s they look relatively thinner.
void drawLeverBase (juce::Graphics& g, float cx, float cy, float s)
{
    const auto plate = qmfx::ui::circle (cx, cy, 11.0f * s);
    qmfx::ui::drawPathShadow (g, plate, 1.5f, 2.5f, 3.5f, 0.75f);
    g.setGradientFill (chromeGradient (plate.getBounds()));
    g.fillPath (plate);
    g.setColour (qmfx::ui::black (128));
    g.strokePath (plate, juce::PathStrokeType (0.7f));

    juce::Path nut;
    for (int i = 0; i < 6; ++i)
    {
        const float p = juce::degreesToRadians (30.0f + 60.0f * (float) i);
        const juce::Point<float> corner (cx + 7.5f * s * std::cos (p), cy + 7.5f * s * std::sin (p));
        if (i == 0)
            nut.startNewSubPath (corner);
        else
            nut.lineTo (corner);
    }
    nut.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, cx - 6.0f * s, cy - 6.0f * s, juce::Colour (0xff4a5258), cx + 6.0f * s, cy + 6.0f * s, false));
    g.fillPath (nut);
    g.setColour (qmfx::ui::black (140));
    g.strokePath (nut, juce::PathStrokeType (0.7f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff030405), cx - s, cy - 1.5f * s, juce::Colour (0xff22282c), cx + 4.0f * s, cy + 4.0f * s, true));
    g.fillPath (qmfx::ui::circle (cx, cy, 5.4f * s));
    g.setColour (qmfx::ui::white (128));
    g.strokePath (arc (cx, cy, 5.4f * s, 1.1f, 3.6f), juce::PathStrokeType (0.6f));
}

// Paints back to front: collar, shadow, pivot, bat, ball. length is not multiplied by s, so a
// caller that scales the lever has to scale both.
void drawLever (juce::Graphics& g, float cx, float cy, float angle, float length, float s)
{
    const float sa = std::sin (angle), ca = std::cos (angle);
    // Centre of the ball, at 0.6 of length from the pivot: with length 24 it lies 14.4 above the
    // pivot at angle 0 and 14.4 below it at pi.
    const juce::Point<float> T (cx + 0.6f * length * sa, cy - 0.6f * length * ca);
    const float dark = 20.0f / 31.0f;

    // Collar.
    juce::Path collar;
    collar.addEllipse (cx - 6.8f * s, cy - 6.8f * s, 13.6f * s, 13.6f * s);
    collar.addEllipse (cx - 5.4f * s, cy - 5.4f * s, 10.8f * s, 10.8f * s);
    // Even-odd filling leaves the inner circle open, so the collar is a ring from 5.4 to 6.8 and
    // the bore shows through. Non-zero winding would fill it.
    collar.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, cx - 6.8f * s, cy - 6.8f * s, scaled (juce::Colour (0xff4a5258), 5.0f / 6.0f),
                                             cx + 6.8f * s, cy + 6.8f * s, false));
    g.fillPath (collar);
    g.setColour (qmfx::ui::black (128));
    g.strokePath (qmfx::ui::circle (cx, cy, 6.8f * s), juce::PathStrokeType (0.6f));
    g.setColour (qmfx::ui::white (128));
    g.strokePath (arc (cx, cy, 6.1f * s, -2.2f, -0.6f), juce::PathStrokeType (0.7f * s));

    // The bat: from beside the pivot out to beside the tip, closed round the pivot.
    const juce::Point<float> across (ca, sa);
    juce::Path bat;
    bat.startNewSubPath (juce::Point<float> (cx, cy) + across * (1.5f * s));
    bat.lineTo (T + across * (2.2f * s));
    bat.lineTo (T - across * (2.2f * s));
    bat.lineTo (juce::Point<float> (cx, cy) - across * (1.5f * s));
    const juce::Point<float> back (-sa, ca); // away from the tip
    // Half circle round the back of the pivot in steps of 15 degrees. i runs from 1 to 11, because
    // 0 would repeat the last corner and 12 the first.
    for (int i = 1; i < 12; ++i)
    {
        const float t = pi * (float) i / 12.0f;
        bat.lineTo (juce::Point<float> (cx, cy) + (across * -std::cos (t) + back * std::sin (t)) * (1.5f * s));
    }
    bat.closeSubPath();
    // Bat and ball go into one path so that they cast one shadow; two would darken twice where
    // they overlap.
    juce::Path shadow (bat);
    shadow.addPath (qmfx::ui::circle (T.x, T.y, 4.2f * s));
    qmfx::ui::drawPathShadow (g, shadow, 2.5f, 3.5f, 3.0f, 0.65f);

    // Pivot.
    const float R = 2.7f * s;
    juce::ColourGradient pivot (scaled (juce::Colours::white, dark), cx - 0.45f * R, cy - 0.55f * R, scaled (juce::Colour (0xff4a5258), dark), cx + R,
                                cy + R, true);
    pivot.addColour (0.5, juce::Colour (0xff8c8f91));
    g.setGradientFill (pivot);
    g.fillPath (qmfx::ui::circle (cx, cy, R));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff030405).withAlpha ((juce::uint8) 89), cx - R, cy - R, juce::Colours::transparentBlack, cx, cy, false));
    g.fillPath (qmfx::ui::circle (cx, cy, R));
    g.setColour (qmfx::ui::black (89));
    g.strokePath (qmfx::ui::circle (cx, cy, R), juce::PathStrokeType (0.5f));
    g.setColour (qmfx::ui::white (56));
    g.fillEllipse (cx - 0.85f * R, cy + 0.05f * R, 0.38f * R, 0.3f * R);

    // Bat.
    const auto a = juce::Point<float> (cx, cy) + across * (1.95f * s), b = juce::Point<float> (cx, cy) - across * (1.95f * s);
    juce::ColourGradient batFill (juce::Colour (0xff4a5258), a.x, a.y, juce::Colour (0xff4a5258), b.x, b.y, false);
    batFill.addColour (0.4, juce::Colours::white);
    batFill.addColour (0.62, juce::Colour (0xffd9dee2));
    g.setGradientFill (batFill);
    g.fillPath (bat);
    g.setColour (qmfx::ui::black (115));
    g.drawLine ({ juce::Point<float> (cx, cy) + across * (1.5f * s), T + across * (2.2f * s) }, 0.6f);
    g.drawLine ({ juce::Point<float> (cx, cy) - across * (1.5f * s), T - across * (2.2f * s) }, 0.6f);

    // Ball.
    const float r = 4.2f * s;
    juce::ColourGradient ball (juce::Colours::white, T.x - 0.4f * r, T.y - 0.5f * r, juce::Colour (0xff4a5258), T.x + r, T.y + r, true);
    ball.addColour (0.45, juce::Colour (0xffd9dee2));
    g.setGradientFill (ball);
    g.fillPath (qmfx::ui::circle (T.x, T.y, r));
    g.setColour (qmfx::ui::black (115));
    g.strokePath (qmfx::ui::circle (T.x, T.y, r), juce::PathStrokeType (0.6f));
    g.setColour (qmfx::ui::white (204));
    g.fillEllipse (T.x - 0.55f * r, T.y - 0.6f * r, 0.6f * r, 0.45f * r);
}

// ListenButton --------------------------------------------------------------------------------

ListenButton::ListenButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor)
    : LitButton (parameter, valueBubble, anchor)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// The area is centred like the drawing, so the two stay aligned at any component size. The
// half-open ranges accept exactly 44 x 34 pixels, 2 beyond the drawn 40 x 30 cap on each side.
bool ListenButton::hitTest (int x, int y)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    return (float) x >= cx - 22.0f && (float) x < cx + 22.0f && (float) y >= cy - 17.0f && (float) y < cy + 17.0f;
}

void ListenButton::paint (juce::Graphics& g)
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    // blink counts only while the value is on, so a leftover blink cannot light a button that is
    // off. It serves as an alpha and as a mix, so it should lie in 0..1.
    const float lit = value > 0.5f ? blink : 0.0f;
    const juce::Colour amber (0xffffb22e);

    if (lit > 0.01f)
    {
        g.setGradientFill (juce::ColourGradient (amber.withAlpha (0.3f * lit), cx, cy, amber.withAlpha (0.0f), cx + 38.0f, cy, true));
        g.fillPath (qmfx::ui::circle (cx, cy, 38.0f));
    }

    juce::Path cap;
    cap.addRoundedRectangle (cx - 20.0f, cy - 15.0f, 40.0f, 30.0f, 4.0f);
    qmfx::ui::drawPathShadow (g, cap, 1.5f, 3.0f, 4.0f, 0.65f);
    g.setGradientFill (chromeGradient (cap.getBounds()));
    g.fillPath (cap);
    g.setColour (qmfx::ui::black (140));
    g.strokePath (cap, juce::PathStrokeType (0.8f));

    g.setColour (juce::Colour (0xff050607));
    g.fillRoundedRectangle (cx - 16.4f, cy - 11.4f, 32.8f, 22.8f, 2.6f);

    const juce::Rectangle<float> lens (cx - 15.0f, cy - 10.0f, 30.0f, 20.0f);
    const auto top = juce::Colour (0xff6b4410).interpolatedWith (juce::Colour (0xffffc157), lit);
    const auto bottom = juce::Colour (0xff3a2408).interpolatedWith (juce::Colour (0xffe08a12), lit);
    g.setGradientFill (juce::ColourGradient (top, lens.getX(), lens.getY(), bottom, lens.getRight(), lens.getBottom(), false));
    g.fillRoundedRectangle (lens, 2.2f);
    if (lit > 0.01f)
    {
        const juce::Colour light (0xffffe2a0);
        g.setGradientFill (juce::ColourGradient (light.withAlpha (0.65f * lit), cx, cy, light.withAlpha (0.0f), cx + 12.6f, cy, true));
        g.fillRoundedRectangle (lens, 2.2f);
    }
    // The reflection is drawn whether lit or not, and stops at 9.4 of the gradient's 10 units,
    // where it has almost faded out.
    g.setGradientFill (juce::ColourGradient::vertical (qmfx::ui::white (97), lens.getY(), qmfx::ui::white (0), lens.getY() + 10.0f));
    g.fillRoundedRectangle (cx - 14.0f, cy - 9.4f, 28.0f, 8.8f, 2.0f);
    g.setColour (qmfx::ui::black (153));
    g.drawRoundedRectangle (lens, 2.2f, 0.7f);
}
} // namespace yolvet::ui
