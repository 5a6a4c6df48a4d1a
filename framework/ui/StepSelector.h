#pragma once

#include "framework/ui/ParamControl.h"

namespace qmfx::ui
{
/** A knob with a pointer bar that clicks through the choices of its parameter, spread evenly from
    -halfSweep to +halfSweep around twelve o'clock. A click steps forward and wraps (shift steps
    back); a vertical drag moves one position per 14 px; the wheel steps and stops at the ends;
    ctrl- or alt-click resets. Each change is one complete gesture. Message thread only. */
class StepSelector : public ParamControl
{
public:
    StepSelector (juce::RangedAudioParameter& parameter, ValueBubble& bubble,
                  juce::Point<float> bubbleAnchor, int stepCount, float diameter, float halfSweep);
    ~StepSelector() override;

    /** The stored value rounded (halves away from zero) and clamped into 0..stepCount - 1. */
    int currentIndex() const;

    /** Selects a position (clamped) as one complete gesture when it differs from the current one. */
    void selectIndex (int index);

    /** Pointer angle of a position, radians clockwise from twelve o'clock. */
    float angleForIndex (int index) const;

    /** The angle of position `index` of `stepCount` spread evenly over ±halfSweep (0 for a
        single position); printed scales use it to sit where the pointer points. */
    static float angleFor (int index, int stepCount, float halfSweep) noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    int getStepCount() const { return stepCount; }
    float getDiameter() const { return diameter; }
    float getHalfSweep() const { return halfSweep; }

private:
    int stepCount;
    float diameter;
    float halfSweep;
    float dragStartY = 0.0f;
    int dragStartIndex = 0;
    bool stepped = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSelector)
};
} // namespace qmfx::ui
