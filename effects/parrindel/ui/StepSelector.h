#pragma once

#include "framework/ui/ParamControl.h"

namespace parrindel::ui
{
/** A stepped rotary selector: a knurled chrome knob with a pointer bar over the steps of a choice
    parameter, spread over `sweepDegrees`. A click without a drag advances one step (wrapping), a
    drag moves one step per 18 px (the first after 9 px), the wheel one step (not wrapping). Every
    change is its own complete gesture. Message thread only. */
class StepSelector : public qmfx::ui::ParamControl
{
public:
    StepSelector (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
                  float diameter, float sweepDegrees);

    const float diameter;
    const float sweepDegrees;

    /** The parameter's number of steps, or 2 when it reports fewer than 3. */
    int stepCount() const;
    /** The step of the current value, 0..count - 1. */
    int currentStep() const;
    /** Radians of step `step` of `count` over the sweep: the first at -sweep/2, the last at +sweep/2. */
    static float stepAngle (int step, int count, float sweepDegrees);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    void setStep (int step);

    float dragAccumulator = 0.0f;
    float lastDragY = 0.0f;
    int startStep = 0;
    bool moved = false;
};
} // namespace parrindel::ui
