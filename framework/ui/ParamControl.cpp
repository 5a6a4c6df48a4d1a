/*
 * Keeps a control, its parameter and the shared bubble in step. A user change goes out through the
 * attachment and comes back through attachmentValueChanged, which is where the stored value is
 * written; the bubble's text is read from the parameter itself. The hovered and dragging flags
 * decide whether the bubble shows.
 */
#include "framework/ui/ParamControl.h"

#include "framework/ui/WheelStep.h"

namespace qmfx::ui
{
ParamControl::ParamControl (juce::RangedAudioParameter& parameter, ValueBubble& valueBubble,
                            juce::Point<float> anchorInBubble)
    : param (parameter),
      bubble (valueBubble),
      bubbleAnchor (anchorInBubble),
      attachment (parameter, [this] (float v) { attachmentValueChanged (v); }, nullptr)
{
    // Runs valueChanged() once now, on this base's default: the subclass is not built yet.
    attachment.sendInitialUpdate();
    setTitle (param.getName (64));
}

ParamControl::~ParamControl() = default;

void ParamControl::valueChanged()
{
    repaint();
}

void ParamControl::attachmentValueChanged (float plainValue)
{
    value = plainValue;
    valueChanged();
    // The bubble follows automation and typed values while the pointer is over the control.
    if (hovered || dragging)
        showBubble();
}

void ParamControl::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    showBubble();
}

void ParamControl::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    // The pointer may leave the control during a drag; the dragging flag then keeps the bubble up.
    showBubble();
}

void ParamControl::showBubble()
{
    if (! hovered && ! dragging)
    {
        bubble.hideFor (this);
        return;
    }

    bubble.setOwner (this);
    bubble.show (param.getCurrentValueAsText(), bubbleAnchor);
}

void ParamControl::setValueAsCompleteGesture (float plainValue)
{
    attachment.setValueAsCompleteGesture (plainValue);
}

void ParamControl::stepWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, float step, float fineStep)
{
    const float delta = wheelDelta (wheel);
    if (delta == 0.0f)
        return;
    // Only the delta's sign counts: 0.02 and 0.5 both move by one step.
    const float share = (e.mods.isShiftDown() ? fineStep : step) * (delta > 0.0f ? 1.0f : -1.0f);
    setValueAsCompleteGesture (wheelStepTarget (param.getNormalisableRange(), value, share));
    hovered = true;
    showBubble();
}

float wheelDelta (const juce::MouseWheelDetails& wheel) noexcept
{
    // Some platforms report a shifted wheel as horizontal movement; deltaX keeps the fine step
    // working there.
    const float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    return wheel.isReversed ? -delta : delta;
}

bool withinRadiusOfCentre (const juce::Component& c, int x, int y, float radius) noexcept
{
    // Half sizes stay fractional: a 51 px width centres at 25.5.
    const float dx = (float) x - (float) c.getWidth() / 2.0f, dy = (float) y - (float) c.getHeight() / 2.0f;
    return dx * dx + dy * dy <= radius * radius;
}

bool ParamControl::isResetClick (const juce::ModifierKeys& mods)
{
    return mods.isCtrlDown() || mods.isAltDown();
}

void ParamControl::resetToDefault()
{
    // getDefaultValue is normalised while the gesture takes a plain value, hence the conversion
    // before the snap.
    const float normalised = juce::jlimit (0.0f, 1.0f, param.getDefaultValue());
    const auto& range = param.getNormalisableRange();
    setValueAsCompleteGesture (range.snapToLegalValue (param.convertFrom0to1 (normalised)));
}
} // namespace qmfx::ui
