#include "effects/istrova/IstrovaAudioProcessor.h"

#include "effects/istrova/CreateProcessor.h"
#include "effects/istrova/PresetFiles.h"
#include "effects/istrova/ui/IstrovaEditor.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
enum Raw : size_t
{
    input,
    output,
    compress,
    ratio,
    compRelease,
    deEsser,
    limiter,
    limitLevel,
    limitAttack,
    limitRelease,
    analog,
    meter,
    power
};

const IstrovaAudioProcessor::Product productInfo { "QM Istrova Console Compressor",
                                                  "IstrovaState",
                                                  { istrova::ids::power, istrova::ids::compress, istrova::ids::limiter,
                                                    istrova::ids::deEsser },
                                                  istrova::presetStore,
                                                  qmfx::createEditorFor<IstrovaAudioProcessor, IstrovaEditor>,
                                                  IstrovaAudioProcessor::defaultEditorScale,
                                                  istrova::presetToXml,
                                                  istrova::presetFromXml };
} // namespace

IstrovaAudioProcessor::IstrovaAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo, layout, istrova::createParameterLayout()),
      build (layout)
{
    rawValues.attach (parameters, qmfx::tableIds (istrova::parameterIds));
    startPresetHandling (false);
    engine.setSettings (makeSettings());
    engine.prepare (48000.0, build.count());
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

IstrovaAudioProcessor::~IstrovaAudioProcessor()
{
    stopPresetHandling();
}

istrova::dsp::EngineSettings IstrovaAudioProcessor::makeSettings() const noexcept
{
    istrova::dsp::EngineSettings s;
    s.inputDb = rawValues.get (input);
    s.outputDb = rawValues.get (output);
    s.compress = rawValues.get (compress) > 0.5f;
    s.ratio = qmfx::roundChoiceValue (rawValues.get (ratio));
    s.compRelease = qmfx::roundChoiceValue (rawValues.get (compRelease));
    s.deEsser = rawValues.get (deEsser) > 0.5f;
    s.limiter = rawValues.get (limiter) > 0.5f;
    s.limitLevel = rawValues.get (limitLevel);
    s.slowAttack = qmfx::roundChoiceValue (rawValues.get (limitAttack)) == 1;
    s.limitRelease = qmfx::roundChoiceValue (rawValues.get (limitRelease));
    s.analog = qmfx::roundChoiceValue (rawValues.get (analog));
    s.active = rawValues.get (power) > 0.5f && ! bypassParameter->get();
    return s;
}

void IstrovaAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    build.prepare (maximumBlockSize);
    engine.setSettings (makeSettings());
    engine.prepare (sampleRate, build.count());
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

void IstrovaAudioProcessor::reset()
{
    // A transport stop: nothing of the audio before it may ring on after it.
    engine.setSettings (makeSettings());
    engine.reset();
}

void IstrovaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    build.process (
        buffer, [this] { engine.setSettings (makeSettings()); },
        [this] (float* const* channels, int numSamples)
        {
            engine.process (channels, numSamples);
            meters.raise (engine.inputPeak.load(), engine.outputPeak.load(), engine.gainReductionDb.load());
        });
}

bool IstrovaAudioProcessor::saveUserPreset (const juce::String& name)
{
    return saveUserPresetWith (name, istrova::savePresetFile);
}

juce::String IstrovaAudioProcessor::factoryPresetName (int index) const
{
    return istrova::factoryPresets[(size_t) index].name;
}

istrova::PresetSettings IstrovaAudioProcessor::factoryPresetValues (int index) const
{
    return istrova::factoryPresets[(size_t) index].values;
}

void IstrovaAudioProcessor::forEachPresetValue (const istrova::PresetSettings& v, const qmfx::PlainValueVisitor& visit) const
{
    using namespace istrova;
    visit (ids::input, v.input);
    visit (ids::output, v.output);
    visit (ids::compress, (float) v.compress);
    visit (ids::ratio, (float) v.ratio);
    visit (ids::compRelease, (float) v.compRelease);
    visit (ids::deEsser, (float) v.deEsser);
    visit (ids::limiter, (float) v.limiter);
    visit (ids::limitLevel, v.limitLevel);
    visit (ids::limitAttack, (float) v.limitAttack);
    visit (ids::limitRelease, (float) v.limitRelease);
    visit (ids::analog, (float) v.analog);
}

istrova::PresetSettings IstrovaAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    using namespace istrova;
    const PresetSettings d;
    const auto flag = [&] (const char* id, int def) { return plainOf (id, (float) def) > 0.5f ? 1 : 0; };
    const auto index = [&] (const char* id, int def, int top) { return juce::jlimit (0, top, qmfx::roundChoiceValue (plainOf (id, (float) def))); };
    PresetSettings v;
    v.input = plainOf (ids::input, d.input);
    v.output = plainOf (ids::output, d.output);
    v.compress = flag (ids::compress, d.compress);
    v.ratio = index (ids::ratio, d.ratio, 4);
    v.compRelease = index (ids::compRelease, d.compRelease, 3);
    v.deEsser = flag (ids::deEsser, d.deEsser);
    v.limiter = flag (ids::limiter, d.limiter);
    v.limitLevel = plainOf (ids::limitLevel, d.limitLevel);
    v.limitAttack = index (ids::limitAttack, d.limitAttack, 1);
    v.limitRelease = index (ids::limitRelease, d.limitRelease, 3);
    v.analog = index (ids::analog, d.analog, 3);
    return v;
}

bool IstrovaAudioProcessor::presetValuesEqual (const istrova::PresetSettings& current, const istrova::PresetSettings& loaded) const
{
    return current.matches (loaded);
}

istrova::PresetSettings IstrovaAudioProcessor::presetFromFile (const juce::XmlElement& element) const
{
    return istrova::presetFromXml (element);
}

std::unique_ptr<juce::XmlElement> IstrovaAudioProcessor::presetFileElement (const istrova::PresetSettings& values) const
{
    return istrova::makePresetElement (values);
}

namespace istrova
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new IstrovaAudioProcessor (layout);
}
} // namespace istrova
