#pragma once

#include "framework/ui/ParamControl.h"

#include <functional>

namespace elkmoor::ui
{
/** What the breath remover's dragged controls (threshold sliders, dome knobs) share: a ctrl- or
    alt-click resets as one complete gesture and the drag and release after it do nothing; a
    plain press opens a gesture that the release ends; a plain double-click calls onDoubleClick;
    a wheel notch steps (stepByWheel). Subclasses add the drag itself. */
class GestureControl : public qmfx::ui::ParamControl
{
public:
    using qmfx::ui::ParamControl::ParamControl;

    std::function<void()> onDoubleClick;

    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

protected:
    /** The start of mouseDown: a reset click is handled whole (true); otherwise a gesture opens
        (false) and the subclass goes on. */
    bool pressStartsReset (const juce::MouseEvent&);

    bool resetClick = false;
};
} // namespace elkmoor::ui
