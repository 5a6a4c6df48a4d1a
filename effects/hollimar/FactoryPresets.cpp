/*
 * Builds the fixed table of factory presets, each a name with a full set of five control values.
 * The helper preset() fills the values from positional arguments, so that an entry fits on one
 * line.
 */
#include "effects/hollimar/FactoryPresets.h"

namespace hollimar
{
namespace
{
constexpr int compress = 0, limit = 1;

// Four of the five arguments are floats, so two swapped values still compile; keep to the order
// peak, gain, mode, emphasis, mix.
PresetValues preset (float peak, float gain, int mode, float emphasis, float mix)
{
    PresetValues v;
    v.peak = peak;
    v.gain = gain;
    v.mode = mode;
    v.emphasis = emphasis;
    v.mix = mix;
    return v;
}
} // namespace

// The array's size is numFactoryPresets, so a new entry needs that constant raised too: too many
// entries do not compile, while too few leave value-initialised ones at the end. Mix is in
// percent, 50 in "Drum Bus - Smash" and 100 elsewhere.
const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {
    { "Bright Beam", preset (4.0f, 5.5f, compress, 50.0f, 100.0f) },
    { "Default", preset (0.0f, 4.08f, compress, 0.0f, 100.0f) },
    { "Acoustic Guitar - Even", preset (4.5f, 5.0f, compress, 63.0f, 100.0f) },
    { "Acoustic Guitar - Strum Glue", preset (5.74f, 5.37f, compress, 25.0f, 100.0f) },
    { "Electric Guitar - Solid", preset (5.25f, 5.0f, compress, 0.0f, 100.0f) },
    { "Electric Guitar - Crunch Hold", preset (4.9f, 5.05f, compress, 0.0f, 100.0f) },
    { "Guitar Bus - Together", preset (4.44f, 4.74f, compress, 25.0f, 100.0f) },
    { "Drum Bus - Leveler", preset (4.0f, 5.5f, compress, 50.0f, 100.0f) },
    { "Drum Bus - Smash", preset (10.0f, 6.73f, limit, 0.0f, 50.0f) },
    { "Snare - Crack", preset (10.0f, 6.7f, limit, 0.0f, 100.0f) },
    { "Kick - Punch", preset (7.72f, 5.75f, compress, 0.0f, 100.0f) },
    { "Bass - Firm", preset (6.69f, 5.51f, compress, 0.0f, 100.0f) },
    { "Lead Vocal - Forward", preset (6.12f, 5.66f, compress, 40.0f, 100.0f) },
    { "Backing Vocals - Tight", preset (7.73f, 5.94f, compress, 30.0f, 100.0f) },
    { "Piano - Steady", preset (5.6f, 4.79f, compress, 0.0f, 100.0f) },
    { "Keys - Hold", preset (7.73f, 4.9f, compress, 0.0f, 100.0f) },
    { "Peak Limiter - Fast", preset (4.4f, 4.38f, limit, 0.0f, 100.0f) },
} };
} // namespace hollimar
