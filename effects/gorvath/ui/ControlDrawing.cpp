#include "effects/gorvath/ui/ControlDrawing.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace gorvath::ui
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

juce::Point<float> polar (float cx, float cy, float r, float angle)
{
    return { cx + r * std::sin (angle), cy - r * std::cos (angle) };
}

juce::Path circle (float cx, float cy, float r)
{
    juce::Path p;
    p.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    return p;
}

juce::Colour blend (juce::Colour a, juce::Colour b, float t)
{
    return a.interpolatedWith (b, juce::jlimit (0.0f, 1.0f, t));
}

void strokeLine (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float width)
{
    juce::Path p;
    p.startNewSubPath (a);
    p.lineTo (b);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

juce::Colour black (juce::uint8 alpha) { return juce::Colour ((juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 0, alpha); }
juce::Colour white (juce::uint8 alpha) { return juce::Colour ((juce::uint8) 255, (juce::uint8) 255, (juce::uint8) 255, alpha); }

juce::ColourGradient chromeGradient (float x1, float y1, float x2, float y2)
{
    juce::ColourGradient grad (juce::Colour (colours::chromeLight), x1, y1, juce::Colour (colours::chromeDark), x2, y2,
                               false);
    grad.addColour (0.45, juce::Colour (colours::chromeMid));
    return grad;
}

void drawPointerLine (juce::Graphics& g, float cx, float cy, float angle, float r1, float r2, float thickness)
{
    const auto a = polar (cx, cy, r1, angle), b = polar (cx, cy, r2, angle);
    const juce::Point<float> offset (0.4f, 0.6f);
    g.setColour (black (0x80));
    strokeLine (g, a + offset, b + offset, thickness + 0.4f);
    g.setColour (juce::Colour (colours::ivory));
    strokeLine (g, a, b, thickness);
}

void drawLeverBase (juce::Graphics& g, float cx, float cy, float s)
{
    const auto plate = circle (cx, cy, 11.0f * s);
    qmfx::ui::drawPathShadow (g, plate, 1.5f, 2.5f, 3.5f, 0.6f);
    g.setGradientFill (chromeGradient (cx - 11.0f * s, cy - 11.0f * s, cx + 11.0f * s, cy + 11.0f * s));
    g.fillPath (plate);
    g.setColour (black (0x80));
    g.strokePath (plate, juce::PathStrokeType (0.7f));

    juce::Path nut;
    for (int k = 0; k < 6; ++k)
    {
        // Corners at 30 + k 60 degrees from the x axis: two point straight up and down.
        const auto a = juce::degreesToRadians (30.0f + 60.0f * (float) k);
        const juce::Point<float> p (cx + 7.5f * s * std::cos (a), cy + 7.5f * s * std::sin (a));
        if (k == 0)
            nut.startNewSubPath (p);
        else
            nut.lineTo (p);
    }
    nut.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (colours::chromeLight), cx - 6.0f * s, cy - 6.0f * s,
                                             juce::Colour (colours::chromeDark), cx + 6.0f * s, cy + 6.0f * s, false));
    g.fillPath (nut);
    g.setColour (black (0x8c));
    g.strokePath (nut, juce::PathStrokeType (0.7f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff030405), cx - s, cy - 1.5f * s, juce::Colour (0xff22282c),
                                             cx + 4.0f * s, cy + 4.0f * s, true));
    g.fillPath (circle (cx, cy, 5.4f * s));
    juce::Path arc;
    arc.addCentredArc (cx, cy, 5.4f * s, 5.4f * s, 0.0f, 1.2f, 3.6f, true);
    g.setColour (white (0x80));
    g.strokePath (arc, juce::PathStrokeType (0.6f));
}

void drawLeverBat (juce::Graphics& g, float cx, float cy, float angle, float length, float s)
{
    const juce::Point<float> pivot (cx, cy);
    const auto ballCentre = polar (cx, cy, 0.6f * length, angle);
    const juce::Point<float> across (std::cos (angle), std::sin (angle));
    const juce::Colour light (colours::chromeLight), mid (colours::chromeMid), dark (colours::chromeDark);

    juce::Path collar;
    collar.addEllipse (cx - 6.8f * s, cy - 6.8f * s, 13.6f * s, 13.6f * s);
    collar.addEllipse (cx - 5.4f * s, cy - 5.4f * s, 10.8f * s, 10.8f * s);
    collar.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (light, cx - 6.8f * s, cy - 6.8f * s, scaled (dark, 5.0f / 6.0f),
                                             cx + 6.8f * s, cy + 6.8f * s, false));
    g.fillPath (collar);
    g.setColour (black (0x80));
    g.strokePath (collar, juce::PathStrokeType (0.6f));

    const auto w0 = 1.5f * s, w1 = 2.2f * s;
    juce::Path shaft;
    shaft.startNewSubPath (pivot + across * w0);
    shaft.lineTo (ballCentre + across * w1);
    shaft.lineTo (ballCentre - across * w1);
    shaft.lineTo (pivot - across * w0);
    // The heel: a half circle on the side away from the ball.
    shaft.addCentredArc (cx, cy, w0, w0, angle, -pi / 2.0f, -3.0f * pi / 2.0f, false);
    shaft.closeSubPath();
    qmfx::ui::drawPathShadow (g, shaft, 2.5f, 3.5f, 3.0f, 0.5f);

    const auto dome = circle (cx, cy, 2.7f * s);
    g.setGradientFill (juce::ColourGradient (light, cx - s, cy - s, dark, cx + 2.7f * s, cy + 2.7f * s, true));
    g.fillPath (dome);
    g.setColour (black (0x59));
    g.strokePath (dome, juce::PathStrokeType (0.5f));

    juce::ColourGradient shade (dark, pivot + across * (1.2f * w1), dark, pivot - across * (1.2f * w1), false);
    shade.addColour (0.4, light);
    shade.addColour (0.62, mid);
    g.setGradientFill (shade);
    g.fillPath (shaft);
    g.setColour (black (0x73));
    strokeLine (g, pivot + across * w0, ballCentre + across * w1, 0.6f);
    strokeLine (g, pivot - across * w0, ballCentre - across * w1, 0.6f);

    const auto r = 4.2f * s;
    const auto ball = circle (ballCentre.x, ballCentre.y, r);
    juce::ColourGradient ballFill (light, ballCentre.x - 0.4f * r, ballCentre.y - 0.5f * r, dark, ballCentre.x + r,
                                   ballCentre.y + r, true);
    ballFill.addColour (0.45, mid);
    g.setGradientFill (ballFill);
    g.fillPath (ball);
    g.setColour (black (0x73));
    g.strokePath (ball, juce::PathStrokeType (0.6f));
    g.setColour (white (0xcc));
    g.fillEllipse (ballCentre.x - 0.6f * r, ballCentre.y - 0.65f * r, 0.6f * r, 0.45f * r);
}

void drawLitLens (juce::Graphics& g, juce::Rectangle<float> rect, float lit, float corner, juce::Colour litColour,
                  juce::Colour glowColour, juce::Colour darkColour)
{
    g.setColour (juce::Colour (0xff050607));
    g.fillRoundedRectangle (rect.expanded (1.4f), corner + 0.4f);

    const auto topLeft = blend (lightened (darkColour, 0.625f), lightened (litColour, 0.8f), lit);
    const auto bottomRight = blend (darkColour, scaled (litColour, 0.8f), lit);
    g.setGradientFill (juce::ColourGradient (topLeft, rect.getTopLeft(), bottomRight, rect.getBottomRight(), false));
    g.fillRoundedRectangle (rect, corner);

    if (lit > 0.01f)
    {
        const auto c = rect.getCentre();
        g.setGradientFill (juce::ColourGradient (glowColour.withAlpha (0.6f * lit), c, glowColour.withAlpha (0.0f),
                                                 c.translated (0.45f * rect.getWidth(), 0.0f), true));
        g.fillRoundedRectangle (rect, corner);
    }

    const juce::Rectangle<float> shine (rect.getX() + 1.0f, rect.getY() + 0.6f, rect.getWidth() - 2.0f,
                                        rect.getHeight() / 2.0f - 1.2f);
    g.setGradientFill (juce::ColourGradient (white (0x61), shine.getTopLeft(), white (0), shine.getBottomLeft(), false));
    g.fillRoundedRectangle (shine, 0.9f * corner);
    g.setColour (black (0x99));
    g.drawRoundedRectangle (rect, corner, 0.7f);
}
} // namespace gorvath::ui
