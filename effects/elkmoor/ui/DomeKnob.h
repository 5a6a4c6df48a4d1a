#pragma once

#include "effects/elkmoor/ui/GestureControl.h"
#include "framework/ui/ArtworkCache.h"

namespace elkmoor::ui
{
/** The breath remover's black dome knob with a cream pointer dot. Gestures: a drag up raises the
    value, 300 px across the range (2000 px with shift); ctrl- or alt-click resets as one complete
    gesture; a double-click calls onDoubleClick; the wheel steps (stepByWheel). The body is cached
    per display scale; hits count within diameter / 2 + 2 of the centre. */
class DomeKnob : public GestureControl
{
public:
    DomeKnob (juce::RangedAudioParameter& parameter, qmfx::ui::ValueBubble& bubble, juce::Point<float> anchor, float diameter);

    /** The knob body at a display scale (the cached picture). */
    void renderCache (juce::Graphics& g, float scale) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void resized() override { body.invalidate(); }

    const qmfx::ui::ArtworkCache& getCache() const noexcept { return body; }

private:
    float diameter;
    float dragValue = 0.0f;
    float lastDragY = 0.0f;
    qmfx::ui::ArtworkCache body;
};
} // namespace elkmoor::ui
