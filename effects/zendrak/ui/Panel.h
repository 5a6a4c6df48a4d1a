#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The bass channel strip's bulb meters and faceplate. Message thread only. */
namespace zendrak::ui
{
/** Two columns of 14 jewel bulbs, -26 to 0 dB in 2 dB steps, and a clip lamp on top. */
class BulbMeter : public juce::Component
{
public:
    static constexpr int numBulbs = 14;

    explicit BulbMeter (const juce::String& label);

    /** Levels (linear peaks) with every bulb at its target at once. */
    void setLevels (float left, float right);
    /** Stores levels; `advance` moves the bulbs toward them. */
    void storeLevels (float left, float right);
    /** Bulbs move toward their targets: 0.02 s rising, 0.16 s falling. */
    void advance (float dt);

    /** 1 when lit and the channel's level reaches bulb j's -26 + 2 j dB, else 0. */
    float target (int channel, int bulb) const;
    float bulb (int channel, int bulb) const { return bulbs[(size_t) (channel * numBulbs + bulb)]; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;
    const juce::String label;
    bool clip = false;
    bool lit = true;

private:
    std::array<float, 2> levels {};
    std::array<float, 2 * numBulbs> bulbs {};
};

/** The panel artwork behind every control, cached per device scale. */
class Faceplate : public juce::Component
{
public:
    explicit Faceplate (int channelMode);

    void paint (juce::Graphics&) override;

    float getImageScale() const noexcept { return imageScale; }
    int getRenderCount() const noexcept { return renders; }

    /** The stage labels, left to right. */
    static const std::array<const char*, 6> stageLabels;

private:
    void render (juce::Graphics& g, float scale) const;

    const int channelMode;
    juce::Image image;
    float imageScale = 0.0f;
    int renders = 0;
};

/** Text in the family font over a dark shadow copy at (+0.6, +0.8). */
void drawShadowedText (juce::Graphics& g, const juce::String& text, float cx, float cy, float height, juce::Colour colour, float kerning,
                       bool regularWeight = false);
/** The 21-tick scale around a knob of diameter d centred at (cx, cy), labelled -10, 0, +10. */
void drawKnobScale (juce::Graphics& g, float cx, float cy, float d);
/** A meter's label above it and its -26, -12 and 0 marks beside it. */
void drawMeterScale (juce::Graphics& g, float meterX, const juce::String& label);
/** The panel frame's small corner screw. */
void drawSmallScrew (juce::Graphics& g, float cx, float cy);
} // namespace zendrak::ui
