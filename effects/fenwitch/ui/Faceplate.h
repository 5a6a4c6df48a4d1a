#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace fenwitch::ui
{
/** A printed mark of an ivory knob's scale: position 0..1 along its 300 degrees, and its label. */
struct ScaleMark
{
    float position;
    juce::String label;
};

void drawPanel (juce::Graphics&);
void drawCheeks (juce::Graphics&);
void drawMeterHousing (juce::Graphics&);
void drawIvoryScale (juce::Graphics&, float cx, float cy, float diameter, const std::vector<ScaleMark>& marks, int minorTicks,
                     const juce::String& caption);
void drawPointerScale (juce::Graphics&, float cx, float cy, const juce::StringArray& labels, const juce::String& caption);
void drawLeverLegend (juce::Graphics&, float cx, float cy, const juce::String& upper, const juce::String& lower);
void drawControlLabels (juce::Graphics&);
void drawLabel (juce::Graphics&, const juce::String& text, float x, float y);
/** Centres the ink of the glyphs (not the line box) on the point. */
void drawTitleText (juce::Graphics&, const juce::String& text, float cx, float cy, float height, juce::Colour colour, float kerning);

/** The static front panel, 1040 x 400: green centre panel, dark cheeks, the meter's chrome housing,
    the maker badge, the knob scales, lever legends, captions and the product name. Paint only; the
    editor buffers it to an image. */
class Faceplate : public juce::Component
{
public:
    Faceplate();
    void paint (juce::Graphics&) override;
};
} // namespace fenwitch::ui
