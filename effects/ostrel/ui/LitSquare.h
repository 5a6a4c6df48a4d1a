#pragma once

#include "framework/ui/ParamControl.h"

namespace ostrel::ui
{
/** A chrome-framed push square that toggles its parameter on every press and glows amber while
    the value is above 0.5 and glowEnabled (the editor's power state). */
class LitSquare : public qmfx::ui::ParamControl
{
public:
    LitSquare (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> bubbleAnchor,
               float size);
    ~LitSquare() override;

    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    bool isLit() const noexcept { return value > 0.5f && glowEnabled; }

    const float size;
    bool glowEnabled = true;
};

/** The press rule of the square and the lever: above 0.5 goes to 0, else to 1, one gesture. */
void toggleParamControl (qmfx::ui::ParamControl& control);
} // namespace ostrel::ui
