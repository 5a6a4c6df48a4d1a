#pragma once

#include "framework/ui/ValueBubble.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qmfx::ui
{
/** A wheel event's movement: deltaY, or deltaX when deltaY is 0, negated for reversed wheels; 0
    when it does not move. */
float wheelDelta (const juce::MouseWheelDetails& wheel) noexcept;

/** True when (x, y) lies within `radius` of the component's centre: the round controls' hit test. */
bool withinRadiusOfCentre (const juce::Component& c, int x, int y, float radius) noexcept;

/** Base of the products' knobs, levers and selectors: one component bound to one parameter. It
    keeps the parameter's plain value, tells the subclass when it changes, and shows the value in
    the editor's bubble while hovered or dragged. Painting and the other mouse handlers belong to
    the subclasses. Every change it sends is one complete host gesture. Message thread only. */
class ParamControl : public juce::Component
{
public:
    ParamControl (juce::RangedAudioParameter& parameter, ValueBubble& valueBubble,
                  juce::Point<float> anchorInBubble);
    ~ParamControl() override;

    /** Called after every value delivery; repaints the control by default. */
    virtual void valueChanged();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    /** Shows the current value text in the bubble while hovered or dragging, else hides it if this
        control owns it. Subclasses call it after changing `dragging` or the value. */
    void showBubble();

    /** Sets a plain value as one complete gesture; nothing is sent when it is unchanged. */
    void setValueAsCompleteGesture (float plainValue);

    /** One wheel notch: the snapped current value moves by `step` of the normalised range
        (`fineStep` with shift) in the wheel's direction (wheelDelta), at least to the next legal
        value and at most to the range's end (wheelStepTarget), and is set as one complete
        gesture; then the control counts as hovered and shows its bubble. A zero delta does
        nothing. */
    void stepWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, float step, float fineStep);

    /** The family's reset click: ctrl or alt held. */
    static bool isResetClick (const juce::ModifierKeys& mods);

    /** Sets the parameter's default (normalised default clamped into 0..1, as the legal plain
        value) as one complete gesture. */
    void resetToDefault();

    float getValue() const { return value; }
    bool isHovered() const { return hovered; }
    bool isDragging() const { return dragging; }
    juce::RangedAudioParameter& getParameter() const { return param; }

protected:
    juce::RangedAudioParameter& param;
    ValueBubble& bubble;
    juce::Point<float> bubbleAnchor;
    float value = 0.0f;
    bool hovered = false;
    bool dragging = false;
    // Last member, so it is released first and delivers nothing to a half-destroyed control.
    juce::ParameterAttachment attachment;

private:
    void attachmentValueChanged (float plainValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamControl)
};
} // namespace qmfx::ui
