/*
 * Decides at the press between a one-shot reset and a begin, drag, end gesture, and keeps that
 * choice in flags until the release.
 */
#include "framework/ui/GestureControl.h"

namespace qmfx::ui
{
void GestureControl::mouseDown (const juce::MouseEvent& e)
{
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
    // Without this check a release could end a gesture that never began.
    if (dragging)
        attachment.endGesture();
    dragging = false;
    showBubble();
}
} // namespace qmfx::ui
