#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qmfx::ui
{
/** The multiband compressor's momentary two-way switch, apart from its face (the dynamic
    equalizer's rockers share it): a press in the upper half steps +1, in the lower half -1, at once;
    while held one more step after 400 ms and one every 80 ms; the release stops. A product's rocker
    derives and paints, reading `direction` (+1 upper held, -1 lower held, 0 none). Message thread. */
class RockerSwitch : public juce::Component, public juce::Timer
{
public:
    RockerSwitch();
    ~RockerSwitch() override;

    std::function<void (int direction)> onStep;
    int direction = 0;
    int ticks = 0;

    static constexpr int repeatMs = 80;
    static constexpr int firstRepeatTick = 5;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;

    /** One half of the family's rocker face: a dark gradient pad, a shadow line on the outer edge
        when pressed or a light one when the other half is held, and an arrow pointing outwards
        whose size and offset towards the divider grow with `arrowScale`. */
    static void drawHalf (juce::Graphics& g, juce::Rectangle<float> half, bool pressed, bool upper, bool otherHeld, float arrowScale);
};
} // namespace qmfx::ui
