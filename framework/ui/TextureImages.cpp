/*
 * Builds two kinds of black-and-white noise image in which the strength of the noise sits in the
 * alpha channel, so they can be laid over any panel colour. Both functions draw from one
 * TextureGenerator in a fixed row-by-row order, and setShade turns each signed value into a pixel.
 * Changing the number or order of the draws changes the picture for a given seed.
 */
#include "framework/ui/TextureImages.h"

#include "framework/ui/TextureGenerator.h"
#include "framework/ui/TextureNoise.h"

#include <cmath>
#include <vector>

namespace qmfx::ui
{
namespace
{
void setShade (const juce::Image::BitmapData& pixels, int x, int y, float v, juce::uint8 alpha)
{
    const juce::uint8 c = v > 0.0f ? 255 : 0; // white or black at that alpha
    pixels.setPixelColour (x, y, juce::Colour::fromRGBA (c, c, c, alpha));
}
} // namespace

juce::Image makeGrainImage (int width, int height, float amount, std::uint64_t seed)
{
    const int w = juce::jmax (1, width), h = juce::jmax (1, height);
    juce::Image image (juce::Image::ARGB, w, h, true);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    TextureGenerator random (seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float v = 2.0f * random.next() - 1.0f;
            // The sign picks the shade and the magnitude the alpha: v = -0.5 with amount 0.1 gives
            // 12.75, cut to 12, so a faint black pixel.
            setShade (pixels, x, y, v, (juce::uint8) juce::jlimit (0, 255, (int) (std::abs (v) * amount * 255.0f)));
        }
    return image;
}

juce::Image makeBrushedTexture (int width, int height, float streak, std::uint64_t seed)
{
    const int w = juce::jmax (1, width), h = juce::jmax (1, height);
    TextureGenerator random (seed);
    // Signed draw in -1 to just below 1, from the same generator for the rows and the later fresh
    // noise.
    auto uniform = [&random] { return 2.0f * random.next() - 1.0f; };

    // Rows of noise, each box-blurred twice (wrapping), then normalised to unit RMS.
    const int r = juce::jmax (1, (int) (0.5f * streak));
    std::vector<float> values ((size_t) w * (size_t) h), row ((size_t) w);
    for (int y = 0; y < h; ++y)
    {
        for (auto& v : row)
            v = uniform();
        // Each row is blurred on its own, so the streaks run horizontally, and the wrap makes the
        // left and right edges join.
        blurTwiceCircular (row, r);
        std::copy (row.begin(), row.end(), values.begin() + (long) y * w);
    }
    double square = 0.0;
    for (auto v : values)
        square += (double) v * v;
    // The small constant keeps the gain finite should every value be zero.
    const float gain = (float) (1.0 / std::sqrt (square / (double) values.size() + 1e-12));

    juce::Image image (juce::Image::ARGB, w, h, true);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // These draws start only after all the rows have been drawn, because the gain needs
            // the complete image first.
            const float s = 0.9f * gain * values[(size_t) y * (size_t) w + (size_t) x] + 0.18f * uniform();
            setShade (pixels, x, y, s, (juce::uint8) juce::jlimit (0, 255, (int) (std::abs (s) * 0.5f * 255.0f)));
        }
    return image;
}
} // namespace qmfx::ui
