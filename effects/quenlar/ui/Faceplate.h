#pragma once

#include "effects/quenlar/Taper.h"
#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quenlar::ui
{
/** The 1080 x 400 panel behind the equalizer's controls: a brushed-brass front between two dark
    rack ears, section dividers and legends, the meter windows (two or one by the channel count),
    the printed scales around every knob, the titles, switch legends and the maker's badge. Drawn
    once per pixel scale into an opaque cached image; ignores the mouse. Message thread. */
class Faceplate : public juce::Component
{
public:
    static constexpr int width = 1080, height = 400;

    explicit Faceplate (int channelCount);

    void paint (juce::Graphics&) override;
    void resized() override;
    /** The whole panel at design coordinates. */
    void render (juce::Graphics& g, float pixelScale) const;

    int getChannelCount() const noexcept { return channelCount; }

private:
    void drawMeterWindows (juce::Graphics& g) const;

    const int channelCount;
    qmfx::ui::ArtworkCache face;
};

/** The scale angle of a value on a taper (radians clockwise from straight up). */
float scaleAngle (const Taper& taper, double value) noexcept;

/** The meter window box of meter `index` (panel coordinates): two of 108 x 100, or one of 220 x 150. */
juce::Rectangle<float> meterWindow (int channelCount, int index) noexcept;
/** Inset of the meter inside its window: 8 with two channels, 10 with one. */
float meterInset (int channelCount) noexcept;
} // namespace quenlar::ui
