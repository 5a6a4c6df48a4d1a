/*
 * Renders artwork at the device's pixel scale, keeps the image with that scale, and blits it back
 * at the inverse scale. The check compares scales but not sizes, so a resize needs invalidate
 * before the next draw.
 */
#include "framework/ui/ArtworkCache.h"

#include "framework/ui/DrawingHelpers.h"

#include <cmath>

namespace qmfx::ui
{
bool artworkNeedsRender (const juce::Image& image, float imageScale, float pixelScale)
{
    return ! image.isValid() || std::abs (pixelScale - imageScale) > 0.01f;
}

juce::Image makeArtworkImage (float width, float height, float pixelScale, bool opaque)
{
    // Rounding up keeps a fractional edge inside the image: 33.5 logical pixels at scale 1.5 is
    // 50.25, so 51.
    const int w = juce::jmax (1, (int) std::ceil (width * pixelScale));
    const int h = juce::jmax (1, (int) std::ceil (height * pixelScale));
    return juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, w, h, true, juce::NativeImageType());
}

void drawArtworkImage (juce::Graphics& g, const juce::Image& image, float imageScale)
{
    if (! image.isValid() || imageScale <= 0.0f)
        return;
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / imageScale));
}
} // namespace qmfx::ui

namespace qmfx::ui
{
void ArtworkCache::invalidate() noexcept
{
    image = {};
    imageScale = 0.0f;
}

void ArtworkCache::draw (juce::Graphics& g, float width, float height, const Render& render)
{
    const float scale = devicePixelScale (g);
    if (artworkNeedsRender (image, imageScale, scale))
    {
        imageScale = scale;
        image = makeArtworkImage (width, height, scale, opaque);
        juce::Graphics ig (image);
        // Lets the callback draw in logical units; the blit's 1 / imageScale undoes this factor.
        ig.addTransform (juce::AffineTransform::scale (scale));
        if (render != nullptr)
            render (ig, scale);
    }
    drawArtworkImage (g, image, imageScale);
}
} // namespace qmfx::ui
