#pragma once

#include "framework/ui/ParamControl.h"

#include <functional>

namespace tavrik::ui
{
/** The press-drag-release rule of the knob and the band meter: a ctrl or alt press sets the
    default as one gesture, and the drag and release after it send nothing; any other press
    begins a gesture that the drag feeds and the release ends. A double click without ctrl or
    alt lets go of hover and drag, hides the bubble and calls onDoubleClick. */
class GestureControl : public qmfx::ui::ParamControl
{
public:
    using qmfx::ui::ParamControl::ParamControl;

    std::function<void()> onDoubleClick;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

protected:
    /** A gesture began at this press; the control may send a first value (sendDuringGesture). */
    virtual void pressed (const juce::MouseEvent&) {}
    /** The mouse moved during the gesture. */
    virtual void dragged (const juce::MouseEvent&) = 0;
    void sendDuringGesture (float plain) { attachment.setValueAsPartOfGesture (snap (plain)); }
    float snap (float plain) const { return param.getNormalisableRange().snapToLegalValue (plain); }

private:
    bool resetClick = false;
};
} // namespace tavrik::ui
