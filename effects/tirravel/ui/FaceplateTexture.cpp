/*
 * Computes the metal's grey pixel by pixel from a vertical brightness profile, blurred noise rows
 * and two layers of value noise. Positions are divided by the scale, so the pattern keeps its size
 * on the panel.
 */
#include "effects/tirravel/ui/FaceplateTexture.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tirravel::ui
{
namespace
{
constexpr uint32_t textureSeed = 23307;
constexpr uint32_t cloudSeedFine = 23320;
constexpr uint32_t cloudSeedBroad = 23314;

// Knots in ascending order, paired by index with the levels below.
constexpr float profileT[] { 0.0f, 0.07f, 0.17f, 0.28f, 0.37f, 0.5f, 0.7f, 1.0f };
constexpr float profileLevel[] { 18.0f, 24.0f, 56.0f, 88.0f, 74.0f, 44.0f, 28.0f, 15.0f };
} // namespace

float textureLevel (float t)
{
    if (t <= 0.0f)
        return profileLevel[0];
    // The first knot at or above t closes the segment: 0.12 gives 24 + 0.05 / 0.1 * 32 = 40.
    for (size_t i = 1; i < std::size (profileT); ++i)
        if (t <= profileT[i])
            return profileLevel[i - 1] + (t - profileT[i - 1]) / (profileT[i] - profileT[i - 1]) * (profileLevel[i] - profileLevel[i - 1]);
    return profileLevel[std::size (profileLevel) - 1];
}

juce::Image makeTexture (int width, int height, float scale)
{
    const int w = std::max (width, 1), h = std::max (height, 1);
    std::mt19937 random (textureSeed);
    const int radiusA = std::max ((int) (6.0f * scale), 1), radiusB = std::max ((int) (20.0f * scale), 1);
    // The mean of 2r + 1 independent values spreads less by that count's root, which the gain
    // makes up for.
    const float gainA = 0.75f * std::sqrt (3.0f * (float) (2 * radiusA + 1));
    const float gainB = 0.75f * std::sqrt (3.0f * (float) (2 * radiusB + 1));

    juce::Image image (juce::Image::RGB, w, h, false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
    {
        // Both rows and the pixels draw from one generator, so reordering the draws changes the
        // grain.
        const auto rowA = fillBlurredNoise (random, w, radiusA);
        const auto rowB = fillBlurredNoise (random, w, radiusB);
        const float a = textureLevel ((float) y / (float) h);
        // Maps levels 15..88 to 0..1.
        const float b = (a - 15.0f) / 73.0f;
        const float k1 = 0.14f * b, k2 = 0.22f * b, c = 0.12f * b + 0.1f;
        const float q = (float) y / scale;
        const float e = q / 4.0f, d = q / 9.0f;
        for (int x = 0; x < w; ++x)
        {
            const float f = (float) x / scale;
            const float g = (f - 406.0f) / 350.0f;
            const float n = uniformDraw (random);
            const float i = 0.62f * gainA * rowA[(size_t) x] + 0.3f * gainB * rowB[(size_t) x] + 0.3f * (2.0f * n - 1.0f);
            const float n1 = valueNoise (f / 55.0f, e, cloudSeedFine);
            const float n2 = valueNoise (f / 150.0f, d, cloudSeedBroad);
            const float m = 1.0f + k2 * (0.5f * (n1 - 0.5f) + (n2 - 0.5f));
            // The added term keeps grain visible in dark rows.
            const float v = m * a * (1.0f + k1 * std::exp (-g * g)) * (1.0f + c * i) + 2.6f * i;
            const float o = std::clamp (v, 0.0f, 255.0f);
            // Blue is 3 % higher, 200 becoming 206, for a cool tint.
            const float p = std::min (1.03f * o, 255.0f);
            reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (x, y))->setARGB (255, (juce::uint8) o, (juce::uint8) o, (juce::uint8) p);
        }
    }
    return image;
}
} // namespace tirravel::ui
