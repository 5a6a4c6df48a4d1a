#include "effects/merrowk/MerrowkAudioProcessor.h"

#include "effects/merrowk/CreateProcessor.h"
#include "effects/merrowk/PresetFiles.h"
#include "effects/merrowk/ui/MerrowkEditor.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
enum Raw : size_t
{
    input,
    output,
    attack,
    release,
    ratio,
    revision,
    compression,
    hum,
    meter,
    mix,
    trim,
    power
};

constexpr const char* stateTag = "MerrowkState";
// Before the host's first prepareToPlay a one-channel block is processed in chunks of this.
constexpr int initialScratchLength = 512;

juce::StringArray idList()
{
    juce::StringArray list;
    for (const auto* id : merrowk::parameterIds)
        list.add (id);
    return list;
}
} // namespace

MerrowkAudioProcessor::MerrowkAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (qmfx::busesFor<BusesProperties> (layout), merrowk::createParameterLayout(), defaultEditorScale),
      channelMode (layout == qmfx::ChannelLayout::mono ? 1 : 2),
      scratch (1, initialScratchLength)
{
    rawValues.attach (parameters, idList());
    startPresetHandling (true);
    engine.setSettings (engineSettings());
    engine.prepare (48000.0, channelMode);
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

MerrowkAudioProcessor::~MerrowkAudioProcessor()
{
    stopPresetHandling();
}

const juce::String MerrowkAudioProcessor::getName() const
{
    return channelMode == 1 ? "QM Merrowk FET Compressor Mono" : "QM Merrowk FET Compressor Stereo";
}

merrowk::dsp::Settings MerrowkAudioProcessor::engineSettings() const noexcept
{
    merrowk::dsp::Settings s;
    s.input = rawValues.get (input);
    s.output = rawValues.get (output);
    s.attack = rawValues.get (attack);
    s.release = rawValues.get (release);
    s.ratio = juce::jlimit (0, 4, qmfx::roundChoiceValue (rawValues.get (ratio)));
    s.revision = rawValues.get (revision) > 0.5f ? 1 : 0;
    s.compression = rawValues.get (compression) > 0.5f;
    s.hum = juce::jlimit (0, 2, qmfx::roundChoiceValue (rawValues.get (hum)));
    s.mix = rawValues.get (mix);
    s.trim = rawValues.get (trim);
    // A bypassed processor runs with power off: the engine fades to the dry input.
    s.power = rawValues.get (power) > 0.5f && ! bypassParameter->get();
    return s;
}

void MerrowkAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const auto n = juce::jmax (1, maximumBlockSize);
    if (scratch.getNumChannels() != 1 || scratch.getNumSamples() != n)
        scratch.setSize (1, n);
    engine.setSettings (engineSettings());
    engine.prepare (sampleRate, channelMode);
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

void MerrowkAudioProcessor::reset()
{
    const auto settings = engineSettings();
    engine.setSettings (settings);
    engine.setPowerRamp (settings.power ? 1.0 : 0.0);
}

void MerrowkAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto numSamples = buffer.getNumSamples();
    const auto n = juce::jmin (buffer.getNumChannels(), channelMode);
    for (int channel = juce::jmax (0, n); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);
    if (n <= 0 || numSamples <= 0)
        return;
    engine.setSettings (engineSettings());
    runEngine (buffer, n);
}

void MerrowkAudioProcessor::runEngine (juce::AudioBuffer<float>& buffer, int n) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    if (n == channelMode)
    {
        engine.process (buffer.getArrayOfWritePointers(), numSamples);
        return;
    }
    // The stereo engine given one channel: its second channel runs on silence and is dropped.
    const auto chunk = scratch.getNumSamples();
    for (int offset = 0; offset < numSamples; offset += chunk)
    {
        const auto length = juce::jmin (chunk, numSamples - offset);
        scratch.clear (0, 0, length);
        float* channels[2] { buffer.getWritePointer (0, offset), scratch.getWritePointer (0) };
        engine.process (channels, length);
    }
}

bool MerrowkAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return qmfx::isLayoutOf (layouts, channelMode == 1 ? qmfx::ChannelLayout::mono : qmfx::ChannelLayout::stereo);
}

juce::AudioProcessorEditor* MerrowkAudioProcessor::createEditor()
{
    return new MerrowkEditor (*this);
}

std::unique_ptr<juce::XmlElement> MerrowkAudioProcessor::createStateElement()
{
    const auto saved = stateForSave();
    return makeStateElement (
        stateTag, saved.record, nullptr, [&saved] (juce::XmlElement& loaded) { merrowk::presetToXml (loaded, saved.loaded); },
        saved.parameterState);
}

void MerrowkAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (*createStateElement(), destData);
}

void MerrowkAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    if (root == nullptr || ! root->hasTagName (stateTag))
        return;

    if (const auto* tree = root->getChildByName (qmfx::parameterTreeTag))
        qmfx::restoreParameterTree (parameters, *tree, { merrowk::ids::power, merrowk::ids::compression });

    const auto record = qmfx::readHostStateAttributes (*root, merrowk::numFactoryPresets,
                                                       [] (int index) { return juce::String (merrowk::factoryPresets[(size_t) index].name); });
    if (const auto* loadedElement = root->getChildByName (qmfx::loadedTag))
    {
        const auto loaded = merrowk::presetFromXml (*loadedElement);
        restorePresetState (record, &loaded);
    }
    else
    {
        restorePresetState (record, nullptr);
    }
}

bool MerrowkAudioProcessor::saveUserPreset (const juce::String& name)
{
    // The file carries its own name, which the framework's element builder does not know.
    const auto values = currentPresetValues();
    if (! merrowk::savePresetFile (name, values))
        return false;
    presetState.commit (qmfx::PresetStore::sanitiseName (name), true, values);
    return true;
}

qmfx::PresetStore& MerrowkAudioProcessor::getPresetStore() const
{
    return merrowk::presetStore();
}

juce::String MerrowkAudioProcessor::factoryPresetName (int index) const
{
    return merrowk::factoryPresets[(size_t) index].name;
}

merrowk::PresetValues MerrowkAudioProcessor::factoryPresetValues (int index) const
{
    return merrowk::factoryPresets[(size_t) index].values;
}

void MerrowkAudioProcessor::forEachPresetValue (const merrowk::PresetValues& v, const qmfx::PlainValueVisitor& visit) const
{
    using namespace merrowk;
    visit (ids::input, v.input);
    visit (ids::output, v.output);
    visit (ids::attack, v.attack);
    visit (ids::release, v.release);
    visit (ids::ratio, (float) v.ratio);
    visit (ids::revision, (float) v.revision);
    visit (ids::compression, v.compression ? 1.0f : 0.0f);
    visit (ids::mix, v.mix);
    visit (ids::trim, v.trim);
}

merrowk::PresetValues MerrowkAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    using namespace merrowk;
    const PresetValues defaults;
    PresetValues v;
    v.input = plainOf (ids::input, defaults.input);
    v.output = plainOf (ids::output, defaults.output);
    v.attack = plainOf (ids::attack, defaults.attack);
    v.release = plainOf (ids::release, defaults.release);
    v.ratio = juce::jlimit (0, 4, qmfx::roundChoiceValue (plainOf (ids::ratio, 0.0f)));
    v.revision = plainOf (ids::revision, 1.0f) > 0.5f ? 1 : 0;
    v.compression = plainOf (ids::compression, 1.0f) > 0.5f;
    v.mix = plainOf (ids::mix, defaults.mix);
    v.trim = plainOf (ids::trim, defaults.trim);
    return v;
}

bool MerrowkAudioProcessor::presetValuesEqual (const merrowk::PresetValues& current, const merrowk::PresetValues& loaded) const
{
    return current.nearlyEquals (loaded);
}

merrowk::PresetValues MerrowkAudioProcessor::presetFromFile (const juce::XmlElement& element) const
{
    return merrowk::presetFromXml (element);
}

std::unique_ptr<juce::XmlElement> MerrowkAudioProcessor::presetFileElement (const merrowk::PresetValues& values) const
{
    return merrowk::makePresetElement (values);
}

namespace merrowk
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new MerrowkAudioProcessor (layout);
}
} // namespace merrowk
