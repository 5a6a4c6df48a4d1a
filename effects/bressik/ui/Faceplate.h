#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace bressik::ui
{
/** A framed section with its title in a gap of the top edge (gap = title width + 14). */
void drawSectionFrame (juce::Graphics& g, float left, float top, float right, float bottom, const juce::String& title);

/** The printed scale around a knob: minor and major ticks and the marks' labels. */
void drawKnobScale (juce::Graphics& g, juce::Point<float> centre, float diameter, const std::vector<std::pair<float, juce::String>>& marks,
                    int minorPerGap, float labelGap);

void drawPanel (juce::Graphics& g);
void drawRackEars (juce::Graphics& g);
void drawNamePlate (juce::Graphics& g);
void drawPanelLegends (juce::Graphics& g, bool stereo);

/** The delay's fixed artwork: red lacquered panel, rack ears, screws, badge, section frames,
    knob scales, the meter window, the legends (stereo or mono) and the name plate. Paint only;
    the editor buffers it to an image. */
class Faceplate : public juce::Component
{
public:
    explicit Faceplate (bool stereoBuild);
    void paint (juce::Graphics& g) override;

private:
    bool stereo;
};
} // namespace bressik::ui
