#include "effects/sabrenne/FactoryPresets.h"

namespace sabrenne
{
// Fields: mix, wetInvert, feedback, loopInvert, filterOn, filterType, filterFreq, delay, tape, rate,
// sync, depth, link, waveform, hold, gain, stereo.
const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {
    FactoryPreset { "Default", { 50.0f, false, 50.0f, false, false, 0, 1.0f, 2.2f, false, 0.2f, 0, 100.0f, false, 0, false, 0.0f, 0.0f } },
    FactoryPreset { "Chorus - Subtle Shimmer", { 30.0f, false, 0.0f, false, false, 0, 1.0f, 12.0f, false, 0.6f, 0, 12.0f, false, 0, false, -0.1f, 90.0f } },
    FactoryPreset { "Phaser - Gentle", { 40.0f, false, 30.0f, false, false, 0, 1.0f, 0.4f, false, 0.2f, 0, 100.0f, false, 0, false, -3.1f, 45.0f } },
    FactoryPreset { "Flanger - Slow Sweep", { 50.0f, false, 30.0f, false, false, 0, 1.0f, 2.2f, false, 0.2f, 0, 100.0f, false, 0, false, -1.1f, 0.0f } },
    FactoryPreset { "Chorus - Warm Wide", { 40.0f, false, 10.0f, false, true, 1, 8.0f, 15.0f, false, 0.8f, 0, 15.0f, false, 0, false, -0.1f, 90.0f } },
    FactoryPreset { "Flanger - Tape Through Zero", { 50.0f, false, 0.0f, false, false, 0, 1.0f, 3.0f, true, 0.15f, 0, 100.0f, false, 0, false, 0.5f, 0.0f } },
    FactoryPreset { "Flanger - Jet", { 50.0f, false, 70.0f, false, false, 0, 1.0f, 2.0f, true, 0.1f, 0, 100.0f, false, 0, false, -2.6f, 0.0f } },
    FactoryPreset { "Chorus - Wide Stereo", { 45.0f, false, 0.0f, false, false, 0, 1.0f, 18.0f, false, 0.5f, 0, 18.0f, false, 0, false, 0.1f, 180.0f } },
    FactoryPreset { "Flanger - Full Cancel", { 50.0f, true, 0.0f, false, false, 0, 1.0f, 3.0f, true, 0.12f, 0, 100.0f, false, 0, false, -0.5f, 0.0f } },
    FactoryPreset { "Phaser - Rise and Fall", { 50.0f, true, 70.0f, true, false, 0, 1.0f, 0.6f, false, 0.3f, 0, 100.0f, false, 1, false, 0.8f, 0.0f } },
    FactoryPreset { "Chorus - Slow Ensemble", { 50.0f, false, 20.0f, false, false, 0, 1.0f, 20.0f, false, 0.25f, 0, 20.0f, false, 1, false, 0.2f, 120.0f } },
    FactoryPreset { "Chorus - Dark Vintage", { 40.0f, false, 15.0f, false, true, 1, 6.0f, 14.0f, false, 0.7f, 0, 15.0f, false, 0, false, 0.0f, 90.0f } },
    FactoryPreset { "Flanger - Fixed Metallic", { 50.0f, false, 75.0f, true, false, 0, 1.0f, 1.2f, false, 0.005f, 0, 0.0f, false, 0, false, -1.5f, 0.0f } },
    FactoryPreset { "Chorus - Vibrato Wet", { 100.0f, false, 0.0f, false, false, 0, 1.0f, 5.0f, false, 5.0f, 0, 10.0f, false, 0, false, 0.0f, 0.0f } },
    FactoryPreset { "Chorus - Short Doubler", { 35.0f, false, 0.0f, false, false, 0, 1.0f, 20.0f, false, 0.3f, 0, 5.0f, false, 0, false, 0.0f, 180.0f } },
    FactoryPreset { "Flanger - Drum Bus", { 35.0f, false, 40.0f, false, true, 0, 0.2f, 2.5f, true, 0.1f, 0, 80.0f, false, 0, false, -0.9f, 60.0f } },
    FactoryPreset { "Flanger - Bass Upper Swirl", { 45.0f, false, 35.0f, false, true, 0, 1.0f, 2.2f, false, 0.25f, 0, 100.0f, false, 0, false, -0.2f, 0.0f } },
    FactoryPreset { "Phaser - Deep Resonant", { 50.0f, false, 85.0f, true, false, 0, 1.0f, 0.3f, false, 0.15f, 0, 100.0f, false, 0, false, -0.4f, 90.0f } },
} };
} // namespace sabrenne
