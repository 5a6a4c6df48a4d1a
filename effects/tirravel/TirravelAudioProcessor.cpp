/*
 * Runs host audio through the compressor engine and keeps its settings, latency, meters and saved
 * state in step. prepareToPlay, reset and processBlock take a fresh snapshot of the raw parameter
 * values and hand it to the engine before they prepare, clear or run it. After a run, the engine's
 * block peaks are folded into the meters the editor reads. Saved state holds the parameter tree,
 * the link flag and the preset record, and loading restores them in that order.
 */
#include "effects/tirravel/TirravelAudioProcessor.h"

#include "effects/tirravel/CreateProcessor.h"
#include "effects/tirravel/PresetFiles.h"
#include "effects/tirravel/ui/TirravelEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
using tirravel::compIndex;
using tirravel::gainIndex;
using tirravel::gateIndex;
using tirravel::idOf;
using tirravel::powerIndex;

// Written on saving and checked on loading, so both sides must use this one constant.
constexpr const char* stateTag = "TirravelState";
constexpr const char* linkAttribute = "link";

// The state is the product's own (the link key, finite numbers only), so no loaded-record pair.
TirravelAudioProcessor::Product makeProductInfo()
{
    TirravelAudioProcessor::Product info { "QM Tirravel Vocal Compressor",
                                           stateTag,
                                           { idOf (powerIndex) },
                                           tirravel::presetStore,
                                           qmfx::createEditorFor<TirravelAudioProcessor, TirravelEditor>,
                                           TirravelAudioProcessor::defaultEditorScale };
    qmfx::serveFactoryTable<tirravel::factoryPresets, &tirravel::FactoryPreset::settings> (info.presets);
    info.presets.fields = tirravel::presetFields();
    // The file carries the name it is saved under.
    qmfx::servePresetFiles<tirravel::makePresetElement> (info.presets, tirravel::presetFromXml);
    return info;
}
} // namespace

TirravelAudioProcessor::TirravelAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (makeProductInfo(), layout, tirravel::createParameterLayout()),
      channelMode (layout == qmfx::ChannelLayout::mono ? 1 : 2)
{
    // makeSettings reads through this table, so it has to be attached before the first snapshot
    // below.
    rawValues.attach (parameters, qmfx::tableIds (tirravel::parameterTable));
    startPresetHandling (false);
    // Settings go in before prepare, which ends in a reset that jumps the smoothed values to their
    // targets; the other way round, the engine would glide there from its old settings.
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
    // Levels are passed on unclamped: the engine limits comp and gain to -36..0 dB and replaces a
    // non-finite one with its default.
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
    // Must follow prepare, because the delay depends on the rate: 27 + 38 - 1 = 64 samples at 48
    // kHz, 54 + 75 - 1 = 128 at 96 kHz.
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
    // Channels beyond the engine's count are silenced: a mono engine given two channels processes
    // the first and clears the second.
    for (int channel = juce::jmax (0, n); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);
    // An empty block leaves the engine and the meters untouched.
    if (n <= 0 || numSamples <= 0)
        return;

    engine.setSettings (makeSettings());
    // A two-channel engine reads and writes both channel pointers, so a one-channel buffer cannot
    // go to it directly; the silent partner supplies the pointers instead.
    if (n == channelMode)
        runEngine (buffer.getArrayOfWritePointers(), numSamples);
    else
        silentPartner.process (buffer, [this] (float* const* channels, int length) { runEngine (channels, length); });
}

void TirravelAudioProcessor::runEngine (float* const* channels, int numSamples) noexcept
{
    engine.process (channels, numSamples);
    // Each engine run replaces its block peaks, so they are collected straight after it. In mono
    // the second output peak is 0.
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
    // Nothing changes until the block has parsed and its root tag has matched, so foreign data
    // leaves the current state alone.
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    if (root == nullptr || ! qmfx::isStateTag (*root, stateTag))
        return;

    // Without a parameter tree the parameters are not restored here, but the link flag and preset
    // record still are.
    if (const auto* tree = root->getChildByName (qmfx::parameterTreeTag))
        qmfx::restoreParameterTree (parameters, *tree, { idOf (powerIndex) }, qmfx::RestoredValues::finiteNumbers);

    const auto record = qmfx::readHostStateAttributes (*root, tirravel::numFactoryPresets, [] (int index)
                                                       { return juce::String (tirravel::factoryPresets[(size_t) index].name); });
    link.store (qmfx::flagAttribute (*root, linkAttribute));

    restorePresetStateFrom (*root, record);
}

namespace tirravel
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new TirravelAudioProcessor (layout);
}
} // namespace tirravel
