#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tirravel::ui
{
/** A small glowing amber readout. A click (its release) calls `onClick`; a double-click calls
    `onDoubleClick` once, after the first click's `onClick`. The owner sets `lit` (dim when the
    power is off) and repaints. Message thread only. */
class ValueWindow : public juce::Component
{
public:
    explicit ValueWindow (float fontHeight);

    std::function<void()> onClick;
    std::function<void()> onDoubleClick;

    /** Stores and repaints when the text differs. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }
    float getFontHeight() const noexcept { return fontHeight; }

    bool lit = true;

    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::String text;
    const float fontHeight;
};
} // namespace tirravel::ui
