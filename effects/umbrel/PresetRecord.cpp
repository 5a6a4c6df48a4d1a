/*
 * Defines one ordered table of preset fields with their tolerances and answers equality questions
 * from it. presetFields hands out the whole table for stereo or its leading part for mono, and
 * presetsEqual compares over that same list. The order is therefore part of the contract: what a
 * mono build needs has to come first.
 */
#include "effects/umbrel/PresetRecord.h"

#include "framework/PresetFieldKinds.h"

#include <iterator>

namespace umbrel
{
namespace
{
// A mono build holds the first seven fields.
constexpr qmfx::PresetField<PresetRecord> fields[] {
    qmfx::presetSubField<&PresetRecord::left, &ChannelRecord::threshold> (ids::threshold, 0.0005f),
    qmfx::presetSubField<&PresetRecord::left, &ChannelRecord::compression> (ids::compression, 0.005f),
    qmfx::presetSubField<&PresetRecord::left, &ChannelRecord::output> (ids::output, 0.05f),
    qmfx::presetSubField<&PresetRecord::left, &ChannelRecord::input> (ids::input, 0.05f),
    qmfx::presetSubField<&PresetRecord::left, &ChannelRecord::mix> (ids::mix, 0.05f),
    qmfx::presetSubField<&PresetRecord::left, &ChannelRecord::scFilter> (ids::scFilter),
    qmfx::presetField<&PresetRecord::noise> (ids::noise, 0.05f),
    qmfx::presetSubField<&PresetRecord::right, &ChannelRecord::threshold> (ids::rThreshold, 0.0005f),
    qmfx::presetSubField<&PresetRecord::right, &ChannelRecord::compression> (ids::rCompression, 0.005f),
    qmfx::presetSubField<&PresetRecord::right, &ChannelRecord::output> (ids::rOutput, 0.05f),
    qmfx::presetSubField<&PresetRecord::right, &ChannelRecord::input> (ids::rInput, 0.05f),
    qmfx::presetSubField<&PresetRecord::right, &ChannelRecord::mix> (ids::rMix, 0.05f),
    qmfx::presetSubField<&PresetRecord::right, &ChannelRecord::scFilter> (ids::rScFilter),
    qmfx::presetField<&PresetRecord::stereoMode> (ids::stereoMode),
};
// Six left-channel fields plus the noise. A field added to the table ahead of the right channel
// has to be counted here too.
constexpr size_t numMonoFields = 7;
} // namespace

qmfx::PresetFieldList<PresetRecord> presetFields (bool stereo) noexcept
{
    return { fields, stereo ? std::size (fields) : numMonoFields };
}

bool channelsEqual (const ChannelRecord& a, const ChannelRecord& b) noexcept
{
    // Both channels are placed on the left side of default records, so everything outside them is
    // equal and only the channel decides. Thresholds of 0.1000 and 0.1003 V count as equal, since
    // 0.0003 is under the 0.0005 tolerance.
    PresetRecord x, y;
    x.left = a;
    y.left = b;
    return qmfx::presetFieldsEqual<PresetRecord> ({ fields, channelRows }, x, y);
}

bool presetsEqual (const PresetRecord& a, const PresetRecord& b, bool stereo) noexcept
{
    return qmfx::presetFieldsEqual (presetFields (stereo), a, b);
}
} // namespace umbrel
