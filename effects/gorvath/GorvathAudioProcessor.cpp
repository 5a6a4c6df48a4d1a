/*
 * Runs the hum filter on audio blocks and keeps linked cuts moving together. Raw parameter values
 * pass through runCutLink() into effectiveCuts, from which the engine settings are built; partners
 * that must follow are marked in pendingPushMask, and flushLinkedCuts() writes them back to their
 * parameters. The linked and seen values are shared between threads and change only under the
 * lock. Presets and restored state raise presetApplyDepth while their values go in, then call
 * resyncCutLink() before letting the lock go.
 */
#include "effects/gorvath/GorvathAudioProcessor.h"

#include "effects/gorvath/CreateProcessor.h"
#include "effects/gorvath/PresetFiles.h"
#include "effects/gorvath/ui/GorvathEditor.h"
#include "framework/HostStateXml.h"
#include "framework/NamedRecordElement.h"
#include "framework/ValueText.h"

#include <cmath>

namespace
{
// Written as the tag of saved state and checked again on restore, so changing it makes existing
// saved states unreadable.
constexpr const char* stateTag = "GorvathState";

// Raw values in table order.
enum RawIndex
{
    rawHighPass = gorvath::highPassIndex,
    rawSlope = gorvath::highPassSlopeIndex,
    rawHighPassFreq = gorvath::highPassFreqIndex,
    rawHumFreq = gorvath::humFreqIndex,
    rawQ = gorvath::qIndex,
    // The cuts fill eight rows in a row, 5 to 12, so rawCut1 + i reaches harmonic i + 1 for i in
    // 0..7. The link row follows at 13.
    rawCut1 = gorvath::cut1Index,
    rawLink = gorvath::linkIndex,
    rawMonitor = gorvath::monitorIndex,
    rawInputGain = gorvath::inputGainIndex,
    rawPower = gorvath::powerIndex
};

int channelModeOf (qmfx::ChannelLayout layout) noexcept
{
    return layout == qmfx::ChannelLayout::mono ? 1 : 2;
}

// Folds every layout but mono to stereo, the same split as channelModeOf(), so the buses and the
// engine's channel count agree.
qmfx::ChannelLayout busLayoutOf (qmfx::ChannelLayout layout) noexcept
{
    return layout == qmfx::ChannelLayout::mono ? qmfx::ChannelLayout::mono : qmfx::ChannelLayout::stereo;
}

bool isMessageThread()
{
    // Asks without creating a message manager; when there is none yet, the answer is false.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

// The state is the product's own (the linked cuts are settled into it before it is written).
const GorvathAudioProcessor::Product productInfo {
    "QM Gorvath Hum Remover",
    stateTag,
    {},
    gorvath::presetStore,
    qmfx::createEditorFor<GorvathAudioProcessor, GorvathEditor>,
    GorvathAudioProcessor::defaultEditorScale,
    nullptr,
    nullptr,
    { GorvathAudioProcessor::numPrograms,
      [] (int index) { return gorvath::factoryPresets()[(size_t) index].name; },
      [] (int index) { return gorvath::factoryPresets()[(size_t) index].settings; },
      gorvath::presetFields(),
      gorvath::presetFromXml,
      gorvath::presetFileElement,
      // The user preset file also carries the preset's name.
      qmfx::namedRecordElement<gorvath::PresetSettings, gorvath::presetStore, gorvath::presetToXml> }
};
} // namespace

GorvathAudioProcessor::GorvathAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo, busLayoutOf (layout), gorvath::createParameterLayout()),
      channelMode (channelModeOf (layout))
{
    // The pointers are looked up by id once, so that raw() is a plain atomic load afterwards and
    // can be used on the audio thread.
    for (size_t i = 0; i < gorvath::numParameters; ++i)
        rawValues[i] = parameters.getRawParameterValue (gorvath::parameterTable[i].id);

    // Harmonic numbers count from 1. Only the cuts are listened to: a changed link mode is simply
    // read by the next runCutLink().
    for (int n = 1; n <= gorvath::numCuts; ++n)
        parameters.addParameterListener (gorvath::cutParameterId (n), this);

    // When built on another thread, messageThread stays null until the first timer tick or async
    // update, and until then parameterChanged() leaves the linking to others.
    if (::isMessageThread())
        noteMessageThread();
    engine.settings = makeBlockSettings();
    engine.prepare (48000.0, channelMode);
    // Program 0 is applied through the link-safe visitor, so the link state starts in step.
    startPresetHandling (true);
}

GorvathAudioProcessor::~GorvathAudioProcessor()
{
    // Callbacks are stopped and the listeners removed here, while the members they use still
    // exist.
    stopPresetHandling();
    cancelPendingUpdate();
    for (int n = 1; n <= gorvath::numCuts; ++n)
        parameters.removeParameterListener (gorvath::cutParameterId (n), this);
}

double GorvathAudioProcessor::getSampleRateForDisplay() const noexcept
{
    const auto fs = engine.getSampleRate();
    return fs > 0.0 ? fs : 48000.0;
}

gorvath::dsp::HumSettings GorvathAudioProcessor::makeEngineSettings() const noexcept
{
    gorvath::dsp::HumSettings s;
    s.highPassOn = raw (rawHighPass) > 0.5f;
    s.highPassSteep = raw (rawSlope) > 0.5f;
    s.highPassFreq = juce::jlimit (4.0f, 100.0f, raw (rawHighPassFreq));
    s.humFreq = juce::jlimit (20.0f, 400.0f, raw (rawHumFreq));
    s.q = juce::jlimit (3.0f, 60.0f, raw (rawQ));
    // The sign flips here: a parameter of -24 dB becomes a cut depth of 24. The source is
    // effectiveCuts, not the raw parameters, because partner parameters may not have been pushed
    // yet.
    for (size_t i = 0; i < 8; ++i)
        s.cutDb[i] = -juce::jlimit (-60.0f, 0.0f, effectiveCuts[i].load (std::memory_order_relaxed));
    s.inverse = raw (rawMonitor) > 0.5f;
    s.inputGainDb = juce::jlimit (-50.0f, 0.0f, raw (rawInputGain));
    s.active = raw (rawPower) > 0.5f;
    return s;
}

gorvath::dsp::HumSettings GorvathAudioProcessor::makeBlockSettings() const noexcept
{
    auto s = makeEngineSettings();
    s.active = s.active && ! bypassed();
    return s;
}

int GorvathAudioProcessor::getLinkMode() const noexcept
{
    // Rounding comes before the cast, so a value a hair under 2 still reads as 2 instead of being
    // truncated to 1.
    return juce::jlimit (0, 2, (int) std::lround (raw (rawLink)));
}

void GorvathAudioProcessor::prepareToPlay (double sampleRate, int)
{
    {
        // Waiting for the lock is acceptable here, unlike in processBlock(). The inner scope
        // releases it before the engine is prepared.
        const gorvath::CutLinkLock::Scoped hold (lock);
        runCutLink();
    }
    engine.settings = makeBlockSettings();
    if (engine.getSampleRate() > 0.0)
        engine.update (false);
    engine.prepare (sampleRate, channelMode);
}

void GorvathAudioProcessor::reset()
{
    // The current settings go into the engine before the crossfade is settled, so that it settles
    // on them and not on those of the last block.
    engine.settings = makeBlockSettings();
    if (engine.getSampleRate() > 0.0)
        engine.update (false);
    engine.settleCrossfade();
}

void GorvathAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    // Stored again with each block, since a host may move processing to another thread.
    // parameterChanged() compares against it.
    audioThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    // Channels beyond the ones processed are silenced: a mono instance given a two-channel buffer
    // filters channel 0 and clears channel 1. A buffer already marked as cleared needs no such
    // pass.
    const auto n = juce::jmin (buffer.getNumChannels(), channelMode);
    if (! buffer.hasBeenCleared())
        for (int ch = n; ch < buffer.getNumChannels(); ++ch)
            buffer.clear (ch, 0, buffer.getNumSamples());

    if (n <= 0 || buffer.getNumSamples() <= 0)
        return;

    // Never wait: when the message thread holds the link state, the next block links instead.
    if (lock.tryLock())
    {
        runCutLink();
        lock.unlock();
    }
    // Built after the link step, so a moved cut takes its partners along in this same block. If
    // the lock was busy, effectiveCuts still holds the values of an earlier run.
    engine.settings = makeBlockSettings();
    if (engine.getSampleRate() > 0.0)
        engine.update (false);
    engine.process (buffer.getArrayOfWritePointers(), n, buffer.getNumSamples());
}

void GorvathAudioProcessor::runCutLink() const noexcept
{
    // While a preset or state goes in, the cuts are half old and half new; linking now would take
    // each new value for a drag and shift the others.
    if (presetApplyDepth > 0)
        return;
    float rawCuts[8];
    for (int i = 0; i < 8; ++i)
        rawCuts[i] = raw (rawCut1 + i);
    // In "Linked" mode, moving one cut from -40 to -46 shifts the other seven by -6 dB as well.
    // The mask names the parameters that then differ from their linked values.
    const auto mask = gorvath::linkCuts (linkedCuts, seenCuts, rawCuts, getLinkMode());
    for (size_t i = 0; i < 8; ++i)
        effectiveCuts[i].store (linkedCuts[i], std::memory_order_relaxed);
    // Bits are added, not stored, because several blocks may run before the message thread
    // collects them. Harmonic 3 is bit 2, value 4.
    pendingPushMask.fetch_or (mask);
}

void GorvathAudioProcessor::resyncCutLink() const noexcept
{
    // With seen equal to raw, the next runCutLink() finds no movement. Pushes worked out before
    // the new values came in are dropped too, or they would overwrite them.
    for (int i = 0; i < 8; ++i)
    {
        linkedCuts[i] = seenCuts[i] = raw (rawCut1 + i);
        effectiveCuts[(size_t) i].store (linkedCuts[i]);
    }
    pendingPushMask.store (0);
}

void GorvathAudioProcessor::flushLinkedCuts()
{
    // The lock is held through the pushes, so the audio thread's tryLock() fails meanwhile and
    // that block keeps the last effective cuts.
    const gorvath::CutLinkLock::Scoped hold (lock);
    if (presetApplyDepth > 0)
        return;
    runCutLink();
    // Takes and clears the bits in one step, so each request is pushed once.
    const auto mask = pendingPushMask.exchange (0);
    if (mask == 0)
        return;
    // Setting a parameter can call parameterChanged() on this same thread. Without the flag it
    // would link in mid-push and take the partner just written for a fresh drag, as its seen value
    // is not updated yet.
    pushingCuts = true;
    for (int i = 0; i < 8; ++i)
    {
        if ((mask & (1 << i)) == 0)
            continue;
        // What was written (snapped) is seen and used, not a fresh read: a host move that lands
        // between the write and a read would be taken as seen and leave this cut out of its group.
        const auto v = setPlainValue (gorvath::cutParameterId (i + 1), linkedCuts[i]);
        seenCuts[i] = linkedCuts[i] = v;
        effectiveCuts[(size_t) i].store (v);
    }
    pushingCuts = false;
}

void GorvathAudioProcessor::parameterChanged (const juce::String&, float)
{
    // Off the message thread the next block (or the next message-thread step) links instead;
    // pushingCuts belongs to the message thread, so the thread is tested first.
    const auto thisThread = juce::Thread::getCurrentThreadId();
    // A change that returns here is not lost: the raw value stays different from seenCuts until
    // the next block or timer tick runs the link.
    if (thisThread == audioThread.load (std::memory_order_relaxed) || thisThread != messageThread.load (std::memory_order_relaxed)
        || pushingCuts)
        return;
    {
        // The lock must be recursive: during a preset, this thread may already hold it in
        // forEachPresetValue(). runCutLink() then returns at once because of presetApplyDepth.
        const gorvath::CutLinkLock::Scoped hold (lock);
        runCutLink();
    }
    // The partners are pushed later, not from inside the listener call that reported this change.
    triggerAsyncUpdate();
}

void GorvathAudioProcessor::handleAsyncUpdate()
{
    noteMessageThread();
    flushLinkedCuts();
}

void GorvathAudioProcessor::timerCallback()
{
    noteMessageThread();
    applyPendingProgram();
    flushLinkedCuts();
}

void GorvathAudioProcessor::forEachPresetValue (const gorvath::PresetSettings& p,
                                                const qmfx::PlainValueVisitor& visit) const
{
    // A preset sets each cut as it stands: the link logic sleeps while the values go in and then
    // takes them all as its new starting point.
    const gorvath::CutLinkLock::Scoped hold (lock);
    // The depth is a plain int guarded by the lock. It must be back at zero before the lock is
    // released, or linking would stop for good.
    ++presetApplyDepth;
    qmfx::visitPresetFields (gorvath::presetFields(), p, visit);
    --presetApplyDepth;
    resyncCutLink();
}

bool GorvathAudioProcessor::saveUserPreset (const juce::String& name)
{
    // Partners still waiting to be pushed are stored at their linked values.
    flushLinkedCuts();
    return EffectProcessor::saveUserPreset (name);
}

void GorvathAudioProcessor::getStateInformation (juce::MemoryBlock& block)
{
    // Partner cuts still waiting to be pushed are saved at their linked values.
    const auto element = plainStateElement (stateTag, gorvath::presetToXml,
                                             [this] (SavedState& saved)
                                             {
                                                 // The cuts are copied out under the lock, and the
                                                 // saved tree is edited after it is released, which
                                                 // keeps the audio thread's missed tries short.
                                                 float cuts[8];
                                                 {
                                                     const gorvath::CutLinkLock::Scoped hold (lock);
                                                     runCutLink();
                                                     std::copy (std::begin (linkedCuts), std::end (linkedCuts), cuts);
                                                 }
                                                 // Only the tree being saved is changed. The live
                                                 // parameters get their values from a later
                                                 // flushLinkedCuts().
                                                 for (auto child : saved.parameterState)
                                                     for (int n = 1; n <= gorvath::numCuts; ++n)
                                                         if (child.getProperty ("id").toString() == gorvath::cutParameterId (n))
                                                             child.setProperty ("value", cuts[n - 1], nullptr);
                                             });
    copyXmlToBinary (*element, block);
}

void GorvathAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Data that cannot be read or carries another tag leaves all current settings as they are.
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    if (root == nullptr || ! qmfx::isStateTag (*root, stateTag))
        return;

    if (const auto* tree = qmfx::findParameterTree (*root, stateTag))
    {
        const gorvath::CutLinkLock::Scoped hold (lock);
        // Restored cuts are taken as they stand, like those of a preset, and the resync happens
        // before the lock is let go so that no block can link in between.
        ++presetApplyDepth;
        // Switches and choices are set again through the parameters so that hosts see them move.
        qmfx::restoreParameterTree (parameters, *tree,
                                    { gorvath::ids::highPass, gorvath::ids::highPassSlope, gorvath::ids::link,
                                      gorvath::ids::monitor, gorvath::ids::power });
        --presetApplyDepth;
        resyncCutLink();
    }

    const auto record = qmfx::readHostStateAttributes (*root, numPrograms,
                                                       [this] (int index) { return factoryPresetName (index); });
    restorePresetState (record, qmfx::childIgnoringCase (*root, qmfx::loadedTag), gorvath::presetFromXml);
}

namespace gorvath
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    // The caller owns the returned instance.
    return new GorvathAudioProcessor (layout);
}
} // namespace gorvath
