#pragma once

namespace yolvet::dsp
{
/** What the processor hands the engine before every block. The engine reads a clamped copy; a
    field that is not a finite number takes its default. */
struct Settings
{
    double frequency = 5506.0; // centre or crossover, Hz (2000..16000)
    int filter = 0;            // 0 High Pass split, 1 Band Pass split
    int mode = 0;              // 0 Split, 1 Wideband
    double threshold = -40.0;  // dB
    double range = -16.0;      // dB, zero or negative: the largest cut is its magnitude
    bool listen = false;       // output the detector signal
    bool power = true;         // false: the delayed input, unprocessed
    double q = 0.6;            // filter Q (0.1..0.75)
};

constexpr double minFrequency = 2000.0, maxFrequency = 16000.0;
constexpr double minQ = 0.1, maxQ = 0.75;
} // namespace yolvet::dsp
