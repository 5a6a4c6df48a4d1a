#pragma once

#include "framework/PlainValues.h"
#include "framework/PresetFields.h"

#include <algorithm>
#include <type_traits>

/** Preset fields beyond presetField's plain member: a member of a part of the record, a two-way
    choice read as a switch, a choice clamped to its entries. */
namespace qmfx
{
/** The field of member `Member` of the record's part `Part` (a channel or band record inside the
    preset record), read and set by the same rules as presetField. */
template <auto Part, auto Member>
constexpr PresetField<typename detail::MemberOf<decltype (Part)>::RecordType> presetSubField (const char* id, float tolerance = 0.0f)
{
    using Record = typename detail::MemberOf<decltype (Part)>::RecordType;
    return { id, [] (const Record& values) { return (float) ((values.*Part).*Member); },
             [] (Record& values, float plain) { detail::setFromPlain ((values.*Part).*Member, plain); }, tolerance };
}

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
