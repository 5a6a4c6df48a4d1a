#pragma once

// Mouse and wheel events a test hands a control directly, as the component would receive them.

#include <juce_gui_basics/juce_gui_basics.h>

namespace qmtest
{
/** A left-button event on `c` at `at` (component coordinates) with the given modifiers. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0, 0, 0, 0, &c, &c, juce::Time::getCurrentTime(), at,
                             juce::Time::getCurrentTime(), 1, false);
}

/** A vertical wheel movement of `dy`. */
inline juce::MouseWheelDetails wheelBy (float dy)
{
    juce::MouseWheelDetails w {};
    w.deltaY = dy;
    return w;
}
} // namespace qmtest
