#include "effects/gorvath/GorvathAudioProcessor.h"

#include "effects/gorvath/CreateProcessor.h"
#include "effects/gorvath/PresetFiles.h"
#include "effects/gorvath/ui/GorvathEditor.h"
#include "framework/ValueText.h"

#include <cmath>

namespace
{
constexpr int timerMs = 33;
constexpr const char* stateTag = "GorvathState";
constexpr const char* loadedTag = "Loaded";

enum RawIndex
{
    rawHighPass,
    rawSlope,
    rawHighPassFreq,
    rawHumFreq,
    rawQ,
    rawCut1,
    rawLink = rawCut1 + 8,
    rawMonitor,
    rawInputGain,
    rawPower
};

int channelModeOf (qmfx::ChannelLayout layout) noexcept
{
    return layout == qmfx::ChannelLayout::mono ? 1 : 2;
}

qmfx::ChannelLayout busLayoutOf (qmfx::ChannelLayout layout) noexcept
{
    return layout == qmfx::ChannelLayout::mono ? qmfx::ChannelLayout::mono : qmfx::ChannelLayout::stereo;
}

bool isMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

juce::StringArray rawIds()
{
    juce::StringArray ids { gorvath::ids::highPass, gorvath::ids::highPassSlope, gorvath::ids::highPassFreq,
                            gorvath::ids::humFreq, gorvath::ids::q };
    for (int n = 1; n <= gorvath::numCuts; ++n)
        ids.add (gorvath::cutParameterId (n));
    ids.addArray ({ gorvath::ids::link, gorvath::ids::monitor, gorvath::ids::inputGain, gorvath::ids::power });
    return ids;
}

const juce::XmlElement* findParam (const juce::XmlElement& tree, const juce::String& id)
{
    for (const auto* child : tree.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return child;
    return nullptr;
}

// A restored value that is no finite number is dropped, so that parameter keeps its default.
void dropValuesThatAreNotNumbers (juce::XmlElement& tree)
{
    for (auto* child : tree.getChildWithTagNameIterator ("PARAM"))
    {
        const auto text = child->getStringAttribute ("value");
        if (child->hasAttribute ("value")
            && (! qmfx::startsWithNumber (text) || ! std::isfinite (text.getDoubleValue())))
            child->removeAttribute ("value");
    }
}
} // namespace

GorvathAudioProcessor::GorvathAudioProcessor (qmfx::ChannelLayout layout)
    : juce::AudioProcessor (qmfx::busesFor<BusesProperties> (busLayoutOf (layout))),
      bypassParameter (qmfx::createBypassParameter()),
      parameters (*this, nullptr, "PARAMETERS", gorvath::createParameterLayout()),
      channelMode (channelModeOf (layout))
{
    const auto ids = rawIds();
    for (int i = 0; i < ids.size(); ++i)
        rawValues[(size_t) i] = parameters.getRawParameterValue (ids[i]);

    for (int n = 1; n <= gorvath::numCuts; ++n)
        parameters.addParameterListener (gorvath::cutParameterId (n), this);

    const auto& first = gorvath::factoryPresets().front();
    applyPreset (first.settings);
    presetState.reset (0, first.name, currentPreset());

    engine.settings = makeBlockSettings();
    engine.prepare (48000.0, channelMode);
    startTimer (timerMs);
}

GorvathAudioProcessor::~GorvathAudioProcessor()
{
    stopTimer();
    cancelPendingUpdate();
    for (int n = 1; n <= gorvath::numCuts; ++n)
        parameters.removeParameterListener (gorvath::cutParameterId (n), this);
}

const juce::String GorvathAudioProcessor::getName() const
{
    return channelMode == 1 ? "QM Gorvath Hum Remover Mono" : "QM Gorvath Hum Remover Stereo";
}

bool GorvathAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto expected = channelMode == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    return layout.getMainInputChannelSet() == expected && layout.getMainOutputChannelSet() == expected;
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
    return juce::jlimit (0, 2, (int) std::lround (raw (rawLink)));
}

void GorvathAudioProcessor::prepareToPlay (double sampleRate, int)
{
    {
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
    engine.settings = makeBlockSettings();
    if (engine.getSampleRate() > 0.0)
        engine.update (false);
    engine.settleCrossfade();
}

void GorvathAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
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
    engine.settings = makeBlockSettings();
    if (engine.getSampleRate() > 0.0)
        engine.update (false);
    engine.process (buffer.getArrayOfWritePointers(), n, buffer.getNumSamples());
}

void GorvathAudioProcessor::runCutLink() noexcept
{
    if (presetApplyDepth > 0)
        return;
    float rawCuts[8];
    for (int i = 0; i < 8; ++i)
        rawCuts[i] = raw (rawCut1 + i);
    const auto mask = gorvath::linkCuts (linkedCuts, seenCuts, rawCuts, getLinkMode());
    for (size_t i = 0; i < 8; ++i)
        effectiveCuts[i].store (linkedCuts[i], std::memory_order_relaxed);
    pendingPushMask.fetch_or (mask);
}

void GorvathAudioProcessor::resyncCutLink() noexcept
{
    for (int i = 0; i < 8; ++i)
    {
        linkedCuts[i] = seenCuts[i] = raw (rawCut1 + i);
        effectiveCuts[(size_t) i].store (linkedCuts[i]);
    }
    pendingPushMask.store (0);
}

void GorvathAudioProcessor::flushLinkedCuts()
{
    const gorvath::CutLinkLock::Scoped hold (lock);
    if (presetApplyDepth > 0)
        return;
    runCutLink();
    const auto mask = pendingPushMask.exchange (0);
    if (mask == 0)
        return;
    pushingCuts = true;
    for (int i = 0; i < 8; ++i)
    {
        if ((mask & (1 << i)) == 0)
            continue;
        setPlainValue (gorvath::cutParameterId (i + 1), linkedCuts[i]);
        // The host's parameter now holds the snapped value: that is what is seen and used.
        const auto v = raw (rawCut1 + i);
        seenCuts[i] = linkedCuts[i] = v;
        effectiveCuts[(size_t) i].store (v);
    }
    pushingCuts = false;
}

void GorvathAudioProcessor::parameterChanged (const juce::String&, float)
{
    // Off the message thread the next block (or the next message-thread step) links instead;
    // pushingCuts belongs to the message thread, so the thread is tested first.
    if (! isMessageThread() || pushingCuts)
        return;
    {
        const gorvath::CutLinkLock::Scoped hold (lock);
        runCutLink();
    }
    triggerAsyncUpdate();
}

void GorvathAudioProcessor::handleAsyncUpdate()
{
    flushLinkedCuts();
}

void GorvathAudioProcessor::timerCallback()
{
    applyPendingProgram();
    flushLinkedCuts();
}

void GorvathAudioProcessor::setPlainValue (const juce::String& id, float plainValue)
{
    auto* p = parameters.getParameter (id);
    if (p == nullptr)
        return;
    const auto& range = p->getNormalisableRange();
    const auto normalised = range.convertTo0to1 (range.snapToLegalValue (plainValue));
    if (normalised != p->getValue())
        p->setValueNotifyingHost (normalised);
}

gorvath::PresetSettings GorvathAudioProcessor::currentPreset() const
{
    gorvath::PresetSettings s;
    s.highPass = raw (rawHighPass) > 0.5f;
    s.highPassSlope = raw (rawSlope) > 0.5f ? 1 : 0;
    s.highPassFreq = raw (rawHighPassFreq);
    s.humFreq = raw (rawHumFreq);
    s.q = raw (rawQ);
    for (int i = 0; i < 8; ++i)
        s.cuts[(size_t) i] = raw (rawCut1 + i);
    s.link = getLinkMode();
    s.monitor = raw (rawMonitor) > 0.5f ? 1 : 0;
    return s;
}

void GorvathAudioProcessor::applyPreset (const gorvath::PresetSettings& p)
{
    const gorvath::CutLinkLock::Scoped hold (lock);
    ++presetApplyDepth;
    setPlainValue (gorvath::ids::highPass, p.highPass ? 1.0f : 0.0f);
    setPlainValue (gorvath::ids::highPassSlope, (float) p.highPassSlope);
    setPlainValue (gorvath::ids::highPassFreq, p.highPassFreq);
    setPlainValue (gorvath::ids::humFreq, p.humFreq);
    setPlainValue (gorvath::ids::q, p.q);
    setPlainValue (gorvath::ids::link, (float) p.link);
    setPlainValue (gorvath::ids::monitor, (float) p.monitor);
    for (int n = 1; n <= gorvath::numCuts; ++n)
        setPlainValue (gorvath::cutParameterId (n), p.cuts[(size_t) n - 1]);
    --presetApplyDepth;
    resyncCutLink();
}

juce::String GorvathAudioProcessor::getFactoryPresetName (int index) const
{
    if (index < 0 || index >= numPrograms)
        return {};
    return gorvath::factoryPresets()[(size_t) index].name;
}

void GorvathAudioProcessor::applyFactoryPreset (int index)
{
    const auto& preset = gorvath::factoryPresets()[(size_t) index];
    applyPreset (preset.settings);
    presetState.commit (preset.name, false, currentPreset());
}

void GorvathAudioProcessor::changeProgram (int index)
{
    presetState.setCurrentFactoryIndex (index);
    if (isMessageThread())
        applyFactoryPreset (index);
    else
        presetState.setPendingFactoryIndex (index);
}

void GorvathAudioProcessor::setCurrentProgram (int index)
{
    if (index >= 0 && index < numPrograms)
        changeProgram (index);
}

void GorvathAudioProcessor::selectFactoryPreset (int index)
{
    if (index >= 0 && index < numPrograms)
        changeProgram (index);
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void GorvathAudioProcessor::applyPendingProgram()
{
    const auto index = presetState.takePendingFactoryIndex();
    if (index >= 0 && index < numPrograms)
        applyFactoryPreset (index);
}

bool GorvathAudioProcessor::loadUserPreset (const juce::String& name)
{
    const auto element = gorvath::presetStore().readUserPreset (name);
    if (element == nullptr)
        return false;
    applyPreset (gorvath::presetFromXml (*element));
    presetState.commit (qmfx::PresetStore::sanitiseName (name), true, currentPreset());
    return true;
}

bool GorvathAudioProcessor::saveUserPreset (const juce::String& name)
{
    flushLinkedCuts();
    const auto record = currentPreset();
    if (! gorvath::writePresetFile (name, record))
        return false;
    presetState.commit (qmfx::PresetStore::sanitiseName (name), true, record);
    return true;
}

void GorvathAudioProcessor::clearUserPreset()
{
    presetState.commit ("Untitled", false, currentPreset());
}

bool GorvathAudioProcessor::isEdited() const
{
    return ! gorvath::settingsEqual (currentPreset(), presetState.snapshot().loaded);
}

qmfx::PresetStore& GorvathAudioProcessor::getPresetStore() const
{
    return gorvath::presetStore();
}

void GorvathAudioProcessor::getStateInformation (juce::MemoryBlock& block)
{
    // A program the host queued but the timer has not applied yet is what the host expects saved.
    applyPendingProgram();

    float cuts[8];
    {
        const gorvath::CutLinkLock::Scoped hold (lock);
        runCutLink();
        std::copy (std::begin (linkedCuts), std::end (linkedCuts), cuts);
    }

    const auto preset = presetState.snapshot();
    juce::XmlElement root (stateTag);
    root.setAttribute ("version", 1);
    root.setAttribute ("program", getCurrentFactoryIndex());
    root.setAttribute ("presetName", preset.name);
    root.setAttribute ("userPreset", preset.userPreset ? 1 : 0);
    if (const auto scale = editorScale.scale.load(); scale > 0.0f)
        root.setAttribute ("uiScale", (double) scale);
    if (bypassed())
        root.setAttribute ("bypass", 1);

    gorvath::presetToXml (*root.createNewChildElement (loadedTag), preset.loaded);

    // Partner cuts still waiting to be pushed are saved at their linked values.
    auto tree = parameters.copyState();
    for (auto child : tree)
        for (int n = 1; n <= gorvath::numCuts; ++n)
            if (child.getProperty ("id").toString() == gorvath::cutParameterId (n))
                child.setProperty ("value", cuts[n - 1], nullptr);
    root.addChildElement (tree.createXml().release());

    copyXmlToBinary (root, block);
}

void GorvathAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;
    const auto root = getXmlFromBinary (data, sizeInBytes);
    if (root == nullptr || ! root->hasTagName (stateTag))
        return;

    if (auto* tree = root->getChildByName (parameters.state.getType()))
    {
        dropValuesThatAreNotNumbers (*tree);
        const gorvath::CutLinkLock::Scoped hold (lock);
        ++presetApplyDepth;
        parameters.replaceState (juce::ValueTree::fromXml (*tree));
        // Switches and choices are set again through the parameters so that hosts see them move.
        for (const char* id : { gorvath::ids::highPass, gorvath::ids::highPassSlope, gorvath::ids::link,
                                gorvath::ids::monitor, gorvath::ids::power })
            if (const auto* entry = findParam (*tree, id); entry != nullptr && entry->hasAttribute ("value"))
                setPlainValue (id, (float) entry->getDoubleAttribute ("value"));
        --presetApplyDepth;
        resyncCutLink();
    }

    const auto program = juce::jlimit (0, numPrograms - 1, root->getIntAttribute ("program", 0));
    presetState.setCurrentFactoryIndex (program);
    presetState.setPendingFactoryIndex (-1);
    const auto name = root->hasAttribute ("presetName") ? root->getStringAttribute ("presetName")
                                                        : getFactoryPresetName (program);
    const auto user = root->getBoolAttribute ("userPreset", false);

    const auto scale = (float) root->getDoubleAttribute ("uiScale", 0.0);
    editorScale.scale.store (qmfx::ui::clampEditorScale (scale));

    const auto bypass = root->getBoolAttribute ("bypass", false);
    if (bypassed() != bypass)
        bypassParameter->setValueNotifyingHost (bypass ? 1.0f : 0.0f);

    const auto* loaded = root->getChildByName (loadedTag);
    presetState.commit (name, user, loaded != nullptr ? gorvath::presetFromXml (*loaded) : currentPreset());
}

juce::AudioProcessorEditor* GorvathAudioProcessor::createEditor()
{
    return new GorvathEditor (*this);
}

namespace gorvath
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new GorvathAudioProcessor (layout);
}
} // namespace gorvath
