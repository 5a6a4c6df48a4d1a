/*
 * Turns mouse events into parameter gestures; what the press decides, kept in resetClick and
 * dragging, governs the drag and release that follow.
 */
#include "effects/tavrik/ui/GestureControl.h"

namespace tavrik::ui
{
void GestureControl::mouseDown (const juce::MouseEvent& e)
{
    // Stored rather than tested again later, so releasing ctrl or alt in mid-drag does not turn a
    // reset into a drag.
    resetClick = isResetClick (e.mods);
    if (resetClick)
    {
        resetToDefault();
    }
    else
    {
        dragging = true;
        attachment.beginGesture();
        pressed (e);
    }
    showBubble();
}

void GestureControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! resetClick && dragging)
        dragged (e);
}

void GestureControl::mouseUp (const juce::MouseEvent&)
{
    if (resetClick)
    {
        resetClick = false;
        return;
    }
    if (dragging)
        attachment.endGesture();
    dragging = false;
    showBubble();
}

void GestureControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isResetClick (e.mods))
        return;
    hovered = false;
    dragging = false;
    showBubble();
    if (onDoubleClick != nullptr)
        onDoubleClick();
}
} // namespace tavrik::ui
