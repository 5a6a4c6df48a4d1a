/*
 * Holds the table of sixteen factory presets, each a name with a complete set of settings. The
 * rows are built by preset(), whose arguments are positional, and the index constants keep the
 * rows readable. "Default" and "Acoustic Guitar - Glue" carry the same settings.
 */
#include "effects/istrova/FactoryPresets.h"

namespace istrova
{
namespace
{
    // Ratio, releases, switches and analog are all plain ints, so the compiler will not notice two
    // swapped arguments; keep to the order of this signature when adding a row.
    PresetSettings preset (float input, float output, int compress, int ratio, int compRelease, int deEsser, int limiter,
                           float limitLevel, int limitRelease, int analog)
    {
        PresetSettings v;
        v.input = input;
        v.output = output;
        v.compress = compress;
        v.ratio = ratio;
        v.compRelease = compRelease;
        v.deEsser = deEsser;
        v.limiter = limiter;
        v.limitLevel = limitLevel;
        // The one setting that is not an argument: it is 0 in each preset.
        v.limitAttack = 0;
        v.limitRelease = limitRelease;
        v.analog = analog;
        return v;
    }

    // Ratio indices, release indices and analog settings by name.
    constexpr int r15 = 0, r2 = 1, r3 = 2, r4 = 3;
    // Compressor and limiter releases share these indices. They are positions in a list of
    // choices, not times, so ms100 is 0 and autoRelease is 3.
    constexpr int ms800 = 1, s15 = 2, autoRelease = 3, ms100 = 0;
    constexpr int off = 0, quarter = 1, full = 3;
} // namespace

// Example: "Electric Guitar - Fat" stores ratio 1 (r2), compressor release 3 (autoRelease),
// limiter on at 12 with release 0 (ms100), and analog 1 (quarter).
const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {
    { "Default", preset (-6.0f, 0.0f, 1, r4, autoRelease, 0, 0, 12.0f, autoRelease, off) },
    { "Acoustic Guitar - Glue", preset (-6.0f, 0.0f, 1, r4, autoRelease, 0, 0, 12.0f, autoRelease, off) },
    { "Acoustic Guitar - Strum Even", preset (-14.5f, 5.3f, 1, r3, autoRelease, 0, 0, 12.0f, autoRelease, off) },
    { "Electric Guitar - Fat", preset (-6.0f, 0.0f, 1, r2, autoRelease, 0, 1, 12.0f, ms100, quarter) },
    { "Electric Guitar - Lead Sustain", preset (-10.0f, 0.1f, 1, r4, s15, 0, 0, 12.0f, autoRelease, off) },
    { "Guitar Bus - Wall", preset (-19.7f, 11.1f, 1, r2, autoRelease, 0, 1, 10.0f, autoRelease, off) },
    { "Mix Bus - Gentle Glue", preset (-21.9f, 14.3f, 1, r15, autoRelease, 0, 0, 12.0f, autoRelease, off) },
    { "Mix Bus - Limit Safe", preset (-9.3f, 9.1f, 0, r4, autoRelease, 0, 1, 12.0f, autoRelease, off) },
    { "Drum Bus - Fat", preset (-11.8f, 4.2f, 1, r3, autoRelease, 0, 0, 12.0f, autoRelease, full) },
    { "Bass - Round", preset (-12.3f, 1.2f, 1, r4, ms800, 0, 0, 12.0f, autoRelease, off) },
    { "Horns - Fat", preset (-13.3f, 3.8f, 1, r3, autoRelease, 0, 0, 12.0f, autoRelease, full) },
    { "Lead Vocal - Smooth", preset (-12.9f, 5.8f, 1, r2, autoRelease, 0, 0, 12.0f, autoRelease, off) },
    { "Lead Vocal - De-Ess Touch", preset (-15.7f, 7.5f, 1, r2, autoRelease, 1, 0, 12.0f, autoRelease, off) },
    { "Backing Vocals - Blend", preset (-7.4f, -1.0f, 1, r3, autoRelease, 0, 0, 12.0f, autoRelease, off) },
    { "Piano - Warm", preset (-11.6f, 4.6f, 1, r15, autoRelease, 0, 0, 12.0f, autoRelease, off) },
    { "Strings - Even", preset (-5.4f, -3.3f, 1, r2, s15, 0, 0, 12.0f, autoRelease, off) },
} };
} // namespace istrova
