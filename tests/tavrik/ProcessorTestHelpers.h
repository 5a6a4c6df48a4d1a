#pragma once

#include "effects/tavrik/TavrikAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace tavrik::test
{
/** A parameter's plain value by id; NaN when there is none. */
inline float plain (TavrikAudioProcessor& p, const juce::String& id)
{
    return qmfx::plainValue (p.getParameters(), id, std::nanf (""));
}

/** A left-button mouse event at a point of a component, for calling its handlers directly. */
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods.withFlags (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, position, now, 1, false };
}
} // namespace tavrik::test
