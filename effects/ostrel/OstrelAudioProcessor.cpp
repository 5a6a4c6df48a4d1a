#include "effects/ostrel/OstrelAudioProcessor.h"

#include "effects/ostrel/CreateProcessor.h"
#include "effects/ostrel/Parameters.h"
#include "effects/ostrel/PresetFiles.h"
#include "effects/vessarin/HostState.h"
#include "effects/vessarin/PresetParameters.h"

#include <cmath>

namespace
{
constexpr int presetTimerMs = 33;
constexpr const char* stateTag = "OstrelState";
constexpr const char* loadedTag = "Loaded";
enum RawIndex
{
    rawThreshold,
    rawReduction,
    rawMonitor,
    rawPower
};

int channelModeOf (qmfx::ChannelLayout layout) noexcept
{
    return layout == qmfx::ChannelLayout::mono ? 1 : 2;
}

qmfx::ChannelLayout busLayoutOf (int channelMode) noexcept
{
    return channelMode == 1 ? qmfx::ChannelLayout::mono : qmfx::ChannelLayout::stereo;
}

bool isMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}

// Raises a peak without ever lowering it: the editor's exchange is the only thing that resets it.
void raiseTo (std::atomic<float>& stored, float value) noexcept
{
    float seen = stored.load (std::memory_order_relaxed);
    while (value > seen && ! stored.compare_exchange_weak (seen, value, std::memory_order_relaxed))
    {
    }
}

// The library's lenient boolean attribute: 1, t, T, y or Y after white space.
bool boolAttribute (const juce::XmlElement& e, const char* name)
{
    const auto t = e.getStringAttribute (name).trimStart();
    return t.isNotEmpty() && juce::String ("1tTyY").containsChar (t[0]);
}
} // namespace

namespace ostrel
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new OstrelAudioProcessor (layout);
}
} // namespace ostrel

OstrelAudioProcessor::OstrelAudioProcessor (qmfx::ChannelLayout layout)
    : juce::AudioProcessor (qmfx::busesFor<BusesProperties> (busLayoutOf (channelModeOf (layout)))),
      bypassParameter (qmfx::createBypassParameter()),
      parameters (*this, nullptr, "PARAMETERS", ostrel::createParameterLayout()),
      displayAudio ((size_t) displayCapacity, 0.0f),
      displayRemoved ((size_t) displayCapacity, 0.0f),
      channelMode (channelModeOf (layout))
{
    const char* idList[] = { ostrel::ids::threshold, ostrel::ids::reduction, ostrel::ids::monitor, ostrel::ids::power };
    for (size_t i = 0; i < rawValues.size(); ++i)
        rawValues[i] = parameters.getRawParameterValue (idList[i]);

    applyPreset (ostrel::factoryPresets[0].settings);
    presetState.reset (0, ostrel::factoryPresets[0].name, currentPreset());

    writeControls (makeBlockControls());
    engine.prepare (48000.0, channelMode, 512);
    setLatencySamples (engine.latencySamples());
    startTimer (presetTimerMs);
}

OstrelAudioProcessor::~OstrelAudioProcessor()
{
    stopTimer();
}

const juce::String OstrelAudioProcessor::getName() const
{
    return channelMode == 1 ? "QM Ostrel Crackle Remover Mono" : "QM Ostrel Crackle Remover Stereo";
}

bool OstrelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto expected = channelMode == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    return layout.getMainInputChannelSet() == expected && layout.getMainOutputChannelSet() == expected;
}

float OstrelAudioProcessor::raw (int index) const noexcept
{
    const auto* v = rawValues[(size_t) index];
    return v != nullptr ? v->load (std::memory_order_relaxed) : 0.0f;
}

ostrel::EngineControls OstrelAudioProcessor::makeEngineControls() const noexcept
{
    ostrel::EngineControls c;
    c.threshold = juce::jlimit (0.0, 100.0, (double) raw (rawThreshold));
    c.reduction = juce::jlimit (0.0, 100.0, (double) raw (rawReduction));
    c.monitorDifference = raw (rawMonitor) > 0.5f;
    c.enabled = raw (rawPower) > 0.5f;
    return c;
}

ostrel::EngineControls OstrelAudioProcessor::makeBlockControls() const noexcept
{
    auto c = makeEngineControls();
    c.enabled = c.enabled && ! bypassParameter->get();
    return c;
}

void OstrelAudioProcessor::writeControls (const ostrel::EngineControls& c) noexcept
{
    engine.threshold = c.threshold;
    engine.reduction = c.reduction;
    engine.monitorDifference = c.monitorDifference;
    engine.enabled = c.enabled;
}

void OstrelAudioProcessor::prepareToPlay (double newRate, int maximumBlockSize)
{
    writeControls (makeBlockControls());
    engine.prepare (newRate, channelMode, juce::jmax (maximumBlockSize, 64));
    sampleRate.store (newRate);
    if (getLatencySamples() != engine.latencySamples())
        setLatencySamples (engine.latencySamples());
}

void OstrelAudioProcessor::reset()
{
    writeControls (makeBlockControls());
    engine.mixAmount = engine.targetAmount();
}

void OstrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    const int n = juce::jmin (buffer.getNumChannels(), channelMode);
    for (int ch = n; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);
    if (n <= 0 || numSamples <= 0)
        return;

    writeControls (makeBlockControls());
    float* pointers[2] = { nullptr, nullptr };
    const int piece = juce::jmax (1, engine.preparedBlockSize());
    for (int done = 0; done < numSamples; done += piece)
    {
        const int len = juce::jmin (piece, numSamples - done);
        for (int ch = 0; ch < n; ++ch)
            pointers[ch] = buffer.getWritePointer (ch) + done;
        engine.process (pointers, n, len);
        pushDisplay (engine.dryMixData(), engine.removedMixData(), len);
    }

    raiseTo (removedPeak, engine.removedPeak);
    engine.removedPeak = 0.0f;
    for (int ch = 0; ch < n; ++ch)
    {
        const float p = buffer.hasBeenCleared() ? 0.0f : buffer.getMagnitude (ch, 0, numSamples);
        raiseTo (outputPeak[(size_t) ch], p);
    }
}

void OstrelAudioProcessor::pushDisplay (const float* audio, const float* removed, int count) noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    displayFifo.prepareToWrite (juce::jmin (count, displayFifo.getFreeSpace()), start1, size1, start2, size2);
    std::copy (audio, audio + size1, displayAudio.begin() + start1);
    std::copy (removed, removed + size1, displayRemoved.begin() + start1);
    std::copy (audio + size1, audio + size1 + size2, displayAudio.begin() + start2);
    std::copy (removed + size1, removed + size1 + size2, displayRemoved.begin() + start2);
    displayFifo.finishedWrite (size1 + size2);
}

int OstrelAudioProcessor::readDisplay (float* audio, float* removed, int maxCount) noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    displayFifo.prepareToRead (juce::jmin (maxCount, displayFifo.getNumReady()), start1, size1, start2, size2);
    std::copy (displayAudio.begin() + start1, displayAudio.begin() + start1 + size1, audio);
    std::copy (displayRemoved.begin() + start1, displayRemoved.begin() + start1 + size1, removed);
    std::copy (displayAudio.begin() + start2, displayAudio.begin() + start2 + size2, audio + size1);
    std::copy (displayRemoved.begin() + start2, displayRemoved.begin() + start2 + size2, removed + size1);
    displayFifo.finishedRead (size1 + size2);
    return size1 + size2;
}

juce::AudioProcessorEditor* OstrelAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void OstrelAudioProcessor::setPlainValue (const juce::String& id, float plainValue)
{
    vessarin::setPlainValue (parameters, id, plainValue);
}

ostrel::PresetSettings OstrelAudioProcessor::currentPreset() const
{
    ostrel::PresetSettings s;
    s.threshold = raw (rawThreshold);
    s.reduction = raw (rawReduction);
    s.monitor = raw (rawMonitor) > 0.5f ? 1 : 0;
    return s;
}

void OstrelAudioProcessor::applyPreset (const ostrel::PresetSettings& s)
{
    setPlainValue (ostrel::ids::threshold, s.threshold);
    setPlainValue (ostrel::ids::reduction, s.reduction);
    setPlainValue (ostrel::ids::monitor, (float) s.monitor);
}

juce::String OstrelAudioProcessor::getFactoryPresetName (int index) const
{
    if (index < 0 || index >= ostrel::kNumFactoryPresets)
        return {};
    return ostrel::factoryPresets[(size_t) index].name;
}

void OstrelAudioProcessor::applyFactoryPreset (int index)
{
    if (index < 0 || index >= ostrel::kNumFactoryPresets)
        return;
    const auto& preset = ostrel::factoryPresets[(size_t) index];
    applyPreset (preset.settings);
    presetState.commit (preset.name, false, currentPreset());
}

void OstrelAudioProcessor::changeProgram (int index)
{
    presetState.setCurrentFactoryIndex (index);
    if (isMessageThread())
        applyFactoryPreset (index);
    else
        presetState.setPendingFactoryIndex (index);
}

void OstrelAudioProcessor::setCurrentProgram (int index)
{
    if (index >= 0 && index < ostrel::kNumFactoryPresets)
        changeProgram (index);
}

void OstrelAudioProcessor::selectFactoryPreset (int index)
{
    setCurrentProgram (index);
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void OstrelAudioProcessor::timerCallback()
{
    const int index = presetState.takePendingFactoryIndex();
    if (index >= 0 && index < ostrel::kNumFactoryPresets)
        applyFactoryPreset (index);
}

bool OstrelAudioProcessor::loadUserPreset (const juce::String& name)
{
    const auto xml = ostrel::presetStore().readUserPreset (name);
    if (xml == nullptr)
        return false;
    ostrel::PresetSettings settings;
    ostrel::presetFromXml (*xml, settings);
    applyPreset (settings);
    presetState.commit (qmfx::PresetStore::sanitiseName (name), true, currentPreset());
    return true;
}

bool OstrelAudioProcessor::saveUserPreset (const juce::String& name)
{
    const auto settings = currentPreset();
    if (! ostrel::writePresetFile (name, settings))
        return false;
    presetState.commit (qmfx::PresetStore::sanitiseName (name), true, settings);
    return true;
}

void OstrelAudioProcessor::clearUserPreset()
{
    presetState.commit ("Untitled", false, currentPreset());
}

bool OstrelAudioProcessor::isEdited() const
{
    return ! ostrel::settingsEqual (currentPreset(), presetState.snapshot().loaded);
}

qmfx::PresetStore& OstrelAudioProcessor::getPresetStore() const
{
    return ostrel::presetStore();
}

void OstrelAudioProcessor::getStateInformation (juce::MemoryBlock& block)
{
    // A program the host queued but the timer has not applied yet is what the host expects saved.
    timerCallback();
    const auto preset = presetState.snapshot();

    juce::XmlElement root (stateTag);
    root.setAttribute ("version", 1);
    root.setAttribute ("program", getCurrentFactoryIndex());
    root.setAttribute ("presetName", preset.name);
    root.setAttribute ("userPreset", preset.userPreset ? 1 : 0);
    const float scale = editorScale.scale.load();
    if (scale > 0.0f)
        root.setAttribute ("uiScale", (double) scale);
    if (bypassParameter->get())
        root.setAttribute ("bypass", 1);

    auto* loaded = root.createNewChildElement (loadedTag);
    ostrel::presetToXml (*loaded, preset.loaded);

    const auto tree = parameters.copyState();
    if (auto xml = tree.createXml())
        root.addChildElement (xml.release());
    copyXmlToBinary (root, block);
}

void OstrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = getXmlFromBinary (data, sizeInBytes);
    if (root == nullptr || ! root->hasTagName (stateTag))
        return;

    if (const auto* tree = root->getChildByName (parameters.state.getType()))
    {
        parameters.replaceState (juce::ValueTree::fromXml (*tree));
        for (const char* id : { ostrel::ids::threshold, ostrel::ids::reduction, ostrel::ids::monitor, ostrel::ids::power })
        {
            if (parameters.getParameter (id) == nullptr)
                continue;
            for (const auto* param : tree->getChildIterator())
                if (param->getStringAttribute ("id") == id && param->hasAttribute ("value"))
                {
                    const double v = param->getDoubleAttribute ("value");
                    if (std::isfinite (v))
                        setPlainValue (id, (float) v);
                    break;
                }
        }
    }

    const int program = juce::jlimit (0, ostrel::kNumFactoryPresets - 1, root->getStringAttribute ("program").getIntValue());
    presetState.setCurrentFactoryIndex (program);
    presetState.setPendingFactoryIndex (-1);

    const auto name = root->hasAttribute ("presetName") ? root->getStringAttribute ("presetName")
                                                        : juce::String (ostrel::factoryPresets[(size_t) program].name);
    const bool user = boolAttribute (*root, "userPreset");

    float scale = 0.0f;
    if (root->hasAttribute ("uiScale"))
        scale = qmfx::ui::clampEditorScale ((float) root->getDoubleAttribute ("uiScale"));
    editorScale.scale.store (scale);

    vessarin::restoreBypass (*bypassParameter, boolAttribute (*root, "bypass"));

    ostrel::PresetSettings loaded = currentPreset();
    if (const auto* l = root->getChildByName (loadedTag))
        ostrel::presetFromXml (*l, loaded);
    presetState.commit (name, user, loaded);
}
