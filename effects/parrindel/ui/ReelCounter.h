#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace parrindel::ui
{
/** A drum-digit counter showing a held value with one decimal: signed with five drums (levels) or
    unsigned with four (attenuation); "--.-" until a value is registered. The owner writes the value
    through setValue and `lit` directly. A click calls `onClick`. Message thread only. */
class ReelCounter : public juce::Component
{
public:
    explicit ReelCounter (bool showSign);

    std::function<void()> onClick;
    const bool showSign;
    bool lit = true;

    /** Rounds to one decimal (halves away from zero); repaints only on a visible change. */
    void setValue (float v, bool active);
    juce::String text() const;
    float getValue() const noexcept { return value; }
    bool isActive() const noexcept { return active; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    bool active = false;
    float value = 0.0f;
};
} // namespace parrindel::ui
