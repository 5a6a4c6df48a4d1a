#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace gorvath::ui
{
/** The static artwork of the 1160 x 600 panel: olive plate with its seeded blob texture, rack
    cheeks, screws, maker mark, display bezel, knob and selector scales, framed sections, legends
    and nameplate. Drawn once into an image at the physical pixel scale and blitted; drawn again
    only when that scale moves by more than 0.01. Ignores the mouse. Message thread only. */
class Faceplate : public juce::Component
{
public:
    /** channelMode 1 (mono) leaves out the right meter's "R". */
    explicit Faceplate (int channelMode);
    ~Faceplate() override;

    void paint (juce::Graphics&) override;

    /** Renders the artwork at pixel scale s (also called by paint when needed). */
    void render (float s);

    const juce::Image& getImage() const { return image; }
    float getRenderedScale() const { return renderedScale; }
    /** Blobs drawn by each texture layer at the last render. */
    const std::array<int, 3>& getBlobCounts() const { return blobCounts; }

    static constexpr int width = 1160;
    static constexpr int height = 600;

private:
    const int channelMode;
    juce::Image image;
    float renderedScale = 0.0f;
    std::array<int, 3> blobCounts {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Faceplate)
};
} // namespace gorvath::ui
