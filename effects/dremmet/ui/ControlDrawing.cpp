/*
 * Paints the shared parts of the controls straight into the caller's Graphics from the positions,
 * sizes and levels passed in. Nothing is kept between calls, so a control repaints by calling
 * again with new values. The lever comes in two parts: the base must be drawn first, because
 * drawLever paints over its middle. The selector scale takes its angles from the same function the
 * pointers use, so changing the sweep moves both.
 */
#include "effects/dremmet/ui/ControlDrawing.h"

#include "framework/ui/ChromeDrawing.h"
#include "framework/ui/ClickStepSelector.h"
#include "framework/ui/DrawingHelpers.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace dremmet::ui
{
namespace
{
juce::Colour c (juce::uint32 argb) { return juce::Colour (argb); }
} // namespace

juce::ColourGradient makeChromeGradient (juce::Point<float> from, juce::Point<float> to)
{
    juce::ColourGradient gradient (c (colours::white), from, c (colours::slate), to, false);
    // The near-white stop just before the middle keeps most of the darkening in the second half,
    // which reads as polished metal rather than an even grey ramp.
    gradient.addColour (0.45, c (colours::chromeStop));
    return gradient;
}

void strokeLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float width)
{
    juce::Path p;
    p.startNewSubPath (from);
    p.lineTo (to);
    g.strokePath (p, juce::PathStrokeType (width));
}

void drawLitFace (juce::Graphics& g, juce::Rectangle<float> face, float level, float corner)
{
    const float t = juce::jlimit (0.0f, 1.0f, level);
    const float x = face.getX(), y = face.getY(), fw = face.getWidth(), fh = face.getHeight();

    g.setColour (juce::Colour (0xff050607));
    // This dark plate reaches 1.4 pixels beyond the face, so it stays visible as a rim once the
    // face is filled over it.
    g.fillRoundedRectangle (face.expanded (1.4f), corner + 0.4f);

    const auto topLeft = juce::Colour (0xff6b4410).interpolatedWith (c (colours::amber).brighter (0.25f), t);
    const auto bottomRight = c (colours::ember).interpolatedWith (juce::Colour (0xffe08a12), t);
    g.setGradientFill (juce::ColourGradient (topLeft, x, y, bottomRight, x + fw, y + fh, false));
    g.fillRoundedRectangle (face, corner);

    // The hot spot fades with the level: at 0.5 its centre has opacity 0.325, and it reaches zero
    // at 45 percent of the width from the centre. Levels up to 0.01 skip the fill, which could not
    // be seen.
    if (t > 0.01f)
    {
        const auto centre = face.getCentre();
        const auto accent = c (colours::accent);
        g.setGradientFill (juce::ColourGradient (accent.withAlpha (qmfx::ui::alphaByte (0.65f * t)), centre,
                                                 accent.withAlpha ((juce::uint8) 0), centre.translated (0.45f * fw, 0.0f), true));
        g.fillRoundedRectangle (face, corner);
    }

    g.setGradientFill (juce::ColourGradient (qmfx::ui::white (97), x, y, qmfx::ui::white (0), x, y + fh / 2.0f, false));
    // The gloss covers the upper half, inset from the rim. A face narrower than 2 pixels or lower
    // than 2.4 would give negative sizes here, hence the limits at zero.
    g.fillRoundedRectangle (x + 1.0f, y + 0.6f, std::max (0.0f, fw - 2.0f), std::max (0.0f, fh / 2.0f - 1.2f), 0.9f * corner);

    g.setColour (qmfx::ui::black (153));
    g.drawRoundedRectangle (face, corner, 0.7f);
}

void drawLeverBase (juce::Graphics& g, juce::Point<float> centre, float k)
{
    // Only the look is chosen here; the framework does the geometry, with k passed on as the
    // scale.
    qmfx::ui::LeverMountLook look;
    look.light = c (colours::white);
    look.mid = c (colours::chromeStop);
    look.dark = c (colours::slate);
    look.shadowOpacity = 0.6f;
    look.plateOutlineAlpha = 128;
    look.nutOutlineAlpha = 140;
    look.bore = juce::Colour (0xff22282c);
    look.boreHighlight = true;
    look.nutMidStop = true;
    qmfx::ui::drawLeverBase (g, centre.x, centre.y, k, look);
}

void drawLever (juce::Graphics& g, juce::Point<float> centre, float angle, float length, float k)
{
    const float cx = centre.x, cy = centre.y;
    // With y growing downwards, angle 0 gives dir (0, -1), straight up, and normal (1, 0), to the
    // right. The points below are built from these two vectors, so the shaft turns as one piece.
    const juce::Point<float> dir (std::sin (angle), -std::cos (angle));
    const juce::Point<float> normal (std::cos (angle), std::sin (angle));
    const auto slate = c (colours::slate), chromeStop = c (colours::chromeStop), white = c (colours::white);

    // Escutcheon ring.
    juce::Path ring;
    ring.addEllipse (cx - 6.8f * k, cy - 6.8f * k, 13.6f * k, 13.6f * k);
    ring.addEllipse (cx - 5.4f * k, cy - 5.4f * k, 10.8f * k, 10.8f * k);
    // Both ellipses run the same way round, so non-zero winding would fill the whole disc. The
    // even-odd rule turns the inner one into a hole that shows the base.
    ring.setUsingNonZeroWinding (false);
    g.setGradientFill (juce::ColourGradient (white, cx - 6.8f * k, cy - 6.8f * k, slate.darker (0.2f), cx + 6.8f * k, cy + 6.8f * k, false));
    g.fillPath (ring);
    g.setColour (qmfx::ui::black (128));
    g.drawEllipse (cx - 6.8f * k, cy - 6.8f * k, 13.6f * k, 13.6f * k, 0.6f);

    // Shaft: 3k wide at the pivot, 4.4k at the ball, rounded behind the pivot.
    const auto ball = centre + dir * (0.6f * length);
    const auto p1 = centre + normal * (1.5f * k), p2 = ball + normal * (2.2f * k);
    const auto p3 = ball - normal * (2.2f * k), p4 = centre - normal * (1.5f * k);
    juce::Path shaft;
    shaft.startNewSubPath (p1);
    shaft.lineTo (p2);
    shaft.lineTo (p3);
    shaft.lineTo (p4);
    // Half circle around the pivot's far side, from p4 back to p1.
    const float startAngle = angle - juce::MathConstants<float>::halfPi;
    // The arc counts angles like this function, 0 up and clockwise. For an upright lever it starts
    // at -90 degrees, which is p4 on the left, and goes back 180 degrees through the bottom to p1
    // on the right. Going forward instead would bulge into the shaft.
    shaft.addCentredArc (cx, cy, 1.5f * k, 1.5f * k, 0.0f, startAngle, startAngle - juce::MathConstants<float>::pi, false);
    shaft.closeSubPath();

    // The ball's shadow goes down before the cap, shaft and ball, so it darkens only what lies
    // beneath them.
    qmfx::ui::drawPathShadow (g, qmfx::ui::circle (ball.x, ball.y, 4.2f * k), 2.5f, 3.5f, 3.0f, 0.5f);

    const float pr = 2.7f * k;
    g.setGradientFill (juce::ColourGradient (white.darker (0.55f), cx - 0.45f * pr, cy - 0.55f * pr, slate.darker (0.55f), cx + pr, cy + pr, true));
    g.fillPath (qmfx::ui::circle (cx, cy, pr));
    g.setColour (qmfx::ui::black (89));
    g.drawEllipse (cx - pr, cy - pr, 2.0f * pr, 2.0f * pr, 0.5f);

    // The gradient runs along the normal, across the shaft, so the bright streak stays lengthwise
    // at any angle.
    juce::ColourGradient across (slate, centre + normal * (1.95f * k), slate, centre - normal * (1.95f * k), false);
    across.addColour (0.4, white);
    across.addColour (0.62, chromeStop);
    g.setGradientFill (across);
    g.fillPath (shaft);
    g.setColour (qmfx::ui::black (115));
    // Only the two long edges are outlined; the rounded end and the joint with the ball get no
    // line.
    strokeLine (g, p1, p2, 0.6f);
    strokeLine (g, p4, p3, 0.6f);

    const float br = 4.2f * k;
    // The highlight is placed from the ball's centre without using the angle, so the light keeps
    // coming from the upper left when the lever is thrown.
    juce::ColourGradient ballFill (white, ball.x - 1.68f * k, ball.y - 2.1f * k, slate, ball.x + br, ball.y + br, true);
    ballFill.addColour (0.45, chromeStop);
    g.setGradientFill (ballFill);
    g.fillPath (qmfx::ui::circle (ball.x, ball.y, br));
    g.setColour (qmfx::ui::black (115));
    g.drawEllipse (ball.x - br, ball.y - br, 2.0f * br, 2.0f * br, 0.6f);
    g.setColour (qmfx::ui::white (204));
    g.fillEllipse (ball.x - 0.55f * br, ball.y - 0.6f * br, 0.6f * br, 0.45f * br);
}

float selectorAngle (int index, int count) noexcept
{
    return qmfx::ui::StepSelector::angleFor (index, count, qmfx::ui::ClickStepSelector::halfSweepFor (count, true));
}

void drawSelectorScale (juce::Graphics& g, juce::Point<float> centre, const juce::StringArray& labels, const juce::String& caption,
                        float captionY, juce::Colour colour)
{
    // This font must match the size and spacing passed to drawCentredText below, since the label
    // widths measured with it set the distances.
    const auto font = qmfx::ui::familyFont (12.0f, 0.04f);
    for (int i = 0; i < labels.size(); ++i)
    {
        const float a = selectorAngle (i, labels.size());
        g.setColour (colour);
        strokeLine (g, qmfx::ui::polar (centre, 22.0f, a), qmfx::ui::polar (centre, 26.0f, a), 1.4f);
        const float width = font.getStringWidthFloat (labels[i]);
        // The label's centre moves out by half its extent in the tick's direction, so long words
        // at the sides clear the tick ends at 26. Straight up gives 29 + 6 = 35; at 60 degrees a
        // 20 pixel wide label gives 29 + 8.7 + 3 = 40.7.
        const float radius = 29.0f + std::abs (std::sin (a)) * width / 2.0f + std::abs (std::cos (a)) * 6.0f;
        const auto at = qmfx::ui::polar (centre, radius, a);
        qmfx::ui::drawCentredText (g, labels[i], at.x, at.y, 12.0f, colour, 0.04f);
    }
    qmfx::ui::drawCentredText (g, caption, centre.x, captionY, 13.0f, colour, 0.12f);
}

double logProportion (double start, double end, double x) noexcept
{
    // The ratio of logarithms needs no fixed base: 200 in 20 to 20000 gives log 10 / log 1000, one
    // third. x and start must be positive, and end must differ from start.
    return std::log (x / start) / std::log (end / start);
}
} // namespace dremmet::ui
