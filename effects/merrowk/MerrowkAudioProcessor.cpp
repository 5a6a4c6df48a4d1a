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

const MerrowkAudioProcessor::Product productInfo { "QM Merrowk FET Compressor",
                                                  "MerrowkState",
                                                  { merrowk::ids::power, merrowk::ids::compression },
                                                  merrowk::presetStore,
                                                  qmfx::createEditorFor<MerrowkAudioProcessor, MerrowkEditor>,
                                                  MerrowkAudioProcessor::defaultEditorScale,
                                                  merrowk::presetToXml,
                                                  merrowk::presetFromXml };
} // namespace

MerrowkAudioProcessor::MerrowkAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo, layout, merrowk::createParameterLayout()),
      build (layout)
{
    rawValues.attach (parameters, qmfx::tableIds (merrowk::parameterIds));
    startPresetHandling (true);
    engine.setSettings (engineSettings());
    engine.prepare (48000.0, build.count());
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

MerrowkAudioProcessor::~MerrowkAudioProcessor()
{
    stopPresetHandling();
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
    build.prepare (maximumBlockSize);
    engine.setSettings (engineSettings());
    engine.prepare (sampleRate, build.count());
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

void MerrowkAudioProcessor::reset()
{
    // A transport stop: nothing of the audio before it may ring on after it.
    engine.setSettings (engineSettings());
    engine.reset();
}

void MerrowkAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    build.process (
        buffer, [this] { engine.setSettings (engineSettings()); },
        [this] (float* const* channels, int numSamples)
        {
            engine.process (channels, numSamples);
            meters.raise (engine.inputPeak.load(), engine.outputPeak.load(), engine.gainReductionPeak.load());
        });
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

std::unique_ptr<juce::XmlElement> MerrowkAudioProcessor::namedPresetFileElement (const merrowk::PresetValues& values,
                                                                                 const juce::String& savedName) const
{
    return merrowk::makePresetElement (values, savedName);
}

namespace merrowk
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new MerrowkAudioProcessor (layout);
}
} // namespace merrowk
