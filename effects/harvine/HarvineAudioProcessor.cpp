/*
 * Connects the equalizer's parameters to its audio engine, presets and saved state. For audio, the
 * raw parameter values are gathered into one EngineSettings and passed to the engine before it
 * processes. In the stereo build a LinkFollower ties the right channel to the left: the audio
 * derives the right side straight from the left, and the right parameters catch up in the timer
 * pass. Applying a preset or restoring a state writes the parameters first and only then changes
 * the link.
 */
#include "effects/harvine/HarvineAudioProcessor.h"

#include "effects/harvine/CreateProcessor.h"
#include "effects/harvine/PresetFiles.h"
#include "effects/harvine/ui/HarvineEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace
{
using namespace harvine;

constexpr const char* stateTag = "HarvineState";

int channelModeOf (qmfx::ChannelLayout layout) { return layout == qmfx::ChannelLayout::mono ? 1 : 2; }

// The switches and choices a restored state re-announces to the host.
juce::StringArray notifiedIds()
{
    // One list serves both layouts, with the right side and the link included. With six bands it
    // holds 27 ids: two for each band and side, plus three.
    juce::StringArray list;
    for (bool right : { false, true })
        for (int b = 0; b < numBands; ++b)
        {
            list.add (bandParamId (b, fieldOn, right));
            list.add (bandParamId (b, fieldType, right));
        }
    list.add (ids::analyzer);
    list.add (ids::power);
    list.add (ids::link);
    return list;
}

// A factory program holds one channel; both sides play it, linked.
template <bool stereo>
PresetSettings factoryValues (int index)
{
    // The layout is a template argument so that both versions have the same signature, taking just
    // an index, and either can be stored as the preset callback.
    PresetSettings s;
    s.left = s.right = factoryPresets()[(size_t) index].channel;
    s.stereo = stereo;
    s.link = true;
    return s;
}

// Runs while the base class is being constructed, before this class has any members, so it works
// from the layout alone. The first values are filled in by position and must keep the order of
// Product's fields.
HarvineAudioProcessor::Product makeProductInfo (qmfx::ChannelLayout layout)
{
    HarvineAudioProcessor::Product info { "QM Harvine Equalizer",
                                          stateTag,
                                          notifiedIds(),
                                          presetStore,
                                          qmfx::createEditorFor<HarvineAudioProcessor, HarvineEditor>,
                                          HarvineAudioProcessor::defaultEditorScale,
                                          writeSettingsXml,
                                          presetFromXml };
    info.presets.factoryCount = numFactoryPresets;
    info.presets.factoryName = [] (int index) { return juce::String (factoryPresets()[(size_t) index].name); };
    info.presets.factoryValues = channelModeOf (layout) == 2 ? factoryValues<true> : factoryValues<false>;
    qmfx::servePresetFiles<makePresetElement> (info.presets, presetFromXml);
    return info;
}

// Passes the flat channel's value along with each id as the fallback. The type stays a choice
// number here; conversion to a filter type is left to readBands.
ChannelSettings readChannel (const qmfx::PlainValueLookup& plainOf, bool right)
{
    const auto flat = flatChannel();
    ChannelSettings c;
    for (int b = 0; b < numBands; ++b)
    {
        const auto& f = flat.bands[(size_t) b];
        auto& band = c.bands[(size_t) b];
        band.on = plainOf (bandParamId (b, fieldOn, right), f.on ? 1.0f : 0.0f) > 0.5f;
        band.type = qmfx::roundChoiceValue (plainOf (bandParamId (b, fieldType, right), (float) f.type));
        band.gain = plainOf (bandParamId (b, fieldGain, right), f.gain);
        band.freq = plainOf (bandParamId (b, fieldFreq, right), f.freq);
        band.q = plainOf (bandParamId (b, fieldQ, right), f.q);
    }
    c.output = plainOf (right ? ids::rightOut : ids::output, flat.output);
    return c;
}

// The counterpart of readChannel: both have to cover the same ids in the same encoding, or a field
// would be lost between saving and loading a preset.
void visitChannel (const ChannelSettings& c, bool right, const qmfx::PlainValueVisitor& visit)
{
    for (int b = 0; b < numBands; ++b)
    {
        const auto& band = c.bands[(size_t) b];
        visit (bandParamId (b, fieldOn, right), band.on ? 1.0f : 0.0f);
        visit (bandParamId (b, fieldType, right), (float) band.type);
        visit (bandParamId (b, fieldGain, right), band.gain);
        visit (bandParamId (b, fieldFreq, right), band.freq);
        visit (bandParamId (b, fieldQ, right), band.q);
    }
    visit (right ? ids::rightOut : ids::output, c.output);
}
} // namespace

HarvineAudioProcessor::HarvineAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (makeProductInfo (layout), layout, createParameterLayout (channelModeOf (layout))),
      channelMode (channelModeOf (layout)),
      build (layout)
{
    // Has to come before makeEngineSettings below, which reads everything through rawValues.
    rawValues.attach (parameters, qmfx::tableIds (parameterTable));
    // The follower exists in the stereo build only; elsewhere a null `link` stands for mono.
    if (channelMode == 2)
        link = std::make_unique<LinkFollower> (parameters);
    // The engine runs the build's channel count from the start: a host may process before
    // prepareToPlay.
    engine.prepare (48000.0, channelMode);
    engine.setSettings (makeEngineSettings());
    startPresetHandling (false);
    if (link != nullptr)
        link->engage();
}

// Stops the preset handling while the engine and the link still exist; by the time the base
// destructor runs, they are gone.
HarvineAudioProcessor::~HarvineAudioProcessor() { stopPresetHandling(); }

void HarvineAudioProcessor::readBands (std::array<dsp::BandSettings, numBands>& bands, bool right) const noexcept
{
    // Reads by index instead of by id, so the audio path builds no strings. Unlike readChannel, it
    // turns the choice number into the filter type the engine expects.
    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[(size_t) b];
        band.on = rawValues.get (bandIndex (b, fieldOn, right)) > 0.5f;
        band.type = bandTypeForChoice (b, qmfx::roundChoiceValue (rawValues.get (bandIndex (b, fieldType, right))));
        band.gain = rawValues.get (bandIndex (b, fieldGain, right));
        band.freq = rawValues.get (bandIndex (b, fieldFreq, right));
        band.q = rawValues.get (bandIndex (b, fieldQ, right));
    }
}

// Builds a full set of settings from the current parameters, for both sides in either build; in
// mono the right side is a copy of the left.
dsp::EngineSettings HarvineAudioProcessor::makeEngineSettings() const noexcept
{
    dsp::EngineSettings s;
    s.active = rawValues.get (powerIndex) > 0.5f;
    readBands (s.left, false);
    s.leftOutput = rawValues.get (outputIndex);
    if (channelMode == 2)
    {
        // rightFromLeft works on the left values already in `s`, so those must be read first. If
        // the link is switched on but the follower is not valid, the right side plays its own
        // parameters.
        if (rawValues.get (linkIndex) > 0.5f && link != nullptr && link->isValid())
            link->rightFromLeft (s);
        else
        {
            readBands (s.right, true);
            s.rightOutput = rawValues.get (rightOutIndex);
        }
    }
    else
    {
        s.right = s.left;
        s.rightOutput = s.leftOutput;
    }
    return s;
}

void HarvineAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    build.prepare (maximumBlockSize);
    engine.prepare (sampleRate, channelMode);
    engine.setSettings (makeEngineSettings());
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

void HarvineAudioProcessor::reset()
{
    // Folds power and bypass into one flag as processBlock does: power on with bypass on gives
    // false. The engine's active state is then snapped to that same flag.
    auto s = makeEngineSettings();
    s.active = s.active && ! getBypass().get();
    engine.setSettings (s);
    engine.snapActive (s.active);
}

void HarvineAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    build.process (
        buffer,
        [this]
        {
            engine.setAnalyzerEnabled (rawValues.get (analyzerIndex) > 0.5f);
            // Bypass clears just the active flag, so band and output changes still reach the
            // engine while bypassed.
            auto s = makeEngineSettings();
            if (getBypass().get())
                s.active = false;
            engine.setSettings (s);
        },
        [this] (float* const* channels, int n) { engine.process (channels, n); });
}

// ---- editor operations

void HarvineAudioProcessor::runTimer()
{
    // A waiting program goes first, so the q rule and the link work on its values in the same
    // pass.
    applyPendingProgram();
    programTimerTick();
}

// Mono needs the shelf q rule on the left side only. In stereo the rule and the link can each
// change values the other one reads, so the rule is applied again after the first follow, and a
// second follow takes up what it corrected.
void HarvineAudioProcessor::programTimerTick()
{
    enforceShelfQ (parameters, false);
    if (link == nullptr)
        return;
    enforceShelfQ (parameters, true);
    link->follow();
    enforceShelfQ (parameters, false);
    enforceShelfQ (parameters, true);
    link->follow();
}

// Sets a left value and drops the link's offset for that field, so a linked right side takes the
// same value instead of keeping its distance. The direct timer pass updates the parameters without
// waiting for the next tick. setOutputValue does the same for the output.
void HarvineAudioProcessor::setLeftBandValue (int band, int field, float value)
{
    setPlainValue (bandParamId (band, field, false), value);
    if (link != nullptr)
        link->clearOffset (band, field);
    runTimer();
}

void HarvineAudioProcessor::setOutputValue (float value)
{
    setPlainValue (ids::output, value);
    if (link != nullptr)
        link->clearOutputOffset();
    runTimer();
}

// Adds the engine's headroom to the output: -2 with a headroom of 1.5 becomes -0.5. The headroom
// is read once, before the peaks are cleared. An unlinked right output moves by the same amount,
// which keeps the balance between the sides; an engaged link leaves that to the follower. The old
// peaks are cleared because they were measured at the previous output.
void HarvineAudioProcessor::applyAutoOutput()
{
    const double h = engine.outputHeadroom();
    setPlainValue (ids::output, (float) (qmfx::plainValue (parameters, ids::output) + h));
    if (link != nullptr && ! link->isEngaged())
        setPlainValue (ids::rightOut, (float) (qmfx::plainValue (parameters, ids::rightOut) + h));
    engine.clearPeaksAndClips();
    runTimer();
}

// ---- presets and state

void HarvineAudioProcessor::forEachPresetValue (const PresetSettings& v, const qmfx::PlainValueVisitor& visit) const
{
    visitChannel (v.left, false, visit);
    if (channelMode != 2)
        return;
    // The right side gets its own values only from a stereo preset saved unlinked. In the other
    // cases, such as a mono preset in the stereo build, both sides get the left values and the
    // link is switched on.
    const bool separate = v.stereo && ! v.link;
    visitChannel (separate ? v.right : v.left, true, visit);
    visit (ids::link, separate ? 0.0f : 1.0f);
}

void HarvineAudioProcessor::presetValuesApplied()
{
    if (link == nullptr)
        return;
    // The link parameter already holds the new preset's value here, so the follower is brought in
    // line with it and not with the previous preset.
    if (qmfx::plainValue (parameters, ids::link) > 0.5f)
        link->engage();
    else
        link->release();
}

PresetSettings HarvineAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    // Without a stored link value the stereo build counts as linked. Mono fills the right side
    // from the left, so that both channels are defined when settings are compared or saved.
    PresetSettings s;
    s.left = readChannel (plainOf, false);
    if (channelMode == 2)
    {
        s.right = readChannel (plainOf, true);
        s.stereo = true;
        s.link = plainOf (ids::link, 1.0f) > 0.5f;
    }
    else
        s.right = s.left;
    return s;
}

bool HarvineAudioProcessor::presetValuesEqual (const PresetSettings& current, const PresetSettings& loaded) const
{
    return presetSettingsEqual (current, loaded);
}

std::unique_ptr<juce::XmlElement> HarvineAudioProcessor::createStateElement()
{
    if (link == nullptr)
        return plainStateElement (stateTag, writeSettingsXml);

    // setStateInformation takes the same lock, so a restore cannot replace the parameters or
    // release the link halfway through the save. The mutex is recursive, so code called from here
    // may lock it again.
    const std::lock_guard<std::recursive_mutex> guard (link->getLock());
    return plainStateElement (stateTag, writeSettingsXml,
                              [this] (SavedState& saved)
                              {
                                  // While linked the right parameters may trail the left by a timer
                                  // tick: the state holds what the audio already plays.
                                  if (! (qmfx::plainValue (parameters, ids::link) > 0.5f && link->isValid()))
                                      return;
                                  // The settings are built once, so the right values written below
                                  // all come from the same reading of the left side.
                                  const auto s = makeEngineSettings();
                                  for (auto child : saved.parameterState)
                                  {
                                      const auto id = child.getProperty ("id").toString();
                                      if (id == ids::rightOut)
                                          child.setProperty ("value", s.rightOutput, nullptr);
                                      for (int b = 0; b < numBands; ++b)
                                      {
                                          // The type is not taken from `r`: that holds the
                                          // engine's filter type, while the state stores the
                                          // choice number, which is therefore read from the left
                                          // parameter. The two numberings can differ from band to
                                          // band.
                                          const auto& r = s.right[(size_t) b];
                                          if (id == bandParamId (b, fieldOn, true))
                                              child.setProperty ("value", r.on ? 1.0 : 0.0, nullptr);
                                          else if (id == bandParamId (b, fieldType, true))
                                              child.setProperty ("value", qmfx::roundChoiceValue (qmfx::plainValue (parameters, bandParamId (b, fieldType, false))), nullptr);
                                          else if (id == bandParamId (b, fieldGain, true))
                                              child.setProperty ("value", r.gain, nullptr);
                                          else if (id == bandParamId (b, fieldFreq, true))
                                              child.setProperty ("value", r.freq, nullptr);
                                          else if (id == bandParamId (b, fieldQ, true))
                                              child.setProperty ("value", r.q, nullptr);
                                      }
                                  }
                              });
}

void HarvineAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Shared by both builds: stereo runs it under the follower's lock, so restoring and releasing
    // count as one step for a save, while mono has no follower and no lock to take.
    const auto restore = [&]
    {
        restorePlainState (data, sizeInBytes, stateTag, product.notifiedIds, presetFromXml, {}, qmfx::RestoredValues::finiteNumbers);
        // The offsets of the old state must not reach the audio; the next pass derives them from
        // the restored right values.
        if (link != nullptr)
            link->release();
    };
    if (link != nullptr)
    {
        const std::lock_guard<std::recursive_mutex> guard (link->getLock());
        restore();
    }
    else
        restore();

    // A host may restore from another thread. The timer pass runs at once only on the message
    // thread; otherwise it is left to a later tick. Asking without creating avoids setting up a
    // message manager on the wrong thread.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
        runTimer();
}

namespace harvine
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout) { return new HarvineAudioProcessor (layout); }
} // namespace harvine
