/*
 * Draws the shared chrome parts: the lever mount, the lever, knob tick scales and bars. Each
 * drawing function paints back to front straight into the caller's graphics context and keeps no
 * state between calls. A complete lever takes two calls, drawLeverBase and then drawLever with the
 * same centre and scale, because the lever's collar fits around the hole in the base. Lever and
 * tick angles are in radians, clockwise from straight up.
 */
#include "effects/tavrik/ui/ChromeDrawing.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace tavrik::ui
{
namespace
{
constexpr float pi = 3.14159265f;

// Angle 0 points up and grows clockwise; y grows downwards on screen, hence the minus before the
// cosine. Angle pi / 2 at distance 10 lands 10 to the right.
juce::Point<float> along (float x, float y, float angle, float distance)
{
    return { x + distance * std::sin (angle), y - distance * std::cos (angle) };
}
} // namespace

juce::ColourGradient chromeGradient (float x1, float y1, float x2, float y2)
{
    return qmfx::ui::chromeGradient (x1, y1, x2, y2, chromeStops);
}

juce::Rectangle<float> localBoundsF (const juce::Component& c)
{
    return { 0.0f, 0.0f, (float) c.getWidth(), (float) c.getHeight() };
}

juce::uint8 alphaOf (float q)
{
    // nearbyint rounds halves to the even neighbour in the default rounding mode: 0.5 gives 127.5
    // and so 128. The limit comes before the cast to a byte, which would wrap values outside
    // 0..255.
    return (juce::uint8) juce::jlimit (0, 255, (int) std::nearbyint (255.0f * q));
}

void drawLeverBase (juce::Graphics& g, float x, float y, float s)
{
    juce::Path plate;
    plate.addEllipse (x - 11 * s, y - 11 * s, 22 * s, 22 * s);
    qmfx::ui::drawPathShadow (g, plate, 1.5f, 2.5f, 3.5f, 0.55f);
    g.setGradientFill (chromeGradient (x - 11 * s, y - 11 * s, x + 11 * s, y + 11 * s));
    g.fillPath (plate);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
    g.strokePath (plate, juce::PathStrokeType (0.7f));

    juce::Path nut;
    for (int i = 0; i < 6; ++i)
    {
        // Starting at 30 degrees puts corners at the top and bottom and flats at the sides. The
        // flats lie about 6.5 s from the centre, outside the hole's radius of 5.4 s.
        const float a = i * pi / 3 + pi / 6;
        const juce::Point<float> p (x + 7.5f * s * std::cos (a), y + 7.5f * s * std::sin (a));
        if (i == 0)
            nut.startNewSubPath (p);
        else
            nut.lineTo (p);
    }
    nut.closeSubPath();
    g.setGradientFill (chromeGradient (x - 6 * s, y - 6 * s, x + 6 * s, y + 6 * s));
    g.fillPath (nut);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 140));
    g.strokePath (nut, juce::PathStrokeType (0.7f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff030405), x - s, y - 1.5f * s, juce::Colour (0xff22282c), x + 4 * s,
                                             y + 4 * s, true));
    g.fillEllipse (x - 5.4f * s, y - 5.4f * s, 10.8f * s, 10.8f * s);
    juce::Path rim;
    // JUCE measures arc angles clockwise from the top, so this lights the lower right edge of the
    // hole.
    rim.addCentredArc (x, y, 5.4f * s, 5.4f * s, 0.0f, 1.2f, 3.6f, true);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 128));
    g.strokePath (rim, juce::PathStrokeType (0.6f));
}

void drawLever (juce::Graphics& g, float x, float y, float a, float length, float s)
{
    // The ball's centre sits at 0.6 of the given length, so the lever reaches 0.6 * length + 4.2 s
    // from the pivot.
    const auto b = along (x, y, a, 0.6f * length);
    const float ballRadius = 4.2f * s;
    // Across the lever: perpendicular to its direction.
    const float cx = std::cos (a), cy = std::sin (a);

    juce::Path collar;
    collar.addEllipse (x - 6.8f * s, y - 6.8f * s, 13.6f * s, 13.6f * s);
    collar.addEllipse (x - 5.4f * s, y - 5.4f * s, 10.8f * s, 10.8f * s);
    // Even-odd filling turns the two circles into a ring, so the dark hole of the base stays
    // visible inside it.
    collar.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, x - 6.8f * s, y - 6.8f * s, juce::Colour (0xff3f464c), x + 6.8f * s,
                                             y + 6.8f * s, false));
    g.fillPath (collar);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 128));
    g.drawEllipse (x - 6.8f * s, y - 6.8f * s, 13.6f * s, 13.6f * s, 0.6f);

    juce::Path shaft;
    shaft.startNewSubPath (x + 1.5f * s * cx, y + 1.5f * s * cy);
    shaft.lineTo (b.x + 2.2f * s * cx, b.y + 2.2f * s * cy);
    shaft.lineTo (b.x - 2.2f * s * cx, b.y - 2.2f * s * cy);
    shaft.lineTo (x - 1.5f * s * cx, y - 1.5f * s * cy);
    // Rounds off the shaft behind the pivot, on the side away from the ball. The arc is rotated by
    // a and begins at -pi / 2, which is the point where the last line ended, so the outline has no
    // gap.
    shaft.addCentredArc (x, y, 1.5f * s, 1.5f * s, a, -pi / 2, -3 * pi / 2);
    shaft.closeSubPath();

    // Shaft and ball go into one path so that they cast a single shadow.
    juce::Path shadow (shaft);
    shadow.addEllipse (b.x - ballRadius, b.y - ballRadius, 2 * ballRadius, 2 * ballRadius);
    qmfx::ui::drawPathShadow (g, shadow, 2.5f, 3.5f, 3.0f, 0.45f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffa4a4a4), x - 1.215f * s, y - 1.485f * s, juce::Colour (0xff31363b),
                                             x + 2.7f * s, y + 2.7f * s, true));
    g.fillEllipse (x - 2.7f * s, y - 2.7f * s, 5.4f * s, 5.4f * s);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 89));
    g.drawEllipse (x - 2.7f * s, y - 2.7f * s, 5.4f * s, 5.4f * s, 0.5f);

    // The gradient runs along the perpendicular of the lever, so the highlight stays in place on
    // the shaft at any angle.
    juce::ColourGradient across (juce::Colour (0xff4c555c), x + 1.95f * s * cx, y + 1.95f * s * cy, juce::Colour (0xff4c555c),
                                 x - 1.95f * s * cx, y - 1.95f * s * cy, false);
    across.addColour (0.4, juce::Colours::white);
    across.addColour (0.62, juce::Colour (0xffd6dde2));
    g.setGradientFill (across);
    g.fillPath (shaft);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 115));
    g.drawLine (x + 1.5f * s * cx, y + 1.5f * s * cy, b.x + 2.2f * s * cx, b.y + 2.2f * s * cy, 0.6f);
    g.drawLine (x - 1.5f * s * cx, y - 1.5f * s * cy, b.x - 2.2f * s * cx, b.y - 2.2f * s * cy, 0.6f);

    juce::ColourGradient ball (juce::Colours::white, b.x - 1.68f * s, b.y - 2.1f * s, juce::Colour (0xff4c555c), b.x + ballRadius,
                               b.y + ballRadius, true);
    ball.addColour (0.45, juce::Colour (0xffd6dde2));
    g.setGradientFill (ball);
    g.fillEllipse (b.x - ballRadius, b.y - ballRadius, 2 * ballRadius, 2 * ballRadius);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 115));
    g.drawEllipse (b.x - ballRadius, b.y - ballRadius, 2 * ballRadius, 2 * ballRadius, 0.6f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 204));
    g.fillEllipse (b.x - 2.31f * s, b.y - 2.52f * s, 2.52f * s, 1.89f * s);
}

void drawKnobScale (juce::Graphics& g, float cx, float cy, float inner, float outer, int count, juce::Colour colour)
{
    for (int i = 0; i < count; ++i)
    {
        // A single tick would divide by zero here; it goes to the start of the scale instead.
        const float t = count > 1 ? juce::jlimit (0.0f, 1.0f, i / (float) (count - 1)) : 0.0f;
        const float angle = t * 5.2359877f - 2.6179938f;
        // count / 2 is the true middle only for an odd count: of 11 ticks, index 5 lies at t =
        // 0.5, but of 10 it lies at 5/9.
        const bool major = i == 0 || i == count - 1 || i == count / 2;
        const auto a = along (cx, cy, angle, inner), b = along (cx, cy, angle, major ? outer + 1.5f : outer);
        g.setColour (colour.withAlpha (major ? 0.9f : 0.55f));
        g.drawLine (a.x, a.y, b.x, b.y, major ? 1.4f : 1.0f);
    }
}

void drawChromeBar (juce::Graphics& g, juce::Rectangle<float> r, bool horizontalGradient)
{
    juce::Path bar;
    bar.addRoundedRectangle (r, 1.4f);
    qmfx::ui::drawPathShadow (g, bar, 0.8f, 1.5f, 2.0f, 0.35f);
    g.setGradientFill (horizontalGradient ? chromeGradient (r.getX(), r.getY(), r.getRight(), r.getY())
                                          : chromeGradient (r.getX(), r.getY(), r.getX(), r.getBottom()));
    g.fillPath (bar);
}
} // namespace tavrik::ui
