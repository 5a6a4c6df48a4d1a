#pragma once

#include "framework/ui/RotaryKnob.h"
#include "framework/ui/ArtworkCache.h"

namespace elkmoor::ui
{
/** The breath remover's black dome knob with a cream pointer dot: the framework's rotary knob (the
    crackle remover's drag, reset, double-click and round hit area) with its own face and a finer
    wheel (stepByWheel). The body is cached per display scale. */
class DomeKnob : public qmfx::ui::RotaryKnob
{
public:
    using qmfx::ui::RotaryKnob::RotaryKnob;

    /** The knob body at a display scale (the cached picture). */
    void renderCache (juce::Graphics& g, float scale) const;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override { body.invalidate(); }

    const qmfx::ui::ArtworkCache& getCache() const noexcept { return body; }

private:
    qmfx::ui::ArtworkCache body;
};
} // namespace elkmoor::ui
