#pragma once

#include "framework/ui/ParamControl.h"

#include <functional>

namespace qmfx::ui
{
/** The family's press-drag-release for knobs and faders, on top of a ParamControl base: a ctrl- or
    alt-click resets to the default as one complete gesture (when `resetsOnClick` allows it) and
    the drag and release that follow it do nothing; a plain press opens a gesture, vertical travel
    moves the normalised value (up raises it) by dy / `dragPixels (shift)` and the release closes
    the gesture. The unsnapped travel accumulates between events, so fine moves add up, and there
    is no dead travel at the ends. The product supplies the spans. An optional interceptor sees
    every value the user produces before the parameter does (a control that edits through another
    parameter, as a linked channel does). Message thread only. */
template <typename Base>
class VerticalDrag : public Base
{
public:
    using Base::Base;

    /** Offered every user value first (a plain value); true means it was handled and the
        parameter is left alone. Empty: the parameter takes every value. */
    std::function<bool (float plainValue)> interceptor;

    /** When set, a reset click calls it in place of setting the default. */
    std::function<void()> onReset;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (resetsOnClick() && Base::isResetClick (e.mods))
        {
            resetClick = true;
            if (onReset)
                onReset();
            else
                offerAsCompleteGesture (plainValueOf (this->param.getDefaultValue()));
        }
        else
        {
            resetClick = false;
            this->dragging = true;
            dragValue = normalisedValue();
            lastDragY = e.position.y;
            beginDragGesture();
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
        setDragValue (plainValueOf (dragValue));
    }

    void mouseUp (const juce::MouseEvent&) override
    {
        if (resetClick)
        {
            resetClick = false;
            return;
        }
        if (this->dragging)
            endDragGesture();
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

    /** A user value as one complete gesture, offered to the interceptor first. */
    void offerAsCompleteGesture (float plain)
    {
        if (! (interceptor && interceptor (plain)))
            Base::setValueAsCompleteGesture (plain);
    }

protected:
    /** The gesture of a drag: opened at the press, fed every dragged value, closed at the release.
        By default on the control's own parameter, each value offered to the interceptor first; a
        control that steers another parameter overrides all three. */
    virtual void beginDragGesture() { this->attachment.beginGesture(); }
    virtual void setDragValue (float plain)
    {
        if (! (interceptor && interceptor (plain)))
            this->attachment.setValueAsPartOfGesture (plain);
    }
    virtual void endDragGesture() { this->attachment.endGesture(); }

    /** Pixels of travel for the whole range, finer with shift. */
    virtual float dragPixels (bool shift) const = 0;

    /** Whether a ctrl- or alt-click resets; otherwise it drags like a plain press. */
    virtual bool resetsOnClick() const { return true; }

    /** One wheel notch as a fixed share of the normalised range (`fineStep` with shift), set as
        one complete gesture: up or away raises the value, anything else lowers it. */
    void stepNormalised (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, float step, float fineStep)
    {
        const auto share = e.mods.isShiftDown() ? fineStep : step;
        const auto direction = wheel.deltaY > 0.0f ? 1.0f : -1.0f;
        offerAsCompleteGesture (plainValueOf (normalisedValue() + direction * share));
        Base::showBubble();
    }

    bool isResetPress() const noexcept { return resetClick; }

private:
    bool resetClick = false;
    float dragValue = 0.0f;
    float lastDragY = 0.0f;
};
} // namespace qmfx::ui
