#include "effects/ostrel/ui/CopperKnob.h"

#include "effects/ostrel/ui/Palette.h"
#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace ostrel::ui
{
using namespace palette;

namespace
{
constexpr float dragSpanPx = 300.0f;
constexpr float fineDragSpanPx = 2000.0f;
constexpr float wheelStep = 0.02f;
constexpr float fineWheelStep = 0.002f;
} // namespace

CopperKnob::CopperKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble,
                        juce::Point<float> anchor, float knobDiameter)
    : ParamControl (parameter, valueBubble, anchor), diameter (knobDiameter)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

CopperKnob::~CopperKnob() = default;

float CopperKnob::normalisedOf (float plain) const
{
    const auto& range = param.getNormalisableRange();
    return range.convertTo0to1 (range.snapToLegalValue (plain));
}

float CopperKnob::plainOf (float normalised) const
{
    const auto& range = param.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

float CopperKnob::pointerAngle (float normalised) noexcept
{
    return juce::jlimit (0.0f, 1.0f, normalised) * 5.2359877f - 2.6179938f;
}

void CopperKnob::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isCtrlDown() || e.mods.isAltDown())
    {
        resetClick = true;
        setValueAsCompleteGesture (plainOf (param.getDefaultValue()));
    }
    else
    {
        resetClick = false;
        dragging = true;
        dragValue = normalisedOf (value);
        lastDragY = e.position.y;
        attachment.beginGesture();
    }
    showBubble();
}

void CopperKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (resetClick || ! dragging)
        return;
    const float dy = e.position.y - lastDragY;
    lastDragY = e.position.y;
    dragValue = juce::jlimit (0.0f, 1.0f, dragValue - dy / (e.mods.isShiftDown() ? fineDragSpanPx : dragSpanPx));
    attachment.setValueAsPartOfGesture (plainOf (dragValue));
}

void CopperKnob::mouseUp (const juce::MouseEvent&)
{
    if (resetClick)
    {
        resetClick = false;
        return;
    }
    if (dragging)
        attachment.endGesture();
    dragging = false;
    showBubble();
}

void CopperKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isCtrlDown() || e.mods.isAltDown())
        return;
    hovered = false;
    dragging = false;
    bubble.hideFor (this);
    if (onDoubleClick != nullptr)
        onDoubleClick();
}

void CopperKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const float step = e.mods.isShiftDown() ? fineWheelStep : wheelStep;
    const float direction = wheel.deltaY > 0.0f ? 1.0f : -1.0f;
    setValueAsCompleteGesture (plainOf (juce::jlimit (0.0f, 1.0f, normalisedOf (value) + direction * step)));
    showBubble();
}

bool CopperKnob::hitTest (int x, int y)
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const float r = 0.5f * diameter + 2.0f;
    return centre.getDistanceSquaredFrom ({ (float) x, (float) y }) <= r * r;
}

void CopperKnob::renderBody (juce::Graphics& g) const
{
    const auto c = getLocalBounds().toFloat().getCentre();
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
    juce::ColourGradient capFill (copperLight, capCentre.x, capCentre.y, copperDark, capEdge.x, capEdge.y, true);
    capFill.addColour (0.35, towardsWhite (copper, 0.8696f));
    capFill.addColour (0.75, copper);
    g.setGradientFill (capFill);
    g.fillPath (cap);

    {
        // Brushed sheen: 180 wedges, white where cos 2(m + 0.785) > 0, black elsewhere, up to 10 %.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (cap);
        for (int i = 0; i < 180; ++i)
        {
            const float a0 = juce::MathConstants<float>::twoPi * (float) i / 180.0f;
            const float a1 = juce::MathConstants<float>::twoPi * (float) (i + 1) / 180.0f;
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
    const float a = pointerAngle (normalisedOf (value));
    const juce::Point<float> dir (std::sin (a), -std::cos (a));
    const auto from = c + dir * (0.22f * r), to = c + dir * (r - 5.0f);
    g.setColour (copperLight.withAlpha ((juce::uint8) 140));
    g.drawLine ({ from + juce::Point<float> (0.5f, 0.8f), to + juce::Point<float> (0.5f, 0.8f) }, 3.6f);
    g.setColour (juce::Colour (0xff0d0b0a));
    g.drawLine ({ from, to }, 3.2f);
}
} // namespace ostrel::ui
