#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace elkmoor::ui
{
/** The engraved "THRESHOLD" legend above a threshold slider, hidden while the slider's value
    bubble or value entry takes its place. Intercepts no clicks. */
class SliderWord : public juce::Component
{
public:
    SliderWord();
    void setHidden (bool shouldHide) noexcept { hidden = shouldHide; }
    bool isHidden() const noexcept { return hidden; }
    void paint (juce::Graphics&) override;

private:
    bool hidden = false;
};
} // namespace elkmoor::ui
