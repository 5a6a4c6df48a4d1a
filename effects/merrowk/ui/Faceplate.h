#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace merrowk::ui
{
/** The static artwork of the 960 × 400 panel: rack ears, the two-tone panel with sheen and screws,
    chrome rails, the maker badge, the meter housing, every control's scale and legend and the name
    plate. Nothing depends on a parameter, so it is cached as a component image and redrawn only
    when the framework drops that image. Opaque; ignores the mouse. Message thread only. */
class Faceplate : public juce::Component
{
public:
    Faceplate();
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Faceplate)
};

void drawRackEars (juce::Graphics& g);
void drawPanel (juce::Graphics& g);
void drawRail (juce::Graphics& g, float x, float y, float w, float h);
void drawRails (juce::Graphics& g);
void drawTopBadge (juce::Graphics& g);
void drawMeterHousing (juce::Graphics& g);
void drawLevelScale (juce::Graphics& g, float x, const juce::String& name);
void drawStepScale (juce::Graphics& g, float x, const juce::String& name);
void drawSmallScale (juce::Graphics& g, float x, const juce::String& name, const juce::String& left, const juce::String& right);
void drawInset (juce::Graphics& g, float x, float y, float w, float h);
void drawInsets (juce::Graphics& g);
void drawLegends (juce::Graphics& g);
void drawNamePlate (juce::Graphics& g);

/** Like qmfx::ui::drawCentredText, but the visible ink, not the advance box, is centred on the point. */
void drawInkCentredText (juce::Graphics& g, const juce::String& text, float cx, float cy, float height, juce::Colour colour,
                         float kerning);
} // namespace merrowk::ui
