#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qmfx::ui
{
/** The label setter of counters and meter rows: stores `text` and repaints the component only when
    it differs from what is stored; answers whether it changed. */
inline bool setTextAndRepaint (juce::Component& component, juce::String& stored, const juce::String& text)
{
    if (text == stored)
        return false;
    stored = text;
    component.repaint();
    return true;
}
} // namespace qmfx::ui
