#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace parrindel::ui
{
/** The fixed panel behind the limiter's controls: maroon rack panel with black ears and screws,
    the maker badge, every legend (knob names, units and index marks, counter labels, rocker
    legends, selector positions and titles), the word-length box and the engraved name plate.
    Rendered once per display scale and blitted; it takes no mouse input. Message thread only. */
class Faceplate : public juce::Component
{
public:
    /** 2 draws L/R counter labels, anything else the mono "PEAK" labels. */
    explicit Faceplate (int channels);

    void paint (juce::Graphics&) override;
    /** The drawing itself, in panel coordinates of a w x h panel. */
    void render (juce::Graphics& g, float w, float h, float pixelScale) const;

    const qmfx::ui::ArtworkCache& getCache() const noexcept { return cache; }

private:
    const int channels;
    qmfx::ui::ArtworkCache cache;
};
} // namespace parrindel::ui
