#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace cobrevin::ui
{
/** Everything on the imager's panel that does not move: cheeks, panel, screws, badge, the display's
    bezel and well, knob scales, legends, the input section's frame and the name plate. Drawn once
    into a cached image at the device scale (again on resize or a scale change above 0.01). */
class Faceplate : public juce::Component
{
public:
    Faceplate();
    ~Faceplate() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    float getImageScale() const noexcept { return cache.getImageScale(); }
    const juce::Image& getImage() const noexcept { return cache.getImage(); }

    /** The whole plate in design units; `pixelScale` for the badge's device-pixel shadow. */
    static void render (juce::Graphics& g, float pixelScale);

private:
    qmfx::ui::ArtworkCache cache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Faceplate)
};

/** Text with a light engraving edge 0.8 below it. */
void drawEngravedText (juce::Graphics& g, const juce::String& text, float cx, float cy, float height, juce::Colour colour, float kerning);
/** A radial scale tick with the same light edge. */
void drawScaleTick (juce::Graphics& g, float cx, float cy, float innerRadius, float outerRadius, float angle, float thickness,
                    juce::Colour colour);
/** A lever's title above it and its two position labels to the right. */
void drawLeverLegend (juce::Graphics& g, float x, float y, const juce::String& title, const juce::String& upper, const juce::String& lower);
} // namespace cobrevin::ui
