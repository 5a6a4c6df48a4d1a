#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qmfx::ui
{
/** Sets the bounds to the smallest integer rectangle containing the w x h rectangle centred on
    (cx, cy) (left and top rounded down, right and bottom up). */
inline void setBoundsCentred (juce::Component& component, float cx, float cy, float w, float h)
{
    component.setBounds (juce::Rectangle<float> (cx - w / 2.0f, cy - h / 2.0f, w, h).getSmallestIntegerContainer());
}
} // namespace qmfx::ui
