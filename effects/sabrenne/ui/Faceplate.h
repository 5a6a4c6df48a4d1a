#pragma once

#include "framework/ui/ArtworkCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace sabrenne::ui
{
/** The flanger's static panel art behind the widgets (1080 x 430): the rose anodised front
    between brushed steel rack cheeks, chrome bands, screws, the maker badge, section plates,
    printed knob scales and captions, the link bracket, the eye window's bezel, the meter wells
    and the title plate. A mono-output build shows a blank chrome plug in place of the STEREO
    scale and a single meter row. Rendered once per display scale; takes no clicks. */
class Faceplate : public juce::Component
{
public:
    explicit Faceplate (int channelCount);

    void paint (juce::Graphics&) override;
    void render (juce::Graphics& g, float pixelScale) const;

    const qmfx::ui::ArtworkCache& getCache() const noexcept { return cache; }

    const int channelCount;

private:
    qmfx::ui::ArtworkCache cache;
};
} // namespace sabrenne::ui
