/*
 * Handles artwork cached as an image in three steps: test whether the image is stale, make a fresh
 * one, and draw it back at logical size.
 */
#include "effects/vessarin/ui/ArtworkCache.h"

#include <cmath>

namespace vessarin::ui
{
bool artworkNeedsRender (const juce::Image& image, float imageScale, float pixelScale)
{
    return ! image.isValid() || std::abs (pixelScale - imageScale) > 0.01f;
}

juce::Image makeArtworkImage (float width, float height, float pixelScale)
{
    // Rounding up keeps a partly covered last pixel: 10.5 x 1.5 = 15.75 gives 16.
    const int w = juce::jmax (1, (int) std::ceil (width * pixelScale));
    const int h = juce::jmax (1, (int) std::ceil (height * pixelScale));
    return juce::Image (juce::Image::ARGB, w, h, true, juce::NativeImageType());
}

void drawArtworkImage (juce::Graphics& g, const juce::Image& image, float imageScale)
{
    if (! image.isValid() || imageScale <= 0.0f)
        return;
    g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / imageScale));
}
} // namespace vessarin::ui
