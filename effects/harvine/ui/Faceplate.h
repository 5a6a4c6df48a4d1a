#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The equalizer's front panel: grey metal plate with a diagonal sheen, grained side rails with
    screws, the display bezel, six band strips with their engraved scales, type icons and readout
    windows, the output section and the lettering. Buffered to an image; the grain is remade only
    when the pixel scale moves. Faceplate coordinates are 1160 x 610. */
namespace harvine::ui
{
enum class ScaleKind
{
    gain,
    output,
    frequency,
    q
};

void drawGroove (juce::Graphics& g, float x, float top, float bottom);
void drawWindowFrame (juce::Graphics& g, juce::Rectangle<float> r, float corner);
void drawMeterBezel (juce::Graphics& g, float x);
void drawKnobScale (juce::Graphics& g, ScaleKind kind, float cx, float cy, float size, bool smallLabels);
float scaleAngle (float t);
float typeIconCurve (int type, float x);
juce::Path typeIconPath (int type, float cx, float cy, float width, float height);
float typeIconAngle (int choice, int count);

class Faceplate : public juce::Component
{
public:
    explicit Faceplate (int numChannels);

    void paint (juce::Graphics&) override;

    const int numChannels;
    const juce::Image& getGrainImage() const noexcept { return grainImage; }
    float getGrainScale() const noexcept { return grainScale; }

private:
    void paintPlate (juce::Graphics& g);
    void paintRails (juce::Graphics& g, float s);
    void paintBezel (juce::Graphics& g);
    void paintTitles (juce::Graphics& g);
    void paintBandStrip (juce::Graphics& g, int band);
    void paintOutputSection (juce::Graphics& g);

    juce::Image grainImage;
    float grainScale = 0.0f;
};
} // namespace harvine::ui
