#pragma once

#include "framework/ui/LitButton.h"

namespace dremmet::ui
{
/** The noise reducer's push button: the family's lit button (a press flips the switch as one
    complete gesture and shows the bubble) as a chrome body around an amber face that glows with
    `level` while the switch is on; the body grown by 2 px on each side takes clicks. The editor
    sets `level` every tick (it blinks while a profile is being taken) and repaints on change.
    Message thread only. */
class LitButton : public qmfx::ui::LitButton
{
public:
    LitButton (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor, float bodyWidth,
               float bodyHeight);
    ~LitButton() override;

    /** Whether the switch is on (its plain value above 0.5). */
    bool isOn() const noexcept { return getValue() > 0.5f; }
    /** The face's light: `level` while on, 0 while off. */
    float litLevel() const noexcept { return isOn() ? level : 0.0f; }

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    const float width, height;
    float level = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LitButton)
};
} // namespace dremmet::ui
