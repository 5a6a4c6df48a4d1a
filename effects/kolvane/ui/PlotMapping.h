#pragma once

#include <algorithm>
#include <cmath>

namespace kolvane::ui
{
/** The display's coordinate mappings for a plot of width w and height h: a 40 px strip on top
    (the analyzer bar), the plot, and 22 px of frequency labels below. Frequency runs
    logarithmically over three decades, 16 Hz at x = 6 to 16 kHz at x = w − 6; gain ±18 dB spans the
    plot around the 0 dB line, values out to ±20 dB drawn beyond. The display and the spectrum
    analyzer draw with the same mapping. */
struct PlotMapping
{
    float width = 0.0f, height = 0.0f;

    static constexpr float top = 40.0f;
    static constexpr float labelStrip = 22.0f;
    static constexpr float side = 6.0f;

    float plotHeight() const noexcept { return std::max (0.0f, std::max (0.0f, height - top) - labelStrip); }
    float half() const noexcept { return plotHeight() / 2.0f; }
    float zeroY() const noexcept { return top + half(); }
    float plotBottom() const noexcept { return top + plotHeight(); }

    float frequencyToX (double f) const noexcept
    {
        const double clamped = std::clamp (f, 16.0, 16000.0);
        return side + std::max (0.0f, width - 2 * side) * (float) (std::log (clamped / 16.0) / std::log (1000.0));
    }

    double xToFrequency (float x) const noexcept
    {
        const float span = std::max (0.0f, width - 2 * side);
        const double t = span > 0.0f ? std::clamp ((double) (x - side) / span, 0.0, 1.0) : 0.0;
        return 16.0 * std::pow (1000.0, t);
    }

    float gainToY (double g) const noexcept { return zeroY() - (float) (std::clamp (g, -20.0, 20.0) / 18.0) * half(); }

    /** Not clamped; 0 for a plot of no height (a display shorter than 62 px). */
    double yToGain (float y) const noexcept { return half() > 0.0f ? (double) (zeroY() - y) / half() * 18.0 : 0.0; }
};
} // namespace kolvane::ui
