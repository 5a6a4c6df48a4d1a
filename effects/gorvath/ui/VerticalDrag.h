#pragma once

#include "framework/ui/ParamControl.h"

namespace gorvath::ui
{
/** The press-drag-release of the hum remover's knob and fader, on top of a ParamControl base: a
    ctrl- or alt-click resets to the default as one complete gesture and the drag and release that
    follow it do nothing; a plain press opens a gesture, vertical travel moves the normalised value
    (up raises it) by dy / `dragPixels (shift)` and the release closes the gesture. The unsnapped
    travel accumulates between events, so fine moves add up. Message thread only. */
template <typename Base>
class VerticalDrag : public Base
{
public:
    using Base::Base;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (Base::isResetClick (e.mods))
        {
            resetClick = true;
            Base::resetToDefault();
        }
        else
        {
            resetClick = false;
            this->dragging = true;
            dragValue = normalisedValue();
            lastDragY = e.position.y;
            this->attachment.beginGesture();
        }
        Base::showBubble();
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (resetClick || ! this->dragging)
            return;
        const auto dy = e.position.y - lastDragY;
        lastDragY = e.position.y;
        dragValue = juce::jlimit (0.0f, 1.0f, dragValue - dy / dragPixels (e.mods.isShiftDown()));
        this->attachment.setValueAsPartOfGesture (plainValueOf (dragValue));
    }

    void mouseUp (const juce::MouseEvent&) override
    {
        if (resetClick)
        {
            resetClick = false;
            return;
        }
        if (this->dragging)
            this->attachment.endGesture();
        this->dragging = false;
        Base::showBubble();
    }

    /** The parameter's normalised value of the stored plain value, snapped first. */
    float normalisedValue() const
    {
        const auto& range = this->param.getNormalisableRange();
        return range.convertTo0to1 (range.snapToLegalValue (this->value));
    }

    /** The legal plain value of a normalised value (clamped to 0..1). */
    float plainValueOf (float normalised) const
    {
        const auto& range = this->param.getNormalisableRange();
        return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
    }

protected:
    /** Pixels of travel for the whole range, finer with shift. */
    virtual float dragPixels (bool shift) const = 0;

private:
    bool resetClick = false;
    float dragValue = 0.0f;
    float lastDragY = 0.0f;
};
} // namespace gorvath::ui
