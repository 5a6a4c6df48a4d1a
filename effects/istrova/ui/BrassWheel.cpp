/*
 * Paints a knurled brass wheel and turns the control's value into the angle of a red dot on it,
 * leaving the rest of the pointer handling to CreamKnob. The static face is rendered once into an
 * image at the display's pixel scale, so a value change costs one image draw plus the dot. Stepped
 * and continuous wheels part ways in the dot's arc, the drag length and the mouse wheel, with
 * isStepped() deciding each time. The dot's arcs have to match the scales that the faceplate
 * prints around the wheels.
 */
#include "effects/istrova/ui/BrassWheel.h"

#include "effects/istrova/ui/Drawing.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace istrova::ui
{
void drawWheelFace (juce::Graphics& g, float x, float y, float D)
{
    const auto R = D / 2.0f, C = 0.76f * R;
    const auto twoPi = juce::MathConstants<float>::twoPi;
    // Teeth sit about 5.4 units apart along the rim, with at least 18 on a small wheel. D = 100
    // gives 314.16 / 5.4 = 58.2, so 58 teeth, cut t = 3.75 deep.
    const auto n = std::max (juce::roundToInt (twoPi * R / 5.4f), 18);
    const auto t = std::max (0.075f * R, 2.2f);

    juce::Path outline;
    for (int k = 0; k <= 8 * n; ++k)
    {
        // Eight points trace one tooth: f from 0 to 0.25 stays on the rim, 0.375 is partway down
        // (q = 0.625), 0.5 to 0.75 is the groove floor at R - t, and 0.875 is on the way back up
        // (q = 0.69).
        const auto f = (float) (k % 8) * 0.125f;
        const auto q = f < 0.3f ? 0.0f : (f < 0.42f ? (f - 0.3f) / 0.12f : (f < 0.82f ? 1.0f : 1.0f - (f - 0.82f) / 0.18f));
        const auto pt = polar (x, y, twoPi * (float) k / (float) (8 * n), R - q * t);
        k == 0 ? outline.startNewSubPath (pt) : outline.lineTo (pt);
    }
    outline.closeSubPath();
    qmfx::ui::drawPathShadow (g, outline, 3.0f, 5.0f, D > 90.0f ? 8.0f : 5.0f, 0.85f);
    g.setGradientFill (brassGradient ({ x - R, y - R }, { x + R, y + R }));
    g.fillPath (outline);

    for (int i = 0; i < n; ++i)
    {
        // 0.62 is the middle of the groove floor, which spans 0.42 to 0.82 of a tooth. The shade
        // runs from 0.18 (alpha 46) at the upper left to 0.53 (alpha 135) at the lower right, in
        // line with the brass gradient's light.
        const auto b = twoPi * ((float) i + 0.62f) / (float) n;
        const auto shade = (1.0f - (0.5f + 0.5f * (0.7071f * std::cos (b) - 0.7071f * std::sin (b)))) * 0.35f + 0.18f;
        const auto alpha = shade <= 0.0f ? 0 : (shade >= 1.0f ? 255 : juce::roundToInt (255.0f * shade));
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) alpha));
        g.drawLine (juce::Line<float> (polar (x, y, b, R - t), polar (x, y, b, R - 0.6f)), 1.6f);
    }
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x8c));
    g.strokePath (outline, juce::PathStrokeType (0.8f));

    g.setColour (palette::brassDark.darker (0.4f));
    g.drawEllipse (x - C - 1.2f, y - C - 1.2f, 2 * C + 2.4f, 2 * C + 2.4f, 1.6f);
    juce::ColourGradient cap (palette::brassLight, x - 0.45f * C, y - 0.55f * C, palette::brassDark, x + 0.9f * C, y + 0.9f * C, true);
    cap.addColour (0.35, palette::brassMid.brighter (0.15f));
    g.setGradientFill (cap);
    g.fillEllipse (x - C, y - C, 2 * C, 2 * C);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x0d));
    // The 1.6 minimum keeps the turned rings distinct on a small cap: at D = 38 the cap radius is
    // 14.44, and 0.07 of it would be a step of about 1.
    for (auto u = 0.18f * C; u < C; u += std::max (0.07f * C, 1.6f))
        g.drawEllipse (x - u, y - u, 2 * u, 2 * u, 0.6f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x73), x - 0.35f * C, y - 0.42f * C,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), x + 0.25f * C, y - 0.42f * C, true));
    g.fillEllipse (x - C, y - C, 2 * C, 2 * C);
    juce::Path highlight;
    highlight.addCentredArc (x, y, C - 0.7f, C - 0.7f, 0.0f, -2.5f, -0.4f, true);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
    g.strokePath (highlight, juce::PathStrokeType (0.9f));
}

BrassWheel::BrassWheel (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubbleIn, juce::Point<float> anchor, float diameterIn,
                        int stepsIn, float wheelStepIn)
    : CreamKnob (parameter, bubbleIn, anchor, diameterIn, wheelStepIn), steps (stepsIn)
{
}

float BrassWheel::indicatorAngle() const
{
    const auto q = pointerProportion();
    if (! isStepped())
        return q * 5.236f - 2.618f;
    // Rounding puts the dot on a position even when the proportion lies between two: four steps at
    // q = 0.4 give index 1 and an angle of 0.7 - 1.05 = -0.35. At least two steps are certain
    // here, so the divisor is not zero.
    const auto index = juce::jlimit (0, steps - 1, juce::roundToInt ((float) (steps - 1) * q));
    return 2.1f / (float) (steps - 1) * (float) index - 1.05f;
}

float BrassWheel::dragPixels (bool shift) const
{
    return isStepped() ? steppedTravel : CreamKnob::dragPixels (shift);
}

void BrassWheel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // One position per event on a stepped wheel: shift's finer step would snap back to where it was.
    if (! isStepped() || ! e.mods.isShiftDown())
    {
        CreamKnob::mouseWheelMove (e, wheel);
        return;
    }
    // A MouseEvent cannot be altered in place, so the base class gets a copy that differs in its
    // missing shift flag.
    const juce::MouseEvent unshifted (e.source, e.position, e.mods.withoutFlags (juce::ModifierKeys::shiftModifier), e.pressure,
                                      e.orientation, e.rotation, e.tiltX, e.tiltY, e.eventComponent, e.originalComponent, e.eventTime,
                                      e.mouseDownPosition, e.mouseDownTime, e.getNumberOfClicks(), false);
    CreamKnob::mouseWheelMove (unshifted, wheel);
}

void BrassWheel::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto s = std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f);
    // The tolerance of 0.01 ignores tiny scale differences that would otherwise re-render the
    // face.
    if (faceImage.isNull() || std::abs (s - faceScale) > 0.01f)
    {
        faceScale = s;
        faceImage = juce::Image (juce::Image::ARGB, std::max (1, juce::roundToInt (w * s)), std::max (1, juce::roundToInt (h * s)), true);
        juce::Graphics fg (faceImage);
        fg.addTransform (juce::AffineTransform::scale (s));
        drawWheelFace (fg, w / 2.0f, h / 2.0f, diameter);
    }
    g.drawImage (faceImage, juce::Rectangle<float> (0.0f, 0.0f, w, h));

    const auto a = indicatorAngle();
    // 0.2736 of the diameter is 72 % of the cap's radius (0.38 of the diameter), which keeps the
    // dot inside the cap's edge.
    const auto ri = 0.2736f * diameter;
    const auto dot = polar (w / 2.0f, h / 2.0f, a, ri);
    const auto rd = std::max (0.045f * diameter, 2.6f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.fillEllipse (dot.x - rd + 0.4f, dot.y - rd + 0.7f, 2 * rd, 2 * rd);
    g.setGradientFill (juce::ColourGradient (palette::signalRed.brighter (0.5f), dot.x - 0.4f * rd, dot.y - 0.5f * rd,
                                             palette::signalRed.darker (0.3f), dot.x + rd, dot.y + rd, false));
    g.fillEllipse (dot.x - rd, dot.y - rd, 2 * rd, 2 * rd);
}
} // namespace istrova::ui
