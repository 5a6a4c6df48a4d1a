/*
 * Draws the stereo field and turns drags on it into parameter changes. Each paint reads the
 * processor's current settings, computes their matrix and converts three test inputs into points
 * by angle and level, so a drag shows up through the parameters and not through any position kept
 * here. The grid beneath the vectors and the legends above them are cached images that depend on
 * the size and the powered state, and have to be invalidated when either changes. A drag holds two
 * parameter pointers from press to release, and they are null at all other times.
 */
#include "effects/cobrevin/ui/Display.h"

#include "effects/cobrevin/CobrevinAudioProcessor.h"
#include "effects/cobrevin/Parameters.h"
#include "effects/cobrevin/dsp/Matrix.h"
#include "framework/ui/ChromeDrawing.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace cobrevin::ui
{
namespace
{
const juce::Colour well (0xff0b0906), grid (0xff6e4c22), diagonal (0xff8f6a3a), text (0xffc6955a), vector (0xffffa63c),
    glow (0xffffc77a), beam (0xfffff1d6);

// Maps level to distance linearly in decibels: -30 dB gives 0, -12 dB gives 125, 0 dB gives about
// 208.3 and +6 dB gives the full 250. Levels outside that span are held at the base point or the
// rim.
float radiusOf (double db)
{
    return (float) juce::jlimit (0.0, 1.0, (db + 30.0) / 36.0) * Display::fieldRadius;
}

// Closed along the base line, for filling. The arc angles count clockwise from the top, so it runs
// from the left end over to the right.
juce::Path halfDisc (float cx, float h, float radius)
{
    juce::Path p;
    p.startNewSubPath (cx - radius, h);
    p.addCentredArc (cx, h, radius, radius, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi);
    p.closeSubPath();
    return p;
}

// Left open, so stroking it draws no line along the base.
juce::Path halfCircle (float cx, float h, float radius)
{
    juce::Path p;
    p.addCentredArc (cx, h, radius, radius, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
    return p;
}
} // namespace

Display::Display (CobrevinAudioProcessor& processorIn) : processor (processorIn)
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
}

Display::~Display() = default;

Display::FieldPoint Display::fieldPoint (double a, double b, float cx, float h)
{
    // A pair and its negative differ just in overall polarity, so both are shown at one point.
    // Flipping makes the sum non-negative, which keeps the angle within -90 to 90 degrees and the
    // point in the upper half. (-1, 0) becomes (1, 0), while (1, -1) sums to zero and is left as
    // it is.
    if (a + b < 0.0)
    {
        a = -a;
        b = -b;
    }
    FieldPoint p;
    const double magnitude = std::sqrt (a * a + b * b);
    // Near silence the logarithm would run to minus infinity and the angle would mean nothing, so
    // the defaults stay: angle 0 and -200 dB, which lands on the base point.
    if (magnitude > 1e-12)
    {
        // Left alone, (1, 0), gives atan2(-1, 1) = -45 degrees at 0 dB, about 147.3 units left of
        // and above the base point. Equal outputs give 0 degrees and right alone gives +45.
        p.angle = juce::radiansToDegrees (std::atan2 (b - a, a + b));
        p.level = 20.0 * std::log10 (magnitude);
    }
    const float radius = radiusOf (p.level);
    const auto angle = (float) juce::degreesToRadians (p.angle);
    p.x = cx + std::sin (angle) * radius;
    p.y = h - std::cos (angle) * radius;
    return p;
}

// Both cached images have the dimming drawn into them, so a repaint alone would keep the old look.
// The comparison avoids rendering them again when nothing has changed.
void Display::setPowered (bool isPowered)
{
    if (isPowered != powered)
    {
        powered = isPowered;
        gridArt.invalidate();
        overlayArt.invalidate();
        repaint();
    }
}

// Measures from the middle of the bottom edge, so the corners outside the half disc let clicks
// through to whatever lies behind.
bool Display::hitTest (int x, int y)
{
    return (float) y <= (float) getHeight()
           && juce::Point<float> ((float) getWidth() / 2.0f, (float) getHeight()).getDistanceFrom ({ (float) x, (float) y }) <= fieldRadius;
}

void Display::mouseDown (const juce::MouseEvent& e)
{
    // Alt is read once, at the press, so the pair of parameters and the vertical scale cannot
    // change during a drag. The two gestures opened below are closed in mouseUp().
    altDrag = e.mods.isAltDown();
    xParam = &processor.parameterById (altDrag ? ids::asymmetry : ids::rotation);
    yParam = &processor.parameterById (altDrag ? ids::width : ids::gain);
    startX = xParam->getValue();
    startY = yParam->getValue();
    dragStart = e.position;
    xParam->beginChangeGesture();
    yParam->beginChangeGesture();
}

void Display::mouseDrag (const juce::MouseEvent& e)
{
    if (xParam == nullptr || yParam == nullptr)
        return;
    const float k = e.mods.isShiftDown() ? 0.2f : 1.0f;
    // The value is worked out from the press position and the starting value, not added up event
    // by event, so clamping at an end loses no travel. 100 units to the right is 0.25 of the
    // normalised range, or 0.05 with shift.
    const float x = juce::jlimit (0.0f, 1.0f, startX + (e.position.x - dragStart.x) * k / 400.0f);
    // Subtracted because y grows downwards: 60 units up adds 0.25, or 0.2 in an alt drag.
    const float y = juce::jlimit (0.0f, 1.0f, startY - (e.position.y - dragStart.y) * k / (altDrag ? 300.0f : 240.0f));
    // An axis that has not moved, or is already held at its limit, sends the host nothing.
    if (xParam->getValue() != x)
        xParam->setValueNotifyingHost (x);
    if (yParam->getValue() != y)
        yParam->setValueNotifyingHost (y);
    repaint();
}

void Display::mouseUp (const juce::MouseEvent&)
{
    if (xParam != nullptr)
        xParam->endChangeGesture();
    if (yParam != nullptr)
        yParam->endChangeGesture();
    // Cleared so that a later drag event without a press does nothing and no gesture is ended
    // twice.
    xParam = yParam = nullptr;
}

void Display::resized()
{
    gridArt.invalidate();
    overlayArt.invalidate();
}

void Display::renderGrid (juce::Graphics& g) const
{
    const float cx = (float) getWidth() / 2.0f, h = (float) getHeight(), R = fieldRadius;
    const float dim = powered ? 1.0f : 0.35f;
    // Replaces the colour's own alpha and scales it by the powered state; the dark background
    // below does not use it and looks the same on or off.
    const auto faded = [dim] (juce::Colour c, float alpha) { return c.withAlpha (alpha * dim); };

    const auto disc = halfDisc (cx, h, R);
    g.setGradientFill (juce::ColourGradient (qmfx::ui::brightenedBy (well, 0.8f), cx, h, well, cx + R, h, true));
    g.fillPath (disc);

    // The rings fall 41.7 units apart, from 41.7 at -24 dB to 208.3 at 0 dB. -30 dB would be a
    // point and +6 dB is the rim, so neither gets a ring.
    for (const int db : { -24, -18, -12, -6, 0 })
    {
        const float r = radiusOf (db);
        g.setColour (faded (grid, db == 0 ? 0.95f : 0.65f));
        g.strokePath (halfCircle (cx, h, r), juce::PathStrokeType (db == 0 ? 1.4f : 1.0f));
        qmfx::ui::drawCentredText (g, juce::String (db), cx + r - 1.0f, h - 9.0f, 12.0f, faded (text, 0.9f), 0.02f, true);
    }
    qmfx::ui::drawCentredText (g, "dB", cx + R - 16.0f, h - 9.0f, 12.0f, faded (text, 0.9f), 0.02f, true);

    g.setColour (faded (grid, 0.55f));
    g.drawLine (cx, h, cx, h - R, 1.0f);
    // Within 45 degrees of the centre both outputs have the same sign, because |b - a| is then
    // less than a + b; beyond it they oppose each other and partly cancel in a mono sum.
    for (const float degrees : { -45.0f, 45.0f })
    {
        const auto a = juce::degreesToRadians (degrees);
        juce::Path line, dashed;
        line.startNewSubPath (cx, h);
        line.lineTo (cx + R * std::sin (a), h - R * std::cos (a));
        const float dashes[] { 5.0f, 4.0f };
        juce::PathStrokeType (1.1f).createDashedStroke (dashed, line, dashes, 2);
        g.setColour (faded (diagonal, 0.85f));
        // createDashedStroke() returns the outlines of the dashes, so the result is filled, not
        // stroked.
        g.fillPath (dashed);
    }

}

void Display::paint (juce::Graphics& g)
{
    // The field's grid below and its legends and sheen above are artwork, cached at the device
    // scale; the vectors and readouts between them come from the current settings on every paint.
    gridArt.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& gg, float) { renderGrid (gg); });

    const float cx = (float) getWidth() / 2.0f, h = (float) getHeight(), R = fieldRadius;
    const float dim = powered ? 1.0f : 0.35f;
    const auto faded = [dim] (juce::Colour c, float alpha) { return c.withAlpha (alpha * dim); };

    const auto settings = processor.currentSettings();
    const auto m = dsp::computeMatrix (settings);
    constexpr double half = 0.70710678;
    // Each input is a column of the matrix: m[0] and m[2] are what the left input sends to the
    // left and right outputs. The centred input feeds both sides at 0.7071, for unit total power.
    // With the matrix 1, 0, 0, 1 the points lie at -45, 0 and 45 degrees, all on the 0 dB ring.
    const FieldPoint points[] { fieldPoint (m[0], m[2], cx, h), fieldPoint ((m[0] + m[1]) * half, (m[2] + m[3]) * half, cx, h),
                                fieldPoint (m[1], m[3], cx, h) };
    juce::Path wedge, rim;
    wedge.startNewSubPath (cx, h);
    for (const auto& p : points)
        wedge.lineTo (p.x, p.y);
    wedge.closeSubPath();
    g.setColour (faded (vector, 0.2f));
    g.fillPath (wedge);
    rim.startNewSubPath (points[0].x, points[0].y);
    rim.lineTo (points[1].x, points[1].y);
    rim.lineTo (points[2].x, points[2].y);
    g.setColour (faded (vector, 0.65f));
    g.strokePath (rim, juce::PathStrokeType (1.4f));

    const char* labels[] { "L", "C", "R" };
    for (int i = 0; i < 3; ++i)
    {
        const auto& p = points[i];
        g.setColour (faded (glow, 0.22f));
        g.drawLine (cx, h, p.x, p.y, 6.0f);
        g.setColour (faded (beam, 1.0f));
        g.drawLine (cx, h, p.x, p.y, 2.2f);
        g.fillEllipse (p.x - 3.6f, p.y - 3.6f, 7.2f, 7.2f);

        const juce::Point<float> d (p.x - cx, p.y - h);
        const auto length = d.getDistanceFromOrigin();
        // A tip at the base point has no direction, so its label goes straight up instead of
        // dividing by zero.
        const auto u = length > 1.0f ? d / length : juce::Point<float> (0.0f, -1.0f);
        // The label sits 15 units beyond the tip, then is held 12 units inside the field's sides
        // and above its base, so a vector lying flat keeps its letter visible.
        const float lx = juce::jlimit (cx - R + 12.0f, cx + R - 12.0f, p.x + 15.0f * u.x);
        const float ly = std::min (p.y + 15.0f * u.y, h - 12.0f);
        g.setFont (qmfx::ui::familyFont (13.0f, 0.02f));
        g.drawText (labels[i], juce::Rectangle<float> (lx - 300.0f, ly - 13.0f, 600.0f, 26.0f), juce::Justification::centred, false);
    }

    const juce::String degree (juce::CharPointer_UTF8 ("\xc2\xb0"));
    g.setFont (qmfx::ui::familyFont (12.0f, 0.04f, true));
    g.setColour (faded (text, 0.95f));
    g.drawText ("ROT " + formatNumber ((float) settings.rotation, 1) + degree + "   ASYM " + formatNumber ((float) settings.asymmetry, 1) + degree,
                juce::Rectangle<float> (cx - R + 22.0f, h - 44.0f, 210.0f, 16.0f), juce::Justification::centredLeft, false);
    g.drawText ("WIDTH " + formatNumber ((float) settings.width, 2) + "   GAIN " + formatNumber ((float) settings.gain, 1) + " dB",
                juce::Rectangle<float> (cx + R - 232.0f, h - 44.0f, 210.0f, 16.0f), juce::Justification::centredRight, false);

    overlayArt.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& og, float) { renderOverlay (og); });
}

void Display::renderOverlay (juce::Graphics& g) const
{
    const float cx = (float) getWidth() / 2.0f, h = (float) getHeight(), R = fieldRadius;
    const float dim = powered ? 1.0f : 0.35f;
    const auto faded = [dim] (juce::Colour c, float alpha) { return c.withAlpha (alpha * dim); };

    for (const float s : { -1.0f, 1.0f })
    {
        const float t = juce::degreesToRadians (s * 45.0f);
        // The anchor is 90.3 units out along the diagonal, then moved 9 sideways and 9 down, about
        // 12.7 at right angles to it. Turning by t about this point makes the words run across the
        // diagonal.
        const float ax = cx + 90.27778f * std::sin (t) + 9.0f * s, ay = h - 90.27778f * std::cos (t) + 9.0f;
        // Restores the context at the end of each pass; without it the second legend would be
        // turned by both rotations.
        juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::rotation (t, ax, ay));
        g.setFont (qmfx::ui::familyFont (12.0f, 0.12f, true));
        const auto drawAt = [&] (float dx, float dy)
        { g.drawText ("MONO SAFE", juce::Rectangle<float> (ax + dx - 300.0f, ay + dy - 12.0f, 600.0f, 24.0f), juce::Justification::centred, false); };
        g.setColour (well.withAlpha ((juce::uint8) 230));
        // Four copies in the background colour, one unit to each side, form a dark edge that keeps
        // the letters readable over the vectors and dashes.
        for (const auto& o : { std::pair { -1.0f, 0.0f }, std::pair { 1.0f, 0.0f }, std::pair { 0.0f, -1.0f }, std::pair { 0.0f, 1.0f } })
            drawAt (o.first, o.second);
        g.setColour (faded (text, 0.85f));
        drawAt (0.0f, 0.0f);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 18), cx - 150.0f, h - R,
                                             juce::Colours::white.withAlpha (0.0f), cx, h - 87.5f, false));
    g.fillPath (halfDisc (cx, h, R));
}
} // namespace cobrevin::ui
