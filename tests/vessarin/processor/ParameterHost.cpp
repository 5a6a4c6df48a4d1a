/*
 * Saves and restores parameters, bypass and bookkeeping through the vessarin state functions. A
 * restore handles the parameters first and the bookkeeping second. The order matters because a
 * state without loaded values takes them from the parameters just restored.
 */
#include "tests/vessarin/processor/ParameterHost.h"

#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/PresetParameters.h"
#include "framework/PresetHost.h"

ParameterHost::ParameterHost (qmfx::ChannelLayout layout)
    : qmtest::ParameterTreeProcessor ("ParameterHost", qmfx::busesFor<BusesProperties> (layout),
                                      vessarin::createParameterLayout (layout)),
      bypass (qmfx::createBypassParameter())
{
    bookkeeping.presetName = vessarin::factoryPresets().front().name;
    bookkeeping.loaded = vessarin::readPresetValues (parameters);
}

void ParameterHost::setPlain (const juce::String& id, float plainValue)
{
    // The setter takes a 0..1 value, so the plain one is converted first.
    auto& p = parameter (id);
    p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
}

void ParameterHost::getStateInformation (juce::MemoryBlock& block)
{
    // The live parameter decides the saved bypass, whatever the copied bookkeeping holds.
    auto state = bookkeeping;
    state.bypass = bypass->get();
    vessarin::writeStateBlock (state, parameters, block);
}

void ParameterHost::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = vessarin::readStateBlock (data, sizeInBytes);
    if (root == nullptr)
        return;

    if (const auto* tree = vessarin::findParameterTree (*root))
        vessarin::restoreParameterTree (parameters, *tree);

    if (auto restored = vessarin::readHostState (*root))
    {
        vessarin::restoreBypass (*bypass, restored->state.bypass);
        if (! restored->hasLoaded)
            restored->state.loaded = vessarin::readPresetValues (parameters);
        bookkeeping = restored->state;
    }
    // Rises once for any root that parses, even one with nothing to apply.
    ++changeCount;
}
