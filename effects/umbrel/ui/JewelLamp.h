#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace umbrel::ui
{
/** A faceted indicator lamp: a chrome bezel around an eight-facet lens that glows in its colour in
    proportion to `level` (0..1), with a halo reaching 1.9 times its radius (hence components three
    times the lamp's size). The owner moves the level; the lamp only draws. Message thread;
    ignores the mouse. */
class JewelLamp : public juce::Component
{
public:
    JewelLamp (juce::Colour colour, float size);

    /** level += (target - level) * rate; stored and repainted only when it moves by more than
        0.001. True when it moved. */
    bool approachLevel (float rate, float target);

    void paint (juce::Graphics&) override;

    const juce::Colour colour;
    const float size;
    float level = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JewelLamp)
};
} // namespace umbrel::ui
