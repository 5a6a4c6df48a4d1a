/*
 * Reads parsed JSON trees so that a missing member, a wrong type or a bad index gives a void value
 * instead of a failure. The path reader chains single member lookups, and the curve reader lists
 * an object's members, reads their names as numbers and sorts the points.
 */
#include "effects/vessarin/dsp/MetaAccess.h"

#include "effects/vessarin/dsp/DataPack.h"

#include <algorithm>
#include <numeric>

namespace vessarin::dsp
{
juce::var metaMember (const juce::var& object, const std::string& name)
{
    // An Identifier cannot be made from an empty text, so an empty name is simply absent.
    if (name.empty())
        return {};
    if (const auto* o = object.getDynamicObject())
        return o->getProperty (juce::Identifier (juce::String (name)));
    return {};
}

juce::var metaElement (const juce::var& array, int index)
{
    if (const auto* a = array.getArray())
        if (juce::isPositiveAndBelow (index, a->size()))
            return a->getReference (index);
    return {};
}

juce::var metaPath (const juce::var& object, std::initializer_list<const char*> path)
{
    auto value = object;
    // Once one step gives void, every later step gives void too, so a broken path needs no check
    // here. An empty path returns the object itself.
    for (const auto* name : path)
        value = metaMember (value, name);
    return value;
}

double leadingNumber (const std::string& text)
{
    // JUCE's own reader: no locale, no exceptions, 0 when nothing numeric leads.
    return juce::String (text).getDoubleValue();
}

std::vector<std::pair<std::string, juce::var>> metaMembers (const juce::var& object)
{
    std::vector<std::pair<std::string, juce::var>> result;
    if (auto* o = object.getDynamicObject())
        for (const auto& property : o->getProperties())
            result.emplace_back (property.name.toString().toStdString(), property.value);
    return result;
}

std::pair<std::vector<double>, std::vector<double>> readKeyedCurve (const juce::var& object)
{
    std::vector<std::pair<double, double>> points;
    for (const auto& [name, value] : metaMembers (object))
        points.emplace_back (leadingNumber (name), metaNumber (value));
    // Stable, so names that read as the same number, such as "1" and "1.0", keep the object's
    // order. Both points stay in the curve.
    std::stable_sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    std::pair<std::vector<double>, std::vector<double>> curve;
    for (const auto& [x, y] : points)
    {
        curve.first.push_back (x);
        curve.second.push_back (y);
    }
    return curve;
}
} // namespace vessarin::dsp
