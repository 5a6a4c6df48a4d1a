#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tirravel::ui
{
/** The power rocker with its lamp, bound to the "power" parameter. A release inside the rocker
    toggles the parameter as one gesture; a press dragged out does nothing. Message thread only. */
class PowerRocker : public juce::Component
{
public:
    explicit PowerRocker (juce::RangedAudioParameter& powerParameter);

    /** Repaints when the power state differs from the one last shown; true then. */
    bool refresh();
    juce::RangedAudioParameter& getParameter() const noexcept { return param; }

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::RangedAudioParameter& param;
    int shownOn = -1;
};

/** One half of the rocker, raised (pressed out) or sunk. */
void drawRockerHalf (juce::Graphics& g, juce::Rectangle<float> area, bool raised);
} // namespace tirravel::ui
