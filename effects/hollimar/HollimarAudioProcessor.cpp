#include "effects/hollimar/HollimarAudioProcessor.h"

#include "effects/hollimar/CreateProcessor.h"
#include "effects/hollimar/PresetFiles.h"
#include "effects/hollimar/ui/HollimarEditor.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
const HollimarAudioProcessor::Product productInfo { "QM Hollimar Compressor",
                                                   "HollimarState",
                                                   { hollimar::ids::power },
                                                   hollimar::presetStore,
                                                   qmfx::createEditorFor<HollimarAudioProcessor, HollimarEditor>,
                                                   HollimarAudioProcessor::defaultEditorScale,
                                                   hollimar::presetToXml,
                                                   hollimar::presetFromXml };
} // namespace

HollimarAudioProcessor::HollimarAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo, layout, hollimar::createParameterLayout()),
      build (layout)
{
    rawValues.attach (parameters, qmfx::tableIds (hollimar::parameterIds));
    startPresetHandling (true);
    engine.setSettings (makeSettings());
    engine.prepare (48000.0, build.count());
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

HollimarAudioProcessor::~HollimarAudioProcessor()
{
    stopPresetHandling();
}

hollimar::EngineSettings HollimarAudioProcessor::makeSettings() const noexcept
{
    using namespace hollimar;
    EngineSettings s;
    s.peak = rawValues.get (peakIndex);
    s.gain = rawValues.get (gainIndex);
    s.limit = rawValues.get (modeIndex) > 0.5f;
    s.emphasis = rawValues.get (emphasisIndex);
    s.hum = juce::jlimit (0, 2, qmfx::roundChoiceValue (rawValues.get (humIndex)));
    s.mix = rawValues.get (mixIndex);
    s.trim = rawValues.get (trimIndex);
    s.active = rawValues.get (powerIndex) > 0.5f && ! bypassParameter->get();
    return s;
}

void HollimarAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    build.prepare (maximumBlockSize);
    engine.setSettings (makeSettings());
    engine.prepare (sampleRate, build.count());
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

void HollimarAudioProcessor::reset()
{
    // A transport stop: nothing of the audio before it may ring on after it.
    engine.setSettings (makeSettings());
    engine.reset();
}

void HollimarAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    build.process (
        buffer, [this] { engine.setSettings (makeSettings()); },
        [this] (float* const* channels, int numSamples)
        {
            engine.process (channels, numSamples);
            meters.raise (engine.inputPeak.load(), engine.outputPeak.load(), engine.gainReductionPeak.load());
        });
}

bool HollimarAudioProcessor::saveUserPreset (const juce::String& name)
{
    // The file carries its own name, which the framework's element builder does not know.
    return saveUserPresetWith (name, hollimar::savePresetFile);
}

juce::String HollimarAudioProcessor::factoryPresetName (int index) const
{
    return hollimar::factoryPresets[(size_t) index].name;
}

hollimar::PresetValues HollimarAudioProcessor::factoryPresetValues (int index) const
{
    return hollimar::factoryPresets[(size_t) index].values;
}

void HollimarAudioProcessor::forEachPresetValue (const hollimar::PresetValues& v, const qmfx::PlainValueVisitor& visit) const
{
    using namespace hollimar;
    visit (ids::peak, v.peak);
    visit (ids::gain, v.gain);
    visit (ids::mode, (float) v.mode);
    visit (ids::emphasis, v.emphasis);
    visit (ids::mix, v.mix);
    visit (ids::trim, v.trim);
}

hollimar::PresetValues HollimarAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    using namespace hollimar;
    const PresetValues defaults;
    PresetValues v;
    v.peak = plainOf (ids::peak, defaults.peak);
    v.gain = plainOf (ids::gain, defaults.gain);
    v.mode = plainOf (ids::mode, 0.0f) > 0.5f ? 1 : 0;
    v.emphasis = plainOf (ids::emphasis, defaults.emphasis);
    v.mix = plainOf (ids::mix, defaults.mix);
    v.trim = plainOf (ids::trim, defaults.trim);
    return v;
}

bool HollimarAudioProcessor::presetValuesEqual (const hollimar::PresetValues& current, const hollimar::PresetValues& loaded) const
{
    return current.nearlyEquals (loaded);
}

hollimar::PresetValues HollimarAudioProcessor::presetFromFile (const juce::XmlElement& element) const
{
    return hollimar::presetFromXml (element);
}

std::unique_ptr<juce::XmlElement> HollimarAudioProcessor::presetFileElement (const hollimar::PresetValues& values) const
{
    return hollimar::makePresetElement (values);
}

namespace hollimar
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new HollimarAudioProcessor (layout);
}
} // namespace hollimar
