#pragma once

#include "framework/PlainValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace qmfx
{
/** Visits one (parameter id, plain value) pair of a preset record. */
using PlainValueVisitor = std::function<void (const juce::String& id, float plain)>;
/** The plain value of a parameter id; `fallback` when there is no such parameter. */
using PlainValueLookup = std::function<float (const juce::String& id, float fallback)>;

/** One parameter a preset record holds: its id, how the record's member reads and takes a plain
    value, and the largest difference that still counts as the loaded value (0: only equal). A
    product's table of these, in the order the values are applied, is its record's visit, read and
    "edited" test. */
template <typename Values>
struct PresetField
{
    const char* id;
    float (*get) (const Values&);
    void (*set) (Values&, float plain);
    float tolerance;
};

namespace detail
{
    template <typename Member>
    struct MemberOf;
    template <typename Record, typename Type>
    struct MemberOf<Type Record::*>
    {
        using RecordType = Record;
        using ValueType = Type;
    };

    /** A member takes a plain value: a float as it is; a bool on above one half; an integer or
        enum the plain value rounded (choices hold whole numbers). */
    template <typename Type>
    void setFromPlain (Type& member, float plain) noexcept
    {
        if constexpr (std::is_same_v<Type, bool>)
            member = plain > 0.5f;
        else if constexpr (std::is_floating_point_v<Type>)
            member = (Type) plain;
        else
            member = (Type) roundChoiceValue (plain);
    }
} // namespace detail

/** The field of record member `Member`: a float as it is; a bool on above one half; an integer or
    enum the plain value rounded (choices hold whole numbers). */
template <auto Member>
constexpr PresetField<typename detail::MemberOf<decltype (Member)>::RecordType> presetField (const char* id, float tolerance = 0.0f)
{
    using Record = typename detail::MemberOf<decltype (Member)>::RecordType;
    return { id, [] (const Record& values) { return (float) (values.*Member); },
             [] (Record& values, float plain) { detail::setFromPlain (values.*Member, plain); }, tolerance };
}

/** A product's fields, as ProductInfo holds them. */
template <typename Values>
struct PresetFieldList
{
    const PresetField<Values>* fields = nullptr;
    size_t size = 0;

    const PresetField<Values>* begin() const noexcept { return fields; }
    const PresetField<Values>* end() const noexcept { return fields + size; }
};

template <typename Values, size_t N>
constexpr PresetFieldList<Values> fieldList (const PresetField<Values> (&fields)[N]) noexcept
{
    return { fields, N };
}

/** Visits every field's id and plain value, in table order. */
template <typename Values>
void visitPresetFields (PresetFieldList<Values> fields, const Values& values, const PlainValueVisitor& visit)
{
    for (const auto& field : fields)
        visit (field.id, field.get (values));
}

/** A record from plain values looked up by id; a field the lookup lacks keeps its value in `values`
    (by default the record's defaults). */
template <typename Values>
Values readPresetFields (PresetFieldList<Values> fields, const PlainValueLookup& plainOf, Values values = {})
{
    for (const auto& field : fields)
        field.set (values, plainOf (field.id, field.get (values)));
    return values;
}

/** True when every field of `current` is within its tolerance of `loaded`. */
template <typename Values>
bool presetFieldsEqual (PresetFieldList<Values> fields, const Values& current, const Values& loaded)
{
    for (const auto& field : fields)
        if (! (std::abs (field.get (current) - field.get (loaded)) <= field.tolerance))
            return false;
    return true;
}

/** A product's presets as the framework's processor serves them: the factory table, the record's
    fields and the preset file's format. A product that leaves one null overrides the matching
    processor function instead. */
template <typename Values>
struct PresetContent
{
    int factoryCount = 0;
    juce::String (*factoryName) (int index) = nullptr;
    Values (*factoryValues) (int index) = nullptr;
    PresetFieldList<Values> fields;
    Values (*fromFile) (const juce::XmlElement& element) = nullptr;
    std::unique_ptr<juce::XmlElement> (*fileElement) (const Values& values) = nullptr;
    /** The element saved for a user preset of this name; null: fileElement alone. */
    std::unique_ptr<juce::XmlElement> (*namedFileElement) (const Values& values, const juce::String& savedName) = nullptr;
};
} // namespace qmfx
