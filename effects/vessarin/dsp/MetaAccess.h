#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

namespace vessarin::dsp
{
/** The member `name` of a meta object; void when the value is not an object, the member is missing
    or the name is empty, so chained lookups never fail. */
juce::var metaMember (const juce::var& object, const std::string& name);

/** Element `index` of a meta array; void when the value is not an array or the index is out of
    range (juce::var's own indexing asserts instead). */
juce::var metaElement (const juce::var& array, int index);

/** metaMember along a path of names. */
juce::var metaPath (const juce::var& object, std::initializer_list<const char*> path);

/** A member name read as a number by leading-number parsing, independent of the process locale:
    "0.31" is 0.31, "2.4abc" is 2.4, a name that is not a number is 0. */
double leadingNumber (const std::string& text);

/** The members of a meta object as (name, value) in the order of the JSON text; empty when the
    value is not an object. */
std::vector<std::pair<std::string, juce::var>> metaMembers (const juce::var& object);

/** A curve stored as an object from a number (as text) to a number: xs the names read as numbers,
    ys the values (fallback 0), sorted ascending by xs. Two empty vectors when the value is not an
    object. */
std::pair<std::vector<double>, std::vector<double>> readKeyedCurve (const juce::var& object);
} // namespace vessarin::dsp
