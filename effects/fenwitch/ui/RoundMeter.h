#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace fenwitch::ui
{
/** The round gain-reduction meter, 0..20 dB on a dial that lights with power. The editor writes
    target and powered every frame and calls advance; the needle is a 6 Hz spring with damping 0.8
    run in sub-steps of at most 4 ms. The scale face is cached per display scale. Message thread. */
class RoundMeter : public juce::Component
{
public:
    RoundMeter();
    ~RoundMeter() override;

    void snapTo (float db, float lightLevel);
    void advance (float seconds);
    void paint (juce::Graphics&) override;

    /** Sub-steps of one advance: at least four, none longer than 4 ms. */
    static int subSteps (float seconds) noexcept;

    static juce::Point<float> pivotPoint() noexcept { return { 96.0f, 166.0f }; }
    static juce::Point<float> dialPoint (float r, float a) noexcept;
    static float angleForDb (float db) noexcept;

    float target = 0.0f;
    float position = 0.0f;
    float velocity = 0.0f;
    float light = 1.0f;
    bool powered = true;
    juce::Image faceImage;
    float faceScale = 0.0f;

    static constexpr float minimumDb = -0.4f, maximumDb = 20.6f;

private:
    void renderFace (float pixelScale);
};
} // namespace fenwitch::ui
