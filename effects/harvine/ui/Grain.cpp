/*
 * Fills an image with random grey-free specks, row by row, so a different width also rearranges
 * the pattern.
 */
#include "effects/harvine/ui/Grain.h"

#include <cmath>
#include <cstdint>

namespace harvine::ui
{
juce::Image makeGrainImage (int width, int height, float strength)
{
    const int w = std::max (width, 1), h = std::max (height, 1);
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // drand48's generator: 48-bit state, fixed seed.
    std::uint64_t state = 24301;
    constexpr std::uint64_t mask = (std::uint64_t (1) << 48) - 1;
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            state = (state * 25214903917ull + 11ull) & mask;
            // The top 32 of the 48 state bits give u in 0..1; c moves that to -1..1.
            const double u = (double) (state >> 16) / 4294967296.0;
            const double c = std::min (u, 0.9999999) * 2.0 - 1.0;
            const int a = juce::jlimit (0, 255, (int) (std::abs (c) * (double) strength * 255.0));
            // Premultiplied white stores its alpha in each channel. With u = 0.75 and strength
            // 0.5, c is 0.5 and all four bytes are 63.
            const auto v = (juce::uint8) (c > 0.0 ? a : 0);
            auto* p = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            p->setARGB ((juce::uint8) a, v, v, v);
        }
    }
    return image;
}
} // namespace harvine::ui
