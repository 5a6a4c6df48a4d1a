#include "tests/skeleton/SkeletonAudioProcessor.h"

#include "tests/skeleton/CreateProcessor.h"
#include "tests/skeleton/SkeletonEditor.h"

#include <cmath>

namespace
{
constexpr double gainRampSeconds = 0.02;
constexpr float editedTolerance = 1.0e-4f;

juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "power", 1 }, "Power",
                                                            true));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "gain", 1 }, "Gain", juce::NormalisableRange<float> (-24.0f, 24.0f, 0.01f),
        0.0f, juce::AudioParameterFloatAttributes().withLabel ("dB")));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "mix", 1 }, "Mix", juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f), 1.0f));
    return layout;
}

qmfx::PresetStore& skeletonStore()
{
    static qmfx::PresetStore store ("Skeleton", "SkeletonPreset");
    return store;
}
} // namespace

const std::array<SkeletonAudioProcessor::FactoryPreset, 3> SkeletonAudioProcessor::factoryPresets { {
    { "Unity", { 0.0f, 1.0f } },
    { "Quiet", { -12.0f, 1.0f } },
    { "Blend", { 6.0f, 0.5f } },
} };

SkeletonAudioProcessor::SkeletonAudioProcessor (qmfx::ChannelLayout layout)
    : juce::AudioProcessor (qmfx::busesFor<BusesProperties> (layout)),
      parameters (*this, nullptr, "PARAMETERS", makeLayout()),
      bypass (qmfx::createBypassParameter())
{
    presetState.reset (0, factoryPresets[0].name, currentValues());
    startTimer (33);
}

SkeletonAudioProcessor::~SkeletonAudioProcessor()
{
    stopTimer();
}

bool SkeletonAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Each build supports exactly the layout it was made with.
    return layouts.getMainInputChannelSet() == getBusesLayout().getMainInputChannelSet()
           && layouts.getMainOutputChannelSet() == getBusesLayout().getMainOutputChannelSet();
}

void SkeletonAudioProcessor::prepareToPlay (double sampleRate, int)
{
    smoothedGain.reset (sampleRate, gainRampSeconds);
    smoothedGain.setCurrentAndTargetValue (
        juce::Decibels::decibelsToGain (parameters.getRawParameterValue ("gain")->load()));
}

void SkeletonAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int inputs = getTotalNumInputChannels();
    const int outputs = getTotalNumOutputChannels();
    for (int ch = inputs; ch < outputs; ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, buffer.getNumSamples());

    const bool active = parameters.getRawParameterValue ("power")->load() > 0.5f && ! bypass->get();
    if (! active)
        return;

    const float mix = parameters.getRawParameterValue ("mix")->load();
    smoothedGain.setTargetValue (
        juce::Decibels::decibelsToGain (parameters.getRawParameterValue ("gain")->load()));

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const float wet = smoothedGain.getNextValue();
        const float gain = mix * wet + (1.0f - mix);
        for (int ch = 0; ch < outputs; ++ch)
        {
            auto* data = buffer.getWritePointer (ch);
            const float y = data[i] * gain;
            data[i] = std::isfinite (y) ? y : 0.0f;
        }
    }
}

SkeletonAudioProcessor::Values SkeletonAudioProcessor::currentValues() const
{
    return { parameters.getRawParameterValue ("gain")->load(),
             parameters.getRawParameterValue ("mix")->load() };
}

void SkeletonAudioProcessor::applyValues (const Values& values)
{
    const auto set = [this] (const char* id, float value)
    {
        auto* parameter = parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    set ("gain", values.gainDb);
    set ("mix", values.mix);
}

void SkeletonAudioProcessor::applyFactoryPreset (int index)
{
    applyValues (factoryPresets[(size_t) index].values);
    presetState.commit (factoryPresets[(size_t) index].name, false, currentValues());
}

void SkeletonAudioProcessor::selectFactoryPreset (int index)
{
    if (index >= 0 && index < getNumFactoryPresets())
    {
        presetState.setCurrentFactoryIndex (index);
        auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        if (mm != nullptr && mm->isThisTheMessageThread())
            applyFactoryPreset (index);
        else
            presetState.setPendingFactoryIndex (index);
    }

    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void SkeletonAudioProcessor::applyPendingProgram()
{
    const int index = presetState.takePendingFactoryIndex();
    if (index >= 0 && index < getNumFactoryPresets())
        applyFactoryPreset (index);
}

juce::AudioProcessorEditor* SkeletonAudioProcessor::createEditor()
{
    return new SkeletonEditor (*this);
}

juce::String SkeletonAudioProcessor::getFactoryPresetName (int index) const
{
    if (index < 0 || index >= getNumFactoryPresets())
        return {};
    return factoryPresets[(size_t) index].name;
}

std::unique_ptr<juce::XmlElement> SkeletonAudioProcessor::presetElement() const
{
    const auto values = currentValues();
    auto xml = std::make_unique<juce::XmlElement> (getPresetStore().getRootTag());
    xml->setAttribute ("gain", values.gainDb);
    xml->setAttribute ("mix", values.mix);
    return xml;
}

bool SkeletonAudioProcessor::loadUserPreset (const juce::String& name)
{
    const auto xml = getPresetStore().readUserPreset (name);
    if (xml == nullptr)
        return false;

    const auto current = currentValues();
    applyValues ({ (float) xml->getDoubleAttribute ("gain", current.gainDb),
                   (float) xml->getDoubleAttribute ("mix", current.mix) });
    presetState.commit (qmfx::PresetStore::sanitiseName (name), true, currentValues());
    return true;
}

bool SkeletonAudioProcessor::saveUserPreset (const juce::String& name)
{
    if (! getPresetStore().writeUserPreset (name, *presetElement()))
        return false;

    presetState.commit (qmfx::PresetStore::sanitiseName (name), true, currentValues());
    return true;
}

void SkeletonAudioProcessor::clearUserPreset()
{
    presetState.commit ("Untitled", false, currentValues());
}

bool SkeletonAudioProcessor::isEdited() const
{
    const auto loaded = presetState.snapshot().loaded;
    const auto now = currentValues();
    return std::abs (loaded.gainDb - now.gainDb) > editedTolerance
           || std::abs (loaded.mix - now.mix) > editedTolerance;
}

qmfx::PresetStore& SkeletonAudioProcessor::getPresetStore() const
{
    return skeletonStore();
}

void SkeletonAudioProcessor::getStateInformation (juce::MemoryBlock& block)
{
    const auto preset = presetState.snapshot();
    const auto values = currentValues();

    juce::XmlElement xml ("SkeletonState");
    xml.setAttribute ("program", getCurrentFactoryIndex());
    xml.setAttribute ("preset", preset.name);
    xml.setAttribute ("user", preset.userPreset ? 1 : 0);
    xml.setAttribute ("uiScale", (double) editorScale.scale.load());
    xml.setAttribute ("bypass", bypass->get() ? 1 : 0);
    xml.setAttribute ("power", parameters.getRawParameterValue ("power")->load() > 0.5f ? 1 : 0);
    xml.setAttribute ("gain", values.gainDb);
    xml.setAttribute ("mix", values.mix);
    copyXmlToBinary (xml, block);
}

void SkeletonAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName ("SkeletonState"))
        return;

    const auto current = currentValues();
    applyValues ({ (float) xml->getDoubleAttribute ("gain", current.gainDb),
                   (float) xml->getDoubleAttribute ("mix", current.mix) });

    auto* power = parameters.getParameter ("power");
    power->setValueNotifyingHost (xml->getIntAttribute ("power", 1) != 0 ? 1.0f : 0.0f);
    bypass->setValueNotifyingHost (xml->getIntAttribute ("bypass", 0) != 0 ? 1.0f : 0.0f);

    editorScale.scale.store (qmfx::ui::clampEditorScale ((float) xml->getDoubleAttribute ("uiScale", 0.0)));
    presetState.setCurrentFactoryIndex (
        juce::jlimit (0, getNumFactoryPresets() - 1, xml->getIntAttribute ("program", 0)));
    presetState.commit (xml->getStringAttribute ("preset", "Untitled"), xml->getIntAttribute ("user", 0) != 0,
                        currentValues());
}

namespace skeleton
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new SkeletonAudioProcessor (layout);
}
} // namespace skeleton
