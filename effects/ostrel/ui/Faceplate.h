#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel::ui
{
/** The static artwork of the 1160 x 600 panel: rack cheeks, plate, trim, screws, maker mark,
    display bezel, knob scales, the ladder and meter scales, legends and the nameplate. Drawn once
    into an image at the physical pixel scale and blitted (the framework's artwork rule); clicks
    pass through it. The hum and breath removers use the same class design and drawing functions. */
class Faceplate : public juce::Component
{
public:
    explicit Faceplate (int channelMode);
    ~Faceplate() override;

    void paint (juce::Graphics&) override;

    const juce::Image& getImage() const noexcept { return artwork.getImage(); }
    float getRenderedScale() const noexcept { return artwork.getImageScale(); }

    static constexpr float width = 1160.0f, height = 600.0f;

private:
    void render (juce::Graphics& g, float pixelScale) const;

    const int channelMode;
    qmfx::ui::ArtworkCache artwork;
};

/** A screw head; `dark` selects the nameplate's black finish. */
void drawScrew (juce::Graphics& g, float x, float y, float radius, float slotAngle, bool dark);

/** A shadowed tick between two radii at an angle (clockwise from up) around (cx, cy). */
void drawTick (juce::Graphics& g, float cx, float cy, float innerRadius, float outerRadius, float angle,
               float thickness, juce::Colour colour);

/** The 0..100 scale around a knob of the given diameter: 21 ticks and six numbers. */
void drawKnobScale (juce::Graphics& g, float cx, float cy, float diameter);

/** Text centred on a point with a dark shadow under it. */
void drawShadowedText (juce::Graphics& g, const juce::String& text, float cx, float cy, float height,
                       juce::Colour colour, float kerning);
} // namespace ostrel::ui
