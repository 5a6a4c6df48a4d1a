#pragma once

#include "framework/ui/ParamControl.h"

#include <functional>

namespace qmfx::ui
{
/** The family's double click on a dragged control, on top of a ParamControl base: without ctrl or
    alt it lets go of hover and drag, hides the bubble and calls onDoubleClick (the editor opens
    its value entry there); with them it does nothing, as the press already reset the value.
    Message thread only. */
template <typename Base>
class DoubleClickAction : public Base
{
public:
    using Base::Base;

    std::function<void()> onDoubleClick;

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        if (Base::isResetClick (e.mods))
            return;
        this->hovered = false;
        this->dragging = false;
        this->bubble.hideFor (this);
        if (onDoubleClick != nullptr)
            onDoubleClick();
    }
};
} // namespace qmfx::ui
