#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace elkmoor::ui
{
/** Embossed legend: cream shadow at (+0.5, +0.8), then the text in its colour. */
void drawEmbossedText (juce::Graphics& g, const juce::String& text, float x, float y, float height, float kerning,
                       juce::Colour colour);
/** A chart's dark well with the black frame the chart sits in. */
void drawChartWell (juce::Graphics& g, juce::Rectangle<float> well, juce::Rectangle<float> chart);
/** Ticks and embossed labels of a knob scale (positions 0..1 over -150..+150 degrees). */
void drawKnobScale (juce::Graphics& g, float cx, float cy, float diameter,
                    const std::vector<std::pair<float, juce::String>>& labels, float labelOffset);
/** A screw in its shaded socket. */
void drawScrewSocket (juce::Graphics& g, float x, float y);

/** The brass faceplate of the 960 x 520 panel: plate, screws, title, maker badge, chart wells
    with their scales, knob scales and every legend. Cached per display scale; no clicks. */
class Faceplate : public juce::Component
{
public:
    Faceplate();
    void paint (juce::Graphics&) override;
    void resized() override { artwork.invalidate(); }
    /** Draws the artwork (into the cache) at a display scale. */
    void render (juce::Graphics& g, float scale) const;
    const qmfx::ui::ArtworkCache& getCache() const noexcept { return artwork; }

private:
    qmfx::ui::ArtworkCache artwork;
};
} // namespace elkmoor::ui
