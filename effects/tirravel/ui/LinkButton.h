#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tirravel::ui
{
/** The square link key with its lamp. A release inside calls `onClick`; the owner keeps `linked`
    and repaints. Message thread only. */
class LinkButton : public juce::Component
{
public:
    std::function<void()> onClick;
    bool linked = false;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};
} // namespace tirravel::ui
