#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace yolvet::ui
{
/** Everything on the de-esser's panel that does not move: panel and rails, screws, badge, the
    display's bezel and window, the knob scales, the lever and button legends, the name plate and
    the meter window. One cached picture, drawn again only when the display scale changes; it takes
    no clicks. Message thread. */
class Faceplate : public juce::Component
{
public:
    static constexpr int width = 1200, height = 510;

    Faceplate();

    void paint (juce::Graphics&) override;
    /** The whole faceplate at the graphics context's scale, in design pixels. */
    static void render (juce::Graphics& g, float pixelScale);

    const qmfx::ui::ArtworkCache& getArt() const noexcept { return art; }

private:
    qmfx::ui::ArtworkCache art;
};

/** A knob's printed scale: ticks on radius 44 around (cx, cy) at the knob's pointer angles of the
    mapped values, labels of the major ticks, the unit below and the title under it. */
void drawKnobScale (juce::Graphics& g, float cx, float cy, const std::function<float (float)>& toProportion,
                    const std::vector<std::pair<float, juce::String>>& majors, const std::vector<float>& minors,
                    const juce::String& unit, const juce::String& title);

/** The high-pass (kind 0) or band-pass (kind 1) glyph, an open path of 33 points in a
    width x height box centred on (cx, cy). */
juce::Path filterGlyph (int kind, float cx, float cy, float width, float height);
} // namespace yolvet::ui
