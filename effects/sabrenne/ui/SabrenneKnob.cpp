/*
 * Draws the knob in two layers and turns wheel movement into value steps. renderFace makes the
 * metal body, brushing and rim, which do not depend on the value, and paint draws that through the
 * artwork cache. The pointer and the optional unit text then go on top at each paint, so turning
 * the knob needs no new face.
 */
#include "effects/sabrenne/ui/SabrenneKnob.h"

#include "effects/sabrenne/ui/PanelDrawing.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace sabrenne::ui
{
using qmfx::ui::black;
using qmfx::ui::white;

namespace
{
const juce::Colour silver { 0xffe4e7ea };
} // namespace

SabrenneKnob::SabrenneKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                            float knobDiameter)
    : RotaryKnob (parameter, valueBubble, anchor, knobDiameter)
{
}

SabrenneKnob::~SabrenneKnob() = default;

void SabrenneKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // At these steps 160 notches cross the whole range, or 800 with the fine step.
    stepWheel (e, wheel, wheelStep, fineWheelStep);
}

void SabrenneKnob::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight(), cx = w / 2.0f, cy = h / 2.0f, d = diameter, r = d / 2.0f;
    // Nothing in renderFace may depend on the value or unitText, since a cached face would go on
    // showing the old state.
    cache.draw (g, w, h, [this] (juce::Graphics& ig, float) { renderFace (ig); });

    // The face radius must match the one in renderFace or the pointer will miss the rim. For a
    // diameter of 64 it is 32 - 2.24 = 29.76, and the pointer runs from about 10.1 to 28.4.
    const float fr = r - juce::jmax (0.035f * d, 1.6f);
    const float a = pointerAngle (normalisedValue());
    juce::Path pointer;
    pointer.startNewSubPath (qmfx::ui::polar (cx, cy, 0.34f * fr, a));
    pointer.lineTo (qmfx::ui::polar (cx, cy, fr - 1.4f, a));
    const float m = juce::jmax (0.02f * d, 1.0f);
    const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;
    g.setColour (white (0x61));
    // The light copy goes down first, shifted to the lower right, so the dark stroke covers all
    // but a thin edge of it.
    g.strokePath (pointer, juce::PathStrokeType (0.8f * m, curved, juce::PathStrokeType::rounded), juce::AffineTransform::translation (0.55f, 0.55f));
    g.setColour (black (0xb8));
    g.strokePath (pointer, juce::PathStrokeType (m, curved, juce::PathStrokeType::rounded));

    if (unitText != nullptr)
        drawEngravedText (g, unitText(), cx, cy + r + 10.0f, 12.0f, 0.06f);
}

void SabrenneKnob::renderFace (juce::Graphics& g) const
{
    const float cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f, d = diameter, r = d / 2.0f;
    const auto body = qmfx::ui::circle (cx, cy, r);
    qmfx::ui::drawPathShadow (g, body, 2.2f, 3.6f, 0.09f * d, 0.7f);
    // Lit from the upper left: silver's red of 228 becomes 240 at the bright end and 120 at the
    // dark end.
    g.setGradientFill (juce::ColourGradient (brightened (silver, 0.9f), cx - 0.7f * r, cy - 0.7f * r, scaled (silver, 0.526316f), cx + 0.7f * r,
                                             cy + 0.7f * r, false));
    g.fillPath (body);
    g.setColour (black (0x8c));
    g.drawEllipse (cx - r + 0.3f, cy - r + 0.3f, d - 0.6f, d - 0.6f, 0.6f);

    const float fr = r - juce::jmax (0.035f * d, 1.6f);
    const auto face = qmfx::ui::circle (cx, cy, fr);
    g.setColour (silver);
    g.fillPath (face);
    {
        // The clip lasts only for this block. It trims the wedges, which reach 1 beyond the face,
        // and must be gone before the rim arcs are stroked, or it would cut off their outer half.
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (face);

        // Conical brushing: two bright sectors on the upper-left to lower-right diagonal.
        constexpr float twoPi = juce::MathConstants<float>::twoPi;
        for (int i = 0; i < 180; ++i)
        {
            // Each two-degree wedge is widened by 0.004 radians at both ends, so neighbours
            // overlap and no hairline seams show.
            const float a0 = twoPi * (float) i / 180.0f - 0.004f, a1 = twoPi * (float) (i + 1) / 180.0f + 0.004f;
            const float mid = (twoPi * (float) i / 180.0f + twoPi * (float) (i + 1) / 180.0f) / 2.0f;
            const float s = std::cos (2.0f * (mid + 0.785f));
            juce::Path wedge;
            wedge.startNewSubPath (cx, cy);
            wedge.lineTo (qmfx::ui::polar (cx, cy, fr + 1.0f, a0));
            wedge.lineTo (qmfx::ui::polar (cx, cy, fr + 1.0f, a1));
            wedge.closeSubPath();
            // The sign is split off first because pow of a negative base with the exponent 1.6 is
            // not a number. At s = 1 the white alpha is 0.34, at s = -1 the black alpha is 0.3.
            if (s >= 0.0f)
                g.setColour (withAlphaOf (juce::Colours::white, juce::jlimit (0.0f, 1.0f, 0.34f * std::pow (s, 1.6f))));
            else
                g.setColour (withAlphaOf (juce::Colours::black, juce::jlimit (0.0f, 1.0f, 0.3f * std::pow (-s, 1.6f))));
            g.fillPath (wedge);
        }

        // Turning rings from a fixed hash, so every render is the same.
        juce::uint32 hash = 0x811C9DC5u;
        for (float radius = fr; radius > 1.0f; radius -= 0.55f)
        {
            // Each ring's shade builds on the rings outside it, so changing the start radius or
            // the step changes the pattern. The unsigned product wraps by definition.
            hash = (hash ^ (juce::uint32) (juce::int64) (radius * 1000.0f)) * 16777619u;
            const float m = (float) (hash % 1000u) / 1000.0f;
            g.setColour (m > 0.5f ? withAlphaOf (juce::Colours::white, (m - 0.5f) * 0.1f) : withAlphaOf (juce::Colours::black, (0.5f - m) * 0.12f));
            g.drawEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, 0.45f);
        }

        g.setGradientFill (juce::ColourGradient (white (0x1a), cx - fr, cy - fr, black (0x24), cx + fr, cy + fr, false));
        g.fillPath (face);
        g.setColour (black (0x40));
        g.fillEllipse (cx - 0.9f, cy - 0.9f, 1.8f, 1.8f);
    }

    juce::Path rimLight, rimShade;
    // Angles are in radians clockwise from twelve o'clock: the light arc covers the left side and
    // the shade arc the right, in keeping with the light from the upper left.
    rimLight.addCentredArc (cx, cy, fr, fr, 0.0f, -2.6f, -0.2f, true);
    rimShade.addCentredArc (cx, cy, fr, fr, 0.0f, 0.6f, 2.9f, true);
    g.setColour (white (0x59));
    g.strokePath (rimLight, juce::PathStrokeType (0.7f));
    g.setColour (black (0x59));
    g.strokePath (rimShade, juce::PathStrokeType (0.7f));
}
} // namespace sabrenne::ui
