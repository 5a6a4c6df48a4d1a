#include "effects/umbrel/PresetRecord.h"

#include <cmath>

namespace umbrel
{
bool channelsEqual (const ChannelRecord& a, const ChannelRecord& b) noexcept
{
    return std::abs (a.threshold - b.threshold) <= 0.0005f && std::abs (a.compression - b.compression) <= 0.005f
           && std::abs (a.output - b.output) <= 0.05f && std::abs (a.input - b.input) <= 0.05f && std::abs (a.mix - b.mix) <= 0.05f
           && a.scFilter == b.scFilter;
}

bool presetsEqual (const PresetRecord& a, const PresetRecord& b, bool stereo) noexcept
{
    if (! channelsEqual (a.left, b.left) || ! (std::abs (a.noise - b.noise) <= 0.05f))
        return false;
    return ! stereo || (channelsEqual (a.right, b.right) && a.stereoMode == b.stereoMode);
}
} // namespace umbrel
