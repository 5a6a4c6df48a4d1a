#include "effects/vessarin/VessarinAudioProcessor.h"

#include "effects/vessarin/CreateProcessor.h"
#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/HostState.h"
#include "effects/vessarin/Parameters.h"
#include "effects/vessarin/PresetFiles.h"
#include "effects/vessarin/PresetParameters.h"
#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/ui/VessarinEditor.h"

#include <cmath>

namespace
{
constexpr int presetTimerMs = 33;

// Layout indexes of the raw value table (the parameter layout's order).
enum RawIndex
{
    rawType,
    rawPredelay,
    rawTime,
    rawSize,
    rawDiffusion,
    rawEarly,
    rawTail,
    rawWetdry,
    rawBassFreq,
    rawBassDecay,
    rawTrebleFreq,
    rawTrebleDecay,
    rawLowEqFreq,
    rawLowEqGain,
    rawHighEqFreq,
    rawHighEqGain,
    rawOutput,
    rawPower,
    rawDecay,
    rawDecorrelation
};

int channelModeOf (qmfx::ChannelLayout layout) noexcept
{
    return layout == qmfx::ChannelLayout::mono ? 1 : 2;
}

// The reverb is built stereo-in/stereo-out or mono-in/mono-out only.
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

void addTo (std::atomic<float>& stored, float value) noexcept
{
    float seen = stored.load (std::memory_order_relaxed);
    while (! stored.compare_exchange_weak (seen, seen + value, std::memory_order_relaxed))
    {
    }
}
} // namespace

VessarinAudioProcessor::VessarinAudioProcessor (qmfx::ChannelLayout layout)
    : juce::AudioProcessor (qmfx::busesFor<BusesProperties> (busLayoutOf (channelModeOf (layout)))),
      parameters (*this, nullptr, "PARAMETERS", vessarin::createParameterLayout (busLayoutOf (channelModeOf (layout)))),
      bypassParameter (qmfx::createBypassParameter()),
      channelMode (channelModeOf (layout)),
      engineHost (channelMode == 2)
{
    // Read the process-wide data pack here, on the creating thread, rather than on the build thread.
    vessarin::dsp::DataPack::instance();

    const auto& ids = vessarin::parameterIds();
    for (int i = 0; i < (int) rawValues.size(); ++i)
        rawValues[(size_t) i] = parameters.getRawParameterValue (ids[i]);

    const auto& presets = vessarin::factoryPresets();
    presetState.reset (0, presets.front().name, currentPresetValues());

    // The first engine is built for the default rate before the host prepares us.
    postCurrentSettings();
    startTimer (presetTimerMs);
}

VessarinAudioProcessor::~VessarinAudioProcessor()
{
    stopTimer();
}

const juce::String VessarinAudioProcessor::getName() const
{
    return channelMode == 1 ? "QM Vessarin Reverb Mono" : "QM Vessarin Reverb Stereo";
}

bool VessarinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto expected = channelMode == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    return layout.getMainInputChannelSet() == expected && layout.getMainOutputChannelSet() == expected;
}

float VessarinAudioProcessor::rawValue (int layoutIndex) const noexcept
{
    const auto* value = rawValues[(size_t) layoutIndex];
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

bool VessarinAudioProcessor::isActive() const noexcept
{
    return rawValue (rawPower) >= 0.5f && ! bypassParameter->get();
}

vessarin::dsp::ReverbSettings VessarinAudioProcessor::makeSettings() const noexcept
{
    vessarin::dsp::ReverbSettings s;
    s.type = juce::jlimit (0, vessarin::numTypes - 1, vessarin::roundChoiceValue (rawValue (rawType)));
    s.predelay = rawValue (rawPredelay);
    s.time = rawValue (rawTime);
    s.size = rawValue (rawSize);
    s.diffusion = rawValue (rawDiffusion);
    s.early = rawValue (rawEarly);
    s.tail = rawValue (rawTail);
    s.wetdry = rawValue (rawWetdry);
    s.output = rawValue (rawOutput);
    s.bassFreq = rawValue (rawBassFreq);
    s.bassDecay = rawValue (rawBassDecay);
    s.trebleFreq = rawValue (rawTrebleFreq);
    s.trebleDecay = rawValue (rawTrebleDecay);
    s.lowEqFreq = rawValue (rawLowEqFreq);
    s.lowEqGain = rawValue (rawLowEqGain);
    s.highEqFreq = rawValue (rawHighEqFreq);
    s.highEqGain = rawValue (rawHighEqGain);
    s.decay = rawValue (rawDecay);
    s.decorrelation = channelMode == 2
                          ? juce::jlimit (0, vessarin::maxDecorrelation,
                                          vessarin::roundChoiceValue (rawValue (rawDecorrelation)))
                          : 0;
    return s;
}

void VessarinAudioProcessor::postCurrentSettings()
{
    engineHost.setActive (isActive());
    engineHost.postSettings (makeSettings());
}

void VessarinAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // The engine host works in chunks of its own; the host's block size does not matter.
    engineHost.prepare (sampleRate, makeSettings(), isActive());
}

void VessarinAudioProcessor::reset()
{
    engineHost.reset (isActive());
}

void VessarinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    engineHost.process (buffer, makeSettings(), isActive(), isNonRealtime());
    updateMeters (buffer);
}

void VessarinAudioProcessor::updateMeters (const juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    for (int ch = 0; ch < juce::jmin (buffer.getNumChannels(), 2); ++ch)
    {
        const auto* data = buffer.getReadPointer (ch);
        float peak = 0.0f;
        float sumSq = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            const float magnitude = std::abs (data[i]);
            if (magnitude > peak) // a NaN never compares greater
                peak = magnitude;
            sumSq += data[i] * data[i];
        }
        raiseTo (meterPeak[(size_t) ch], peak);
        addTo (meterSquareSum[(size_t) ch], sumSq / (float) juce::jmax (n, 1));
    }
    meterBlocks.fetch_add (1, std::memory_order_relaxed);
}

VessarinAudioProcessor::MeterReading VessarinAudioProcessor::takeMeterReading() noexcept
{
    MeterReading reading;
    reading.blocks = meterBlocks.exchange (0);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        reading.peak[ch] = meterPeak[ch].exchange (0.0f);
        const float sum = meterSquareSum[ch].exchange (0.0f);
        reading.meanSquare[ch] = reading.blocks > 0 ? sum / (float) reading.blocks : 0.0f;
    }
    return reading;
}

juce::AudioProcessorEditor* VessarinAudioProcessor::createEditor()
{
    return new VessarinEditor (*this);
}

void VessarinAudioProcessor::setPlainValue (const juce::String& id, float plainValue)
{
    vessarin::setPlainValue (parameters, id, plainValue);
}

vessarin::PresetValues VessarinAudioProcessor::currentPresetValues() const
{
    return vessarin::readPresetValues (parameters);
}

int VessarinAudioProcessor::applyPresetValues (const vessarin::PresetValues& values)
{
    vessarin::applyPresetValues (parameters, values);
    // Presets reach the engine at once, without waiting for the next audio block.
    engineHost.setActive (isActive());
    return engineHost.postSettings (makeSettings());
}

int VessarinAudioProcessor::getNumFactoryPresets() const
{
    return (int) vessarin::factoryPresets().size();
}

juce::String VessarinAudioProcessor::getFactoryPresetName (int index) const
{
    const auto& presets = vessarin::factoryPresets();
    if (index < 0 || index >= (int) presets.size())
        return {};
    return presets[(size_t) index].name;
}

void VessarinAudioProcessor::applyFactoryPreset (int index)
{
    const auto& preset = vessarin::factoryPresets()[(size_t) index];
    applyPresetValues (preset.values);
    presetState.commit (preset.name, false, currentPresetValues());
}

void VessarinAudioProcessor::changeProgram (int index)
{
    presetState.setCurrentFactoryIndex (index);
    if (isMessageThread())
        applyFactoryPreset (index);
    else
        presetState.setPendingFactoryIndex (index);
}

void VessarinAudioProcessor::setCurrentProgram (int index)
{
    if (index >= 0 && index < getNumFactoryPresets())
        changeProgram (index);
}

void VessarinAudioProcessor::selectFactoryPreset (int index)
{
    if (index >= 0 && index < getNumFactoryPresets())
        changeProgram (index);
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void VessarinAudioProcessor::applyPendingProgram()
{
    const int index = presetState.takePendingFactoryIndex();
    if (index >= 0 && index < getNumFactoryPresets())
        applyFactoryPreset (index);
}

bool VessarinAudioProcessor::loadUserPreset (const juce::String& name)
{
    vessarin::PresetValues values;
    if (! vessarin::loadPresetFile (name, values))
        return false;

    applyPresetValues (values);
    // The loaded reference is what the parameters hold after their own clamping and snapping.
    presetState.commit (qmfx::PresetStore::sanitiseName (name), true, currentPresetValues());
    return true;
}

bool VessarinAudioProcessor::saveUserPreset (const juce::String& name)
{
    const auto values = currentPresetValues();
    if (! vessarin::savePresetFile (name, values))
        return false;

    presetState.commit (qmfx::PresetStore::sanitiseName (name), true, values);
    return true;
}

void VessarinAudioProcessor::clearUserPreset()
{
    presetState.commit ("Untitled", false, currentPresetValues());
}

bool VessarinAudioProcessor::isEdited() const
{
    return ! vessarin::presetsEqual (currentPresetValues(), presetState.snapshot().loaded, channelMode == 2);
}

qmfx::PresetStore& VessarinAudioProcessor::getPresetStore() const
{
    return vessarin::presetStore();
}

void VessarinAudioProcessor::getStateInformation (juce::MemoryBlock& block)
{
    // A program the host queued but the timer has not applied yet is what the host expects saved.
    applyPendingProgram();

    const auto preset = presetState.snapshot();
    vessarin::HostState state;
    state.program = getCurrentFactoryIndex();
    state.presetName = preset.name;
    state.userPreset = preset.userPreset;
    state.uiScale = scaleState.scale.load();
    state.bypass = bypassParameter->get();
    state.view = view.load();
    state.loaded = preset.loaded;
    vessarin::writeStateBlock (state, parameters, block);
}

void VessarinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = vessarin::readStateBlock (data, sizeInBytes);
    if (root == nullptr)
        return;

    if (const auto* tree = vessarin::findParameterTree (*root))
        vessarin::restoreParameterTree (parameters, *tree);

    if (const auto restored = vessarin::readHostState (*root))
    {
        const auto& state = restored->state;
        presetState.setCurrentFactoryIndex (state.program);
        presetState.setPendingFactoryIndex (-1);
        scaleState.scale.store (state.uiScale);
        vessarin::restoreBypass (*bypassParameter, state.bypass);
        view.store (state.view);
        presetState.commit (state.presetName, state.userPreset,
                            restored->hasLoaded ? state.loaded : currentPresetValues());
    }
    else
    {
        // Any parsed element counts as a restore, whatever it carried.
        const auto preset = presetState.snapshot();
        presetState.commit (preset.name, preset.userPreset, preset.loaded);
    }

    postCurrentSettings();
}

namespace vessarin
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new VessarinAudioProcessor (layout);
}
} // namespace vessarin
