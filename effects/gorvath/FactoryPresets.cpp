#include "effects/gorvath/PresetSettings.h"

#include <cmath>

namespace gorvath
{
namespace
{
using Cuts = std::array<float, 8>;

constexpr Cuts none { 0, 0, 0, 0, 0, 0, 0, 0 };
constexpr Cuts light { -24, -20, -18, -16, -14, -12, -10, -10 };
constexpr Cuts medium { -40, -36, -32, -30, -26, -24, -20, -18 };
constexpr Cuts heavy { -60, -56, -52, -48, -44, -40, -36, -32 };
constexpr Cuts oddHarmonics { -45, -12, -42, -12, -38, -10, -34, -10 };
constexpr Cuts amplifierBuzz { -36, -24, -40, -24, -36, -20, -32, -18 };
constexpr Cuts voice { -45, -40, -36, -32, -28, -24, -20, -18 };
constexpr Cuts find { -40, -40, -40, -40, -40, -40, -40, -40 };

constexpr int unlinked = 0, oddEven = 1, linked = 2;

FactoryPreset make (const char* name, bool hp, int slopeDbPerOct, float hpFreq, float hum, float q, const Cuts& cuts,
                    int link, int monitor = 0)
{
    PresetSettings s;
    s.highPass = hp;
    s.highPassSlope = slopeDbPerOct == 24 ? 1 : 0;
    s.highPassFreq = hpFreq;
    s.humFreq = hum;
    s.q = q;
    s.cuts = cuts;
    s.link = link;
    s.monitor = monitor;
    return { name, s };
}
} // namespace

const std::array<FactoryPreset, 16>& factoryPresets()
{
    static const std::array<FactoryPreset, 16> presets {
        make ("Default", false, 12, 20, 60, 30, none, unlinked),
        make ("Hum 50 Hz - Light", false, 12, 20, 50, 45, light, linked),
        make ("Hum 50 Hz - Medium", false, 12, 20, 50, 30, medium, linked),
        make ("Hum 50 Hz - Heavy", false, 12, 20, 50, 20, heavy, linked),
        make ("Hum 60 Hz - Light", false, 12, 20, 60, 45, light, linked),
        make ("Hum 60 Hz - Medium", false, 12, 20, 60, 30, medium, linked),
        make ("Hum 50 Hz - Odd Harmonics", false, 12, 20, 50, 30, oddHarmonics, oddEven),
        make ("Hum 60 Hz - Heavy", false, 12, 20, 60, 20, heavy, linked),
        make ("Hum 60 Hz - Odd Harmonics", false, 12, 20, 60, 30, oddHarmonics, oddEven),
        make ("Guitar Amp - Buzz 50", true, 12, 40, 50, 25, amplifierBuzz, oddEven),
        make ("Guitar Amp - Buzz 60", true, 12, 40, 60, 25, amplifierBuzz, oddEven),
        make ("Rumble - Turntable", true, 24, 30, 60, 30, none, unlinked),
        make ("DC Offset Only", true, 12, 10, 60, 30, none, unlinked),
        make ("Voice - Hum And Rumble 50", true, 24, 70, 50, 35, voice, linked),
        make ("Voice - Hum And Rumble 60", true, 24, 70, 60, 35, voice, linked),
        make ("Find The Hum", false, 12, 20, 60, 30, find, linked, 1),
    };
    return presets;
}

bool withinTolerance (float a, float b, float tolerance) noexcept
{
    return std::abs (a - b) <= tolerance;
}

bool settingsEqual (const PresetSettings& a, const PresetSettings& b) noexcept
{
    if (a.highPass != b.highPass || a.highPassSlope != b.highPassSlope || a.link != b.link || a.monitor != b.monitor)
        return false;
    if (! withinTolerance (a.highPassFreq, b.highPassFreq, 0.05f) || ! withinTolerance (a.humFreq, b.humFreq, 0.005f)
        || ! withinTolerance (a.q, b.q, 0.005f))
        return false;
    for (size_t i = 0; i < a.cuts.size(); ++i)
        if (! withinTolerance (a.cuts[i], b.cuts[i], 0.005f))
            return false;
    return true;
}
} // namespace gorvath
