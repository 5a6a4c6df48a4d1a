/*
 * Connects the host to the noise reduction engine: parameters become a settings snapshot for the
 * engine, while presets and host state carry parameter values plus a noise profile. Raw values
 * have to be attached before the first snapshot is taken, and the engine has to be prepared before
 * its latency is reported. The stored profile sits between the engine and the state and preset
 * code, and its lock is held here around each engine.prepare. Blocks sent to processBlockBypassed
 * skip the engine and run through a separate delay of the same length.
 */
#include "effects/dremmet/DremmetAudioProcessor.h"

#include "effects/dremmet/CreateProcessor.h"
#include "effects/dremmet/Parameters.h"
#include "effects/dremmet/PresetFiles.h"
#include "effects/dremmet/ui/DremmetEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
using namespace dremmet;

constexpr const char* stateTag = "DremmetState";

/** Switches and choices a restored tree pushes to the host again, in this order. */
juce::StringArray notifiedIds()
{
    // Learn and extract are not in the list; setStateInformation switches them off itself. With on
    // and type for five bands the list has 14 entries.
    juce::StringArray ids { "power", "adaptive", "monitor", "optimize" };
    for (int b = 1; b <= numBands; ++b)
        for (const char* field : { "on", "type" })
            ids.add (bandParamId (b, field));
    return ids;
}

DremmetAudioProcessor::Product makeProductInfo()
{
    DremmetAudioProcessor::Product info { "QM Dremmet Noise Reducer",
                                          stateTag,
                                          notifiedIds(),
                                          dremmet::presetStore,
                                          qmfx::createEditorFor<DremmetAudioProcessor, DremmetEditor>,
                                          DremmetAudioProcessor::defaultEditorScale,
                                          dremmet::writeSettings,
                                          [] (const juce::XmlElement& e) { return dremmet::readSettings (e); } };
    qmfx::serveFactoryTable<dremmet::factoryPresets, &dremmet::FactoryPreset::settings> (info.presets);
    info.presets.fromFile = info.readLoaded;
    info.presets.fileElement = [] (const dremmet::PresetSettings& values)
    {
        auto element = dremmet::presetStore().makePresetRoot (1);
        dremmet::writeSettings (*element, values);
        return element;
    };
    return info;
}

const DremmetAudioProcessor::Product productInfo = makeProductInfo();
} // namespace

DremmetAudioProcessor::DremmetAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo, layout, createParameterLayout()), build (layout)
{
    // The settings snapshot below reads through this table, so it has to be attached first, with
    // the ids in the order that GlobalIndex and bandIndex assume.
    rawValues.attach (parameters, allParameterIds());
    startPresetHandling (true);
    {
        const juce::ScopedLock guard (storedProfile.getLock());
        engine.settings = makeProcessingSettings();
        // A nominal 48 kHz gives the engine a latency to report before the host names a rate;
        // prepareToPlay repeats this with the real one.
        engine.prepare (48000.0, channelMode);
    }
    updateLatency();
    storedProfile.syncFromEngine();
}

DremmetAudioProcessor::~DremmetAudioProcessor()
{
    // Preset handling calls this class's overrides, which use the stored profile and the engine,
    // so it has to end while those members still exist.
    stopPresetHandling();
}

dremmet::dsp::EngineSettings DremmetAudioProcessor::makeEngineSettings() const noexcept
{
    dsp::EngineSettings s;
    const auto value = [this] (int index) { return (double) rawValues.get ((size_t) index); };
    const auto on = [this] (int index) { return rawValues.get ((size_t) index) > 0.5f; };
    // Rounds to a whole index and clamps it, so optimize stays within 0..2 and a band type within
    // 0..3 whatever the raw value.
    const auto choice = [this] (int index, int maxIndex)
    { return juce::jlimit (0, maxIndex, qmfx::roundChoiceValue (rawValues.get ((size_t) index))); };

    s.threshold = value (thresholdIndex);
    s.reduction = value (reductionIndex);
    s.attack = value (attackIndex);
    s.release = value (releaseIndex);
    s.transients = value (transientsIndex);
    s.knee = value (kneeIndex);
    s.optimize = choice (optimizeIndex, 2);
    s.learn = on (learnIndex);
    s.extract = on (extractIndex);
    s.adaptive = on (adaptiveIndex);
    // Monitor is a two-way choice in the parameter table, not a toggle; a value above 0.5 means
    // its second entry.
    s.monitorDifference = on (monitorIndex);
    s.active = on (powerIndex);
    for (int b = 1; b <= numBands; ++b)
    {
        // Bands count from 1 in ids and indices but from 0 in the array: band 3's frequency is raw
        // value 11 + 5 * 2 + 2 = 23 and goes to bands[2].
        auto& band = s.bands[(size_t) b - 1];
        band.on = on (bandIndex (b, bandOn));
        band.type = choice (bandIndex (b, bandType), 3);
        band.freq = value (bandIndex (b, bandFreq));
        band.gain = value (bandIndex (b, bandGain));
        band.q = value (bandIndex (b, bandQ));
    }
    return s;
}

dremmet::dsp::EngineSettings DremmetAudioProcessor::makeProcessingSettings() const noexcept
{
    auto s = makeEngineSettings();
    if (bypassParameter->get())
        s.active = false;
    return s;
}

void DremmetAudioProcessor::updateLatency()
{
    const int latency = engine.getLatencySamples();
    if (getLatencySamples() != latency)
        setLatencySamples (latency);
}

void DremmetAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    build.prepare (maximumBlockSize);
    {
        // The timer and host state threads wait while the engine and its profile are rebuilt.
        const juce::ScopedLock guard (storedProfile.getLock());
        // Anything learned since the last timer tick is taken over before the rebuild, then loaded
        // back so that the engine is prepared with the profile in place. The second sync brings
        // the stored copy in line with the prepared engine.
        storedProfile.syncFromEngine();
        engine.settings = makeProcessingSettings();
        storedProfile.loadIntoEngine();
        engine.prepare (sampleRate, channelMode);
        storedProfile.forgetSeenCount();
        storedProfile.syncFromEngine();
    }
    updateLatency();

    // At least one sample, because processBlockBypassed takes its position modulo this length. The
    // buffer is resized only when its dimensions differ, and it has two channels in the mono build
    // too.
    const int length = juce::jmax (1, engine.getLatencySamples());
    if (bypassDelay.getNumChannels() != 2 || bypassDelay.getNumSamples() != length)
        bypassDelay.setSize (2, length);
    bypassDelay.clear();
    bypassPosition = 0;
}

void DremmetAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    build.process (
        buffer, [this] { engine.settings = makeProcessingSettings(); },
        [this] (float* const* channels, int numSamples) { engine.process (channels, numSamples); });
}

void DremmetAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Bypassed audio keeps the latency's timing.
    const int length = bypassDelay.getNumSamples();
    // Until the first prepareToPlay the delay is empty; the audio then passes unchanged and the
    // modulo below never sees a zero length.
    if (length == 0)
        return;
    const int channels = juce::jmin (buffer.getNumChannels(), 2);
    for (int s = 0; s < buffer.getNumSamples(); ++s)
    {
        for (int c = 0; c < channels; ++c)
        {
            auto& sample = buffer.getWritePointer (c)[s];
            auto& stored = bypassDelay.getWritePointer (c)[bypassPosition];
            // The slot holds the sample written one full turn ago, so a swap reads the delayed
            // value and stores the new one in a single step. With a length of 3, the input 1, 2,
            // 3, 4 comes out as 0, 0, 0, 1.
            std::swap (sample, stored);
        }
        // One step per sample frame, after all its channels, keeps left and right aligned; the
        // position carries over into the next block.
        bypassPosition = (bypassPosition + 1) % length;
    }
}

void DremmetAudioProcessor::reset()
{
    // A transport stop: nothing played before it may come out again, so the whole pipeline
    // restarts as prepared (without allocating); the learned profile stays.
    engine.settings = makeProcessingSettings();
    engine.resetUnits();
    // The delay keeps its prepared length, so the next bypassed block starts with one full latency
    // of silence.
    bypassDelay.clear();
    bypassPosition = 0;
}

std::unique_ptr<juce::XmlElement> DremmetAudioProcessor::createStateElement()
{
    auto element = plainStateElement (stateTag, dremmet::writeSettings);
    element->addChildElement (storedProfile.createProfileXml (channelMode).release());
    return element;
}

void DremmetAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restorePlainState (data, sizeInBytes, stateTag, notifiedIds(), [] (const juce::XmlElement& e) { return readSettings (e); },
                       [this] (const juce::XmlElement& root)
                       {
                           // Learning never resumes after a restore.
                           setPlainValue ("learn", 0.0f);
                           setPlainValue ("extract", 0.0f);
                           // A state without a profile child passes a null pointer on, whereas
                           // userPresetRead leaves the call out in that case.
                           storedProfile.readProfileXml (root.getChildByName (StoredProfile::tag));
                       });
}

bool DremmetAudioProcessor::saveUserPreset (const juce::String& name)
{
    return saveUserPresetWith (name,
                               [this] (const juce::String& fileName, const PresetSettings& values)
                               {
                                   const auto profile = storedProfile.createProfileXml (channelMode);
                                   return saveUserPresetFile (fileName, values, profile.get());
                               });
}

void DremmetAudioProcessor::applyFactoryPresetValues (int index)
{
    // The index is not checked here, so it must be 0..15. The reset entry leaves the parameters as
    // they are.
    if (factoryPresets()[(size_t) index].resetsProfile)
        storedProfile.resetProfile();
    else
        applyPresetValues (factoryPresets()[(size_t) index].settings);
}

void DremmetAudioProcessor::userPresetRead (const juce::XmlElement& root)
{
    // A preset without a profile keeps the current one.
    if (const auto* profile = root.getChildByName (StoredProfile::tag))
        storedProfile.readProfileXml (profile);
}

void DremmetAudioProcessor::programTimerTick()
{
    storedProfile.syncFromEngine();
}

// Covers 33 of the 37 parameters: eight globals and five fields for each of the five bands. Learn,
// extract, monitor and power are not part of a preset. The ids must match those in
// readPresetValues, which goes the other way.
void DremmetAudioProcessor::forEachPresetValue (const PresetSettings& v, const qmfx::PlainValueVisitor& visit) const
{
    visit ("threshold", v.threshold);
    visit ("reduction", v.reduction);
    visit ("attack", v.attack);
    visit ("release", v.release);
    visit ("transients", v.transients);
    visit ("knee", v.knee);
    visit ("optimize", (float) v.optimize);
    visit ("adaptive", v.adaptive ? 1.0f : 0.0f);
    for (int b = 1; b <= numBands; ++b)
    {
        const auto& band = v.bands[(size_t) b - 1];
        visit (bandParamId (b, "on"), band.on ? 1.0f : 0.0f);
        visit (bandParamId (b, "type"), (float) band.type);
        visit (bandParamId (b, "freq"), band.freq);
        visit (bandParamId (b, "gain"), band.gain);
        visit (bandParamId (b, "q"), band.q);
    }
}

dremmet::PresetSettings DremmetAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    PresetSettings v;
    // The fallback is the record's own default, and a number out of range is clamped: a band type
    // of 7 becomes 3.
    const auto index = [&plainOf] (const juce::String& id, int fallback, int maxIndex)
    { return juce::jlimit (0, maxIndex, qmfx::roundChoiceValue (plainOf (id, (float) fallback))); };
    v.threshold = plainOf ("threshold", v.threshold);
    v.reduction = plainOf ("reduction", v.reduction);
    v.attack = plainOf ("attack", v.attack);
    v.release = plainOf ("release", v.release);
    v.transients = plainOf ("transients", v.transients);
    v.knee = plainOf ("knee", v.knee);
    v.optimize = index ("optimize", v.optimize, 2);
    v.adaptive = plainOf ("adaptive", 0.0f) > 0.5f;
    for (int b = 1; b <= numBands; ++b)
    {
        auto& band = v.bands[(size_t) b - 1];
        band.on = plainOf (bandParamId (b, "on"), 0.0f) > 0.5f;
        band.type = index (bandParamId (b, "type"), band.type, 3);
        band.freq = plainOf (bandParamId (b, "freq"), band.freq);
        band.gain = plainOf (bandParamId (b, "gain"), band.gain);
        band.q = plainOf (bandParamId (b, "q"), band.q);
    }
    return v;
}

bool DremmetAudioProcessor::presetValuesEqual (const PresetSettings& current, const PresetSettings& loaded) const
{
    // The record's operator== works with tolerances, so a threshold of 3.04 against a loaded 3.0
    // still counts as unchanged.
    return current == loaded;
}

namespace dremmet
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new DremmetAudioProcessor (layout);
}
} // namespace dremmet
