#pragma once

#include <array>
#include <cstdint>

namespace tavrik::dsp
{
/** One band's plain parameter values. */
struct BandSettings
{
    double gain = 0;        // dB, -18..18
    double range = -8;      // dB, -24..18: negative turns the band down above threshold, positive up
    double attack = 34.99;  // ms, 0.5..500
    double release = 40.27; // ms, 5..5000
    double threshold = -27; // dB, -80..0
    std::uint8_t solo = 0;
    std::uint8_t in = 1;
};

/** The processor's per-block snapshot of the parameters. Defaults are the parameter defaults. */
struct Settings
{
    std::uint8_t releaseMode = 0; // 0 Auto, 1 Manual
    std::uint8_t behavior = 0;    // 0 Electro, 1 Opto
    double knee = 0.5;            // 0..0.75
    double outputGain = 0;        // dB
    double lowCrossover = 92;     // Hz
    double midCrossover = 4000;
    double highCrossover = 11071;
    double crossoverQ = 0.6;
    std::array<BandSettings, 4> band { { { 0, -8, 34.99, 40.27, -27.0, 0, 1 },
                                         { 0, -8, 16.03, 25.0, -19.2, 0, 1 },
                                         { 0, -8, 4.99, 9.98, -30.1, 0, 1 },
                                         { 0, -8, 2.0, 5.0, -35.3, 0, 1 } } };
    std::uint8_t power = 1;
};

/** The crossovers as the engine uses them: low in 40..250, mid at least low and in 100..6000,
    high at least mid and in 1000..16000. */
struct Crossovers
{
    double low, mid, high;
};
Crossovers orderCrossovers (double low, double mid, double high) noexcept;
} // namespace tavrik::dsp
