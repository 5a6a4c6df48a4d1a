#pragma once

#include "framework/PresetStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace qmfx
{
/** What the shared preset bar needs of a product's processor: list, step, load, save and clear
    presets and notice changes. Every product processor derives from juce::AudioProcessor and
    from this. The bar calls everything on the message thread; selectFactoryPreset may also come
    from a host thread and then only records the index. */
class PresetHost
{
public:
    virtual ~PresetHost() = default;

    virtual int getNumFactoryPresets() const = 0;
    virtual int getCurrentFactoryIndex() const = 0;
    virtual void selectFactoryPreset (int index) = 0;
    virtual juce::String getFactoryPresetName (int index) const = 0;
    virtual bool loadUserPreset (const juce::String& name) = 0;
    virtual bool saveUserPreset (const juce::String& name) = 0;
    virtual void clearUserPreset() = 0;
    virtual juce::String getCurrentPresetName() const = 0;
    virtual bool isUserPresetActive() const = 0;
    virtual bool isEdited() const = 0;
    virtual int getPresetChangeCount() const = 0;
    virtual PresetStore& getPresetStore() const = 0;
};

/** The framework's host-facing bypass parameter ("bypass", "Bypass", default off). Processors
    own it outside their parameter tree and return it from getBypassParameter. */
std::unique_ptr<juce::AudioParameterBool> createBypassParameter();
} // namespace qmfx
