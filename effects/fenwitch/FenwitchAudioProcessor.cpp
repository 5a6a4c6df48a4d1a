/*
 * Connects the host to the compressor engine. Before each block, prepare and reset, the
 * parameters' raw values and the bypass are copied into engine.settings; the engine then processes
 * the block, and its fade level and reduction are published for the editor. Applying a preset or
 * loading a host state also ends the auto-fade through resetAutoFade(), which only sets a
 * parameter and a request flag and so leaves the engine's own work to the audio thread.
 */
#include "effects/fenwitch/FenwitchAudioProcessor.h"

#include "effects/fenwitch/CreateProcessor.h"
#include "effects/fenwitch/PresetFiles.h"
#include "effects/fenwitch/ui/FenwitchEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
// Written on save and checked on load: after a change of this text, states saved before it would
// be ignored.
constexpr const char* stateTag = "FenwitchState";

const FenwitchAudioProcessor::Product productInfo {
    "QM Fenwitch Bus Compressor",
    stateTag,
    { fenwitch::ids::power, fenwitch::ids::analog, fenwitch::ids::extSc },
    fenwitch::presetStore,
    qmfx::createEditorFor<FenwitchAudioProcessor, FenwitchEditor>,
    FenwitchAudioProcessor::defaultEditorScale,
    fenwitch::presetToXml,
    fenwitch::presetFromXml,
    qmfx::factoryTablePresets<fenwitch::factoryPresets, &fenwitch::FactoryPreset::values, fenwitch::makePresetElement> (
        fenwitch::presetFields(), fenwitch::presetFromXml)
};
} // namespace

FenwitchAudioProcessor::FenwitchAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo, layout, qmfx::busesWithSidechain<BusesProperties> (layout), fenwitch::createParameterLayout()),
      channelMode (layout == qmfx::ChannelLayout::mono ? 1 : 2)
{
    // Must come before readSettings(), which reads its values through this table.
    rawValues.attach (parameters, qmfx::tableIds (fenwitch::parameterTable));
    startPresetHandling (false);
    engine.settings = readSettings();
    // Leaves the engine ready before the host's first prepareToPlay(), which prepares it again at
    // the real sample rate.
    engine.prepare (48000.0, channelMode);
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

FenwitchAudioProcessor::~FenwitchAudioProcessor()
{
    // Done here while the engine still exists, since an applied preset reaches it through
    // presetValuesApplied() and resetAutoFade().
    stopPresetHandling();
}

fenwitch::dsp::EngineSettings FenwitchAudioProcessor::readSettings() const noexcept
{
    using namespace fenwitch;
    dsp::EngineSettings s;
    s.threshold = rawValues.get (thresholdIndex);
    // Raw choice values are floats, so they are rounded to an index; switches count as on above
    // 0.5.
    s.ratio = qmfx::roundChoiceValue (rawValues.get (ratioIndex));
    s.attack = qmfx::roundChoiceValue (rawValues.get (attackIndex));
    s.release = qmfx::roundChoiceValue (rawValues.get (releaseIndex));
    s.makeup = rawValues.get (makeupIndex);
    s.scHpf = qmfx::roundChoiceValue (rawValues.get (scHpfIndex));
    s.analog = rawValues.get (analogIndex) > 0.5f;
    s.power = rawValues.get (powerIndex) > 0.5f && ! bypassParameter->get();
    s.autofade = rawValues.get (autofadeIndex) > 0.5f;
    s.fadeRate = rawValues.get (fadeRateIndex);
    s.externalSidechain = rawValues.get (extScIndex) > 0.5f;
    return s;
}

void FenwitchAudioProcessor::resetAutoFade()
{
    // Switched off before the request is made, or a block in between could take the request and
    // start fading again.
    setPlainValue (fenwitch::ids::autofade, 0.0f);
    engine.fadeResetRequest.exchange (true);
}

void FenwitchAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    partner.prepare (maximumBlockSize);
    engine.settings = readSettings();
    engine.prepare (sampleRate, channelMode);
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

void FenwitchAudioProcessor::reset()
{
    // A transport stop: nothing of the audio before it may ring on after it.
    engine.settings = readSettings();
    engine.reset();
}

void FenwitchAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    // Only the stereo processor can get an n below channelMode, when the buffer has one channel;
    // the block then goes through partner and without a sidechain.
    const int n = juce::jmin (numChannels, channelMode);
    if (n < 1 || numSamples < 1)
        return;

    // The sidechain's channels follow the main input's in the host buffer.
    const float* sidechain[2] { nullptr, nullptr };
    int sidechainCount = 0;
    if (n == channelMode && getBusCount (true) >= 2)
    {
        const int scBusChannels = getChannelCountOfBus (true, 1);
        const int first = getMainBusNumInputChannels();
        if (scBusChannels > 0)
        {
            // A stereo main input with a stereo sidechain in a 4-channel buffer gives min (4 - 2,
            // 2, 2) = 2, read from channels 2 and 3. A buffer without these channels gives zero or
            // less, and the engine then gets a null sidechain.
            sidechainCount = juce::jmin (numChannels - first, scBusChannels, 2);
            for (int c = 0; c < sidechainCount; ++c)
                sidechain[c] = buffer.getReadPointer (first + c);
        }
    }

    engine.settings = readSettings();
    if (n == channelMode)
        engine.process (buffer.getArrayOfWritePointers(), numSamples, sidechainCount > 0 ? sidechain : nullptr, juce::jmax (0, sidechainCount));
    else
        partner.process (buffer, [this] (float* const* channels, int length) { engine.process (channels, length, nullptr, 0); });

    fadeLevelDb.exchange (engine.fadedOut ? -300.0f : (float) engine.fadeDb);
    reductionMeter.raise (engine.gainReductionDb.load());

    // Must follow the engine run: these channels can hold the sidechain input, which the engine
    // reads and which must not reach the output.
    for (int channel = channelMode; channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);
}

bool FenwitchAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto layout = channelMode == 1 ? qmfx::ChannelLayout::mono : qmfx::ChannelLayout::stereo;
    return qmfx::isLayoutWithSidechainOf (layouts, layout, qmfx::SidechainSets::monoOrStereo);
}

std::unique_ptr<juce::XmlElement> FenwitchAudioProcessor::createStateElement()
{
    auto saved = stateForSave();
    // The fade is a performance action, never part of a stored setting.
    for (auto child : saved.parameterState)
        if (child.getProperty ("id").toString() == fenwitch::ids::autofade)
            child.setProperty ("value", 0, nullptr);
    return makeStateElement (
        stateTag, saved.record, nullptr, [&] (juce::XmlElement& loaded) { fenwitch::presetToXml (loaded, saved.loaded); },
        saved.parameterState);
}

void FenwitchAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    // Unreadable data or another tag leaves the processor as it was.
    if (root == nullptr || ! qmfx::isStateTag (*root, stateTag))
        return;
    if (const auto* tree = root->getChildByName (qmfx::parameterTreeTag))
        qmfx::restoreParameterTree (parameters, *tree, product.notifiedIds);
    // Comes after the tree, because the tree may hold the auto-fade switched on.
    resetAutoFade();
    const auto record = qmfx::readHostStateAttributes (*root, fenwitch::numFactoryPresets, [this] (int index) { return factoryPresetName (index); });
    restorePresetStateFrom (*root, record);
}

namespace fenwitch
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    // The caller owns the new processor.
    return new FenwitchAudioProcessor (layout);
}
} // namespace fenwitch
