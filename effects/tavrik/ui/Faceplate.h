#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrik::ui
{
/** The static panel under the editor's controls: title with its four-colour beam, maker badge,
    channel word, display well, band strips with legends and knob scales, the ALL BANDS section,
    global legends and the output scale. Rendered once per pixel scale; never takes the mouse. */
class Faceplate : public juce::Component
{
public:
    explicit Faceplate (int channelMode);

    void paint (juce::Graphics&) override;
    /** Draws the whole panel in faceplate coordinates (1200 x 626). */
    void render (juce::Graphics& g, float pixelScale) const;

private:
    const int channelMode;
    qmfx::ui::ArtworkCache image;
};
} // namespace tavrik::ui
