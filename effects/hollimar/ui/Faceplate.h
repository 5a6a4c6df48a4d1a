#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace hollimar::ui
{
/** The static artwork of the 960 × 400 panel: rack ears, the gold brushed panel, the maker badge,
    the meter housing, the knob scales, the switch legends, the name and a hazard strip. Nothing
    depends on a parameter, so it is cached as a component image. Opaque; ignores the mouse.
    Message thread only. */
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
void drawMeterHousing (juce::Graphics& g);
void drawBigKnobScale (juce::Graphics& g, float cx, const juce::String& title);
void drawSmallKnobScale (juce::Graphics& g, float cx, const juce::String& title, const juce::String& minimum, const juce::String& maximum);
void drawSwitchLegends (juce::Graphics& g);
void drawHazardStrip (juce::Graphics& g);
} // namespace hollimar::ui
