#pragma once

#include "framework/PresetFields.h"

namespace qmfx
{
/** The field of member `Member` of the record's part `Part` (a channel or band record inside the
    preset record), read and set by the same rules as presetField. */
template <auto Part, auto Member>
constexpr PresetField<typename detail::MemberOf<decltype (Part)>::RecordType> presetSubField (const char* id, float tolerance = 0.0f)
{
    using Record = typename detail::MemberOf<decltype (Part)>::RecordType;
    using Type = typename detail::MemberOf<decltype (Member)>::ValueType;
    return { id, [] (const Record& values) { return (float) ((values.*Part).*Member); },
             [] (Record& values, float plain) {
                 auto& member = (values.*Part).*Member;
                 if constexpr (std::is_same_v<Type, bool>)
                     member = plain > 0.5f;
                 else if constexpr (std::is_floating_point_v<Type>)
                     member = (Type) plain;
                 else
                     member = (Type) roundChoiceValue (plain);
             },
             tolerance };
}
} // namespace qmfx
