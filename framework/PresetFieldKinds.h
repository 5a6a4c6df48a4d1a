#pragma once

#include "framework/PlainValues.h"
#include "framework/PresetFields.h"

#include <algorithm>

/** Preset fields whose member takes a plain value other than as presetField does: a two-way
    choice read as a switch, a choice clamped to its entries. */
namespace qmfx
{
/** An integer member that is 1 when the plain value is above one half, else 0. */
template <auto Member>
constexpr PresetField<typename detail::MemberOf<decltype (Member)>::RecordType> halfChoiceField (const char* id)
{
    using Record = typename detail::MemberOf<decltype (Member)>::RecordType;
    return { id, [] (const Record& values) { return (float) (values.*Member); },
             [] (Record& values, float plain) { values.*Member = plain > 0.5f ? 1 : 0; }, 0.0f };
}

/** An integer member taking the rounded plain value, clamped to lowest..highest. */
template <auto Member, int lowest, int highest>
constexpr PresetField<typename detail::MemberOf<decltype (Member)>::RecordType> clampedChoiceField (const char* id)
{
    using Record = typename detail::MemberOf<decltype (Member)>::RecordType;
    return { id, [] (const Record& values) { return (float) (values.*Member); },
             [] (Record& values, float plain) { values.*Member = std::clamp (roundChoiceValue (plain), lowest, highest); }, 0.0f };
}
} // namespace qmfx
