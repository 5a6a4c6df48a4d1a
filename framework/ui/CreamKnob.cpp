/*
 * Draws a rotary knob from two cached layers with a live pointer between them, and turns wheel and
 * double-click input into parameter changes. The wheel commits a clamped, snapped value as one
 * complete gesture, while a double click opens the typed entry or resets the parameter.
 */
#include "framework/ui/CreamKnob.h"

#include "framework/ui/CreamKnobDrawing.h"
#include "framework/ui/ArtworkCache.h"
#include "framework/ui/DrawingHelpers.h"

namespace qmfx::ui
{
using namespace cream;

CreamKnob::CreamKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& valueBubble, juce::Point<float> anchor,
                      float knobDiameter, float step)
    : VerticalDrag (parameter, valueBubble, anchor),
      diameter (knobDiameter),
      wheelStep (step)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

bool CreamKnob::isFloatParameter() const
{
    return dynamic_cast<juce::AudioParameterFloat*> (&param) != nullptr;
}

float CreamKnob::pointerProportion() const
{
    const auto& range = param.getNormalisableRange();
    // Snapping comes before the conversion: on a linear 0 to 10 range with interval 1, 3.4 becomes
    // 3 and the pointer shows 0.3.
    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (value)));
}

void CreamKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isFloatParameter() && entry != nullptr)
    {
        openEntry();
        return;
    }
    juce::ignoreUnused (e);
    resetToDefault();
}

void CreamKnob::openEntry()
{
    hovered = false;
    dragging = false;
    bubble.hideFor (this);
    if (entry != nullptr)
        entry->showFor (param, bubbleAnchor, 64.0f, 20.0f);
}

void CreamKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // macOS reports a shift-held wheel as horizontal, so the fine step there relies on deltaX
    // standing in for a zero deltaY.
    auto delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        delta = -delta;
    if (delta == 0.0f)
        return;
    const auto& range = param.getNormalisableRange();
    const auto step = e.mods.isShiftDown() ? wheelStep / 10.0f : wheelStep;
    // Only the sign of delta counts, so small and large wheel movements both move one step; the
    // clamp holds the target at the ends of the range.
    const auto next = juce::jlimit (range.start, range.end, value + (delta > 0.0f ? step : -step));
    setValueAsCompleteGesture (range.snapToLegalValue (next));
    hovered = true;
    showBubble();
}

bool CreamKnob::hitTest (int x, int y)
{
    const auto dx = (float) x - (float) getWidth() / 2.0f;
    const auto dy = (float) y - (float) getHeight() / 2.0f;
    return std::sqrt (dx * dx + dy * dy) <= diameter / 2.0f + 2.0f;
}

void CreamKnob::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto cx = w / 2.0f, cy = h / 2.0f;
    const auto s = qmfx::ui::devicePixelScale (g);
    if (qmfx::ui::artworkNeedsRender (bodyImage, imageScale, s))
    {
        imageScale = s;
        bodyImage = renderLayer (w, h, s, [&] (juce::Graphics& layer) { drawKnobBody (layer, cx, cy, diameter); });
        glossImage = renderLayer (w, h, s, [&] (juce::Graphics& layer) { drawKnobGloss (layer, cx, cy, diameter); });
    }
    g.drawImage (bodyImage, { 0.0f, 0.0f, w, h });
    // The pointer goes between the layers so the gloss lies over it, and moving it needs no new
    // images.
    drawKnobPointer (g, cx, cy, diameter, pointerProportion());
    g.drawImage (glossImage, { 0.0f, 0.0f, w, h });
}
} // namespace qmfx::ui
