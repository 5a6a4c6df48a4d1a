#pragma once

#include "framework/ui/DoubleClickAction.h"
#include "framework/ui/ParamControl.h"

namespace qmfx::ui
{
/** The press-drag-release rule of the multiband compressor's knob and band meter and of the knobs
    that share their behaviour: a ctrl or alt press sets the default as one gesture, and the drag
    and release after it send nothing; any other press begins a gesture that the drag feeds and the
    release ends. The double click is the family's (DoubleClickAction). */
class GestureControl : public DoubleClickAction<ParamControl>
{
public:
    using DoubleClickAction<ParamControl>::DoubleClickAction;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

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
} // namespace qmfx::ui
