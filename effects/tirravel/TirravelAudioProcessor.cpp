#include "effects/tirravel/TirravelAudioProcessor.h"

#include "effects/tirravel/CreateProcessor.h"
#include "effects/tirravel/PresetFiles.h"
#include "effects/tirravel/ui/TirravelEditor.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
using tirravel::compIndex;
using tirravel::gainIndex;
using tirravel::gateIndex;
using tirravel::idOf;
using tirravel::powerIndex;

constexpr const char* stateTag = "TirravelState";
constexpr const char* linkAttribute = "link";

// The state is the product's own (the link key, finite numbers only), so no loaded-record pair.
const TirravelAudioProcessor::Product productInfo { "QM Tirravel Vocal Compressor",
                                                   stateTag,
                                                   { idOf (powerIndex) },
                                                   tirravel::presetStore,
                                                   qmfx::createEditorFor<TirravelAudioProcessor, TirravelEditor>,
                                                   TirravelAudioProcessor::defaultEditorScale };
} // namespace

TirravelAudioProcessor::TirravelAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo, layout, tirravel::createParameterLayout()),
      channelMode (layout == qmfx::ChannelLayout::mono ? 1 : 2)
{
    rawValues.attach (parameters, qmfx::tableIds (tirravel::parameterTable));
    startPresetHandling (false);
    engine.setSettings (makeSettings());
    engine.prepare (48000.0, channelMode);
    updateLatency();
}

TirravelAudioProcessor::~TirravelAudioProcessor()
{
    stopPresetHandling();
}

tirravel::dsp::EngineSettings TirravelAudioProcessor::makeSettings() const noexcept
{
    tirravel::dsp::EngineSettings s;
    s.gateDb = rawValues.get (gateIndex);
    s.compDb = rawValues.get (compIndex);
    s.gainDb = rawValues.get (gainIndex);
    // A bypassed processor runs inactive: the engine fades to the delayed dry input.
    s.active = rawValues.get (powerIndex) > 0.5f && ! bypassParameter->get();
    return s;
}

void TirravelAudioProcessor::updateLatency()
{
    // The host hears of a change (setLatencySamples tells it only when the value differs).
    if (getLatencySamples() != engine.getDelayLength())
        setLatencySamples (engine.getDelayLength());
}

void TirravelAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    silentPartner.prepare (maximumBlockSize);
    engine.setSettings (makeSettings());
    engine.prepare (sampleRate, channelMode);
    updateLatency();
}

void TirravelAudioProcessor::reset()
{
    // A transport stop: nothing of the audio before it (the lookahead's delay line least of all)
    // may come out after it.
    engine.setSettings (makeSettings());
    engine.reset();
}

void TirravelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const auto numSamples = buffer.getNumSamples();
    const auto n = juce::jmin (buffer.getNumChannels(), channelMode);
    for (int channel = juce::jmax (0, n); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);
    if (n <= 0 || numSamples <= 0)
        return;

    engine.setSettings (makeSettings());
    if (n == channelMode)
        runEngine (buffer.getArrayOfWritePointers(), numSamples);
    else
        silentPartner.process (buffer, [this] (float* const* channels, int length) { runEngine (channels, length); });
}

void TirravelAudioProcessor::runEngine (float* const* channels, int numSamples) noexcept
{
    engine.process (channels, numSamples);
    meters.inputPeak.raise (engine.inputPeak.load());
    meters.gainReductionDb.raise (engine.gainReductionDb.load());
    for (size_t i = 0; i < 2; ++i)
        meters.outputPeak[i].raise (engine.outputPeak[i].load());
}

std::unique_ptr<juce::XmlElement> TirravelAudioProcessor::createStateElement()
{
    const auto saved = stateForSave();
    const bool linked = link.load();
    return makeStateElement (
        stateTag, saved.record, [linked] (juce::XmlElement& e) { e.setAttribute (linkAttribute, linked ? 1 : 0); },
        [&saved] (juce::XmlElement& loaded) { tirravel::presetToXml (loaded, saved.loaded); }, saved.parameterState);
}

void TirravelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    if (root == nullptr || ! qmfx::isStateTag (*root, stateTag))
        return;

    if (const auto* tree = root->getChildByName (qmfx::parameterTreeTag))
        qmfx::restoreParameterTree (parameters, *tree, { idOf (powerIndex) }, qmfx::RestoredValues::finiteNumbers);

    const auto record = qmfx::readHostStateAttributes (*root, tirravel::numFactoryPresets, [] (int index)
                                                       { return juce::String (tirravel::factoryPresets[(size_t) index].name); });
    link.store (qmfx::flagAttribute (*root, linkAttribute));

    restorePresetStateFrom (*root, record);
}

juce::String TirravelAudioProcessor::factoryPresetName (int index) const
{
    return tirravel::factoryPresets[(size_t) index].name;
}

tirravel::PresetSettings TirravelAudioProcessor::factoryPresetValues (int index) const
{
    return tirravel::factoryPresets[(size_t) index].settings;
}

void TirravelAudioProcessor::forEachPresetValue (const tirravel::PresetSettings& v, const qmfx::PlainValueVisitor& visit) const
{
    visit (idOf (gateIndex), v.gate);
    visit (idOf (compIndex), v.comp);
    visit (idOf (gainIndex), v.gain);
}

tirravel::PresetSettings TirravelAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    const tirravel::PresetSettings defaults;
    tirravel::PresetSettings v;
    v.gate = plainOf (idOf (gateIndex), defaults.gate);
    v.comp = plainOf (idOf (compIndex), defaults.comp);
    v.gain = plainOf (idOf (gainIndex), defaults.gain);
    return v;
}

bool TirravelAudioProcessor::presetValuesEqual (const tirravel::PresetSettings& current, const tirravel::PresetSettings& loaded) const
{
    return current.matches (loaded);
}

tirravel::PresetSettings TirravelAudioProcessor::presetFromFile (const juce::XmlElement& element) const
{
    return tirravel::presetFromXml (element);
}

std::unique_ptr<juce::XmlElement> TirravelAudioProcessor::presetFileElement (const tirravel::PresetSettings& values) const
{
    return tirravel::makePresetElement (values);
}

std::unique_ptr<juce::XmlElement> TirravelAudioProcessor::namedPresetFileElement (const tirravel::PresetSettings& values,
                                                                   const juce::String& savedName) const
{
    // The file carries the name it is saved under.
    return tirravel::makePresetElement (values, savedName);
}

namespace tirravel
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new TirravelAudioProcessor (layout);
}
} // namespace tirravel
