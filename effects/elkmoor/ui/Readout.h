#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace elkmoor::ui
{
/** The "REDUCTION NOW" window: the editor's reduction text, or "--" dimmed while inactive. */
class Readout : public juce::Component
{
public:
    explicit Readout (juce::String initialText);

    /** Stores text and active flag; repaints when either changed. */
    void set (const juce::String& newText, bool isActive);
    const juce::String& getText() const noexcept { return text; }
    bool isActive() const noexcept { return active; }

    void paint (juce::Graphics&) override;

private:
    juce::String text;
    bool active = true;
};
} // namespace elkmoor::ui
