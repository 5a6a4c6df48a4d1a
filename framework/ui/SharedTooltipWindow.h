#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qmfx::ui
{
/** The module's one tooltip window (no parent, 700 ms delay). Each preset bar holds the returned
    reference for its lifetime, so the window exists while any bar exists and goes with the last.
    The get-or-make step runs under a spin lock. */
std::shared_ptr<juce::TooltipWindow> sharedTooltipWindow();
} // namespace qmfx::ui
