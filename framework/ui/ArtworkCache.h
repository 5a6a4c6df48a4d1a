#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace qmfx::ui
{
/** The rule for costly static artwork (faceplates, knob bodies, meter cases, glow layers): it is
    drawn once into an image at the device's physical pixel scale (never below 0.25) and blitted
    afterwards, and drawn again only when that scale moves by more than 0.01, so window scaling by
    a hair does not re-render. */
bool artworkNeedsRender (const juce::Image& image, float imageScale, float pixelScale);

/** A cleared native ARGB image covering width x height logical pixels at `pixelScale`, at least
    1 x 1 device pixels; an RGB one for artwork that covers every pixel (`opaque`), which is
    copied rather than blended when drawn. */
juce::Image makeArtworkImage (float width, float height, float pixelScale, bool opaque = false);

/** Draws an artwork image made at `imageScale` so that each of its pixels lands on one device
    pixel (the transform scale(1/imageScale) at the origin). */
void drawArtworkImage (juce::Graphics& g, const juce::Image& image, float imageScale);

/** One cached artwork picture of a component, kept by the rule above. The owner calls
    invalidate when its size (or anything else the picture shows) changes, and draw from paint.
    Message thread. */
class ArtworkCache
{
public:
    /** Draws the artwork in the component's logical coordinates; `pixelScale` is the scale the
        picture is made at, for drawing helpers that render at device resolution themselves. */
    using Render = std::function<void (juce::Graphics&, float pixelScale)>;

    /** For artwork that paints every pixel of its area: kept without alpha, so drawing it is a
        copy. Set before the first draw. */
    void setOpaque (bool isOpaque) noexcept { opaque = isOpaque; }

    /** Forgets the picture: the next draw renders it again. */
    void invalidate() noexcept;

    /** Renders the picture of width x height logical pixels when the rule asks for it, then blits
        it at the origin. */
    void draw (juce::Graphics& g, float width, float height, const Render& render);

    const juce::Image& getImage() const noexcept { return image; }
    float getImageScale() const noexcept { return imageScale; }

private:
    juce::Image image;
    float imageScale = 0.0f;
    bool opaque = false;
};
} // namespace qmfx::ui
