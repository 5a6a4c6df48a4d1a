/*
 * Draws a copper rotary knob in two layers. paint asks the artwork cache for the body, which
 * renderBody supplies, and then draws the pointer on top from the parameter's current value.
 * Because the body doesn't depend on that value, turning the knob needs only the pointer to
 * change. Both layers take their centre from the local bounds and their radius from diameter, so
 * they stay aligned.
 */
#include "effects/ostrel/ui/CopperKnob.h"

#include "effects/ostrel/ui/Palette.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace ostrel::ui
{
using namespace palette;

CopperKnob::CopperKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble,
                        juce::Point<float> anchor, float knobDiameter)
    : RotaryKnob (parameter, valueBubble, anchor, knobDiameter)
{
}

CopperKnob::~CopperKnob() = default;

void CopperKnob::renderBody (juce::Graphics& g) const
{
    const auto c = getLocalBounds().toFloat().getCentre();
    // r is the outer radius and q the cap's, leaving a 4 px rim: a diameter of 96 gives r = 48 and
    // q = 44.
    const float cx = c.x, cy = c.y, r = 0.5f * diameter, q = r - 4.0f;
    juce::Path bodyCircle;
    bodyCircle.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    qmfx::ui::drawPathShadow (g, bodyCircle, 3.0f, 5.0f, 8.0f, 0.6f);

    juce::ColourGradient bodyFill (copperLight.withAlpha ((juce::uint8) 242), cx - r, cy - r, scaled (copperDark, 0.6667f),
                                   cx + r, cy + r, false);
    bodyFill.addColour (0.5, scaled (copper, 0.7407f));
    g.setGradientFill (bodyFill);
    g.fillPath (bodyCircle);

    juce::Path cap;
    cap.addEllipse (cx - q, cy - q, 2.0f * q, 2.0f * q);
    const juce::Point<float> capCentre (cx - 0.55f * q, cy - 0.65f * q), capEdge (cx + 0.9f * q, cy + 0.95f * q);
    // The gradient radius is about 2.16 q, while the cap's farthest point lies about 1.85 q from
    // the off-centre origin, so the edge stops near 0.86 of the ramp, short of full copperDark.
    juce::ColourGradient capFill (copperLight, capCentre.x, capCentre.y, copperDark, capEdge.x, capEdge.y, true);
    capFill.addColour (0.35, towardsWhite (copper, 0.8696f));
    capFill.addColour (0.75, copper);
    g.setGradientFill (capFill);
    g.fillPath (cap);

    {
        // Brushed sheen: 180 wedges, white where cos 2(m + 0.785) > 0, black elsewhere, up to 10 %.
        juce::Graphics::ScopedSaveState save (g);
        // The wedges reach 1 px past the cap, so their straight outer edges never cut inside its
        // circle; this clip trims the excess.
        g.reduceClipRegion (cap);
        for (int i = 0; i < 180; ++i)
        {
            const float a0 = juce::MathConstants<float>::twoPi * (float) i / 180.0f;
            const float a1 = juce::MathConstants<float>::twoPi * (float) (i + 1) / 180.0f;
            // k is taken at the wedge's middle angle, clockwise from up. At 135 degrees k is about
            // 1, giving white at 10 %; squaring k fades both colours to nothing where they meet.
            const float k = std::cos (2.0f * (0.5f * (a0 + a1) + 0.785f));
            juce::Path wedge;
            wedge.startNewSubPath (cx, cy);
            wedge.lineTo (cx + (q + 1.0f) * std::sin (a0), cy - (q + 1.0f) * std::cos (a0));
            wedge.lineTo (cx + (q + 1.0f) * std::sin (a1), cy - (q + 1.0f) * std::cos (a1));
            wedge.closeSubPath();
            g.setColour ((k > 0.0f ? juce::Colours::white : juce::Colours::black).withAlpha (0.1f * k * k));
            g.fillPath (wedge);
        }
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 76), cx - 0.45f * q, cy - 0.55f * q,
                                             juce::Colours::white.withAlpha ((juce::uint8) 0), cx - 0.05f * q, cy - 0.1f * q, true));
    g.fillPath (cap);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 115));
    g.strokePath (cap, juce::PathStrokeType (0.8f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 178));
    g.strokePath (bodyCircle, juce::PathStrokeType (0.8f));
}

void CopperKnob::paint (juce::Graphics& g)
{
    body.draw (g, (float) getWidth(), (float) getHeight(), [this] (juce::Graphics& bg, float) { renderBody (bg); });

    const auto c = getLocalBounds().toFloat().getCentre();
    const float r = 0.5f * diameter;
    const float a = pointerAngle (normalisedValue());
    // Angle 0 points up, and y grows downwards, hence the negated cosine: a quarter turn gives (1,
    // 0), to the right.
    const juce::Point<float> dir (std::sin (a), -std::cos (a));
    const auto from = c + dir * (0.22f * r), to = c + dir * (r - 5.0f);
    g.setColour (copperLight.withAlpha ((juce::uint8) 140));
    // The light copy goes first, shifted down and right, so that the dark pointer covers all but a
    // thin lit edge.
    g.drawLine ({ from + juce::Point<float> (0.5f, 0.8f), to + juce::Point<float> (0.5f, 0.8f) }, 3.6f);
    g.setColour (juce::Colour (0xff0d0b0a));
    g.drawLine ({ from, to }, 3.2f);
}
} // namespace ostrel::ui
