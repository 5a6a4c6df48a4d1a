#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace parrindel::ui
{
/** A needle meter on a semicircular amber dial: level from -30 to 0 dB (mode 0) or attenuation
    from 0 to 30 dB on a square-root scale (mode 1). No ballistics of its own: the owner writes
    `level`, `hold`, `marker` and `lit` every frame and repaints. The dial face is cached lit and
    dark per display scale. A click calls `onClick`. Message thread only. */
class HalfMoonMeter : public juce::Component
{
public:
    HalfMoonMeter (int mode, const juce::String& name);

    std::function<void()> onClick;
    const int mode;
    const juce::String name;
    float level = -60.0f;
    float hold = 0.0f;
    float marker = 0.0f;
    bool lit = true;

    /** Scale position 0..1 of a value in dB. */
    static float fraction (int mode, float value);
    /** Needle angle (radians, clockwise from upright) of a fraction: level -55..+55 degrees left to
        right, attenuation 0 dB at the right end. */
    float angleFor (float fraction) const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    float getFaceScale() const noexcept { return faceScale; }

private:
    void renderFaces (float scale);
    void renderFace (juce::Graphics& g, bool litFaceWanted);

    juce::Image litFace, darkFace;
    float faceScale = 0.0f;
};
} // namespace parrindel::ui
