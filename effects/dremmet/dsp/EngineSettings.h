#pragma once

#include <array>

namespace dremmet::dsp
{
inline constexpr int numBands = 5;

/** One band of the profile equalizer that reshapes the reduction threshold. */
struct BandPoint
{
    bool on = false;
    int type = 2; // 0 low shelf, 1 notch, 2 bell, 3 high shelf
    double freq = 1000.0; // Hz
    double gain = 0.0;    // dB; positive raises the threshold (more reduction)
    double q = 1.0;

    bool operator== (const BandPoint& o) const noexcept
    {
        return on == o.on && type == o.type && freq == o.freq && gain == o.gain && q == o.q;
    }
    bool operator!= (const BandPoint& o) const noexcept { return ! (*this == o); }
};

/** The band defaults: all off, low shelf / bell / bell / bell / high shelf at 60..5806 Hz. */
inline std::array<BandPoint, numBands> defaultBands() noexcept
{
    return { BandPoint { false, 0, 60.0, 0.0, 1.0 }, BandPoint { false, 2, 181.0, 0.0, 1.0 },
             BandPoint { false, 2, 577.0, 0.0, 1.0 }, BandPoint { false, 2, 1702.0, 0.0, 1.0 },
             BandPoint { false, 3, 5806.0, 0.0, 1.0 } };
}

/** The per-block parameter snapshot the processor hands the engine. */
struct EngineSettings
{
    double threshold = 0.0;   // dB added to the noise profile
    double reduction = 0.0;   // deepest attenuation, dB; 0 leaves the signal alone
    double attack = 0.01;     // ms, gain opening
    double release = 39.97;   // ms, gain closing
    double transients = 0.1;  // dB of transient protection; 0 is off
    double knee = 25.0;       // %, steepness of the gain curve
    int optimize = 1;         // 0 Punch, 1 Norm, 2 Smooth: the active FFT size
    bool learn = false;
    bool extract = false;
    bool adaptive = false;
    bool monitorDifference = false;
    bool active = true;       // power on and not bypassed
    std::array<BandPoint, numBands> bands = defaultBands();
};
} // namespace dremmet::dsp
