#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qmfx::ui
{
/** A display-only indicator (readout, meter, lamp) that takes a click and hands it to its owner:
    a press calls onClick when set (the preset bar's name box does the same). Message thread. */
class ClickableIndicator : public juce::Component
{
public:
    std::function<void()> onClick;

    void mouseDown (const juce::MouseEvent&) override
    {
        if (onClick != nullptr)
            onClick();
    }
};
} // namespace qmfx::ui
