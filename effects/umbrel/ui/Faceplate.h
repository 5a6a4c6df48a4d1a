#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace umbrel::ui
{
/** The VCA compressor's panel art behind every control: a dark brown brushed plate, trim strips,
    side rails with their screws, the maker badge, the knob scales and legends of one or two
    channel rows, the meter wells, and in the full view the bottom row (noise scale, name plate,
    stereo-mode, monitor and power legends, the lever mount). Rendered once per channel count,
    view, size and pixel scale into a cached image. Message thread; ignores the mouse. */
class Faceplate : public juce::Component
{
public:
    explicit Faceplate (int channelCount);

    /** The build's channel count and the view; a change drops the cached art. */
    void setMode (int channelCount, bool collapsed);

    void paint (juce::Graphics&) override;
    void resized() override { cache.invalidate(); }

    /** The plate's drawing at w x h (the panel's size); `pixelScale` sizes the texture. */
    void render (juce::Graphics& g, float w, float h, float pixelScale) const;

    /** The brushed texture: W x H pixels of white or black grain with streaks `streak` pixels long,
        the same for the same arguments (fixed seed). */
    static juce::Image brushedTexture (int width, int height, float streak);

    /** Centres of the BELOW and ABOVE lamps over a threshold knob at x = 130, 70 above the row; far
        enough to either side that the scale's ".1" and ".3" show beside them. Their legends sit
        above them. */
    static constexpr float belowLampX = 75.0f, aboveLampX = 190.0f, lampRise = 70.0f;

    int getChannelCount() const noexcept { return channelCount; }
    bool isCollapsed() const noexcept { return collapsed; }
    const qmfx::ui::ArtworkCache& getCache() const noexcept { return cache; }

private:
    int channelCount;
    bool collapsed = false;
    qmfx::ui::ArtworkCache cache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Faceplate)
};

/** The tick marks and numbers around a knob: marks at knob proportions with their texts, `minor`
    short ticks between each pair, text `textHeight` high (the other panels' knobs read the same
    scale). */
struct ScaleMark
{
    const char* text;
    float proportion;
};
void drawKnobScale (juce::Graphics& g, float cx, float cy, float diameter, std::initializer_list<ScaleMark> marks, int minor, float textHeight);
} // namespace umbrel::ui
