/*
 * Writes the plug-in's state as one XML element and reads it back. createStateElement stores the
 * host attributes, the view, the loaded preset as a child and the parameter tree as another child;
 * writeStateBlock packs that into the host's binary block. Reading is split: readHostState returns
 * everything except the parameters, which findParameterTree and restoreParameterTree handle
 * separately.
 */
#include "effects/vessarin/HostState.h"

#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/Parameters.h"
#include "framework/PlainValues.h"

namespace vessarin
{
bool isStateElement (const juce::XmlElement& root)
{
    return root.getTagName().equalsIgnoreCase (stateTag);
}

const juce::StringArray& notifiedOnRestore()
{
    static const juce::StringArray list { ids::type, ids::power, ids::decorrelation };
    return list;
}

std::unique_ptr<juce::XmlElement> createStateElement (const HostState& state, const juce::ValueTree& parameterState)
{
    auto element = std::make_unique<juce::XmlElement> (stateTag);
    qmfx::writeHostStateAttributes (*element, state);
    element->setAttribute ("view", state.view);

    auto* loaded = element->createNewChildElement (qmfx::loadedTag);
    presetToXml (*loaded, state.loaded);

    if (auto tree = parameterState.createXml())
    {
        qmfx::shortenParameterValues (*tree);
        // addChildElement takes ownership of the raw pointer, hence the release; the values are
        // shortened before the hand-over.
        element->addChildElement (tree.release());
    }
    return element;
}

void writeStateBlock (const HostState& state, juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& block)
{
    // copyState brings the tree up to date with the current parameter values before copying it.
    const auto element = createStateElement (state, parameters.copyState());
    juce::AudioProcessor::copyXmlToBinary (*element, block);
}

const juce::XmlElement* findParameterTree (const juce::XmlElement& root)
{
    return qmfx::findParameterTree (root, stateTag);
}

void restoreParameterTree (juce::AudioProcessorValueTreeState& parameters, const juce::XmlElement& tree)
{
    qmfx::restoreParameterTree (parameters, tree, notifiedOnRestore());
}

std::optional<RestoredHostState> readHostState (const juce::XmlElement& root)
{
    if (! isStateElement (root))
        return std::nullopt;

    const auto& presets = factoryPresets();
    RestoredHostState restored;
    auto& state = restored.state;

    // Assigns only the base part of the state through a base reference, so view and loaded are
    // left for the steps below.
    static_cast<qmfx::HostStateRecord&> (state) =
        qmfx::readHostStateAttributes (root, (int) presets.size(), [&presets] (int index) { return presets[(size_t) index].name; });
    state.view = qmfx::integerAttribute (root, "view", maxView, 0, maxView);

    // Without this child, state.loaded keeps its initial values and hasLoaded is not set, so
    // callers can tell the two cases apart.
    if (const auto* loaded = qmfx::childIgnoringCase (root, qmfx::loadedTag))
    {
        presetFromXml (*loaded, state.loaded);
        restored.hasLoaded = true;
    }
    return restored;
}
} // namespace vessarin
