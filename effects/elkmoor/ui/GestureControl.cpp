/*
 * Gives dragged controls a common press, release and wheel behaviour, in which a press is either a
 * whole reset or the start of a gesture that mouseUp closes.
 */
#include "effects/elkmoor/ui/GestureControl.h"

#include "framework/ui/WheelStep.h"

namespace elkmoor::ui
{
bool GestureControl::pressStartsReset (const juce::MouseEvent& e)
{
    if (isResetClick (e.mods))
    {
        resetClick = true;
        resetToDefault();
        showBubble();
        return true;
    }
    resetClick = false;
    dragging = true;
    attachment.beginGesture();
    return false;
}

void GestureControl::mouseUp (const juce::MouseEvent&)
{
    // A reset press opened no gesture here, so the release must not end one.
    if (resetClick)
    {
        resetClick = false;
        return;
    }
    attachment.endGesture();
    dragging = false;
    showBubble();
}

void GestureControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    qmfx::ui::stepByWheel (param, value, e, wheel, [this] (float v) { setValueAsCompleteGesture (v); });
    hovered = true;
    showBubble();
}
} // namespace elkmoor::ui
