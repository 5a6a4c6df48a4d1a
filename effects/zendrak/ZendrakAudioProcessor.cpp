#include "effects/zendrak/ZendrakAudioProcessor.h"

#include "effects/zendrak/CreateProcessor.h"
#include "effects/zendrak/ui/ZendrakEditor.h"
#include "framework/PlainValues.h"
#include "framework/SilentPartner.h"

namespace
{
using namespace zendrak;

const ZendrakAudioProcessor::Product productInfo { "QM Zendrak Bass Channel",
                                                   "ZendrakState",
                                                   { ids::power, ids::bassColour, ids::trebleColour, ids::compressColour,
                                                     ids::subColour, ids::distortionColour, ids::pitchColour },
                                                   presetStore,
                                                   qmfx::createEditorFor<ZendrakAudioProcessor, ZendrakEditor>,
                                                   ZendrakAudioProcessor::defaultEditorScale,
                                                   presetToXml,
                                                   presetFromXml };

int modeOf (qmfx::ChannelLayout layout) { return layout == qmfx::ChannelLayout::stereo ? 2 : 1; }

float peakOf (const juce::AudioBuffer<float>& buffer, int channel, int n)
{
    return buffer.hasBeenCleared() ? 0.0f : buffer.getMagnitude (channel, 0, n);
}

void raisePeak (qmfx::PeakHandOver& level, std::atomic<bool>& clipped, float peak)
{
    level.raise (peak);
    if (peak >= 1.0f)
        clipped.store (true, std::memory_order_relaxed);
}
} // namespace

ZendrakAudioProcessor::ZendrakAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo, layout, createParameterLayout (modeOf (layout))),
      mode (modeOf (layout))
{
    raw.attach (parameters, qmfx::tableIds (parameterIds));
    startPresetHandling (false);
    engine.setParams (readEngineParams());
    engine.prepare (48000.0);
    setLatencySamples (engine.latencySamples);
}

ZendrakAudioProcessor::~ZendrakAudioProcessor()
{
    stopPresetHandling();
}

dsp::EngineParams ZendrakAudioProcessor::readEngineParams() const noexcept
{
    enum : size_t { inputSens, bass, bassC, treble, trebleC, compress, compressC, sub, subC, distortion, distortionC,
                    pitch, pitchC, output, power, balance };
    dsp::EngineParams p;
    p.inputSens = raw.get (inputSens);
    p.bass = raw.get (bass);
    p.treble = raw.get (treble);
    p.compress = raw.get (compress);
    p.sub = raw.get (sub);
    p.distortion = raw.get (distortion);
    p.pitch = raw.get (pitch);
    p.output = raw.get (output);
    p.balance = mode == 2 ? raw.get (balance) : 0.0f;
    const size_t colourSlots[] { bassC, trebleC, compressC, subC, distortionC, pitchC };
    for (int i = 0; i < dsp::numColours; ++i)
        p.colours[i] = juce::jlimit (0, i == dsp::subColour ? 1 : 3, qmfx::roundChoiceValue (raw.get (colourSlots[i])));
    p.power = raw.get (power) > 0.5f && ! bypassParameter->get();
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
    const int used = juce::jmin (c, mode);
    const float inLeft = peakOf (buffer, 0, n);
    raisePeak (inputLevelLeft, inputClipped, inLeft);
    raisePeak (inputLevelRight, inputClipped, used >= 2 ? peakOf (buffer, 1, n) : inLeft);
    const bool wasCleared = buffer.hasBeenCleared();
    engine.setParams (readEngineParams());

    if (c < 2)
    {
        qmfx::runWithSilentPartner (buffer, scratch, [this] (float* const* channels, int length)
                                    { engine.process (channels[0], channels[1], length, 1); });
    }
    else
    {
        if ((mode == 1 || used == 1) && ! wasCleared)
            buffer.clear (1, 0, n);
        const int inputs = mode == 2 && used == 2 ? 2 : 1;
        // Writing through the pointers marks the buffer as holding audio again.
        engine.process (buffer.getWritePointer (0), buffer.getWritePointer (1), n, inputs);
        if (! wasCleared)
            for (int ch = 2; ch < c; ++ch)
                buffer.clear (ch, 0, n);
    }

    const float outLeft = peakOf (buffer, 0, n);
    raisePeak (outputLevelLeft, outputClipped, outLeft);
    raisePeak (outputLevelRight, outputClipped, c >= 2 ? peakOf (buffer, 1, n) : outLeft);
}

juce::String ZendrakAudioProcessor::factoryPresetName (int index) const
{
    return factoryPresets[(size_t) index].name;
}

PresetRecord ZendrakAudioProcessor::factoryPresetValues (int index) const
{
    return factoryPresets[(size_t) index].values;
}

void ZendrakAudioProcessor::forEachPresetValue (const PresetRecord& v, const qmfx::PlainValueVisitor& visit) const
{
    visit (ids::inputSens, v.inputSens);
    visit (ids::bass, v.bass);
    visit (ids::bassColour, (float) v.bassColour);
    visit (ids::treble, v.treble);
    visit (ids::trebleColour, (float) v.trebleColour);
    visit (ids::compress, v.compress);
    visit (ids::compressColour, (float) v.compressColour);
    visit (ids::sub, v.sub);
    visit (ids::subColour, (float) v.subColour);
    visit (ids::distortion, v.distortion);
    visit (ids::distortionColour, (float) v.distortionColour);
    visit (ids::pitch, v.pitch);
    visit (ids::pitchColour, (float) v.pitchColour);
    visit (ids::output, v.output);
    if (mode == 2)
        visit (ids::balance, v.balance);
}

PresetRecord ZendrakAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    PresetRecord v;
    v.inputSens = plainOf (ids::inputSens, 0.0f);
    v.bass = plainOf (ids::bass, 0.0f);
    v.treble = plainOf (ids::treble, 0.0f);
    v.compress = plainOf (ids::compress, 0.0f);
    v.sub = plainOf (ids::sub, 0.0f);
    v.distortion = plainOf (ids::distortion, 0.0f);
    v.pitch = plainOf (ids::pitch, 0.0f);
    v.output = plainOf (ids::output, 0.0f);
    v.balance = mode == 2 ? plainOf (ids::balance, 0.0f) : 0.0f;
    for (int i = 0; i < 6; ++i)
        v.*PresetRecord::colours[i] = qmfx::roundChoiceValue (plainOf (colourIds[(size_t) i], 1.0f));
    return v;
}

bool ZendrakAudioProcessor::presetValuesEqual (const PresetRecord& current, const PresetRecord& loaded) const
{
    return nearlyEqual (current, loaded, mode == 2);
}

PresetRecord ZendrakAudioProcessor::presetFromFile (const juce::XmlElement& element) const
{
    return presetFromXml (element);
}

std::unique_ptr<juce::XmlElement> ZendrakAudioProcessor::presetFileElement (const PresetRecord& values) const
{
    return makePresetElement (values, {});
}

std::unique_ptr<juce::XmlElement> ZendrakAudioProcessor::namedPresetFileElement (const PresetRecord& values,
                                                                                 const juce::String& savedName) const
{
    return makePresetElement (values, savedName);
}

namespace zendrak
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new ZendrakAudioProcessor (layout);
}
} // namespace zendrak
