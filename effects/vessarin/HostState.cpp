#include "effects/vessarin/HostState.h"

#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/Parameters.h"
#include "effects/vessarin/PresetParameters.h"
#include "framework/ui/EditorScaleState.h"

#include <cmath>

namespace vessarin
{
namespace
{
constexpr int stateVersion = 1;
const juce::Identifier parametersTag { "PARAMETERS" };

// "1", "t(rue)", "y(es)" in any case; anything else, and an absent attribute, is false.
bool flagAttribute (const juce::XmlElement& element, const char* key)
{
    if (! element.hasAttribute (key))
        return false;
    const auto text = element.getStringAttribute (key).trimStart();
    return text.isNotEmpty() && juce::String ("1tTyY").containsChar (text[0]);
}

// Bounded before narrowing so a huge number cannot overflow the float; the clamp does the rest.
float readScale (double scale)
{
    return qmfx::ui::clampEditorScale ((float) juce::jlimit (-1000.0, 1000.0, scale));
}

const juce::XmlElement* childIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
{
    for (const auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

const juce::XmlElement* findParamEntry (const juce::XmlElement& tree, const juce::String& id)
{
    for (const auto* child : tree.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            return child;
    return nullptr;
}

// The library turns "nan" into a NaN, which would reach the parameter untouched.
void dropValuesThatAreNotNumbers (juce::ValueTree& tree)
{
    static const juce::Identifier value { "value" };
    for (auto child : tree)
        if (child.hasProperty (value) && std::isnan ((double) child.getProperty (value)))
            child.removeProperty (value, nullptr);
}
} // namespace

bool isStateElement (const juce::XmlElement& root)
{
    return root.getTagName().equalsIgnoreCase (stateTag);
}

std::unique_ptr<juce::XmlElement> createStateElement (const HostState& state, const juce::ValueTree& parameterState)
{
    auto element = std::make_unique<juce::XmlElement> (stateTag);
    element->setAttribute ("version", stateVersion);
    element->setAttribute ("program", state.program);
    element->setAttribute ("presetName", state.presetName);
    element->setAttribute ("userPreset", state.userPreset ? 1 : 0);
    if (state.uiScale > 0.0f)
        element->setAttribute ("uiScale", (double) state.uiScale);
    if (state.bypass)
        element->setAttribute ("bypass", 1);
    element->setAttribute ("view", state.view);

    auto* loaded = element->createNewChildElement (loadedTag);
    presetToXml (*loaded, state.loaded);

    if (auto tree = parameterState.createXml())
        element->addChildElement (tree.release());
    return element;
}

void writeStateBlock (const HostState& state, juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& block)
{
    const auto element = createStateElement (state, parameters.copyState());
    juce::AudioProcessor::copyXmlToBinary (*element, block);
}

std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

const juce::XmlElement* findParameterTree (const juce::XmlElement& root)
{
    if (isStateElement (root))
    {
        for (const auto* child : root.getChildIterator())
            if (child->hasTagName (parametersTag))
                return child;
        return nullptr;
    }
    return root.hasTagName (parametersTag) ? &root : nullptr;
}

void restoreParameterTree (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& tree)
{
    auto restored = juce::ValueTree::fromXml (tree);
    dropValuesThatAreNotNumbers (restored);
    parameters.replaceState (restored);

    for (const char* id : { ids::type, ids::power, ids::decorrelation })
        if (const auto* entry = findParamEntry (tree, id); entry != nullptr && entry->hasAttribute ("value"))
            setPlainValue (parameters, id, (float) entry->getDoubleAttribute ("value"));
}

std::optional<RestoredHostState> readHostState (const juce::XmlElement& root)
{
    if (! isStateElement (root))
        return std::nullopt;

    const auto& presets = factoryPresets();
    RestoredHostState restored;
    auto& state = restored.state;

    state.program = root.hasAttribute ("program")
                        ? juce::jlimit (0, (int) presets.size() - 1, readIntegerText (root.getStringAttribute ("program")))
                        : 0;
    state.presetName = root.hasAttribute ("presetName") ? root.getStringAttribute ("presetName")
                                                        : presets[(size_t) state.program].name;
    state.userPreset = flagAttribute (root, "userPreset");
    state.uiScale = root.hasAttribute ("uiScale") ? readScale (root.getDoubleAttribute ("uiScale"))
                                                  : 0.0f;
    state.bypass = flagAttribute (root, "bypass");
    state.view = root.hasAttribute ("view") ? juce::jlimit (0, maxView, readIntegerText (root.getStringAttribute ("view")))
                                            : maxView;

    if (const auto* loaded = childIgnoringCase (root, loadedTag))
    {
        presetFromXml (*loaded, state.loaded);
        restored.hasLoaded = true;
    }
    return restored;
}

void restoreBypass (juce::AudioParameterBool& bypass, bool bypassed)
{
    if (bypass.get() != bypassed)
        bypass.setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
}
} // namespace vessarin
