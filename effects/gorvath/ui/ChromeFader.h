#pragma once

#include "effects/gorvath/ui/VerticalDrag.h"

#include <functional>

namespace gorvath::ui
{
/** A chrome-capped slide fader for one harmonic cut (-60..0 dB) with its value window below the
    slot. The cap travels 142 px; a drag moves it pixel for pixel (six times finer with shift); a
    wheel notch moves 1 dB (0.1 with shift); ctrl- or alt-click resets; a plain double-click asks
    for the value entry. Message thread only. */
class ChromeFader : public VerticalDrag<qmfx::ui::ParamControl>
{
public:
    ChromeFader (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor);
    ~ChromeFader() override;

    std::function<void()> onDoubleClick;

    /** Only dims the value text; set by the editor from the power state. */
    void setActive (bool isActive);
    bool isActive() const { return active; }

    /** Cap centre for a normalised value: 22 at the top (0 dB) to 164 at the bottom. */
    static float capCentreY (float normalised);
    /** The centre of the value window, in the parent's coordinates. */
    juce::Point<float> entryAnchor() const;

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    static constexpr float travel = 142.0f;

private:
    float dragPixels (bool shift) const override { return shift ? 6.0f * travel : travel; }

    bool active = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChromeFader)
};
} // namespace gorvath::ui
