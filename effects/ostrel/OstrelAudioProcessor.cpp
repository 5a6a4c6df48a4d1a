/*
 * Connects the crackle remover's engine to the host. Parameter values are gathered into an
 * EngineControls record and written to the engine before it is prepared, reset or run. Audio is
 * processed in place in pieces the engine was prepared for, and each piece also feeds a FIFO that
 * the display drains through readDisplay(). Peaks are handed over once per block, and saved state
 * is restored as parameters first, then the preset record.
 */
#include "effects/ostrel/OstrelAudioProcessor.h"

#include "effects/ostrel/CreateProcessor.h"
#include "effects/ostrel/Parameters.h"
#include "effects/ostrel/PresetFiles.h"
#include "effects/ostrel/ui/OstrelEditor.h"
#include "framework/HostStateXml.h"
#include "framework/NamedRecordElement.h"


namespace
{
constexpr const char* stateTag = "OstrelState";

// Channel count used throughout the class; a layout other than mono counts as 2.
int channelModeOf (qmfx::ChannelLayout layout) noexcept
{
    return layout == qmfx::ChannelLayout::mono ? 1 : 2;
}

// The crackle remover is built stereo-in/stereo-out or mono-in/mono-out only.
qmfx::ChannelLayout busLayoutOf (int channelMode) noexcept
{
    return channelMode == 1 ? qmfx::ChannelLayout::mono : qmfx::ChannelLayout::stereo;
}

const juce::StringArray& parameterIds()
{
    // Built on the first call and kept, so later calls return the same list.
    static const juce::StringArray list = qmfx::tableIds (ostrel::parameterTable);
    return list;
}

// The state is read back by the product (setStateInformation); it is written as the plain one.
const OstrelAudioProcessor::Product productInfo {
    "QM Ostrel Crackle Remover",
    stateTag,
    {},
    ostrel::presetStore,
    qmfx::createEditorFor<OstrelAudioProcessor, OstrelEditor>,
    OstrelAudioProcessor::defaultEditorScale,
    ostrel::presetToXml,
    nullptr,
    { ostrel::kNumFactoryPresets,
      [] (int index) { return juce::String (ostrel::factoryPresets[(size_t) index].name); },
      [] (int index) { return ostrel::factoryPresets[(size_t) index].settings; },
      ostrel::presetFields(),
      [] (const juce::XmlElement& element)
      {
          // Fields the reader does not set keep the values the record is constructed with.
          ostrel::PresetSettings s;
          ostrel::presetFromXml (element, s);
          return s;
      },
      ostrel::presetElement,
      // The user preset file also carries the preset's name.
      qmfx::namedRecordElement<ostrel::PresetSettings, ostrel::presetStore, ostrel::presetToXml> }
};
} // namespace

namespace ostrel
{
// Hands the caller a newly allocated processor, which the caller then owns.
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new OstrelAudioProcessor (layout);
}
} // namespace ostrel

// The layout is turned into a channel count and back, so the base receives only mono or stereo and
// its buses agree with channelMode. The two display buffers are allocated here at full size, and
// the audio thread never has to grow them.
OstrelAudioProcessor::OstrelAudioProcessor (qmfx::ChannelLayout layout)
    : qmfx::EffectProcessor<ostrel::PresetSettings> (productInfo, busLayoutOf (channelModeOf (layout)), ostrel::createParameterLayout()),
      channelMode (channelModeOf (layout)),
      displayAudio ((size_t) displayCapacity, 0.0f),
      displayRemoved ((size_t) displayCapacity, 0.0f)
{
    // The raw values must be attached before makeBlockControls() reads them. The engine is then
    // prepared with provisional settings, 48 kHz and 512 samples, so that a latency can be
    // reported before the host calls prepareToPlay().
    raw.attach (parameters, parameterIds());
    writeControls (makeBlockControls());
    engine.prepare (48000.0, channelMode, 512);
    setLatencySamples (engine.latencySamples());
    startPresetHandling (true);
}

OstrelAudioProcessor::~OstrelAudioProcessor()
{
    stopPresetHandling();
}

// Reads the parameters alone, without the host's bypass. The two amounts are limited to 0 to 100,
// and the switches count as on above 0.5.
ostrel::EngineControls OstrelAudioProcessor::makeEngineControls() const noexcept
{
    ostrel::EngineControls c;
    c.threshold = juce::jlimit (0.0, 100.0, (double) raw.get (rawThreshold));
    c.reduction = juce::jlimit (0.0, 100.0, (double) raw.get (rawReduction));
    c.monitorDifference = raw.get (rawMonitor) > 0.5f;
    c.enabled = raw.get (rawPower) > 0.5f;
    return c;
}

// The form the engine receives: bypass turns `enabled` off but leaves the power parameter
// untouched. processBlock() still runs the engine while bypassed, and the display and peaks stay
// fed.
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
    // The engine is prepared for at least 64 samples, even if the host announces 32. The latency
    // is read only after this call, since it may differ from the provisional one.
    engine.prepare (newRate, channelMode, juce::jmax (maximumBlockSize, 64));
    sampleRate.store (newRate);
    if (getLatencySamples() != engine.latencySamples())
        setLatencySamples (engine.latencySamples());
}

void OstrelAudioProcessor::reset()
{
    writeControls (makeBlockControls());
    engine.reset();
}

// Controls are read once at the start, so a parameter change takes effect from the next block.
// Channels beyond channelMode are silenced, and an empty buffer returns before the engine or the
// peaks are touched.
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
    // A block may be longer than the engine was prepared for, so it is cut up: 1200 samples with a
    // prepared size of 512 run as 512, 512 and 176. The minimum of 1 keeps the loop advancing if
    // the prepared size is 0.
    const int piece = juce::jmax (1, engine.preparedBlockSize());
    for (int done = 0; done < numSamples; done += piece)
    {
        const int len = juce::jmin (piece, numSamples - done);
        for (int ch = 0; ch < n; ++ch)
            pointers[ch] = buffer.getWritePointer (ch) + done;
        engine.process (pointers, n, len);
        // Must follow process() for the same piece, as the next pass overwrites what the engine
        // holds for display.
        pushDisplay (engine.dryMixData(), engine.removedMixData(), len);
    }

    removedPeak.raise (engine.removedPeak);
    // Cleared after the handover, so a peak is not reported again with the next block.
    engine.removedPeak = 0.0f;
    for (int ch = 0; ch < n; ++ch)
    {
        const float p = buffer.hasBeenCleared() ? 0.0f : buffer.getMagnitude (ch, 0, numSamples);
        outputPeak[(size_t) ch].raise (p);
    }
}

// Never waits for the reader: when the FIFO is short of space, the samples at the end of this
// piece are dropped. One FIFO indexes both buffers, which keeps audio and removed signal aligned
// sample by sample.
void OstrelAudioProcessor::pushDisplay (const float* audio, const float* removed, int count) noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // The free space may wrap round the end of the buffers, hence two runs. In a buffer of 8 with
    // the write position at 6, four samples go to 6 and 7, then to 0 and 1.
    displayFifo.prepareToWrite (juce::jmin (count, displayFifo.getFreeSpace()), start1, size1, start2, size2);
    std::copy (audio, audio + size1, displayAudio.begin() + start1);
    std::copy (removed, removed + size1, displayRemoved.begin() + start1);
    std::copy (audio + size1, audio + size1 + size2, displayAudio.begin() + start2);
    std::copy (removed + size1, removed + size1 + size2, displayRemoved.begin() + start2);
    // Publishes the samples, so it must come after the copies; the reader could otherwise see
    // slots not yet filled.
    displayFifo.finishedWrite (size1 + size2);
}

// Takes up to maxCount of the oldest samples and returns how many were copied, 0 if none are
// ready. Both destinations must have room for maxCount values. The FIFO allows for a single
// reader.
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

// Data that cannot be read or carries another tag is ignored and leaves the current state as it
// was. If only the parameter tree is absent, the parameters stay as they are and the preset record
// is still restored.
void OstrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    if (root == nullptr || ! qmfx::isStateTag (*root, stateTag))
        return;
    if (const auto* tree = qmfx::findParameterTree (*root, stateTag))
        qmfx::restoreParameterTree (parameters, *tree, parameterIds());

    const auto record = qmfx::readHostStateAttributes (*root, ostrel::kNumFactoryPresets,
                                                       [this] (int i) { return factoryPresetName (i); });
    // The child element belongs to `root`, which must stay alive during this call; it is null when
    // the state holds no such element.
    restorePresetState (record, root->getChildByName (qmfx::loadedTag),
                        [this] (const juce::XmlElement& loaded) { return presetFromFile (loaded); });
}
