#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace dremmet::ui
{
/** Where the noise display and the LED column sit on the panel (panel coordinates). */
const juce::Rectangle<float> displayBounds { 78.0f, 56.0f, 988.0f, 258.0f };
const juce::Rectangle<float> ledColumnBounds { 1102.0f, 78.0f, 18.0f, 212.0f };

/** The static artwork of the noise reducer's 1200 x 606 control panel: the satin face between dark
    side rails with screws, the maker badge, the dark frame and well of the noise display, the LED
    column's well and scale, the printed knob, selector and lever legends, the profile captions, the
    outlined profile-equalizer panel and the nameplate. Nothing on it changes with the audio or the
    parameters, so it is rendered once per device pixel scale and blitted on every other paint. It
    takes no clicks. Message thread only. */
class Faceplate : public juce::Component
{
public:
    explicit Faceplate (int channelMode);
    ~Faceplate() override;

    void paint (juce::Graphics&) override;

    /** The artwork in panel coordinates, uncached; `pixelScale` is the scale it is rendered at. */
    void render (juce::Graphics& g, float pixelScale) const;

    /** A knob's printed scale: where its values sit, which carry labels, which only a tick. */
    struct KnobScale
    {
        float centreX, centreY, diameter;
        const char* title;
        float titleY;
        const char* unit;
        bool logarithmic;
        double minimum, maximum;
        std::vector<std::pair<double, const char*>> labels;
        std::vector<double> minorTicks;
    };

    /** The nine knob scales of the panel, main row first. */
    static const std::vector<KnobScale>& knobScales();

    /** A value's place on a scale, 0..1 (logarithmic scales by `logProportion`). */
    static double scalePosition (const KnobScale& scale, double value);
    /** The angle of a scale position (radians, 0 up, clockwise): -150 to +150 degrees. */
    static float scaleAngle (double position);

    static void drawLinearScale (juce::Graphics& g, const KnobScale& scale, juce::Colour legend);
    static void drawLogScale (juce::Graphics& g, const KnobScale& scale, juce::Colour legend);

    /** The y of an LED scale number (0 to -60 dB) beside the column. */
    static float ledScaleY (int decibels);

    const qmfx::ui::ArtworkCache& getCache() const noexcept { return cache; }

    const int channelMode;

private:
    qmfx::ui::ArtworkCache cache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Faceplate)
};
} // namespace dremmet::ui
