/*
 * Runs a delay engine as a mono or stereo plug-in processor and keeps its presets and host state.
 * Parameter values and the settings held outside the parameters meet in makeSettings; its result
 * goes to the engine before each prepare, reset and processed block. Those settings are atomics
 * shared by editor calls, preset loading, state restoring and the audio callback. The preset
 * overrides convert between a preset record and the live values, so a new setting has to be added
 * there, in makeSettings and in both state methods.
 */
#include "effects/bressik/BressikAudioProcessor.h"

#include "effects/bressik/CreateProcessor.h"
#include "effects/bressik/Parameters.h"
#include "effects/bressik/PresetFiles.h"
#include "effects/bressik/ui/BressikEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace
{
using namespace bressik;

// Written as the root tag and checked again on loading; a changed tag would make
// setStateInformation ignore states saved before.
constexpr const char* stateTag = "BressikState";
// Before the host's first prepareToPlay a one-channel block is processed in chunks of this.
constexpr int initialScratchLength = 512;
// Upper limit of the right time in setSetting and in preset loading. It equals the top of the time
// parameter and the 3500.0 in setStateInformation, so the three change together.
constexpr float longestTimeMs = 3500.0f;
// The tail reported when feedback decays too slowly, or not at all, for a computed length to be
// useful.
constexpr double longestTailSeconds = 30.0;

const char* id (size_t index) { return parameterTable[index].id; }

// The state is the product's own (the delay's settings beside the parameters).
BressikAudioProcessor::Product makeProductInfo()
{
    BressikAudioProcessor::Product info { "QM Bressik Delay",
                                          stateTag,
                                          {},
                                          bressik::presetStore,
                                          qmfx::createEditorFor<BressikAudioProcessor, BressikEditor>,
                                          BressikAudioProcessor::defaultEditorScale };
    qmfx::serveFactoryTable<bressik::factoryPresets, &bressik::FactoryPreset::settings> (info.presets);
    info.presets.fromFile = [] (const juce::XmlElement& element)
    {
        bressik::PresetSettings record;
        bressik::presetFromXml (element, record);
        return record;
    };
    info.presets.fileElement = [] (const bressik::PresetSettings& values) { return bressik::makePresetElement (values); };
    return info;
}

// Built once at load time and handed to the base constructor of each processor.
const BressikAudioProcessor::Product productInfo = makeProductInfo();
} // namespace

// The layout fixes channelMode for the object's life, 1 for mono and 2 for stereo; it decides
// which parameters exist and how many channels the engine runs.
BressikAudioProcessor::BressikAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo, layout, bressik::createParameterLayout (layout == qmfx::ChannelLayout::mono ? 1 : 2)),
      channelMode (layout == qmfx::ChannelLayout::mono ? 1 : 2),
      scratch (1, initialScratchLength)
{
    // Attached first because makeSettings reads through this table. The mono build attaches
    // fifteen ids, so the last two enumerators have no parameter behind them there.
    rawValues.attach (parameters, bressik::parameterIds (channelMode));
    startPresetHandling (true);
    engine.setSettings (makeSettings());
    // A provisional rate, so the engine can run before the host prepares it. preparedOnce stays
    // false, which leaves the first real prepareToPlay its glide.
    engine.prepare (48000.0, channelMode);
}

BressikAudioProcessor::~BressikAudioProcessor()
{
    // Has to run here, while this class's members and its preset overrides still exist; in the
    // base destructor they would already be gone.
    stopPresetHandling();
}

bressik::DelaySettings BressikAudioProcessor::makeSettings() const noexcept
{
    bressik::DelaySettings s;
    const auto raw = rawValues.snapshot();
    // Choices arrive as floats, so they are rounded first and then clamped to the last valid
    // index.
    s.sync = juce::jlimit (0, 2, qmfx::roundChoiceValue (raw[pSync]));
    s.time = raw[pTime];
    s.note = juce::jlimit (0, 19, qmfx::roundChoiceValue (raw[pNote]));
    s.tempo = raw[pTempo];
    s.feedback = raw[pFeedback];
    s.mix = raw[pMix];
    s.lowCut = raw[pLowCut];
    s.highCut = raw[pHighCut];
    s.modDepth = raw[pModDepth];
    s.modRate = raw[pModRate];
    s.analog = juce::jlimit (0, 4, qmfx::roundChoiceValue (raw[pAnalog]));
    s.lofi = raw[pLofi] > 0.5f;
    s.output = raw[pOutput];
    // A bypassed processor runs with power off: the engine fades to the dry input.
    s.power = raw[pPower] > 0.5f && ! bypassParameter->get();
    s.phaseLeft = raw[pPhaseLeft] > 0.5f;
    // In the mono build these fields keep the DelaySettings defaults, since the two parameters do
    // not exist there and the right-hand settings have no channel to act on.
    if (channelMode == 2)
    {
        s.pingPong = raw[pPingPong] > 0.5f;
        s.phaseRight = raw[pPhaseRight] > 0.5f;
        s.dual = dual.load();
        s.bounceFrom = bounceFrom.load();
        s.timeRight = timeRight.load();
        s.noteRight = juce::jlimit (0, 19, noteRight.load());
    }
    return s;
}

void BressikAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const int block = juce::jmax (1, maximumBlockSize);
    // Rounds up to a multiple of four by integer division: 441 gives 444 / 4 * 4 = 444, and 512
    // stays 512. A host length of 0 has already become 1 and ends as 4.
    const int rounded = (block + 3) / 4 * 4;
    if (scratch.getNumSamples() != rounded)
        scratch.setSize (1, rounded);

    engine.setSettings (makeSettings());
    engine.prepare (sampleRate, channelMode);
    if (preparedOnce)
        jumpToTargetDelays();
    // Set after the test above, so that the first preparation skips the jump and later ones take
    // it.
    preparedOnce = true;
}

void BressikAudioProcessor::jumpToTargetDelays() noexcept
{
    // A re-preparation (and a transport stop) jumps to the targets; the first preparation
    // glides from 375 ms.
    engine.applyCurrentSettings();
    // Read only after applyCurrentSettings, so the targets come from the settings just handed over
    // and not from those of the last block.
    const auto& s = engine.appliedSettings();
    // The flag selects the side: false for the left delay, true for the right.
    const double left = engine.targetDelay (s, false);
    engine.setCurrentDelay (left, engine.targetDelay (s, true));
}

void BressikAudioProcessor::reset()
{
    // A host's transport stop: the lines, filters, limiter, modulation and colour start over as
    // prepared (no echo of the audio before the stop), at the delay the settings ask for.
    engine.setSettings (makeSettings());
    engine.reset();
    if (preparedOnce)
        jumpToTargetDelays();
}

void BressikAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    // Channels beyond the engine's own are silenced below, before the early return, so the host
    // does not get stale input back in them.
    const int ch = juce::jmin (buffer.getNumChannels(), channelMode);
    if (! buffer.hasBeenCleared())
        for (int c = juce::jmax (0, ch); c < buffer.getNumChannels(); ++c)
            buffer.clear (c, 0, n);
    if (ch <= 0 || n <= 0)
        return;

    // Stays 0 when the host gives no play head, position or tempo.
    double bpm = 0.0;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto tempo = position->getBpm())
            {
                bpm = *tempo;
                // Only a positive, finite tempo replaces the stored one, so getHostBpm keeps the
                // last usable value when the host stops reporting.
                if (bpm > 0.0 && std::isfinite (bpm))
                    hostBpm.store (bpm);
            }

    // Taken once per block, so all chunks of a split block run with the same settings.
    engine.setSettings (makeSettings());
    runEngine (buffer, ch, bpm);

    float peak = 0.0f;
    if (! buffer.hasBeenCleared())
        for (int c = 0; c < ch; ++c)
            peak = juce::jmax (peak, buffer.getMagnitude (c, 0, n));
    outputPeak.raise (peak);
}

void BressikAudioProcessor::runEngine (juce::AudioBuffer<float>& buffer, int ch, double bpm) noexcept
{
    const int n = buffer.getNumSamples();
    if (ch == channelMode)
    {
        // Asking for write pointers also drops the buffer's cleared flag. A silent input can
        // therefore still carry echoes out, and the peak measurement in processBlock does not skip
        // them.
        engine.process (buffer.getArrayOfWritePointers(), n, bpm);
        return;
    }
    // The stereo engine given one channel: its right input is silent and its right output dropped.
    const int chunk = scratch.getNumSamples();
    // A block longer than the scratch is split: 1300 samples with a scratch of 512 run as 512, 512
    // and 276. This avoids allocating on the audio thread.
    for (int offset = 0; offset < n; offset += chunk)
    {
        const int length = juce::jmin (chunk, n - offset);
        // Cleared for every chunk because the engine works in place: its last right output is
        // still here and would otherwise be fed back as input.
        scratch.clear (0, 0, length);
        float* channels[2] { buffer.getWritePointer (0, offset), scratch.getWritePointer (0) };
        engine.process (channels, length, bpm);
    }
}

double BressikAudioProcessor::getTailLengthSeconds() const
{
    const double rate = engine.publishedSampleRate();
    // The published delay is in samples. The fallback rate avoids a division by zero.
    const double d = engine.publishedTargetDelay() / (rate > 0.0 ? rate : 48000.0);
    const double g = engine.publishedFeedback();
    // Tested before the logarithm, which reaches zero at a gain of 1 and changes sign above it.
    if (g >= 0.98)
        return longestTailSeconds;
    // At 0.001 one pass already loses 60 dB, so the tail is the single delay.
    if (g <= 0.001)
        return d;
    // With d = 0.5 s and g = 0.1 each pass loses 20 dB, so t = 60 * 0.5 / 20 = 1.5 s.
    const double t = 60.0 * d / (-20.0 * std::log10 (g)); // time to fall by 60 dB
    return d > t ? d : juce::jmin (t, longestTailSeconds);
}

void BressikAudioProcessor::setSetting (const juce::String& key, float value)
{
    // The right time tests for NaN explicitly because NaN fails every comparison and would slip
    // through the limits; it becomes 1 ms, while 5000 becomes 3500. A non-finite note falls back
    // to 11.
    if (key == "dual")
        dual.store (value >= 0.5f);
    else if (key == "bounceFrom")
        bounceFrom.store (value >= 0.5f);
    else if (key == "filterLink")
        filterLink.store (value >= 0.5f);
    else if (key == "timeRight")
        timeRight.store (value < 1.0f || std::isnan (value) ? 1.0f : juce::jmin (value, longestTimeMs));
    else if (key == "noteRight")
        noteRight.store (std::isfinite (value) ? juce::jlimit (0, 19, (int) std::lround (value)) : 11);
    // No parameter moves in this method, so the preset side has to be told of the change here.
    recommitPresetState();
}

std::unique_ptr<juce::XmlElement> BressikAudioProcessor::createStateElement()
{
    // Fetched once, so the record, the loaded preset and the parameter state written below belong
    // together.
    const auto saved = stateForSave();
    return makeStateElement (
        stateTag, saved.record,
        [this] (juce::XmlElement& e)
        {
            // Names and value forms have to match what setStateInformation reads. The filter link
            // is kept here only; preset records do not carry it.
            e.setAttribute ("dual", dual.load() ? 1 : 0);
            e.setAttribute ("bounceFrom", bounceFrom.load() ? "Right" : "Left");
            e.setAttribute ("filterLink", filterLink.load() ? 1 : 0);
            e.setAttribute ("timeRight", juce::String (timeRight.load()));
            e.setAttribute ("noteRight", noteRight.load());
        },
        [&saved] (juce::XmlElement& loaded) { bressik::presetToXml (loaded, saved.loaded); }, saved.parameterState);
}

void BressikAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    // Unreadable data or a foreign root tag leaves the present state untouched.
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (stateTag))
        return;

    if (const auto* tree = qmfx::findParameterTree (*root, stateTag))
        qmfx::restoreParameterTree (parameters, *tree, bressik::parameterIds (channelMode));

    // The settings: missing, unreadable or non-finite values take their defaults.
    dual.store (qmfx::integerAttribute (*root, "dual", 0, 0, 1) == 1);
    bounceFrom.store (root->getStringAttribute ("bounceFrom", "Left").equalsIgnoreCase ("Right"));
    filterLink.store (qmfx::integerAttribute (*root, "filterLink", 0, 0, 1) == 1);
    const double right = root->getDoubleAttribute ("timeRight", 375.0);
    // The finite test has to precede the clamp, since jlimit lets NaN through. 5000 is stored as
    // 3500.
    timeRight.store (root->hasAttribute ("timeRight") && std::isfinite (right) ? (float) juce::jlimit (1.0, 3500.0, right) : 375.0f);
    noteRight.store (root->hasAttribute ("noteRight") ? qmfx::integerAttribute (*root, "noteRight", 11, 0, 19) : 11);

    const auto record = qmfx::readHostStateAttributes (*root, bressik::numFactoryPresets,
                                                       [] (int index) { return juce::String (bressik::factoryPresets[(size_t) index].name); });
    // This child holds the preset as it was loaded, which may differ from the current values; null
    // tells the base class that none was saved.
    if (const auto* loadedElement = qmfx::childIgnoringCase (*root, qmfx::loadedTag))
    {
        bressik::PresetSettings loaded;
        bressik::presetFromXml (*loadedElement, loaded);
        restorePresetState (record, &loaded);
    }
    else
    {
        restorePresetState (record, nullptr);
    }
}

bool BressikAudioProcessor::saveUserPreset (const juce::String& name)
{
    const auto values = currentPresetValues();
    if (! bressik::savePresetFile (name, values))
        return false;
    // Reached only after the file was written, so a failed save leaves the current preset as it
    // was. The commit uses the very values that went into the file.
    presetState.commit (qmfx::PresetStore::sanitiseName (name), true, values);
    return true;
}

// More than a walk over the record: it also stores the non-parameter settings, which is why those
// atomics are mutable. Power is not visited, so loading a preset does not switch the delay on or
// off.
void BressikAudioProcessor::forEachPresetValue (const bressik::PresetSettings& v, const qmfx::PlainValueVisitor& visit) const
{
    visit (id (pSync), (float) v.sync);
    visit (id (pTime), v.time);
    visit (id (pNote), (float) v.note);
    visit (id (pTempo), v.tempo);
    visit (id (pFeedback), v.feedback);
    visit (id (pMix), v.mix);
    visit (id (pLowCut), v.lowCut);
    visit (id (pHighCut), v.highCut);
    visit (id (pModDepth), v.modDepth);
    visit (id (pModRate), v.modRate);
    visit (id (pAnalog), (float) v.analog);
    visit (id (pLofi), (float) v.lofi);
    visit (id (pOutput), v.output);
    visit (id (pPhaseLeft), (float) v.phaseLeft);
    if (channelMode == 2)
    {
        visit (id (pPingPong), (float) v.pingPong);
        visit (id (pPhaseRight), (float) v.phaseRight);
    }
    // The record's settings that are not parameters are applied with it, in both builds.
    dual.store (v.dual != 0);
    bounceFrom.store (v.bounceFrom);
    timeRight.store (juce::jlimit (1.0f, longestTimeMs, v.timeRight));
    noteRight.store (juce::jlimit (0, 19, v.noteRight));
}

bressik::PresetSettings BressikAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    bressik::PresetSettings v;
    // A choice or flag the lookup cannot find reads as 0; the continuous values below fall back to
    // the record's own default instead.
    const auto choice = [&plainOf] (size_t i, int high) { return juce::jlimit (0, high, qmfx::roundChoiceValue (plainOf (id (i), 0.0f))); };
    const auto flag = [&plainOf] (size_t i) { return plainOf (id (i), 0.0f) > 0.5f ? 1 : 0; };
    v.sync = choice (pSync, 2);
    v.time = plainOf (id (pTime), v.time);
    v.note = choice (pNote, 19);
    v.tempo = plainOf (id (pTempo), v.tempo);
    v.feedback = plainOf (id (pFeedback), v.feedback);
    v.mix = plainOf (id (pMix), v.mix);
    v.lowCut = plainOf (id (pLowCut), v.lowCut);
    v.highCut = plainOf (id (pHighCut), v.highCut);
    v.modDepth = plainOf (id (pModDepth), v.modDepth);
    v.modRate = plainOf (id (pModRate), v.modRate);
    v.analog = choice (pAnalog, 4);
    v.lofi = flag (pLofi);
    v.output = plainOf (id (pOutput), v.output);
    v.phaseLeft = flag (pPhaseLeft);
    // The mono build has no such parameters, so both are recorded as off without asking the
    // lookup.
    v.pingPong = channelMode == 2 ? flag (pPingPong) : 0;
    v.phaseRight = channelMode == 2 ? flag (pPhaseRight) : 0;
    // These come straight from the atomics, since plainOf answers for parameters only.
    v.dual = dual.load() ? 1 : 0;
    v.bounceFrom = bounceFrom.load();
    v.timeRight = timeRight.load();
    v.noteRight = noteRight.load();
    return v;
}

bool BressikAudioProcessor::presetValuesEqual (const bressik::PresetSettings& current, const bressik::PresetSettings& loaded) const
{
    return current.matches (loaded, channelMode);
}

namespace bressik
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new BressikAudioProcessor (layout);
}
} // namespace bressik
