/*
 * Connects the host to the de-esser engine: it gathers the parameter values and the hidden Q into
 * a settings record, sends audio through the engine, and saves and restores presets and state.
 * Both block callbacks end in run, which takes fresh settings before the engine processes. The Q
 * lives in one atomic, stored by applied presets and restored states and loaded with each settings
 * record. A static product record gives the framework the preset functions and field list that the
 * overrides here also use.
 */
#include "effects/yolvet/YolvetAudioProcessor.h"

#include "effects/yolvet/CreateProcessor.h"
#include "effects/yolvet/ui/YolvetEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
using namespace yolvet;

constexpr const char* stateTag = "YolvetState";
// A starting size that need not match the host's block: run works in pieces of the scratch length,
// so 2000 samples take four passes (three of 512 and one of 464).
constexpr int initialScratch = 512;

YolvetAudioProcessor::Product makeProductInfo()
{
    YolvetAudioProcessor::Product info { "QM Yolvet De-Esser",
                                         stateTag,
                                         { ids::power, ids::listen, ids::filter, ids::mode },
                                         presetStore,
                                         qmfx::createEditorFor<YolvetAudioProcessor, YolvetEditor>,
                                         YolvetAudioProcessor::defaultEditorScale,
                                         presetToXml,
                                         presetFromXml };
    qmfx::serveFactoryTable<factoryPresets, &FactoryPreset::record> (info.presets);
    // forEachPresetValue and readPresetValues walk this list through product.presets.fields, so
    // applying and capturing a preset cover the same parameters.
    info.presets.fields = presetFields();
    qmfx::servePresetFiles<makePresetElement> (info.presets, presetFromXml);
    return info;
}

const YolvetAudioProcessor::Product productInfo = makeProductInfo();
} // namespace

juce::AudioProcessor* yolvet::createProcessor (qmfx::ChannelLayout layout)
{
    return new YolvetAudioProcessor (layout);
}

YolvetAudioProcessor::YolvetAudioProcessor (qmfx::ChannelLayout layoutIn)
    : EffectProcessor (productInfo, layoutIn, createParameterLayout()),
      // Sized here, not first in prepareToPlay: a host may send a block before it.
      scratch (1, initialScratch)
{
    scratch.clear();
    // The lookup by id happens once, and the audio thread then just loads the atomics, which the
    // parameter tree owns. An id absent from the layout would give a null pointer, and
    // effectiveSettings below dereferences all seven.
    frequency = parameters.getRawParameterValue (ids::frequency);
    filter = parameters.getRawParameterValue (ids::filter);
    mode = parameters.getRawParameterValue (ids::mode);
    threshold = parameters.getRawParameterValue (ids::threshold);
    range = parameters.getRawParameterValue (ids::range);
    listen = parameters.getRawParameterValue (ids::listen);
    power = parameters.getRawParameterValue (ids::power);

    startPresetHandling (true);
    engine.settings = effectiveSettings();
    // A provisional rate, so the engine can run and report a latency (64 samples at 48 kHz) until
    // prepareToPlay prepares it again.
    engine.prepare (48000.0, getChannelMode());
    reportLatency();
}

YolvetAudioProcessor::~YolvetAudioProcessor()
{
    // Called here because this class's overrides and filterQ no longer exist once the base
    // destructor runs.
    stopPresetHandling();
}

dsp::Settings YolvetAudioProcessor::currentSettings() const noexcept
{
    dsp::Settings s;
    s.frequency = frequency->load();
    // The tree holds choices and switches as floats, so 0 and 1 are told apart at 0.5.
    s.filter = filter->load() > 0.5f ? 1 : 0;
    s.mode = mode->load() > 0.5f ? 1 : 0;
    s.threshold = threshold->load();
    s.range = range->load();
    s.listen = listen->load() > 0.5f;
    s.power = power->load() > 0.5f;
    s.q = filterQ.load();
    return s;
}

dsp::Settings YolvetAudioProcessor::effectiveSettings() const noexcept
{
    auto s = currentSettings();
    if (getBypass().get())
        s.power = false;
    return s;
}

void YolvetAudioProcessor::reportLatency()
{
    // Runs after engine.prepare, which sets the lookahead. Going from 44.1 to 48 kHz keeps 64
    // samples and sets nothing; going to 96 kHz reports 128.
    if (getLatencySamples() != engine.getLookahead())
        setLatencySamples (engine.getLookahead());
}

void YolvetAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // At least one sample: run advances by the scratch length, and a length of zero would never
    // end its loop.
    const int n = juce::jmax (1, maximumBlockSize);
    if (scratch.getNumSamples() != n)
        scratch.setSize (1, n);
    scratch.clear();
    // Set before prepare, which ends in a reset that takes the tuning and mix weights straight
    // from settings. With old settings there, playback would begin with a glide.
    engine.settings = effectiveSettings();
    engine.prepare (sampleRate, getChannelMode());
    reportLatency();
}

void YolvetAudioProcessor::reset()
{
    // A host's transport stop: the lookahead lines, filters and detectors start over as
    // prepared, so nothing from before the stop comes out after it.
    engine.settings = effectiveSettings();
    engine.reset();
}

void YolvetAudioProcessor::run (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const int channelMode = getChannelMode();
    const int numChannels = buffer.getNumChannels(), numSamples = buffer.getNumSamples();
    const int n = juce::jmin (numChannels, channelMode);
    // Channels beyond those the engine handles are silenced, so nothing the host left in them
    // passes through. A buffer flagged as cleared already holds zeros.
    if (! buffer.hasBeenCleared())
        for (int channel = n; channel < numChannels; ++channel)
            buffer.clear (channel, 0, numSamples);
    if (n == 0 || numSamples == 0)
        return;

    engine.settings = effectiveSettings();
    // The host's own bypass call arrives here, while the bypass parameter has already been applied
    // by effectiveSettings; either one turns power off.
    if (bypassed)
        engine.settings.power = false;

    // Asking for write pointers also drops the buffer's cleared flag. That matters because a
    // silent input block can still bring out sound held in the lookahead lines.
    float* const* io = buffer.getArrayOfWritePointers();
    if (n == channelMode)
    {
        engine.process (io, numSamples);
        return;
    }

    // A stereo build given one channel: the second channel is silence, its output dropped.
    const int chunk = scratch.getNumSamples();
    for (int offset = 0; offset < numSamples; offset += chunk)
    {
        const int length = juce::jmin (chunk, numSamples - offset);
        // Cleared for each piece, because the engine writes the second channel's output into
        // scratch and the next piece would take it as input.
        scratch.clear();
        float* channels[2] { io[0] + offset, scratch.getWritePointer (0) };
        engine.process (channels, length);
    }
}

void YolvetAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    run (buffer, false);
}

void YolvetAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The engine fades to its own delayed input: the same latency, no stale samples on return.
    run (buffer, true);
}

// Presets -------------------------------------------------------------------------------------

void YolvetAudioProcessor::forEachPresetValue (const PresetRecord& v, const qmfx::PlainValueVisitor& visit) const
{
    // Visiting a record is not a mere look at it: the store below changes the Q the audio thread
    // uses, which is why filterQ is mutable in this const method.
    qmfx::visitPresetFields (product.presets.fields, v, visit);
    // The Q has no parameter: the record sets it here.
    filterQ.store (clampQ (v.q));
}

PresetRecord YolvetAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    auto r = qmfx::readPresetFields (product.presets.fields, plainOf);
    // plainOf supplies the listed parameters, but the Q is the processor's current one, whatever
    // source plainOf reads.
    r.q = filterQ.load();
    return r;
}

bool YolvetAudioProcessor::presetValuesEqual (const PresetRecord& current, const PresetRecord& loaded) const
{
    return isSamePreset (current, loaded);
}

bool YolvetAudioProcessor::saveUserPreset (const juce::String& name)
{
    return saveUserPresetWith (name, writeUserPresetFile);
}

// Host state ----------------------------------------------------------------------------------

std::unique_ptr<juce::XmlElement> YolvetAudioProcessor::createStateElement()
{
    const auto saved = stateForSave(); // applies a pending program first
    // Read after stateForSave, since a program applied there stores its own Q and an earlier read
    // would save the previous one.
    const float q = filterQ.load();
    return makeStateElement (
        stateTag, saved.record, [q] (juce::XmlElement& e) { e.setAttribute ("q", (double) q); },
        [&saved] (juce::XmlElement& loaded) { presetToXml (loaded, saved.loaded); }, saved.parameterState);
}

void YolvetAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    // Unreadable data or another product's state leaves the parameters, Q and preset bookkeeping
    // as they are.
    if (root == nullptr || ! qmfx::isStateTag (*root, stateTag))
        return;
    // A state without the tree keeps the present parameter values, but its Q and preset attributes
    // are still restored.
    if (const auto* tree = root->getChildByName (qmfx::parameterTreeTag))
        qmfx::restoreParameterTree (parameters, *tree, productInfo.notifiedIds);
    // Before the bookkeeping: without "Loaded" the restored values, Q included, are the reference.
    setFilterQ (qmfx::floatAttribute (*root, "q", 0.6f, 0.1f, 0.75f));
    const auto record = qmfx::readHostStateAttributes (*root, factoryPresetCount(), [] (int index) { return juce::String (factoryPresets[(size_t) index].name); });
    restorePresetStateFrom (*root, record);
}
