/*
 * Binds the Zendrak engine to the plugin host. The constructor picks a product description for the
 * channel layout, attaches the raw parameter values and prepares the engine. From then on each
 * host callback converts those raw values to engine parameters before it touches the engine. A
 * block is measured, processed in place and measured again, and the peaks and clip flags are left
 * for the editor to collect.
 */
#include "effects/zendrak/ZendrakAudioProcessor.h"

#include "effects/zendrak/CreateProcessor.h"
#include "effects/zendrak/ui/ZendrakEditor.h"
#include "framework/FactoryTable.h"
#include "framework/PlainValues.h"
#include "framework/SilentPartner.h"

namespace
{
using namespace zendrak;

// Any layout but stereo maps to 1; the result doubles as the number of input channels the
// processor uses.
int modeOf (qmfx::ChannelLayout layout) { return layout == qmfx::ChannelLayout::stereo ? 2 : 1; }

ZendrakAudioProcessor::Product makeProductInfo (int channelMode)
{
    // Only the preset field list depends on channelMode; everything else is the same for both
    // layouts.
    return { "QM Zendrak Bass Channel",
             "ZendrakState",
             { ids::power, ids::bassColour, ids::trebleColour, ids::compressColour, ids::subColour, ids::distortionColour,
               ids::pitchColour },
             presetStore,
             qmfx::createEditorFor<ZendrakAudioProcessor, ZendrakEditor>,
             ZendrakAudioProcessor::defaultEditorScale,
             presetToXml,
             presetFromXml,
             qmfx::factoryTablePresets<factoryPresets, &FactoryPreset::values, makePresetElement> (presetFields (channelMode), presetFromXml) };
}

// Only the Stereo build has (and so presets and compares) the balance.
const ZendrakAudioProcessor::Product& productInfo (qmfx::ChannelLayout layout)
{
    // Both descriptions are built on the first call, whichever layout asks, and last until the
    // program ends, so the returned reference stays valid.
    static const auto stereo = makeProductInfo (2);
    static const auto monoStereo = makeProductInfo (1);
    return modeOf (layout) == 2 ? stereo : monoStereo;
}

float peakOf (const juce::AudioBuffer<float>& buffer, int channel, int n)
{
    return buffer.hasBeenCleared() ? 0.0f : buffer.getMagnitude (channel, 0, n);
}

void raisePeak (qmfx::PeakHandOver& level, std::atomic<bool>& clipped, float peak)
{
    level.raise (peak);
    // Full scale itself counts as clipped. The flag is only set here, so a quieter block leaves it
    // standing.
    if (peak >= 1.0f)
        clipped.store (true, std::memory_order_relaxed);
}
} // namespace

ZendrakAudioProcessor::ZendrakAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo (layout), layout, createParameterLayout (modeOf (layout))),
      mode (modeOf (layout))
{
    // Must come before readEngineParams, which reads through this table.
    raw.attach (parameters, qmfx::tableIds (parameterTable));
    startPresetHandling (false);
    engine.setParams (readEngineParams());
    // A provisional rate, so a latency can be reported before the host calls prepareToPlay with
    // the real one.
    engine.prepare (48000.0);
    setLatencySamples (engine.latencySamples);
}

ZendrakAudioProcessor::~ZendrakAudioProcessor()
{
    stopPresetHandling();
}

dsp::EngineParams ZendrakAudioProcessor::readEngineParams() const noexcept
{
    dsp::EngineParams p;
    p.inputSens = raw.get (inputSensIndex);
    p.bass = raw.get (bassIndex);
    p.treble = raw.get (trebleIndex);
    p.compress = raw.get (compressIndex);
    p.sub = raw.get (subIndex);
    p.distortion = raw.get (distortionIndex);
    p.pitch = raw.get (pitchIndex);
    p.output = raw.get (outputIndex);
    p.balance = mode == 2 ? raw.get (balanceIndex) : 0.0f;
    // Choices arrive as floats, so they are rounded and then limited to the colours that exist: a
    // raw 3 stays 3 for bass but becomes 1 for sub.
    for (int i = 0; i < dsp::numColours; ++i)
        p.colours[i] = juce::jlimit (0, i == dsp::subColour ? 1 : 3, qmfx::roundChoiceValue (raw.get (colourIndices[i])));
    p.power = raw.get (powerIndex) > 0.5f && ! bypassParameter->get();
    return p;
}

void ZendrakAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.setParams (readEngineParams());
    engine.prepare (sampleRate);
    if (engine.latencySamples != getLatencySamples())
        setLatencySamples (engine.latencySamples);
}

void ZendrakAudioProcessor::reset()
{
    // A host stop: nothing of the audio before it may sound after it.
    engine.setParams (readEngineParams());
    engine.reset();
}

void ZendrakAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int c = buffer.getNumChannels();
    if (n < 1 || c < 1)
        return;
    // Channels that carry input: a two-channel buffer gives 1 in mode 1 and 2 in mode 2.
    const int used = juce::jmin (c, mode);
    const float inLeft = peakOf (buffer, 0, n);
    raisePeak (inputLevelLeft, inputClipped, inLeft);
    raisePeak (inputLevelRight, inputClipped, used >= 2 ? peakOf (buffer, 1, n) : inLeft);
    // Read before processing, because taking write pointers drops the cleared flag that the later
    // clean-up depends on.
    const bool wasCleared = buffer.hasBeenCleared();
    engine.setParams (readEngineParams());

    if (c < 2)
    {
        // The engine needs two channels; the helper supplies the second from scratch, and the last
        // argument says only the first is input.
        qmfx::runWithSilentPartner (buffer, scratch, [this] (float* const* channels, int length)
                                    { engine.process (channels[0], channels[1], length, 1); });
    }
    else
    {
        // With a single input, whatever the host left in channel 1 must not reach the engine.
        if ((mode == 1 || used == 1) && ! wasCleared)
            buffer.clear (1, 0, n);
        const int inputs = mode == 2 && used == 2 ? 2 : 1;
        // Writing through the pointers marks the buffer as holding audio again.
        engine.process (buffer.getWritePointer (0), buffer.getWritePointer (1), n, inputs);
        // Channels past the second get no output, so they are silenced; in a cleared buffer they
        // already hold zeros.
        if (! wasCleared)
            for (int ch = 2; ch < c; ++ch)
                buffer.clear (ch, 0, n);
    }

    const float outLeft = peakOf (buffer, 0, n);
    raisePeak (outputLevelLeft, outputClipped, outLeft);
    raisePeak (outputLevelRight, outputClipped, c >= 2 ? peakOf (buffer, 1, n) : outLeft);
}

namespace zendrak
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    // The caller takes ownership of the new processor.
    return new ZendrakAudioProcessor (layout);
}
} // namespace zendrak
