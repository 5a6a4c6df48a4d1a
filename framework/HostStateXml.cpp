/*
 * Writes and reads the XML state a plugin exchanges with its host: bookkeeping attributes on the
 * root, and a parameter tree. For a restore, readStateBlock parses the bytes,
 * readHostStateAttributes takes the record from the root, and findParameterTree locates the tree
 * for restoreParameterTree. The lookup can return null, which must be ruled out before the tree is
 * passed on by reference. Bypass travels in the record and is applied separately by restoreBypass.
 */
#include "framework/HostStateXml.h"

#include "framework/PlainValues.h"
#include "framework/ui/EditorScaleState.h"

#include <cmath>

namespace qmfx
{
namespace
{
// Bounded before narrowing so a huge number cannot overflow the float; the clamp does the rest.
float readScale (double scale)
{
    return ui::clampEditorScale ((float) juce::jlimit (-1000.0, 1000.0, scale));
}

const juce::XmlElement* findParamEntry (const juce::XmlElement& tree, const juce::String& id)
{
    // Children are matched by their "id" attribute whatever their tag, and the first match wins.
    for (const auto* child : tree.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child;
    return nullptr;
}

// The library turns "nan" into a NaN (and "inf" into an infinity), which would reach the parameter
// untouched: a NaN passes every clamp.
void dropValuesThatAreNotNumbers (juce::ValueTree& tree, RestoredValues accept)
{
    static const juce::Identifier value { "value" };
    // The loop variable is a copy, but ValueTree copies share their data, so removing a property
    // here changes the caller's tree.
    for (auto child : tree)
    {
        if (! child.hasProperty (value))
            continue;
        const auto v = (double) child.getProperty (value);
        if (std::isnan (v) || (accept == RestoredValues::finiteNumbers && ! std::isfinite (v)))
            child.removeProperty (value, nullptr);
    }
}
} // namespace

void writeHostStateAttributes (juce::XmlElement& element, const HostStateRecord& record)
{
    element.setAttribute ("version", hostStateVersion);
    element.setAttribute ("program", record.program);
    element.setAttribute ("presetName", record.presetName);
    element.setAttribute ("userPreset", record.userPreset ? 1 : 0);
    // An unset scale is left out, and the reader turns a missing attribute back into 0.
    if (record.uiScale > 0.0f)
        element.setAttribute ("uiScale", (double) record.uiScale);
    if (record.bypass)
        element.setAttribute ("bypass", 1);
}

HostStateRecord readHostStateAttributes (const juce::XmlElement& root,
                                         int numPrograms,
                                         const std::function<juce::String (int)>& factoryName)
{
    HostStateRecord record;
    // jmax keeps the upper limit at 0 when there are no programs, so the range never turns upside
    // down.
    record.program = integerAttribute (root, "program", 0, 0, juce::jmax (0, numPrograms - 1));
    // This needs the program read and clamped above. A "presetName" that is present but empty is
    // kept; only a missing one takes the factory name.
    record.presetName = root.hasAttribute ("presetName") ? root.getStringAttribute ("presetName")
                                                         : (factoryName != nullptr ? factoryName (record.program) : juce::String());
    record.userPreset = flagAttribute (root, "userPreset");
    record.uiScale = root.hasAttribute ("uiScale") ? readScale (root.getDoubleAttribute ("uiScale")) : 0.0f;
    record.bypass = flagAttribute (root, "bypass");
    return record;
}

std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

bool isStateTag (const juce::XmlElement& root, const juce::String& stateTag)
{
    return root.getTagName().equalsIgnoreCase (stateTag);
}

const juce::XmlElement* childIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
{
    for (const auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

const juce::XmlElement* findParameterTree (const juce::XmlElement& root, const juce::String& stateTag)
{
    if (isStateTag (root, stateTag))
    {
        // The root's tag is compared without regard to case, but the parameter tree's tag must
        // match exactly. A state root without such a child gives null.
        for (const auto* child : root.getChildIterator())
            if (child->hasTagName (parameterTreeTag))
                return child;
        return nullptr;
    }
    return root.hasTagName (parameterTreeTag) ? &root : nullptr;
}

void restoreParameterTree (juce::AudioProcessorValueTreeState& parameters,
                           const juce::XmlElement& tree,
                           const juce::StringArray& notifiedIds,
                           RestoredValues accept)
{
    auto restored = juce::ValueTree::fromXml (tree);
    // Must run before replaceState, which hands the values to the parameters.
    dropValuesThatAreNotNumbers (restored, accept);
    parameters.replaceState (restored);

    for (const auto& id : notifiedIds)
        if (const auto* entry = findParamEntry (tree, id); entry != nullptr && entry->hasAttribute ("value"))
            setPlainValue (parameters, id, (float) entry->getDoubleAttribute ("value"));
}

void restoreBypass (juce::AudioParameterBool& bypass, bool bypassed)
{
    if (bypass.get() != bypassed)
        bypass.setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
}
} // namespace qmfx
