#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tirravel::ui
{
/** Everything static on the vocal compressor's 700 x 430 panel: the procedural brushed texture
    (built at the physical pixel scale, rebuilt only when that moves by more than 0.01), vignette,
    frame, screws, maker badge, the three light-metal sections with their scales, recesses, fader
    slots and readout labels, the name plate and the LINK and POWER legends. The recesses frame the
    editor's widgets at their fixed positions. Paint-only and buffered to an image; ignores the
    mouse. Message thread only. */
class Faceplate : public juce::Component
{
public:
    static constexpr int panelWidth = 700;
    static constexpr int panelHeight = 430;

    /** channelMode 1: the mono panel (one output column and readout). */
    explicit Faceplate (int channelMode);

    void paint (juce::Graphics&) override;

    int getChannelCount() const noexcept { return channelCount; }
    const juce::Image& getTexture() const noexcept { return texture; }
    float getTextureScale() const noexcept { return textureScale; }

private:
    void drawFrame (juce::Graphics&) const;
    void drawSection (juce::Graphics&, int index) const;
    void drawTitlePlate (juce::Graphics&) const;

    const int channelCount;
    juce::Image texture;
    float textureScale = 0.0f;
};

/** The dB scale left of a light column: ticks every value and midway, labels without sign. */
void drawScale (juce::Graphics&, float x, float span, const float (&values)[6]);
/** A dark recess of inset a around a rectangle. */
void drawRecess (juce::Graphics&, juce::Rectangle<float> area, float corner, float inset);
/** Centred text engraved into metal: a light copy half a pixel right and below, then the ink. */
void drawEngravedText (juce::Graphics&, const juce::String& text, float centreY, float height, float kerning);
} // namespace tirravel::ui
