#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rusbane::ui
{
/** The display window and its bezel, in panel design units; the editor places the display there. */
inline const juce::Rectangle<float> displayArea { 38.0f, 80.0f, 804.0f, 200.0f };
inline const juce::Rectangle<float> displayBezel = displayArea.expanded (12.0f);

/** The copper front panel under every control: sheen, screws, the name plate, the display bezel,
    the knob scales and all legends. Rendered once per pixel scale into a cached image; never
    takes the mouse. */
class Faceplate : public juce::Component
{
public:
    explicit Faceplate (int variant);
    ~Faceplate() override;

    /** The artwork in design units (the panel's 880 x 500), without caching. */
    void render (juce::Graphics& g, float pixelScale) const;
    void paint (juce::Graphics&) override;

    const int variant; // 1 mono, else stereo
    const qmfx::ui::ArtworkCache& getCache() const noexcept { return artwork; }

private:
    qmfx::ui::ArtworkCache artwork;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Faceplate)
};

/** The scale around a knob: 11 ticks over -150..+150 degrees, numbers 0..100 at the even ones. */
void drawKnobScale (juce::Graphics& g, float centreX, float centreY);

/** Where the output scale's number for `db` sits: 452 - (db + 40) / 40 x 116, kept within 341..447. */
float outputScaleY (float db) noexcept;
} // namespace rusbane::ui
