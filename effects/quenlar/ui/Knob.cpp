#include "effects/quenlar/ui/Knob.h"

#include "framework/ui/ChromeDrawing.h"
#include "framework/ui/ParamControl.h"

namespace quenlar::ui
{
namespace
{
constexpr float wheelShare = 0.01f, fineWheelShare = 0.001f;
constexpr int wheelTries = 20;
// The skirt runs from the colour brightened by 0.9 to darkened by 0.9; its shadow falls at 0.7.
constexpr float shadowOpacity = 0.7f;
} // namespace

Knob::Knob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& b, juce::Point<float> anchor, float d, juce::Colour c)
    : CreamKnob (parameter, b, anchor, d, wheelShare), colour (c)
{
}

void Knob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const float delta = qmfx::ui::wheelDelta (wheel);
    if (delta == 0.0f)
        return;
    const float step = (e.mods.isShiftDown() ? fineWheelShare : wheelShare) * (delta > 0.0f ? 1.0f : -1.0f);
    const float start = normalisedValue();
    // A coarse step (1 Hz on a wide range) may need several notches' worth to move at all.
    float candidate = value;
    for (int k = 1; k <= wheelTries; ++k)
    {
        candidate = plainValueOf (start + (float) k * step);
        if (candidate != value)
            break;
    }
    offerAsCompleteGesture (candidate);
    hovered = true;
    showBubble();
}

void Knob::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float cx = w / 2.0f, cy = h / 2.0f;
    face.draw (g, w, h, [this, cx, cy] (juce::Graphics& art, float) { qmfx::ui::drawKnobBody (art, cx, cy, diameter, colour, shadowOpacity); });
    qmfx::ui::drawSlimKnobPointer (g, cx, cy, diameter, pointerAngle (normalisedValue()));
}
} // namespace quenlar::ui
