#pragma once

#include "framework/PresetHost.h"
#include "tests/skeleton/SkeletonAudioProcessor.h"
#include "tests/support/BareProcessor.h"
#include "tests/support/TestEnvironment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace qmtest
{
/** The PresetHost operations with nothing behind them, for hosts the bar meets in tests. */
class InertPresetHost : public qmfx::PresetHost
{
public:
    int getNumFactoryPresets() const override { return 1; }
    int getCurrentFactoryIndex() const override { return 0; }
    void selectFactoryPreset (int) override {}
    juce::String getFactoryPresetName (int index) const override { return index == 0 ? "Init" : ""; }
    bool loadUserPreset (const juce::String&) override { return false; }
    bool saveUserPreset (const juce::String&) override { return false; }
    void clearUserPreset() override {}
    juce::String getCurrentPresetName() const override { return "Init"; }
    bool isUserPresetActive() const override { return false; }
    bool isEdited() const override { return false; }
    int getPresetChangeCount() const override { return 0; }
    qmfx::PresetStore& getPresetStore() const override
    {
        static qmfx::PresetStore store ("BarTest", "BarTestPreset");
        return store;
    }
};

/** A processor with a "power" parameter of the given kind and no bypass parameter. */
class PowerOnlyProcessor : public BareProcessor, public InertPresetHost
{
public:
    enum class Kind { boolean, choice, upperCaseId, none };

    explicit PowerOnlyProcessor (Kind kind) : BareProcessor ("PowerOnly")
    {
        // A parameter named like power but not ranged-by-id comes first, so the search has to skip it.
        addParameter (new juce::AudioParameterFloat (juce::ParameterID { "powerish", 1 }, "Powerish", 0.0f, 1.0f, 1.0f));
        switch (kind)
        {
            case Kind::boolean:
                addParameter (new juce::AudioParameterBool (juce::ParameterID { "power", 1 }, "Power", true));
                break;
            case Kind::choice:
                addParameter (new juce::AudioParameterChoice (juce::ParameterID { "power", 1 }, "Power",
                                                              juce::StringArray { "Off", "On" }, 1));
                break;
            case Kind::upperCaseId:
                addParameter (new juce::AudioParameterInt (juce::ParameterID { "POWER", 1 }, "Power", 0, 1, 1));
                break;
            case Kind::none:
                break;
        }
    }

    juce::RangedAudioParameter* power() const
    {
        for (auto* p : getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                if (ranged->getParameterID().equalsIgnoreCase ("power"))
                    return ranged;
        return nullptr;
    }

    const juce::String getProgramName (int) override { return "Init"; }
};

/** Records what a parameter tells its listeners, in order: "begin", "value <v>", "end". */
class ParameterRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterRecorder() override { parameter.removeListener (this); }

    juce::StringArray events;

private:
    void parameterValueChanged (int, float value) override { events.add ("value " + juce::String (value, 2)); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
};

/** Saves user presets under the given names (gain moved per name so each is distinct), then
    returns the processor to factory preset 0. */
inline void saveUserPresets (SkeletonAudioProcessor& processor, const juce::StringArray& names)
{
    for (int i = 0; i < names.size(); ++i)
    {
        auto* gain = processor.getParameters().getParameter ("gain");
        gain->setValueNotifyingHost (gain->convertTo0to1 ((float) (i + 1)));
        processor.saveUserPreset (names[i]);
    }
    processor.selectFactoryPreset (0);
}

/** Restores a state in which the given preset name and user flag are current. */
inline void restorePresetIdentity (SkeletonAudioProcessor& processor, const juce::String& name, bool user, int program)
{
    juce::XmlElement xml ("SkeletonState");
    xml.setAttribute ("program", program);
    xml.setAttribute ("presetName", name);
    xml.setAttribute ("userPreset", user ? 1 : 0);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

inline juce::File presetFolder()
{
    return configHome().getChildFile ("Quillmoor/Skeleton/Presets");
}

inline juce::File editorFile()
{
    return configHome().getChildFile ("Quillmoor/Skeleton/Editor.xml");
}
} // namespace qmtest
