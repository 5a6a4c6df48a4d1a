/*
 * Holds the built-in presets as code and defines when two preset records count as the same. Each
 * table entry starts from makeSettings, which fills the globals, and passes through withBand once
 * for each band it shapes. Comparison works within tolerances, and engineSettingsOf turns a record
 * into engine settings without going through the parameters.
 */
#include "effects/dremmet/FactoryPresets.h"

#include <cmath>

namespace dremmet
{
namespace
{
constexpr int punch = 0, norm = 1, smooth = 2;
// Choice indices of the band type parameter. Type 2 is valid as well, but no withBand call below
// sets it, so it has no name here.
constexpr int lowShelf = 0, notch = 1, highShelf = 3;

bool near (float a, float b, float tolerance) noexcept { return std::abs (a - b) <= tolerance; }
} // namespace

// Tolerances are half a parameter step, except for reduction, whose step is 0.5: frequencies of
// 5806 and 5806.4 match, 5806 and 5807 do not. Equality is therefore not transitive: a threshold
// of 0.04 matches both 0 and 0.08, yet those two differ.
bool operator== (const PresetSettings& a, const PresetSettings& b) noexcept
{
    if (! (near (a.threshold, b.threshold, 0.05f) && near (a.reduction, b.reduction, 0.05f) && near (a.transients, b.transients, 0.05f)
           && near (a.knee, b.knee, 0.05f) && near (a.attack, b.attack, 0.005f) && near (a.release, b.release, 0.005f)
           && a.optimize == b.optimize && a.adaptive == b.adaptive))
        return false;
    for (size_t i = 0; i < a.bands.size(); ++i)
    {
        // A band that is off is still compared in full, so changing its frequency alone makes the
        // records differ.
        const auto& x = a.bands[i];
        const auto& y = b.bands[i];
        if (x.on != y.on || x.type != y.type || ! near (x.freq, y.freq, 0.5f) || ! near (x.gain, y.gain, 0.05f) || ! near (x.q, y.q, 0.005f))
            return false;
    }
    return true;
}

dsp::EngineSettings engineSettingsOf (const PresetSettings& p) noexcept
{
    // Learn, extract, monitorDifference and active have no counterpart in a preset and keep the
    // defaults of EngineSettings.
    dsp::EngineSettings s;
    s.threshold = p.threshold;
    s.reduction = p.reduction;
    s.attack = p.attack;
    s.release = p.release;
    s.transients = p.transients;
    s.knee = p.knee;
    s.optimize = p.optimize;
    s.adaptive = p.adaptive;
    for (size_t b = 0; b < s.bands.size(); ++b)
        s.bands[b] = { p.bands[b].on, p.bands[b].type, p.bands[b].freq, p.bands[b].gain, p.bands[b].q };
    return s;
}

PresetSettings makeSettings (float threshold, float reduction, float attack, float release, float transients, float knee,
                             int optimize, bool adaptive)
{
    PresetSettings s;
    s.threshold = threshold;
    s.reduction = reduction;
    s.attack = attack;
    s.release = release;
    s.transients = transients;
    s.knee = knee;
    s.optimize = optimize;
    s.adaptive = adaptive;
    return s;
}

PresetSettings withBand (PresetSettings settings, int band, int type, float freq, float gain, float q)
{
    // Bands count from 1; the number is not checked, and 0 would wrap round to a huge index. The
    // record arrives by value, so calls can be nested.
    settings.bands[(size_t) band - 1] = { true, type, freq, gain, q };
    return settings;
}

const std::array<FactoryPreset, numFactoryPresets>& factoryPresets()
{
    // An entry's position is the index it is selected by, and resetProfilePresetIndex expects the
    // reset entry at 15, the last. In "Vinyl Surface - Music" the inner withBand sets band 1 to a
    // low shelf at 60 Hz with 6 dB, the outer one sets band 5 to a high shelf at 5806 Hz with 4
    // dB, and bands 2 to 4 keep the record's defaults.
    static const std::array<FactoryPreset, numFactoryPresets> table {
        FactoryPreset { "Default", makeSettings (0, 0, 0.01f, 39.97f, 0.1f, 25, norm, false) },
        FactoryPreset { "Voice - Gentle", makeSettings (2, 10, 0.01f, 80, 0.1f, 20, norm, false) },
        FactoryPreset { "Voice - Strong", makeSettings (6, 24, 0.01f, 60, 3, 40, norm, false) },
        FactoryPreset { "Voice - Podcast Room Tone", makeSettings (4, 18, 0.01f, 120, 0.1f, 25, smooth, false) },
        FactoryPreset { "Vocal - Preamp Hiss",
                        withBand (makeSettings (3, 14, 0.01f, 80, 0.1f, 25, norm, false), 5, highShelf, 5806, 4, 1.0f) },
        FactoryPreset { "Guitar Amp - Hiss",
                        withBand (makeSettings (4, 18, 0.01f, 50, 10, 30, punch, false), 5, highShelf, 4000, 4, 1.0f) },
        FactoryPreset { "Acoustic Guitar - Room", makeSettings (2, 12, 0.01f, 90, 6, 20, norm, false) },
        FactoryPreset { "Piano - Keep Attacks", makeSettings (2, 12, 0.01f, 150, 15, 20, punch, false) },
        FactoryPreset { "Drum Overheads - Light", makeSettings (1, 8, 0.01f, 40, 20, 25, punch, false) },
        FactoryPreset { "Tape Hiss - Music",
                        withBand (makeSettings (3, 14, 0.01f, 120, 0.1f, 20, smooth, false), 5, highShelf, 6000, 6, 1.0f) },
        FactoryPreset { "Vinyl Surface - Music",
                        withBand (withBand (makeSettings (4, 16, 0.01f, 90, 3, 25, norm, false), 1, lowShelf, 60, 6, 1.0f), 5,
                                  highShelf, 5806, 4, 1.0f) },
        FactoryPreset { "Air Conditioner - Low End",
                        withBand (makeSettings (4, 20, 0.01f, 150, 0.1f, 30, smooth, false), 1, lowShelf, 150, 8, 0.8f) },
        FactoryPreset { "Wind - Outdoor",
                        withBand (makeSettings (4, 20, 0.01f, 60, 0.1f, 25, norm, true), 1, lowShelf, 150, 10, 0.8f) },
        FactoryPreset { "Changing Noise - Adaptive", makeSettings (3, 18, 0.01f, 80, 0.1f, 25, norm, true) },
        FactoryPreset { "Hum And Hiss - Notch 50",
                        withBand (withBand (makeSettings (3, 18, 0.01f, 80, 0.1f, 25, smooth, false), 1, notch, 50, 20, 2.0f), 2,
                                  notch, 100, 14, 2.0f) },
        FactoryPreset { "Reset Profile", makeSettings (0, 0, 0.01f, 39.97f, 0.1f, 25, norm, false), true },
    };
    return table;
}
} // namespace dremmet
