#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace istrova::ui
{
/** The hanging needle meter: a lit face with a VU scale from -20 to +3, a needle on a spring,
    a face light that follows the power state and a clip lamp that stays latched until the meter
    is clicked. The editor writes reading, powered and clipLatched and moves it every frame.
    Message thread only. */
class HangingMeter : public juce::Component
{
public:
    HangingMeter();

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    /** The needle at the reading at once, at rest, with the given light. */
    void snapTo (float reading, float light);
    /** Spring and light over t seconds. */
    void advance (float seconds);

    /** The ballistics step without painting (the editor's figures are the same). */
    static void step (float& position, float& velocity, float& light, float reading, bool powered, float seconds) noexcept;

    float reading = -40.0f;
    float position = 0.0f;
    float velocity = 0.0f;
    float light = 1.0f;
    bool powered = true;
    bool clipLatched = false;

private:
    void renderFace (float s);

    juce::Image faceImage;
    float faceScale = 0.0f;
};
} // namespace istrova::ui
