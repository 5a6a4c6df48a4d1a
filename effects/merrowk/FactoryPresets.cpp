/*
 * Builds the constant table of factory programs, each a display name paired with a full preset
 * record. A positional helper fills the records, so a row reads as input, output, attack, release,
 * ratio, revision and mix. A row's position is its program number, so inserting or moving a row
 * renumbers the programs after it.
 */
#include "effects/merrowk/FactoryPresets.h"

namespace merrowk
{
namespace
{
PresetValues preset (float input, float output, float attack, float release, int ratio, int revision, float mix)
{
    // Starts from the record's own defaults, so compression stays on and trim stays at 0 dB in
    // each row; the helper takes no argument for either.
    PresetValues v;
    v.input = input;
    v.output = output;
    v.attack = attack;
    v.release = release;
    v.ratio = ratio;
    v.revision = revision;
    v.mix = mix;
    return v;
}

// Stored indices, not ratios: 4 selects All, while a plain 2, as in "Backing Vocals - Pinned",
// selects 12:1.
constexpr int all = 4, early = 0, late = 1;
} // namespace

const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {
    { "Quick Merrowk", preset (-30.0f, -18.0f, 3.0f, 4.0f, 0, late, 100.0f) },
    { "Default", preset (-30.0f, -18.0f, 4.0f, 4.0f, 0, late, 100.0f) },
    { "Snare - Crack", preset (-27.0f, -21.0f, 1.0f, 7.0f, 0, late, 100.0f) },
    { "Snare - Fat Body", preset (-11.6f, -23.6f, 1.0f, 7.0f, 0, late, 100.0f) },
    { "Kick - Punch", preset (-30.0f, -18.0f, 2.0f, 7.0f, 0, late, 100.0f) },
    { "Kick - Click Tamer", preset (-31.3f, -17.7f, 7.0f, 5.0f, 0, late, 100.0f) },
    { "Bass - Tight", preset (-30.0f, -18.0f, 4.0f, 6.0f, 0, late, 100.0f) },
    { "Bass - Grit", preset (-27.2f, -20.6f, 4.0f, 6.0f, 0, early, 100.0f) },
    { "Lead Vocal - Urgent", preset (-28.0f, -18.0f, 3.5f, 7.0f, 0, late, 100.0f) },
    { "Lead Vocal - Whisper Up", preset (-22.8f, -20.4f, 3.0f, 6.0f, 1, late, 100.0f) },
    { "Backing Vocals - Pinned", preset (-21.1f, -24.4f, 3.0f, 5.0f, 2, late, 100.0f) },
    { "Electric Guitar - Bite", preset (-25.2f, -23.3f, 4.0f, 6.0f, 0, late, 100.0f) },
    { "Acoustic Guitar - Sparkle", preset (-31.9f, -17.3f, 1.0f, 5.0f, 0, late, 100.0f) },
    { "Drum Bus - All In", preset (-32.1f, -12.8f, 3.0f, 5.0f, all, late, 100.0f) },
    { "Drum Room - Explode", preset (-11.6f, -20.4f, 5.0f, 7.0f, all, late, 100.0f) },
    { "Parallel Smash - Half", preset (-22.8f, -16.4f, 4.0f, 6.0f, all, late, 50.0f) },
    { "Piano - Hammer", preset (-29.7f, -20.6f, 3.0f, 5.0f, 0, late, 100.0f) },
} };

} // namespace merrowk
