/*
 * Draws a needle meter on a lit, arch-shaped face and moves its needle and light over time. The
 * owner writes reading and powered, then calls advance(), which runs step() on position, velocity
 * and light and asks for a repaint; snapTo() sets the same state with no motion. paint() turns
 * position into an angle and layers lit face, scale, needle, lamp and shading from back to front.
 * The scale comes from an image that renderFace() draws again only when the pixel scale changes.
 */
#include "effects/istrova/ui/HangingMeter.h"

#include "effects/istrova/ui/Drawing.h"
#include "framework/ui/FamilyFont.h"

#include <cmath>

namespace istrova::ui
{
namespace
{
    constexpr float pivotY = 52.0f;
    // Radians from straight down: 0 on the scale gives -0.37, 0.5 gives 0 and 1 gives 0.37, so the
    // sweep is even about the vertical.
    float needleAngle (float p) { return 0.74f * p - 0.37f; }
    // The needle hangs down: larger angles swing it to the right.
    juce::Point<float> hanging (float cx, float a, float r) { return { cx + r * std::sin (a), pivotY + r * std::cos (a) }; }
    juce::Colour black (int alpha) { return juce::Colours::black.withAlpha ((juce::uint8) alpha); }
} // namespace

HangingMeter::HangingMeter() = default;

// The member reading is left alone, so a later advance() pulls the needle towards that member, not
// towards newReading.
void HangingMeter::snapTo (float newReading, float newLight)
{
    position = juce::jlimit (-0.03f, 1.04f, vuScale (newReading));
    velocity = 0.0f;
    light = newLight;
    repaint();
}

void HangingMeter::step (float& position, float& velocity, float& light, float reading, bool powered, float t) noexcept
{
    // Same limits as in snapTo(), so both settle at the same place; a reading off the scale rests
    // just past its end.
    const auto target = juce::jlimit (-0.03f, 1.04f, vuScale (reading));
    // A damped spring in four sub-steps, which follow the curve more closely than one; t = 0.033
    // gives h = 0.00825. Velocity is updated first and position then uses the new value. The
    // constants give about 13.2 rad/s and a damping ratio of 0.82, so a jump in the reading
    // overshoots by roughly 1%.
    const auto h = t / 4.0f;
    for (int i = 0; i < 4; ++i)
    {
        velocity += ((target - position) * 174.09981f - velocity * 21.63929f) * h;
        position += velocity * h;
    }
    // Covers a share of the distance left: 0.198 of it for t = 0.033. The cap at 1 stops a step
    // longer than 1/6 s from passing the target.
    light += std::min (6.0f * t, 1.0f) * ((powered ? 1.0f : 0.0f) - light);
}

void HangingMeter::advance (float seconds)
{
    step (position, velocity, light, reading, powered, seconds);
    repaint();
}

void HangingMeter::mouseDown (const juce::MouseEvent&)
{
    if (clipLatched)
    {
        clipLatched = false;
        repaint();
    }
}

// Draws in component units through a scale transform into an image of physical pixels, so lines
// and text stay sharp. The image starts transparent because paint() lays it over the lit gradient.
void HangingMeter::renderFace (float s)
{
    const auto w = (float) getWidth(), h = (float) getHeight(), cx = w / 2.0f;
    faceImage = juce::Image (juce::Image::ARGB, std::max (1, juce::roundToInt (w * s)), std::max (1, juce::roundToInt (h * s)), true);
    juce::Graphics g (faceImage);
    g.addTransform (juce::AffineTransform::scale (s));
    const auto r = h - 100.0f;

    juce::Path arc;
    for (int i = 0; i <= 60; ++i)
    {
        const auto pt = hanging (cx, needleAngle ((float) i / 60.0f), r);
        i == 0 ? arc.startNewSubPath (pt) : arc.lineTo (pt);
    }
    g.setColour (palette::meterInk);
    g.strokePath (arc, juce::PathStrokeType (1.2f));

    const auto p0 = vuScale (0.0f);
    juce::Path red;
    for (int j = 0; j <= 20; ++j)
    {
        // Set 3 outside the main arc: a stroke of 4 covers r + 1 to r + 5, clear of the thin line
        // at r.
        const auto pt = hanging (cx, needleAngle (p0 + (float) j * (1.0f - p0) / 20.0f), r + 3.0f);
        j == 0 ? red.startNewSubPath (pt) : red.lineTo (pt);
    }
    g.setColour (palette::signalRed);
    g.strokePath (red, juce::PathStrokeType (4.0f));

    for (const auto value : { -20, -10, -7, -5, -3, -2, -1, 0, 1, 2, 3 })
    {
        const auto major = value == -20 || value == -7 || value == -3 || value == 0 || value == 3;
        const auto a = needleAngle (vuScale ((float) value));
        const auto colour = value > 0 ? palette::signalRed : palette::meterInk;
        g.setColour (colour);
        g.drawLine (juce::Line<float> (hanging (cx, a, r), hanging (cx, a, r + (major ? 9.0f : 5.0f))), major ? 1.4f : 1.0f);
        if (major)
        {
            const auto at = hanging (cx, a, r + 18.0f);
            g.setFont (qmfx::ui::familyFont (9.5f, 0.0f));
            g.drawText ((value > 0 ? "+" : "") + juce::String (value), juce::Rectangle<float> (at.x - 300.0f, at.y - 9.5f, 600.0f, 19.0f),
                        juce::Justification::centred, false);
        }
    }
    g.setColour (palette::meterInk);
    g.setFont (qmfx::ui::familyFont (12.0f, 0.1f));
    g.drawText ("dB", juce::Rectangle<float> (cx - 300.0f, h - 25.0f, 600.0f, 24.0f), juce::Justification::centred, false);
}

void HangingMeter::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight(), cx = w / 2.0f;
    const auto s = std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f);
    const auto outline = archPath ({ 0.0f, 0.0f, w, h });
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (outline);

    const auto c1 = palette::faceUnlit.interpolatedWith (palette::lampWarm, light);
    const auto c2 = palette::faceUnlit.interpolatedWith (palette::lampBright, light);
    juce::ColourGradient face (c2, cx, 0.62f * h, c1.darker (0.25f), cx, -0.1f * h, true);
    face.addColour (0.55, c1);
    g.setGradientFill (face);
    g.fillRect (0.0f, 0.0f, w, h);

    // Only the scale triggers a rebuild; new bounds at the same scale would stretch the old image.
    if (faceImage.isNull() || std::abs (s - faceScale) > 0.01f)
    {
        faceScale = s;
        renderFace (s);
    }
    g.setOpacity (0.55f + 0.45f * light);
    g.drawImage (faceImage, juce::Rectangle<float> (0.0f, 0.0f, w, h));
    g.setOpacity (1.0f);

    // The spring can overshoot the target's limits, so the drawn position gets its own, slightly
    // wider ones.
    const auto p = juce::jlimit (-0.05f, 1.05f, position);
    const auto a = needleAngle (p);
    // Ends 8 beyond the scale's arc, whose radius is h - 100, so the tip reaches into the ticks.
    const auto length = h - 92.0f;
    const auto tip = hanging (cx, a, length);
    const juce::Point<float> tail { cx - 16.0f * std::sin (a), pivotY - 16.0f * std::cos (a) };
    g.setColour (black (0x38));
    g.drawLine (juce::Line<float> (tail.translated (3, 4), tip.translated (3, 4)), 1.6f);
    g.setColour (juce::Colour (0xff1a1208));
    g.drawLine (juce::Line<float> ({ cx, pivotY }, tip), 1.4f);
    g.drawLine (juce::Line<float> (tail, { cx, pivotY }), 3.0f);

    g.setGradientFill (juce::ColourGradient (palette::brassLight, cx - 3, 49, palette::brassDark, cx + 4, 56, false));
    g.fillEllipse (cx - 5, 47, 10, 10);
    g.setColour (black (0x80));
    g.drawEllipse (cx - 5, 47, 10, 10, 0.7f);

    // Losing power darkens the lamp without clearing the latch, so it shows again once the light
    // rises past half.
    const auto lit = clipLatched && light > 0.5f;
    if (lit)
    {
        const juce::Colour glow (0xffff3a20);
        g.setGradientFill (juce::ColourGradient (glow.withAlpha ((juce::uint8) 0xb2), cx, 22, glow.withAlpha ((juce::uint8) 0), cx + 16, 22, true));
        g.fillEllipse (cx - 16, 6, 32, 32);
    }
    g.setGradientFill (juce::ColourGradient (juce::Colour (lit ? 0xffffb0a0 : 0xff6a1a10), cx - 1.5f, 20,
                                             juce::Colour (lit ? 0xffd8241a : 0xff2a0805), cx + 5, 27, true));
    g.fillEllipse (cx - 5, 17, 10, 10);
    g.setColour (black (0x8c));
    g.drawEllipse (cx - 5, 17, 10, 10, 0.8f);
    g.setColour (palette::meterInk.withAlpha ((juce::uint8) 0xb2));
    g.setFont (qmfx::ui::familyFont (7.5f, 0.12f));
    g.drawText ("CLIP", juce::Rectangle<float> (cx - 300, 26.5f, 600, 15), juce::Justification::centred, false);

    // Edge shading and sheen come last so that they lie over the needle and lamp like glass.
    g.setGradientFill (juce::ColourGradient (black (0x59), 0, 0, black (0), 12, 0, false));
    g.fillRect (0.0f, 0.0f, 12.0f, h);
    g.setGradientFill (juce::ColourGradient (black (0), w - 12, 0, black (0x59), w, 0, false));
    g.fillRect (w - 12.0f, 0.0f, 12.0f, h);
    g.setGradientFill (juce::ColourGradient (black (0), 0, h - 14, black (0x66), 0, h, false));
    g.fillRect (0.0f, h - 14.0f, w, 14.0f);

    const auto clear = juce::Colours::white.withAlpha ((juce::uint8) 0);
    juce::ColourGradient sheen (clear, 0, 0, clear, w, 0.7f * h, false);
    sheen.addColour (0.3, clear);
    sheen.addColour (0.38, juce::Colours::white.withAlpha ((juce::uint8) 0x33));
    sheen.addColour (0.46, clear);
    g.setGradientFill (sheen);
    g.fillRect (0.0f, 0.0f, w, h);
}
} // namespace istrova::ui
