#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace elkmoor::ui
{
/** An amber indicator lamp in a nickel bezel; level 0..1 is how lit it is. Intercepts no clicks. */
class Lamp : public juce::Component
{
public:
    explicit Lamp (float diameter);

    /** Stores the level and repaints when it moved by more than 0.001. */
    void setLevel (float newLevel);
    float getLevel() const noexcept { return level; }

    void paint (juce::Graphics&) override;

private:
    float diameter;
    float level = 0.0f;
};
} // namespace elkmoor::ui
