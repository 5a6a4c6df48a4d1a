/*
 * Connects the host to the reverb engine: parameter values go from the raw table through
 * makeSettings to the engine host, and audio passes through the engine before it is metered.
 * Besides each audio block, the settings are posted on construction, after a preset is applied and
 * after a state restore, so the engine is told of them even when no audio is running. The channel
 * mode is fixed at construction and decides the bus layout, the engine's width and the mono flag.
 */
#include "effects/vessarin/VessarinAudioProcessor.h"

#include "effects/vessarin/CreateProcessor.h"
#include "effects/vessarin/FactoryPresets.h"
#include "effects/vessarin/HostState.h"
#include "effects/vessarin/Parameters.h"
#include "effects/vessarin/PresetFiles.h"
#include "effects/vessarin/PresetParameters.h"
#include "effects/vessarin/dsp/DataPack.h"
#include "effects/vessarin/ui/VessarinEditor.h"
#include "framework/FactoryTable.h"

#include <cmath>

namespace
{
// Everything but mono counts as stereo here, and busLayoutOf turns the mode back into a layout, so
// the base class is given one of just two layouts.
int channelModeOf (qmfx::ChannelLayout layout) noexcept
{
    return layout == qmfx::ChannelLayout::mono ? 1 : 2;
}

// The reverb is built stereo-in/stereo-out or mono-in/mono-out only.
qmfx::ChannelLayout busLayoutOf (int channelMode) noexcept
{
    return channelMode == 1 ? qmfx::ChannelLayout::mono : qmfx::ChannelLayout::stereo;
}

// The state is the product's own (its view and its record of the loaded preset).
VessarinAudioProcessor::Product makeProductInfo()
{
    VessarinAudioProcessor::Product info { "QM Vessarin Reverb",
                                           vessarin::stateTag,
                                           {},
                                           vessarin::presetStore,
                                           qmfx::createEditorFor<VessarinAudioProcessor, VessarinEditor>,
                                           VessarinAudioProcessor::defaultEditorScale };
    qmfx::serveFactoryTable<vessarin::factoryPresets, &vessarin::FactoryPreset::values> (info.presets);
    info.presets.fromFile = [] (const juce::XmlElement& element)
    {
        vessarin::PresetValues values;
        vessarin::presetFromXml (element, values);
        return values;
    };
    info.presets.fileElement = vessarin::makePresetElement;
    return info;
}

const VessarinAudioProcessor::Product productInfo = makeProductInfo();
} // namespace

// The base class is built before the members, so its arguments work the mode out from layout again
// instead of reading channelMode. Among the members channelMode is declared ahead of engineHost,
// which reads it here; swapping those declarations would hand the engine an unset mode.
VessarinAudioProcessor::VessarinAudioProcessor (qmfx::ChannelLayout layout)
    : qmfx::EffectProcessor<vessarin::PresetValues> (productInfo, busLayoutOf (channelModeOf (layout)),
                                                     vessarin::createParameterLayout (busLayoutOf (channelModeOf (layout)))),
      channelMode (channelModeOf (layout)),
      engineHost (channelMode == 2)
{
    // Read the process-wide data pack here, on the creating thread, rather than on the build thread.
    vessarin::dsp::DataPack::instance();

    // Comes before the preset handling and the first post, since makeSettings and isActive read
    // the values through this table.
    rawValues.attach (parameters, vessarin::parameterIds());
    // The parameters' defaults are factory preset 0's values.
    startPresetHandling (false);

    // The first engine is built for the default rate before the host prepares us.
    postCurrentSettings();
}

VessarinAudioProcessor::~VessarinAudioProcessor()
{
    // Runs while this class's members and overrides are still whole, as presetValuesApplied uses
    // the engine host.
    stopPresetHandling();
}

bool VessarinAudioProcessor::isActive() const noexcept
{
    return rawValues.isOn (vessarin::powerIndex) && ! bypassParameter->get();
}

vessarin::dsp::ReverbSettings VessarinAudioProcessor::makeSettings() const noexcept
{
    // A build without "decorrelation" reads 0 for it.
    auto s = vessarin::dsp::settingsFromPlainValues (rawValues.snapshot());
    s.mono = channelMode == 1;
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
    // A reverb tail decays towards zero, and denormal floats can slow the arithmetic many times
    // over; they are flushed to zero until the block ends.
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    // Output channels without a matching input can arrive holding leftover data, so they are
    // silenced before the engine sees the buffer.
    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    engineHost.process (buffer, makeSettings(), isActive(), isNonRealtime());
    updateMeters (buffer);
}

// Measures the output after the engine, first two channels at most. Each block adds its own mean
// square, so blocks weigh the same whatever their length; an empty block adds 0 and still counts
// as one.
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
        meterPeak[(size_t) ch].raise (peak);
        meterSquareSum[(size_t) ch].add (sumSq / (float) juce::jmax (n, 1));
    }
    meterBlocks.fetch_add (1, std::memory_order_relaxed);
}

VessarinAudioProcessor::MeterReading VessarinAudioProcessor::takeMeterReading() noexcept
{
    MeterReading reading;
    reading.blocks = meterBlocks.exchange (0);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        reading.peak[ch] = meterPeak[ch].take();
        const float sum = meterSquareSum[ch].take();
        // Averages the block means: two blocks of 0.25 and 0.75 sum to 1.0 and read as 0.5. With
        // no block since the last call the result is 0 instead of a division by zero.
        reading.meanSquare[ch] = reading.blocks > 0 ? sum / (float) reading.blocks : 0.0f;
    }
    return reading;
}

void VessarinAudioProcessor::forEachPresetValue (const vessarin::PresetValues& values,
                                                 const qmfx::PlainValueVisitor& visit) const
{
    // The vessarin:: prefix is needed: without it the name finds this member first and the call
    // would recurse without end. The same holds for readPresetValues below.
    vessarin::forEachPresetValue (values, visit);
}

vessarin::PresetValues VessarinAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    return vessarin::readPresetValues (plainOf);
}

bool VessarinAudioProcessor::presetValuesEqual (const vessarin::PresetValues& current,
                                                const vessarin::PresetValues& loaded) const
{
    return vessarin::presetsEqual (current, loaded, channelMode == 2);
}

void VessarinAudioProcessor::presetValuesApplied()
{
    // Presets reach the engine at once, without waiting for the next audio block.
    postCurrentSettings();
}

void VessarinAudioProcessor::getStateInformation (juce::MemoryBlock& block)
{
    const auto saved = stateForSave();
    vessarin::HostState state;
    // Copies just the base part of the record; view and loaded belong to the derived state and are
    // filled in next.
    static_cast<qmfx::HostStateRecord&> (state) = saved.record;
    state.view = view.load();
    state.loaded = saved.loaded;
    copyXmlToBinary (*vessarin::createStateElement (state, saved.parameterState), block);
}

void VessarinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    if (root == nullptr)
        return;

    if (const auto* tree = vessarin::findParameterTree (*root))
        vessarin::restoreParameterTree (parameters, *tree);

    if (const auto restored = vessarin::readHostState (*root))
    {
        view.store (restored->state.view);
        // The pointer leads into restored, which dies with this if statement; null says that the
        // state carried no loaded preset.
        restorePresetState (restored->state, restored->hasLoaded ? &restored->state.loaded : nullptr);
    }
    else
    {
        // Any parsed element counts as a restore, whatever it carried.
        recommitPresetState();
    }

    // Comes last, so that the engine is given the restored values whichever parts the state
    // carried.
    postCurrentSettings();
}

namespace vessarin
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new VessarinAudioProcessor (layout);
}
} // namespace vessarin
