/*
 * Paints a rotary control in two layers and turns wheel notches into parameter changes. paint()
 * has renderImage() rebuild the face bitmap only when the stored one no longer suits the device
 * scale, then strokes the pointer over it, so a change of value alone does not redo the shadows
 * and gradients. Both methods take centre and radius from the same bounds and diameter, which
 * keeps the pointer lined up with the cap.
 */
#include "effects/gorvath/ui/BakeliteKnob.h"

#include "effects/gorvath/ui/ControlDrawing.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace gorvath::ui
{
namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
} // namespace

BakeliteKnob::BakeliteKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble,
                            juce::Point<float> anchor, float knobDiameter)
    : VerticalDrag (parameter, valueBubble, anchor, knobDiameter, -1.0f)
{
}

BakeliteKnob::~BakeliteKnob() = default;

float BakeliteKnob::pointerAngle (float n)
{
    // The factors are 300 and 150 degrees in radians. n = 0.75 gives 3.927 - 2.618 = 1.309, which
    // is 75 degrees to the right of up. The clamp holds the pointer inside the sweep.
    return juce::jlimit (0.0f, 1.0f, n) * 5.2359877f - 2.6179938f;
}

void BakeliteKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto step = e.mods.isShiftDown() ? fineWheelStep : wheelStep;
    const auto direction = wheel.deltaY > 0.0f ? 1.0f : -1.0f;
    // The step is taken in normalised units and then converted, so a notch covers the same share
    // of the travel whatever the parameter's range: 0.50 goes to 0.52, or to 0.502 with shift.
    setValueAsCompleteGesture (plainValueOf (normalisedValue() + direction * step));
    showBubble();
}

void BakeliteKnob::paint (juce::Graphics& g)
{
    const auto s = qmfx::ui::devicePixelScale (g);
    if (qmfx::ui::artworkNeedsRender (faceImage, faceImageScale, s))
        renderImage (s);
    g.drawImage (faceImage, getLocalBounds().toFloat());

    const auto c = getLocalBounds().toFloat().getCentre();
    const auto r = getDiameter() / 2.0f;
    const auto a = pointerAngle (normalisedValue());
    // 0.7 r is the cap's radius, so this stroke lies on the skirt and the next one on the cap.
    // With r = 30 they run from 22.5 to 28 and from 6.3 to 14.7.
    drawPointerLine (g, c.x, c.y, a, 0.7f * r + 1.5f, r - 2.0f, 2.4f);
    drawPointerLine (g, c.x, c.y, a, 0.21f * r, 0.49f * r, 2.0f);
}

void BakeliteKnob::renderImage (float s)
{
    // Stored for the scale check in paint(), which would otherwise ask for a new image at each
    // repaint.
    faceImageScale = s;
    faceImage = qmfx::ui::makeArtworkImage ((float) getWidth(), (float) getHeight(), s);
    juce::Graphics g (faceImage);
    g.addTransform (juce::AffineTransform::scale (s));

    const auto c = getLocalBounds().toFloat().getCentre();
    const auto r = getDiameter() / 2.0f;
    const juce::Colour light (colours::bakeliteLight), mid (colours::bakeliteMid);

    juce::Path skirt;
    skirt.addEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    qmfx::ui::drawPathShadow (g, skirt, 2.5f, 4.0f, 6.0f, 0.55f);
    juce::ColourGradient skirtFill (light, c.x - 0.8f * r, c.y - 0.9f * r, juce::Colour (0xff060606), c.x + 0.8f * r,
                                    c.y + 0.9f * r, false);
    skirtFill.addColour (0.4, lightened (mid, 5.0f / 6.0f));
    g.setGradientFill (skirtFill);
    g.fillPath (skirt);
    g.setGradientFill (juce::ColourGradient (white (0x4c), c.x - r, c.y - r, black (0x80), c.x + r, c.y + r, false));
    g.strokePath (skirt, juce::PathStrokeType (1.6f));
    g.setGradientFill (juce::ColourGradient (white (0x1a), c.x - 0.7f * r, c.y - 0.7f * r, white (0), c.x, c.y, true));
    g.fillEllipse (c.x - r + 1.5f, c.y - r + 1.5f, 2.0f * r - 3.0f, 2.0f * r - 3.0f);

    // The cap: 18 flutes, 4.5 % deep.
    const auto h = 0.7f * r;
    juce::Path cap;
    // 72 steps give four points per flute. Step 0 is a groove at 0.955 h, step 1 is halfway at
    // 0.9775 h and step 2 is a ridge at h. Step 72 returns to the start.
    for (int i = 0; i <= 72; ++i)
    {
        const auto angle = twoPi * (float) i / 72.0f;
        const auto radius = (1.0f - (std::cos (18.0f * angle) / 2.0f + 0.5f) * 0.045f) * h;
        const juce::Point<float> p (c.x + radius * std::sin (angle), c.y - radius * std::cos (angle));
        if (i == 0)
            cap.startNewSubPath (p);
        else
            cap.lineTo (p);
    }
    cap.closeSubPath();
    qmfx::ui::drawPathShadow (g, cap, 1.8f, 2.8f, 3.5f, 0.6f);
    juce::ColourGradient capFill (lightened (light, 0.85f), c.x - h, c.y - h, juce::Colour (0xff050505), c.x + h, c.y + h,
                                  false);
    capFill.addColour (0.5, mid);
    g.setGradientFill (capFill);
    g.fillPath (cap);
    g.setColour (black (0xcc));
    g.strokePath (cap, juce::PathStrokeType (0.8f));

    for (int j = 0; j < 18; ++j)
    {
        // The half step puts each highlight on a ridge: j = 0 gives 10 degrees, where the cosine
        // above is -1.
        const auto angle = twoPi * ((float) j + 0.5f) / 18.0f;
        // The light comes from the upper left: alpha peaks at 0.21 for ridges near -45 degrees and
        // stays at 0.05 on the far side.
        const auto alpha = 0.05f + 0.16f * std::max (0.0f, std::cos (angle + 0.785f));
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.drawLine (c.x + 0.8f * h * std::sin (angle), c.y - 0.8f * h * std::cos (angle),
                    c.x + 0.97f * h * std::sin (angle), c.y - 0.97f * h * std::cos (angle), 0.9f);
    }

    const auto top = 0.78f * h;
    g.setGradientFill (juce::ColourGradient (light, c.x - 0.4f * top, c.y - 0.5f * top, mid, c.x + top, c.y + top, true));
    g.fillEllipse (c.x - top, c.y - top, 2.0f * top, 2.0f * top);
    g.setGradientFill (juce::ColourGradient (white (0x38), c.x - 0.45f * top, c.y - 0.55f * top, white (0), c.x,
                                             c.y, true));
    g.fillEllipse (c.x - top, c.y - top, 2.0f * top, 2.0f * top);
}
} // namespace gorvath::ui
