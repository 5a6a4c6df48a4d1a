#include "effects/umbrel/ui/UmbrelKnob.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>
#include <cstdint>

namespace umbrel::ui
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
using qmfx::ui::black;
using qmfx::ui::circle;
using qmfx::ui::white;
} // namespace

UmbrelKnob::UmbrelKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& b, juce::Point<float> anchor, float d, float step)
    : VerticalDrag (parameter, b, anchor), diameter (d), wheelStep (step)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

float UmbrelKnob::pointerAngle (float t) noexcept { return (juce::jlimit (0.0f, 1.0f, t) * 300.0f - 150.0f) * pi / 180.0f; }

void UmbrelKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isFloat() && entry != nullptr)
    {
        hovered = false;
        dragging = false;
        bubble.hideFor (this);
        entry->showFor (param, bubbleAnchor, 64.0f, 20.0f);
        return;
    }
    offerAsCompleteGesture (plainValueOf (param.getDefaultValue()));
}

void UmbrelKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        delta = -delta;
    if (delta == 0.0f)
        return;
    const float step = e.mods.isShiftDown() ? wheelStep / 10.0f : wheelStep;
    offerAsCompleteGesture (plainValueOf (normalisedValue() + (delta > 0.0f ? step : -step)));
    hovered = true;
    showBubble();
}

bool UmbrelKnob::hitTest (int x, int y)
{
    const float dx = (float) x - getWidth() * 0.5f, dy = (float) y - getHeight() * 0.5f;
    return std::sqrt (dx * dx + dy * dy) <= diameter / 2.0f + 2.0f;
}

void UmbrelKnob::drawFace (juce::Graphics& g, float cx, float cy, float d)
{
    const float r = d / 2.0f;
    const auto skirt = circle (cx, cy, r);
    qmfx::ui::drawPathShadow (g, skirt, 2.2f, 3.6f, 0.09f * d, 0.7f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffebecee), cx - 0.7f * r, cy - 0.7f * r, juce::Colour (0xff727375), cx + 0.7f * r,
                                             cy + 0.7f * r, false));
    g.fillPath (skirt);
    g.setColour (black (0x8c));
    g.drawEllipse (cx - r + 0.3f, cy - r + 0.3f, d - 0.6f, d - 0.6f, 0.6f);

    const float capR = r - juce::jmax (1.6f, 0.035f * d);
    const auto cap = circle (cx, cy, capR);
    g.setColour (juce::Colour (0xffd9dcdf));
    g.fillPath (cap);
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (cap);
        for (int i = 0; i < 180; ++i)
        {
            const float a0 = (float) i / 180.0f * 2.0f * pi, a1 = (float) (i + 1) / 180.0f * 2.0f * pi;
            juce::Path wedge;
            wedge.startNewSubPath (cx, cy);
            wedge.lineTo (qmfx::ui::polar (cx, cy, capR + 1.0f, a0 - 0.004f));
            wedge.lineTo (qmfx::ui::polar (cx, cy, capR + 1.0f, a1 + 0.004f));
            wedge.closeSubPath();
            const float k = std::cos (2.0f * ((a0 + a1) / 2.0f + 0.785f));
            g.setColour (k >= 0.0f ? white (qmfx::ui::alphaByte (juce::jlimit (0.0f, 1.0f, 0.34f * std::pow (k, 1.6f))))
                                   : black (qmfx::ui::alphaByte (juce::jlimit (0.0f, 1.0f, 0.3f * std::pow (-k, 1.6f)))));
            g.fillPath (wedge);
        }
        // Turning rings shaded from an FNV-1a hash of the radius: irregular, yet the same on every render.
        std::uint32_t hash = 2166136261u;
        for (float rr = capR; rr > 1.0f; rr -= 0.55f)
        {
            hash = (hash ^ (std::uint32_t) (std::int64_t) (rr * 1000.0f)) * 16777619u;
            const float v = (float) (hash % 1000u) / 1000.0f;
            g.setColour (v > 0.5f ? white (qmfx::ui::alphaByte ((v - 0.5f) * 0.1f)) : black (qmfx::ui::alphaByte ((0.5f - v) * 0.12f)));
            g.strokePath (circle (cx, cy, rr), juce::PathStrokeType (0.45f));
        }
        g.setGradientFill (juce::ColourGradient (white (0x1a), cx - capR, cy - capR, black (0x24), cx + capR, cy + capR, false));
        g.fillPath (cap);
        g.setColour (black (0x40));
        g.fillPath (circle (cx, cy, 0.9f));
    }
    juce::Path light, shade;
    light.addCentredArc (cx, cy, capR, capR, 0.0f, -2.6f, -0.2f, true);
    shade.addCentredArc (cx, cy, capR, capR, 0.0f, 0.6f, 2.9f, true);
    g.setColour (white (0x59));
    g.strokePath (light, juce::PathStrokeType (0.7f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour (black (0x59));
    g.strokePath (shade, juce::PathStrokeType (0.7f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void UmbrelKnob::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float cx = w / 2.0f, cy = h / 2.0f;
    face.draw (g, w, h, [this, cx, cy] (juce::Graphics& art, float) { drawFace (art, cx, cy, diameter); });

    const float capR = diameter / 2.0f - juce::jmax (1.6f, 0.035f * diameter);
    const float a = pointerAngle (normalisedValue());
    const auto from = qmfx::ui::polar (cx, cy, 0.34f * capR, a), to = qmfx::ui::polar (cx, cy, capR - 1.4f, a);
    const float lw = juce::jmax (1.0f, 0.02f * diameter);
    auto stroke = [&] (juce::Point<float> p, juce::Point<float> q, float thickness, juce::Colour colour)
    {
        juce::Path line;
        line.startNewSubPath (p);
        line.lineTo (q);
        g.setColour (colour);
        g.strokePath (line, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    };
    const juce::Point<float> shift (0.55f, 0.55f);
    stroke (from + shift, to + shift, 0.8f * lw, white (0x61));
    stroke (from, to, lw, black (0xb8));
}
} // namespace umbrel::ui
