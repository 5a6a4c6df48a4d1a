#pragma once

namespace parrindel::dsp
{
/** The limiter's settings, written by the processor before every block. */
struct LimiterSettings
{
    double threshold = 0.0; // dB, -30..0: the drive is its negative
    double ceiling = 0.0;   // dB, -30..0
    double release = 1.0;   // ms, 0.01..1000: time for the manual release depth to fall to a tenth
    bool autoRelease = true;
    bool power = true;
    int wordLength = 0;   // index 0..4: 24, 22, 20, 18, 16 bits
    int dither = 1;       // 0 none, 1 two-draw triangular, 2 one-draw rectangular
    int noiseShaping = 2; // 0 none, 1 Moderate, 2 Normal, 3 Ultra
    bool bypassed = false;
};
} // namespace parrindel::dsp
