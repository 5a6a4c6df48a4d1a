/*
 * Turns a press, drag and release into moves of a stepped parameter. The press stores the start
 * height and index, each drag event computes its target from that pair, and the release advances
 * one position unless a drag step or a reset modifier rules it out.
 */
#include "framework/ui/ClickStepSelector.h"

#include <cmath>

namespace qmfx::ui
{
ClickStepSelector::ClickStepSelector (juce::RangedAudioParameter& parameter, ValueBubble& valueBubble, juce::Point<float> anchor,
                                      int steps, float knobDiameter, float dragStepPixels, bool wideAboveThree)
    : StepSelector (parameter, valueBubble, anchor, steps, knobDiameter, halfSweepFor (steps, wideAboveThree)),
      dragStep (dragStepPixels > 0.0f ? dragStepPixels : 1.0f)
{
}

ClickStepSelector::~ClickStepSelector() = default;

float ClickStepSelector::halfSweepFor (int stepCount, bool wideAboveThree) noexcept
{
    return wideAboveThree && stepCount > 3 ? 1.2566371f : 1.0471976f;
}

void ClickStepSelector::setIndex (int index)
{
    selectIndex (index);
    showBubble();
}

void ClickStepSelector::mouseDown (const juce::MouseEvent& e)
{
    if (isResetClick (e.mods))
    {
        resetToDefault();
        showBubble();
        return;
    }
    dragStartY = e.position.y;
    startIndex = currentIndex();
    dragged = false;
}

void ClickStepSelector::mouseDrag (const juce::MouseEvent& e)
{
    if (isResetClick (e.mods))
        return;
    const auto d = (int) std::round ((dragStartY - e.position.y) / dragStep);
    if (d != 0)
        dragged = true;
    // The flag, not d, decides here, so dragging back to the start height selects startIndex
    // again.
    if (dragged)
        setIndex (startIndex + d);
}

void ClickStepSelector::mouseUp (const juce::MouseEvent& e)
{
    if (dragged || isResetClick (e.mods))
        return;
    // With 3 positions, index 2 gives 3 % 3 = 0; the max keeps the divisor above zero.
    setIndex ((currentIndex() + 1) % std::max (1, getStepCount()));
}
} // namespace qmfx::ui
