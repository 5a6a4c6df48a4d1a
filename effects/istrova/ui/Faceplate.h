#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace istrova::ui
{
/** One labelled mark of a continuous wheel's scale: a position 0..1 along its travel. */
struct ScaleMark
{
    float position;
    juce::String label;
};

void drawPanel (juce::Graphics& g);
void drawRackEars (juce::Graphics& g);
void drawMeterHousing (juce::Graphics& g);
void drawWheelScale (juce::Graphics& g, juce::Point<float> centre, float diameter, const std::vector<ScaleMark>& marks, int minorCount);
void drawStepScale (juce::Graphics& g, juce::Point<float> centre, float diameter, const juce::StringArray& labels);
void drawLeverLegend (juce::Graphics& g, juce::Point<float> centre, const juce::String& name, const juce::String& above,
                      const juce::String& below);
void drawControlLabels (juce::Graphics& g);
void drawSectionLabel (juce::Graphics& g, const juce::String& name, float y);

/** The teal rack panel behind the controls, 960 x 400: rack ears with handles, the brass meter
    housing, the maker badge, the wheel scales, the lever legends and the captions. Paint only,
    buffered to an image; ignores the mouse. The input scale's marks follow the input taper,
    which the editor hands in. */
class Faceplate : public juce::Component
{
public:
    explicit Faceplate (std::vector<ScaleMark> inputMarks);
    void paint (juce::Graphics&) override;

private:
    std::vector<ScaleMark> inputMarks;
};
} // namespace istrova::ui
