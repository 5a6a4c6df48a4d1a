/*
 * Converts between four forms of the same settings: raw parameter values, the engine's snapshot,
 * preset records and the saved host state. For each block, process() rebuilds the snapshot, hands
 * it to the engine and runs it in place. Requests to snap or clear are left as atomic flags by
 * prepareToPlay, reset and setStateInformation, and process() consumes them at its next non-empty
 * block. forEachPresetValue and readPresetValues mirror each other, so a field added to the preset
 * record belongs in both, and in makeEngineSettings if the engine is to use it.
 */
#include "effects/kolvane/KolvaneAudioProcessor.h"

#include "effects/kolvane/CreateProcessor.h"
#include "effects/kolvane/Parameters.h"
#include "effects/kolvane/PresetFiles.h"
#include "effects/kolvane/ui/KolvaneEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
using namespace kolvane;

// setStateInformation ignores data whose root element does not carry this tag, so renaming it
// would make states saved earlier unloadable.
constexpr const char* stateTag = "KolvaneState";
constexpr const char* analyzerTag = "Analyzer";

// Keeps the ids in index order, because makeEngineSettings addresses rawValues by those same
// indices.
juce::StringArray allIds()
{
    juce::StringArray ids;
    for (int i = 0; i < numParameters; ++i)
        ids.add (paramIdForIndex (i));
    return ids;
}

/** Switches and choices a restored tree pushes to the host again, in this order. */
juce::StringArray notifiedIds()
{
    // With six bands this makes 2 + 2 × 4 + 6 × 6 = 46 ids; continuous values such as frequency
    // and gain are left out.
    juce::StringArray ids { "power", "release_mode" };
    for (const char* filter : { "hpf", "lpf" })
        for (const char* field : { "on", "slope", "solo", "mode" })
            ids.add (filterParamId (filter, field));
    for (int b = 1; b <= numBands; ++b)
        for (const char* field : { "on", "type", "sc_source", "sc_mode", "solo", "mode" })
            ids.add (bandParamId (b, field));
    return ids;
}

const char* filterWord (bool highPass) { return highPass ? "hpf" : "lpf"; }

// The initialiser is positional, so its entries must follow the order of Product's members.
KolvaneAudioProcessor::Product makeProductInfo()
{
    KolvaneAudioProcessor::Product info { "QM Kolvane Dynamic Equalizer",
                                          stateTag,
                                          notifiedIds(),
                                          kolvane::presetStore,
                                          qmfx::createEditorFor<KolvaneAudioProcessor, KolvaneEditor>,
                                          KolvaneAudioProcessor::defaultEditorScale,
                                          kolvane::writePresetContent,
                                          kolvane::readPresetContent };
    qmfx::serveFactoryTable<kolvane::factoryPresets, &kolvane::FactoryPreset::settings> (info.presets);
    qmfx::servePresetFiles<kolvane::makePresetElement> (info.presets, kolvane::readPresetContent);
    return info;
}

const KolvaneAudioProcessor::Product productInfo = makeProductInfo();
} // namespace

KolvaneAudioProcessor::KolvaneAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo, layout, qmfx::busesWithSidechain<BusesProperties> (layout),
                       createParameterLayout (layout == qmfx::ChannelLayout::mono ? 1 : 2))
{
    // Must come before prepareEngine, which reads the parameters through this table.
    rawValues.attach (parameters, allIds());
    startPresetHandling (false);
    // A provisional rate, so the engine is prepared before the host calls prepareToPlay, which
    // prepares it again.
    prepareEngine (48000.0);
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

KolvaneAudioProcessor::~KolvaneAudioProcessor()
{
    // Called in the body, while this class's members and overrides still exist; by the time the
    // base destructor runs, both are gone.
    stopPresetHandling();
}

kolvane::dsp::EngineSettings KolvaneAudioProcessor::makeEngineSettings() const noexcept
{
    dsp::EngineSettings s;
    const auto on = [this] (int index) { return rawValues.get ((size_t) index) > 0.5f; };
    // Rounds, then clamps, so an index beyond the last choice cannot reach the engine: 5 with a
    // limit of 2 becomes 2.
    const auto choice = [this] (int index, int maxIndex) { return juce::jlimit (0, maxIndex, qmfx::roundChoiceValue (rawValues.get ((size_t) index))); };
    const auto value = [this] (int index) { return (double) rawValues.get ((size_t) index); };
    // The mono build has no mode parameters, so their slots are not read and the mode is fixed at
    // 0.
    const auto mode = [&] (int index) { return channelMode == 1 ? 0 : choice (index, 2); };

    for (const bool highPass : { true, false })
    {
        const int base = highPass ? hpfBaseIndex : lpfBaseIndex;
        auto& f = highPass ? s.hpf : s.lpf;
        f.on = on (base + filterOn);
        f.slope = choice (base + filterSlope, 3);
        f.freq = value (base + filterFreq);
        f.solo = on (base + filterSolo);
        f.mode = mode (highPass ? hpfModeIndex : lpfModeIndex);
    }
    for (int b = 1; b <= numBands; ++b)
    {
        auto& band = s.bands[(size_t) b - 1];
        band.on = on (bandIndex (b, bandOn));
        band.type = choice (bandIndex (b, bandType), 2);
        band.freq = value (bandIndex (b, bandFreq));
        band.q = value (bandIndex (b, bandQ));
        band.gain = value (bandIndex (b, bandGain));
        band.range = value (bandIndex (b, bandRange));
        band.threshold = value (bandIndex (b, bandThreshold));
        band.attack = value (bandIndex (b, bandAttack));
        band.release = value (bandIndex (b, bandRelease));
        band.externalKey = choice (bandIndex (b, bandScSource), 1) == 1;
        band.wideKey = choice (bandIndex (b, bandScMode), 1) == 1;
        band.solo = on (bandIndex (b, bandSolo));
        band.mode = mode (bandModeIndex (b));
    }
    s.releaseManual = qmfx::roundChoiceValue (rawValues.get (releaseModeIndex)) == 1;
    s.outputGainDb = value (outputGainIndex);
    s.mixPercent = value (mixIndex);
    // Power off and bypass parameter on have the same effect here. The host's own bypass call is
    // separate and reaches the engine as an argument of process.
    s.active = on (powerIndex) && ! bypassParameter->get();
    return s;
}

void KolvaneAudioProcessor::prepareEngine (double sampleRate)
{
    // Settings go in first, so prepare works with the current values and not those of an earlier
    // run.
    engine.setSettings (makeEngineSettings());
    engine.prepare (sampleRate, channelMode);
}

void KolvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    partner.prepare (maximumBlockSize);
    analyzerRing.setSampleRate (sampleRate);
    // Same fallback as the ring's setSampleRate, so engine and analyzer agree on the rate.
    prepareEngine (sampleRate > 0.0 ? sampleRate : 48000.0);
    resetRequested.store (true);
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

void KolvaneAudioProcessor::reset()
{
    // A host's transport stop: the next block starts from the prepared state (filters,
    // detectors, listen filters and the analyzer's ring empty), the parameters as they are.
    clearRequested.store (true);
    // Flags instead of direct calls, since the ring accepts writes from the audio thread alone.
    // This flag by itself, as after a prepare, leaves the ring's content in place.
    resetRequested.store (true);
}

void KolvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, false);
}

void KolvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Still runs the whole path, analyzer tap included, and leaves the bypassing to the engine.
    process (buffer, true);
}

// Order matters because the engine overwrites the buffer: sidechain pointers and a tap before the
// engine come first, a tap after it follows, and surplus channels are cleared last.
void KolvaneAudioProcessor::process (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    // Decaying recursive filters can reach denormal values, which are slow to compute on many
    // CPUs.
    const juce::ScopedNoDenormals noDenormals;
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    // Falls below channelMode when a stereo build gets a one-channel buffer. An empty buffer
    // returns before the flags are read, so pending requests wait for the next block.
    const int c = juce::jmin (numChannels, channelMode);
    if (c < 1 || numSamples < 1)
        return;

    // The sidechain's channels follow the main input's in the host buffer.
    const float* sidechain[2] { nullptr, nullptr };
    int sidechainCount = 0;
    if (c == channelMode && getBusCount (true) >= 2)
    {
        const auto* bus = getBus (true, 1);
        const int first = getMainBusNumInputChannels();
        if (bus != nullptr && bus->isEnabled())
        {
            // A stereo main with four buffer channels gives min (4 - 2, 2) = 2. A buffer that ends
            // at the main channels gives 0, and a negative difference is clamped to 0 as well.
            sidechainCount = juce::jlimit (0, 2, juce::jmin (numChannels - first, bus->getNumberOfChannels()));
            for (int i = 0; i < sidechainCount; ++i)
                sidechain[i] = buffer.getReadPointer (first + i);
        }
    }

    // -1 matches no tap below, so nothing is pushed while the analyzer is off or no editor shows
    // it.
    int tap = -1;
    if (analyzerSettings.get (analyzerOn) != 0 && analyzerUsers.load() > 0)
        tap = analyzerSettings.get (analyzerPoint);
    if (clearRequested.exchange (false))
    {
        // Cleared ahead of this block's push, so the ring keeps the new samples and loses just the
        // old ones.
        analyzerRing.clear();
        engine.requestClear();
    }
    // Reads whatever the buffer holds when called: the input before engine.process, the output
    // after it.
    const auto pushMain = [&]
    { analyzerRing.push (buffer.getReadPointer (0), c == 2 ? buffer.getReadPointer (1) : nullptr, numSamples); };
    // Without a sidechain, the side chain tap shows the main input instead of standing still.
    if (tap == 0 || (tap == 2 && sidechainCount == 0))
        pushMain();
    else if (tap == 2)
        analyzerRing.push (sidechain[0], sidechain[1], numSamples);

    engine.setSettings (makeEngineSettings());
    // The exchange takes the request once; one raised after it stays for the next block. New
    // settings are already in, so the snap goes to them.
    if (resetRequested.exchange (false))
        engine.requestSnap();

    // The engine expects the channel count it was prepared with. A narrower buffer goes through
    // the partner, and then without a sidechain.
    if (c == channelMode)
        engine.process (buffer.getArrayOfWritePointers(), numSamples, sidechainCount > 0 ? sidechain : nullptr, sidechainCount, bypassed);
    else
        partner.process (buffer, [this, bypassed] (float* const* channels, int length) { engine.process (channels, length, nullptr, 0, bypassed); });

    if (tap == 1)
        pushMain();

    // These channels include the sidechain input, which would otherwise pass to the output; the
    // engine must have read it by now.
    for (int channel = channelMode; channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);
}

bool KolvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return qmfx::isLayoutWithSidechainOf (layouts, channelMode == 1 ? qmfx::ChannelLayout::mono : qmfx::ChannelLayout::stereo,
                                          qmfx::SidechainSets::sameAsMain);
}

std::unique_ptr<juce::XmlElement> KolvaneAudioProcessor::createStateElement()
{
    // Taken once, so record, loaded preset and parameter state come from one call. The callback
    // below refers to this local.
    auto saved = stateForSave();
    return makeStateElement (
        stateTag, saved.record,
        [this] (juce::XmlElement& state)
        {
            // The analyzer's settings come before "Loaded".
            auto* analyzer = state.createNewChildElement (analyzerTag);
            // Saved by key and read back by key, so the keys, not the positions, are the stored
            // format.
            for (int i = 0; i < numAnalyzerSettings; ++i)
                analyzer->setAttribute (analyzerSettingKeys[(size_t) i], analyzerSettings.get (i));
        },
        [&saved] (juce::XmlElement& loaded) { writePresetContent (loaded, saved.loaded); }, saved.parameterState);
}

void KolvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    copyXmlToBinary (*createStateElement(), destData);
}

// Foreign or unreadable data changes nothing. Parameters are restored first, then the analyzer
// settings, then the preset state. An analyzer attribute that is absent leaves its setting alone,
// and one out of range is wrapped: 5 for the four averaging states becomes 1.
void KolvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    if (root == nullptr || ! qmfx::isStateTag (*root, stateTag))
        return;

    // Must be taken before the tree is restored, as the comparison afterwards decides whether the
    // engine snaps.
    const auto before = makeEngineSettings();
    if (const auto* tree = root->getChildByName (qmfx::parameterTreeTag))
    {
        // A state of the other build lacks some parameters (the mono build's has no channel
        // modes): those keep their current values rather than falling back to their defaults.
        juce::XmlElement complete (*tree);
        for (auto* parameter : juce::AudioProcessor::getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (complete.getChildByAttribute ("id", ranged->getParameterID()) == nullptr)
                {
                    auto* entry = complete.createNewChildElement ("PARAM");
                    entry->setAttribute ("id", ranged->getParameterID());
                    // The tree holds plain values, while getValue gives the normalised 0..1 one,
                    // hence the conversion.
                    entry->setAttribute ("value", (double) ranged->convertFrom0to1 (ranged->getValue()));
                }
        qmfx::restoreParameterTree (parameters, complete, notifiedIds(), qmfx::RestoredValues::finiteNumbers);
    }
    // A different setting is taken at once at the next block, not glided to.
    if (makeEngineSettings() != before)
        resetRequested.store (true);

    const auto record = qmfx::readHostStateAttributes (*root, numFactoryPresets, [this] (int index) { return factoryPresetName (index); });
    if (const auto* analyzer = root->getChildByName (analyzerTag))
        for (int i = 0; i < numAnalyzerSettings; ++i)
            if (analyzer->hasAttribute (analyzerSettingKeys[(size_t) i]))
                analyzerSettings.set (i, qmfx::readIntegerText (analyzer->getStringAttribute (analyzerSettingKeys[(size_t) i])));
    restorePresetStateFrom (*root, record);
}

// Power is not visited, so it is not part of a preset's values.
void KolvaneAudioProcessor::forEachPresetValue (const PresetSettings& v, const qmfx::PlainValueVisitor& visit) const
{
    const bool stereo = channelMode == 2;
    // The mono build has no side: a section or band working on it is switched off, modes dropped.
    const auto onIn = [stereo] (bool on, int mode) { return (on && (stereo || mode != 2)) ? 1.0f : 0.0f; };
    for (const bool highPass : { true, false })
    {
        const auto& f = highPass ? v.hpf : v.lpf;
        const auto id = [highPass] (const char* field) { return filterParamId (filterWord (highPass), field); };
        // In mono, "Mix Bus - Wide Sides Air" thus loses its high-pass and bands 4, 5 and 6, all
        // on Side, while band 2 on Mid stays on.
        visit (id ("on"), onIn (f.on, f.mode));
        visit (id ("slope"), (float) f.slope);
        visit (id ("freq"), f.freq);
        visit (id ("solo"), f.solo ? 1.0f : 0.0f);
        if (stereo)
            visit (id ("mode"), (float) f.mode);
    }
    for (int b = 1; b <= numBands; ++b)
    {
        const auto& r = v.bands[(size_t) b - 1];
        const auto id = [b] (const char* field) { return bandParamId (b, field); };
        visit (id ("on"), onIn (r.on, r.mode));
        visit (id ("type"), (float) r.type);
        visit (id ("freq"), r.freq);
        visit (id ("q"), r.q);
        visit (id ("gain"), r.gain);
        visit (id ("range"), r.range);
        visit (id ("threshold"), r.threshold);
        visit (id ("attack"), r.attack);
        visit (id ("release"), r.release);
        visit (id ("sc_source"), r.scSource ? 1.0f : 0.0f);
        visit (id ("sc_mode"), r.scMode ? 1.0f : 0.0f);
        visit (id ("solo"), r.solo ? 1.0f : 0.0f);
        if (stereo)
            visit (id ("mode"), (float) r.mode);
    }
    visit ("release_mode", v.releaseManual ? 1.0f : 0.0f);
    visit ("output_gain", v.output);
    visit ("mix", v.mix);
}

// Builds a record from looked-up values, starting from the defaults so that a missing continuous
// value keeps its default.
kolvane::PresetSettings KolvaneAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    PresetSettings v;
    // A missing id counts as choice 0; results are clamped like those in makeEngineSettings.
    const auto index = [&plainOf] (const juce::String& id, int maxIndex)
    { return juce::jlimit (0, maxIndex, qmfx::roundChoiceValue (plainOf (id, 0.0f))); };
    const auto mode = [&] (const juce::String& id) { return channelMode == 1 ? 0 : index (id, 2); };
    for (const bool highPass : { true, false })
    {
        auto& f = highPass ? v.hpf : v.lpf;
        const auto id = [highPass] (const char* field) { return filterParamId (filterWord (highPass), field); };
        f.on = plainOf (id ("on"), 0.0f) > 0.5f;
        f.slope = index (id ("slope"), 3);
        f.freq = plainOf (id ("freq"), f.freq);
        f.solo = plainOf (id ("solo"), 0.0f) > 0.5f;
        f.mode = mode (id ("mode"));
    }
    for (int b = 1; b <= numBands; ++b)
    {
        auto& r = v.bands[(size_t) b - 1];
        const auto id = [b] (const char* field) { return bandParamId (b, field); };
        // A band whose switch is missing counts as on, unlike the filters above, which count as
        // off.
        r.on = plainOf (id ("on"), 1.0f) > 0.5f;
        r.type = index (id ("type"), 2);
        r.freq = plainOf (id ("freq"), r.freq);
        r.q = plainOf (id ("q"), r.q);
        r.gain = plainOf (id ("gain"), r.gain);
        r.range = plainOf (id ("range"), r.range);
        r.threshold = plainOf (id ("threshold"), r.threshold);
        r.attack = plainOf (id ("attack"), r.attack);
        r.release = plainOf (id ("release"), r.release);
        r.scSource = index (id ("sc_source"), 1) == 1;
        r.scMode = index (id ("sc_mode"), 1) == 1;
        r.solo = plainOf (id ("solo"), 0.0f) > 0.5f;
        r.mode = mode (id ("mode"));
    }
    v.releaseManual = index ("release_mode", 1) == 1;
    v.output = plainOf ("output_gain", v.output);
    v.mix = plainOf ("mix", v.mix);
    return v;
}

bool KolvaneAudioProcessor::presetValuesEqual (const PresetSettings& current, const PresetSettings& loaded) const
{
    // In mono, values read back carry mode 0 while a loaded record may hold 1 or 2, so the
    // comparison is told which build it serves.
    return presetSettingsEqual (current, loaded, channelMode == 2);
}

namespace kolvane
{
// Returns a heap object that the caller owns and must delete.
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new KolvaneAudioProcessor (layout);
}
} // namespace kolvane
