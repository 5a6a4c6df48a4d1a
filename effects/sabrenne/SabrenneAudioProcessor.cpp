/*
 * Moves values between the host, the presets and the flanger engine. Each audio block copies the
 * raw parameters and the tempo into the engine's settings, then processes the host's buffer in
 * place. Off the audio thread, the timer applies a pending program and runs one link step; the
 * link record it uses is shared, under linkLock, with preset loading and state restore. Preset
 * records go in through forEachPresetValue and come out through readPresetValues, with
 * presetStereo standing in for the parameter a mono build lacks.
 */
#include "effects/sabrenne/SabrenneAudioProcessor.h"

#include "effects/sabrenne/CreateProcessor.h"
#include "effects/sabrenne/PresetFiles.h"
#include "effects/sabrenne/ui/SabrenneEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

#include <cmath>

namespace
{
constexpr const char* stateTag = "SabrenneState";
// Scratch length in samples until prepareToPlay sets the host's block size.
constexpr int initialScratch = 512;

using namespace sabrenne;

const char* id (ParameterIndex index) { return parameterTable[index].id; }

SabrenneAudioProcessor::Product makeProductInfo()
{
    // The values are positional, so their order must follow Product. The id list holds the
    // switches and choices but none of the numeric parameters.
    SabrenneAudioProcessor::Product info { "QM Sabrenne Flanger",
                                           stateTag,
                                           { id (pPower), id (pWetInvert), id (pLoopInvert), id (pFilterOn), id (pFilterType), id (pTape),
                                             id (pSync), id (pLink), id (pWaveform), id (pHold) },
                                           presetStore,
                                           qmfx::createEditorFor<SabrenneAudioProcessor, SabrenneEditor>,
                                           SabrenneAudioProcessor::defaultEditorScale,
                                           presetToXml,
                                           presetFromXml };
    qmfx::serveFactoryTable<factoryPresets, &FactoryPreset::settings> (info.presets);
    qmfx::servePresetFiles<makePresetElement> (info.presets, presetFromXml);
    return info;
}

const SabrenneAudioProcessor::Product productInfo = makeProductInfo();

bool onMessageThread()
{
    // Asks without creating, so a process that has no message manager gets false instead of a new
    // one.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
} // namespace

SabrenneAudioProcessor::SabrenneAudioProcessor (qmfx::ChannelLayout layoutIn)
    : EffectProcessor (productInfo, layoutIn, createParameterLayout (qmfx::numOutputChannels (layoutIn) == 2)),
      inputChannels (qmfx::numInputChannels (layoutIn)),
      outputChannels (qmfx::numOutputChannels (layoutIn)),
      // Sized here, not first in prepareToPlay: a host may send a block before it.
      scratchIn (1, initialScratch),
      scratchOut (1, initialScratch)
{
    // Must come before makeEngineSettings below, which reads every value through this table.
    rawValues.attach (parameters, qmfx::tableIds (parameterTable));
    if (auto* rate = dynamic_cast<RateParameter*> (parameters.getParameter (id (pRate))))
        rate->setSyncSource (parameters.getRawParameterValue (id (pSync)));

    startPresetHandling (true);
    engine.settings = makeEngineSettings();
    // Prepared at a provisional rate so that a block arriving before prepareToPlay finds a working
    // engine; prepareToPlay repeats this with the host's rate.
    engine.prepare (48000.0, inputChannels, outputChannels);
}

SabrenneAudioProcessor::~SabrenneAudioProcessor()
{
    // Stopped here because this class's overrides, link record and lock are already gone when the
    // base destructor runs.
    stopPresetHandling();
}

dsp::Settings SabrenneAudioProcessor::makeEngineSettings() const noexcept
{
    const auto on = [this] (ParameterIndex index) { return raw (index) > 0.5f; };
    dsp::Settings s;
    s.mix = raw (pMix);
    s.feedback = raw (pFeedback);
    s.delay = raw (pDelay);
    s.rate = raw (pRate);
    s.depth = raw (pDepth);
    s.filterFreq = raw (pFilterFreq);
    s.gain = raw (pGain);
    s.stereo = raw (pStereo); // 0 in the mono build, which has no "stereo"
    s.wetInvert = on (pWetInvert);
    s.loopInvert = on (pLoopInvert);
    s.filterOn = on (pFilterOn);
    s.tape = on (pTape);
    s.sync = on (pSync);
    s.hold = on (pHold);
    // A two-way choice has the raw value 0 or 1, so the switch threshold also yields its index.
    s.filterType = on (pFilterType) ? 1 : 0;
    s.waveform = on (pWaveform) ? 1 : 0;
    s.active = on (pPower) && ! bypassParameter->get();
    return s;
}

void SabrenneAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // At least one sample: runEngine advances by the scratch length, and a length of zero would
    // keep its loop from ever ending.
    const int n = juce::jmax (1, maximumBlockSize);
    scratchIn.setSize (1, n);
    // runEngine reads this buffer as the silent second input. scratchOut is only written to, so
    // its contents do not matter.
    scratchIn.clear();
    scratchOut.setSize (1, n);
    engine.settings = makeEngineSettings();
    engine.prepare (sampleRate, inputChannels, outputChannels);
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

void SabrenneAudioProcessor::reset()
{
    // A host's transport stop: the lines, the ring and the sweep start over as prepared, so no
    // echo of the audio before the stop comes out after it.
    engine.settings = makeEngineSettings();
    engine.reset();
}

void SabrenneAudioProcessor::runEngine (juce::AudioBuffer<float>& buffer, bool active) noexcept
{
    // A decaying feedback tail can sink into denormal numbers, which many processors handle very
    // slowly; they are flushed to zero within this scope.
    const juce::ScopedNoDenormals noDenormals;
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    if (numChannels < 1 || numSamples < 1)
        return;

    // Stays 0 when the host offers no play head, position or tempo, so the engine is told so
    // instead of keeping the last block's tempo.
    double tempo = 0.0;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                tempo = *bpm;
    engine.tempo = tempo;

    engine.settings = makeEngineSettings();
    // The argument can only switch the engine off: a bypassed block is inactive even with power
    // on, and a normal block stays inactive with power off.
    engine.settings.active = engine.settings.active && active;

    // Channels beyond the build's outputs may still hold input, so a mono build given two channels
    // silences the second. The cleared flag has to be tested before getArrayOfWritePointers, which
    // resets it.
    if (! buffer.hasBeenCleared())
        for (int channel = outputChannels; channel < numChannels; ++channel)
            buffer.clear (channel, 0, numSamples);

    float* const* io = buffer.getArrayOfWritePointers();
    if (outputChannels == 1 || numChannels >= 2)
    {
        engine.process (io, io, numSamples);
        return;
    }

    // A two-output build given one channel: the second input is silence, the second output dropped.
    const int chunk = scratchOut.getNumSamples();
    // Works in pieces no longer than the scratch buffers: 1200 samples with a scratch of 512 run
    // as 512, 512 and 176.
    for (int offset = 0; offset < numSamples; offset += chunk)
    {
        const int length = juce::jmin (chunk, numSamples - offset);
        const float* in[2] { io[0] + offset, scratchIn.getReadPointer (0) };
        float* out[2] { io[0] + offset, scratchOut.getWritePointer (0) };
        engine.process (in, out, length);
    }
}

void SabrenneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    runEngine (buffer, true);
}

void SabrenneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Bypass fades out like power off and keeps the lines running, so nothing stale is replayed
    // on return; the mono-in/stereo-out build gives its input on both outputs.
    runEngine (buffer, false);
}

// Link ----------------------------------------------------------------------------------------

void SabrenneAudioProcessor::rearmLink()
{
    const float rate = raw (pRate), depth = raw (pDepth);
    const std::lock_guard<std::mutex> lock (linkLock);
    link.active = raw (pLink) > 0.5f;
    // Taking the current values as the last ones means the next updateLink sees no movement. A
    // rate of 0.5 and a depth of 60 store a product of 30.
    link.lastRate = rate;
    link.lastDepth = depth;
    link.product = (double) rate * (double) depth;
}

double SabrenneAudioProcessor::getLinkProduct() const
{
    const std::lock_guard<std::mutex> lock (linkLock);
    return link.product;
}

void SabrenneAudioProcessor::updateLink()
{
    const float rate = raw (pRate), depth = raw (pDepth);
    bool setDepth = false, setRate = false;
    double stored = 0.0;
    {
        const std::lock_guard<std::mutex> lock (linkLock);
        if (raw (pLink) <= 0.5f)
        {
            // While the link is off the record just follows the values, so switching it on later
            // does not treat old moves as new ones.
            link.active = false;
            link.lastRate = rate;
            link.lastDepth = depth;
            return;
        }
        if (! link.active)
        {
            // First step after switching on: the current pair sets the product and nothing is
            // moved.
            link = { true, rate, depth, (double) rate * (double) depth };
            return;
        }
        // Exact comparison is right here, since both sides are copies of the same raw values. When
        // both have moved, neither follows and the stored product stays.
        const bool rateMoved = rate != link.lastRate, depthMoved = depth != link.lastDepth;
        stored = link.product;
        // With a product of 20, moving the rate from 0.2 to 0.4 sets the depth to 50. Moving it to
        // 0.1 asks for 200 and gets 100, yet the product stays 20, so a return to 0.4 gives 50
        // again.
        setDepth = rateMoved && ! depthMoved && stored > 0.0;
        // The depth test prevents a division by zero: at depth 0 the rate stays where it is.
        setRate = depthMoved && ! rateMoved && stored > 0.0 && depth > 0.0f;
    }

    // The follower is set outside the lock: the host hears about it at once.
    if (setDepth)
        setPlainValue (id (pDepth), (float) juce::jlimit (0.0, 100.0, std::round (stored / rate)));
    // The rate lands on its 0.005 grid: a product of 20 at depth 30 gives 0.6667, rounded to
    // 0.665. The actual product is then 19.95, but 20 stays stored, which is what prevents drift.
    if (setRate)
        setPlainValue (id (pRate), (float) juce::jlimit (0.005, 20.0, std::round (stored / depth / 0.005) * 0.005));

    // The values are read again so that the follower's own change is recorded. Otherwise the next
    // step would take it for a user's move and adjust the other parameter in return.
    const std::lock_guard<std::mutex> lock (linkLock);
    link.lastRate = raw (pRate);
    link.lastDepth = raw (pDepth);
}

void SabrenneAudioProcessor::timerCallback()
{
    // The program goes in first, so the link step works from its values.
    applyPendingProgram();
    updateLink();
}

// Presets -------------------------------------------------------------------------------------

void SabrenneAudioProcessor::forEachPresetValue (const PresetSettings& v, const qmfx::PlainValueVisitor& visit) const
{
    const auto flag = [] (bool on) { return on ? 1.0f : 0.0f; };
    // The link sleeps while the values go in, then takes the record's state.
    visit (id (pLink), 0.0f);
    visit (id (pMix), v.mix);
    visit (id (pWetInvert), flag (v.wetInvert));
    visit (id (pFeedback), v.feedback);
    visit (id (pLoopInvert), flag (v.loopInvert));
    visit (id (pFilterOn), flag (v.filterOn));
    visit (id (pFilterType), (float) v.filterType);
    visit (id (pFilterFreq), v.filterFreq);
    visit (id (pDelay), v.delay);
    visit (id (pTape), flag (v.tape));
    visit (id (pRate), v.rate);
    visit (id (pSync), (float) v.sync);
    visit (id (pDepth), v.depth);
    visit (id (pWaveform), (float) v.waveform);
    visit (id (pHold), flag (v.hold));
    visit (id (pGain), v.gain);
    visit (id (pStereo), v.stereo); // ignored by the mono build's tree
    // Stored in every build, though only the mono build reads it back, in readPresetValues.
    presetStereo.store (v.stereo);
    // Comes last: with the switch off until now, a link step falling between the rate and depth
    // visits would only track them and not move either.
    visit (id (pLink), flag (v.link));
}

PresetSettings SabrenneAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    const PresetSettings d;
    const auto on = [&plainOf] (ParameterIndex index) { return plainOf (id (index), 0.0f) > 0.5f; };
    PresetSettings v;
    v.mix = plainOf (id (pMix), d.mix);
    v.wetInvert = on (pWetInvert);
    v.feedback = plainOf (id (pFeedback), d.feedback);
    v.loopInvert = on (pLoopInvert);
    v.filterOn = on (pFilterOn);
    v.filterType = on (pFilterType) ? 1 : 0;
    v.filterFreq = plainOf (id (pFilterFreq), d.filterFreq);
    v.delay = plainOf (id (pDelay), d.delay);
    v.tape = on (pTape);
    v.rate = plainOf (id (pRate), d.rate);
    v.sync = on (pSync) ? 1 : 0;
    v.depth = plainOf (id (pDepth), d.depth);
    v.link = on (pLink);
    v.waveform = on (pWaveform) ? 1 : 0;
    v.hold = on (pHold);
    v.gain = plainOf (id (pGain), d.gain);
    // The mono tree has no "stereo" to look up, so the kept value is used: a preset with stereo 90
    // loaded in a mono build is saved with 90 again.
    v.stereo = outputChannels == 2 ? plainOf (id (pStereo), d.stereo) : presetStereo.load();
    return snapped (v);
}

bool SabrenneAudioProcessor::presetValuesEqual (const PresetSettings& current, const PresetSettings& loaded) const
{
    return isSamePreset (current, loaded, outputChannels == 2);
}

bool SabrenneAudioProcessor::saveUserPreset (const juce::String& name)
{
    // Catches up with a rate or depth move made since the last timer tick, so the file holds the
    // follower's value too. The step sets parameters, so it is left out on other threads.
    if (onMessageThread())
        updateLink();
    return saveUserPresetWith (name, writePresetFile);
}

// Host state ----------------------------------------------------------------------------------

std::unique_ptr<juce::XmlElement> SabrenneAudioProcessor::createStateElement()
{
    auto saved = stateForSave(); // applies a pending program first
    if (onMessageThread())
    {
        updateLink();
        // The link step may have moved rate or depth after stateForSave took its copy, so the tree
        // is copied again.
        saved.parameterState = parameters.copyState();
    }
    // Read once up front, so linkLock is not held while the element is built.
    const double stored = getLinkProduct();
    return makeStateElement (
        stateTag, saved.record, [stored] (juce::XmlElement& e) { e.setAttribute ("linkProduct", stored); },
        [&saved] (juce::XmlElement& loaded) { presetToXml (loaded, saved.loaded); }, saved.parameterState);
}

void SabrenneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    // Unreadable data or another root tag leaves the current state untouched.
    if (root == nullptr || ! qmfx::isStateTag (*root, stateTag))
        return;
    // The parameters are restored first because rearmLink below reads rate, depth and the switch
    // from them.
    if (const auto* tree = root->getChildByName (qmfx::parameterTreeTag))
        qmfx::restoreParameterTree (parameters, *tree, productInfo.notifiedIds);
    const auto record = qmfx::readHostStateAttributes (*root, numFactoryPresets, [this] (int index) { return factoryPresetName (index); });
    if (const auto* loaded = root->getChildByName (qmfx::loadedTag))
        presetStereo.store (presetFromXml (*loaded).stereo);
    restorePresetStateFrom (*root, record);

    // Must run before the saved product is put back, as it overwrites the product with the current
    // rate times depth. With 0.665 and 30 that would be 19.95, where the saved 20 keeps the link
    // exact.
    rearmLink();
    if (root->hasAttribute ("linkProduct"))
    {
        const double stored = root->getDoubleAttribute ("linkProduct");
        const std::lock_guard<std::mutex> lock (linkLock);
        // A product that is not finite is ignored and the one from rearmLink stands.
        if (std::isfinite (stored))
            link.product = stored;
    }
}

namespace sabrenne
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    // No reference is kept here, so the caller owns the processor and must delete it.
    return new SabrenneAudioProcessor (layout);
}
} // namespace sabrenne
