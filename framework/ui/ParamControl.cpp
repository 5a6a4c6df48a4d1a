#include "framework/ui/ParamControl.h"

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

bool ParamControl::isResetClick (const juce::ModifierKeys& mods)
{
    return mods.isCtrlDown() || mods.isAltDown();
}

void ParamControl::resetToDefault()
{
    const float normalised = juce::jlimit (0.0f, 1.0f, param.getDefaultValue());
    const auto& range = param.getNormalisableRange();
    setValueAsCompleteGesture (range.snapToLegalValue (param.convertFrom0to1 (normalised)));
}
} // namespace qmfx::ui
