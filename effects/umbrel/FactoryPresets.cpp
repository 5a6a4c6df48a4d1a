/*
 * Stores the built-in settings as constant rows and picks the record a build applies for a program
 * number. A stereo build takes the row as it stands; a mono build can be sent to another row for
 * its values.
 */
#include "effects/umbrel/FactoryPresets.h"

#include <cstddef>

namespace umbrel
{
namespace
{
// Gives both channels the same settings; the closing 0 selects Stereo, where the mid/side row has
// 2.
constexpr PresetRecord same (ChannelRecord c) { return { c, c, 0.0f, 0 }; }
} // namespace

// Rows 0..14 drive both channels alike in Stereo mode; row 15 is a mid/side setting whose side
// channel is left open (3 V, 1:1), and the mono build plays row 7 for it.
const std::array<FactoryPreset, numFactoryPresets> factoryPresets { {
    { "Default", same ({ 1.0, 4.0, 0, 0, 100, 0 }), -1 },
    { "Kick - Punch", same ({ 0.62, 2.71, -7.5, 20.0, 82.8, 0 }), -1 },
    { "Kick - Deep Thud", same ({ 0.113, 2.5, 10.0, 0, 100, 0 }), -1 },
    { "Snare - Snap", same ({ 0.723, 4.0, 6.3, 0, 68.0, 0 }), -1 },
    { "Snare - Ring Control", same ({ 0.067, 8.0, 19.1, 0, 100, 0 }), -1 },
    { "Bass - Locked", same ({ 0.248, 4.0, 6.9, 0, 100, 1 }), -1 },
    { "Bass - Finger Even", same ({ 0.457, 3.0, 4.4, 0, 100, 0 }), -1 },
    { "Drum Bus - Tight", same ({ 0.252, 4.0, 9.3, 0, 100, 0 }), -1 },
    { "Drum Bus - Parallel Slam", same ({ 0.066, 100.0, 4.3, 0, 40.0, 0 }), -1 },
    { "Toms - Round", same ({ 0.163, 4.0, 10.4, 0, 100, 0 }), -1 },
    { "Overheads - Gentle", same ({ 0.281, 2.0, 6.8, 0, 100, 0 }), -1 },
    { "Lead Vocal - Firm", same ({ 0.519, 4.0, 6.5, 0, 100, 1 }), -1 },
    { "Backing Vocals - Level", same ({ 0.218, 6.0, 8.2, 0, 100, 1 }), -1 },
    { "Electric Guitar - Chug", same ({ 0.3, 4.0, 4.5, 0, 100, 0 }), -1 },
    { "Acoustic Guitar - Pick Control", same ({ 0.657, 4.0, 5.2, 0, 100, 0 }), -1 },
    { "Mid-Side - Wide Glue", { { 0.256, 3.0, 7.2, 0, 100, 0 }, { 3.0, 1.0, 7.2, 0.0, 100.0, 0 }, 0.0, 2 }, 7 },
} };

// The index must lie in 0..15; the reference points into the constant table and stays valid.
const PresetRecord& factoryPresetValuesFor (int index, bool mono)
{
    const auto& row = factoryPresets[(std::size_t) index];
    // Redirects one step only: index 15 gives row 7 in mono and row 15 in stereo, while a row with
    // -1 gives itself in both.
    if (mono && row.monoRedirect >= 0)
        return factoryPresets[(std::size_t) row.monoRedirect].record;
    return row.record;
}
} // namespace umbrel
