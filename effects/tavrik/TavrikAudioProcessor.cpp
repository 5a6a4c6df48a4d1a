/*
 * Connects the framework's processor base to the compressor engine. Host parameters are read as
 * raw values, gathered into a plain settings struct and given to the engine before it is prepared,
 * reset or run, so the engine never touches the parameter objects. Audio is processed in place,
 * after which the engine's levels are passed to the meters. State restoring sets the parameters
 * first and the preset record after them.
 */
#include "effects/tavrik/TavrikAudioProcessor.h"

#include "effects/tavrik/CreateProcessor.h"
#include "effects/tavrik/ui/TavrikEditor.h"
#include "framework/ChannelLayout.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"

namespace
{
// Used both for the product info and for the check in setStateInformation, so a changed tag makes
// states saved earlier unreadable.
constexpr const char* stateTag = "TavrikState";

// The state is read back by the product (setStateInformation); it is written as the plain one.
TavrikAudioProcessor::Product makeProductInfo()
{
    // Initialised by position, so the order of these entries must follow the members of Product.
    TavrikAudioProcessor::Product info { "QM Tavrik Multiband Compressor",
                                         stateTag,
                                         {},
                                         tavrik::presetStore,
                                         qmfx::createEditorFor<TavrikAudioProcessor, TavrikEditor>,
                                         TavrikAudioProcessor::defaultEditorScale,
                                         tavrik::writePresetContent,
                                         nullptr };
    qmfx::serveFactoryTable<tavrik::factoryPresets, &tavrik::FactoryPreset::preset> (info.presets);
    info.presets.fields = tavrik::presetFields();
    info.presets.fromFile = tavrik::presetFromXml;
    // The user preset file carries the name it is saved under.
    info.presets.namedFileElement = [] (const tavrik::Preset& values, const juce::String& savedName) {
        return tavrik::makePresetFile (savedName, values);
    };
    return info;
}
} // namespace

TavrikAudioProcessor::TavrikAudioProcessor (qmfx::ChannelLayout layout)
    : qmfx::EffectProcessor<tavrik::Preset> (makeProductInfo(), layout, tavrik::createParameterLayout()),
      channelMode (layout == qmfx::ChannelLayout::mono ? 1 : 2)
{
    // Must come before the first snapshotSettings, which reads through raw. The ids are in slot
    // order, which is why a slot number works as an index there.
    raw.attach (parameters, tavrik::parameterIds());
    scratch.clear();
    engine.setSettings (snapshotSettings());
    engine.prepare (48000.0, channelMode);
    // Read after prepare, once the engine knows the sample rate and channel count.
    setLatencySamples (engine.getLookahead());
    startPresetHandling (true);
}

TavrikAudioProcessor::~TavrikAudioProcessor()
{
    // Called here because the members of this class still exist in the destructor body; they are
    // gone by the time the base destructor runs.
    stopPresetHandling();
}

bool TavrikAudioProcessor::supportsLayout (const BusesLayout& layouts, int mode)
{
    return qmfx::isLayoutOf (layouts, mode == 1 ? qmfx::ChannelLayout::mono : qmfx::ChannelLayout::stereo);
}

void TavrikAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // At least one sample, so the scratch buffer is never empty after this call. It is resized
    // only when the block size changes.
    const int block = juce::jmax (1, maximumBlockSize);
    if (scratch.getNumSamples() != block || scratch.getNumChannels() != 1)
        scratch.setSize (1, block);
    scratch.clear();
    engine.setSettings (snapshotSettings());
    engine.prepare (sampleRate, channelMode);
    if (engine.getLookahead() != getLatencySamples())
        setLatencySamples (engine.getLookahead());
}

void TavrikAudioProcessor::reset()
{
    // A transport stop: nothing of the audio before it (the crossovers, windows and delays) may
    // come out after it.
    engine.setSettings (snapshotSettings());
    // Keeps the sample rate and channel count of the last prepare.
    engine.reset();
}

tavrik::dsp::Settings TavrikAudioProcessor::snapshotSettings() const noexcept
{
    using namespace tavrik;
    dsp::Settings s;
    // Raw values are floats, so switches and two-way choices are split at 0.5: 0 gives 0 and 1
    // gives 1.
    s.releaseMode = raw.get (releaseModeSlot) > 0.5f ? 1 : 0;
    s.behavior = raw.get (behaviorSlot) > 0.5f ? 1 : 0;
    s.knee = raw.get (kneeSlot);
    s.outputGain = raw.get (outputGainSlot);
    s.lowCrossover = raw.get (lowCrossoverSlot);
    s.midCrossover = raw.get (midCrossoverSlot);
    s.highCrossover = raw.get (highCrossoverSlot);
    s.crossoverQ = raw.get (crossoverQSlot);
    for (int b = 0; b < numBands; ++b)
    {
        auto& band = s.band[(size_t) b];
        band.gain = raw.get ((size_t) bandSlot (b, gainPosition));
        band.range = raw.get ((size_t) bandSlot (b, rangePosition));
        band.attack = raw.get ((size_t) bandSlot (b, attackPosition));
        band.release = raw.get ((size_t) bandSlot (b, releasePosition));
        band.solo = raw.get ((size_t) bandSlot (b, soloPosition)) > 0.5f ? 1 : 0;
        band.in = raw.get ((size_t) bandSlot (b, inPosition)) > 0.5f ? 1 : 0;
        band.threshold = raw.get ((size_t) bandSlot (b, thresholdPosition));
    }
    // The engine counts as on only if the power switch is on and the host bypass is off; either
    // one alone turns it off.
    s.power = raw.get (powerSlot) > 0.5f && ! bypassParameter->get() ? 1 : 0;
    return s;
}

void TavrikAudioProcessor::runBlock (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = juce::jmin (buffer.getNumChannels(), channelMode);
    const int samples = buffer.getNumSamples();
    // Channels beyond the build's count are silenced: a mono build given two channels processes
    // the first and clears the second.
    for (int ch = n; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, samples);
    if (n <= 0 || samples <= 0)
        return;

    // Taken once per block, so every piece of the loop below runs with the same settings.
    engine.setSettings (snapshotSettings());
    if (n == channelMode)
    {
        runEngine (buffer.getArrayOfWritePointers(), samples, bypassed);
        return;
    }

    // A one-channel buffer in the stereo build: the second channel is silence, its output dropped.
    const int piece = juce::jmax (1, scratch.getNumSamples());
    // The scratch channel may be shorter than the block, so the work is cut to its length: 1200
    // samples with a scratch of 512 run as 512, 512 and 176.
    for (int start = 0; start < samples; start += piece)
    {
        const int count = juce::jmin (piece, samples - start);
        // The engine writes its output into the scratch channel, so without clearing, one piece's
        // output would be the next piece's input.
        scratch.clear();
        float* channels[2] = { buffer.getWritePointer (0, start), scratch.getWritePointer (0) };
        runEngine (channels, count, bypassed);
    }
}

void TavrikAudioProcessor::runEngine (float* const* channels, int numSamples, bool bypassed) noexcept
{
    engine.process (channels, numSamples, bypassed);
    // Done after each engine call, so the levels of every piece reach the meters, not just those
    // of the last.
    for (size_t b = 0; b < meters.bandLevel.size(); ++b)
        meters.bandLevel[b].raise (engine.bandLevel[b].load());
    for (size_t ch = 0; ch < meters.outputPeak.size(); ++ch)
        meters.outputPeak[ch].raise (engine.outputPeak[ch].load());
}

void TavrikAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    // Unreadable data or another product's state leaves the parameters and the preset record as
    // they were.
    if (root == nullptr || ! qmfx::isStateTag (*root, stateTag))
        return;

    if (const auto* tree = root->getChildByName (qmfx::parameterTreeTag))
    {
        // Eleven ids in all: power, the two modes, and solo and in for each of the four bands. The
        // continuous values are not among them.
        juce::StringArray notified { "power", "release_mode", "behavior" };
        for (int b = 1; b <= tavrik::numBands; ++b)
            notified.addArray ({ tavrik::bandParameterId (b, "solo"), tavrik::bandParameterId (b, "in") });
        qmfx::restoreParameterTree (parameters, *tree, notified);
    }

    const auto record = qmfx::readHostStateAttributes (*root, getNumFactoryPresets(),
                                                       [this] (int index) { return getFactoryPresetName (index); });
    const auto* loadedElement = root->getChildByName (qmfx::loadedTag);
    // The empty record is only a placeholder; a null pointer goes on below when the element is
    // absent, so it is not taken for a loaded preset.
    const auto loaded = loadedElement != nullptr ? tavrik::presetFromXml (*loadedElement) : tavrik::Preset {};
    restorePresetState (record, loadedElement != nullptr ? &loaded : nullptr);
}

namespace tavrik
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new TavrikAudioProcessor (layout);
}
} // namespace tavrik
