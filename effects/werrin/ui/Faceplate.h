#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Everything static on the compressor's 960 x 400 panel: the dark brushed panel with its rack
    rails, screws and maker badge, titles and legends, the knob and selector scales, the knob
    bodies, the lever bezels and the meter's bezel. The widgets draw their moving parts on top at
    the same centres. Two procedural textures are kept per device scale; the component is opaque
    and buffered, so it paints again only on a resize or a new scale. Message thread. */
namespace werrin::ui
{
class Faceplate : public juce::Component
{
public:
    static constexpr float width = 960.0f, height = 400.0f;

    Faceplate();
    void paint (juce::Graphics&) override;

    float getImageScale() const noexcept { return imageScale; }

    void drawBackground (juce::Graphics& g, float scale) const;
    void drawRails (juce::Graphics& g, float scale) const;

private:
    juce::Image panelTexture, railGrain;
    float imageScale = 0.0f;
};

/** The shade of the spun-metal cap at angle a (0 up, clockwise). */
float metalShade (float a) noexcept;
/** A big knob's scale (arc, ticks, numerals) around (x, 170); `peak` picks the 0..100 scale, else
    the gain scale in dB. */
void drawKnobScale (juce::Graphics& g, float x, bool peak);
void drawPanelLegends (juce::Graphics& g);
void drawPanelTitles (juce::Graphics& g);
void drawMeterBezel (juce::Graphics& g, juce::Rectangle<float> area);
/** Skirt, knurled ring, spun cap (per device pixel at `scale`), grooves and cap overlay. */
void drawKnobBody (juce::Graphics& g, float cx, float cy, float diameter, float scale);
void drawLeverBezel (juce::Graphics& g, float cx, float cy);
} // namespace werrin::ui
