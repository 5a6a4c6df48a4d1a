/*
 * Connects the limiter to the host and to the parameters. Control values travel one way: the raw
 * table is read into a settings snapshot, the limiter takes the snapshot, and the audio is then
 * processed in place. Settings go in before each prepare, reset or process call. The preset and
 * state code works on the parameters instead, and its changes reach the audio through the next
 * snapshot.
 */
#include "effects/parrindel/ParrindelAudioProcessor.h"

#include "effects/parrindel/CreateProcessor.h"
#include "effects/parrindel/ui/ParrindelEditor.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
constexpr const char* stateTag = "ParrindelState";

int roundedIndex (float raw, int highest)
{
    // Rounded and then clamped, so the limiter receives an index that exists in the matching
    // choice list.
    return juce::jlimit (0, highest, qmfx::roundChoiceValue (raw));
}

// The state is read back by the product (setStateInformation); it is written as the plain one.
const ParrindelAudioProcessor::Product productInfo {
    "QM Parrindel Limiter",
    stateTag,
    { "power", "auto_release", "link" },
    parrindel::presetStore,
    qmfx::createEditorFor<ParrindelAudioProcessor, ParrindelEditor>,
    ParrindelAudioProcessor::defaultEditorScale,
    [] (juce::XmlElement& loaded, const parrindel::PresetValues& values) { values.writeTo (loaded); },
    nullptr,
    { parrindel::numFactoryPresets,
      [] (int index) { return juce::String (parrindel::factoryPresets()[(size_t) index].name); },
      [] (int index) { return parrindel::factoryPresets()[(size_t) index].values; },
      parrindel::presetFields(),
      [] (const juce::XmlElement& element)
      {
          parrindel::PresetValues values;
          values.readFrom (element);
          return values;
      },
      nullptr,
      // The user preset file carries the name it is saved under.
      [] (const parrindel::PresetValues& values, const juce::String& savedName)
      { return parrindel::makePresetFile (savedName, values); } },
};
} // namespace

ParrindelAudioProcessor::ParrindelAudioProcessor (qmfx::ChannelLayout buildLayout)
    : qmfx::EffectProcessor<parrindel::PresetValues> (productInfo, buildLayout, parrindel::createParameterLayout()),
      numChannels (buildLayout == qmfx::ChannelLayout::mono ? 1 : 2)
{
    // The table must be attached before makeSnapshot reads through it below.
    raw.attach (parameters, qmfx::tableIds (parrindel::parameterTable));
    monoFeedBuffer.clear();

    limiter.setSettings (makeSnapshot());
    // A provisional rate until the host calls prepareToPlay, so there is already a lookahead to
    // announce: 64 samples at 48 kHz.
    limiter.prepare (48000.0, numChannels);
    announceLatency();
    startPresetHandling (true);
}

ParrindelAudioProcessor::~ParrindelAudioProcessor()
{
    // Stopped in the body, while the limiter and the raw table still exist; members are destroyed
    // after it.
    stopPresetHandling();
}

void ParrindelAudioProcessor::announceLatency()
{
    // Going from 44.1 to 48 kHz keeps 64 samples and announces nothing, while 96 kHz makes it 128.
    if (limiter.getLookahead() != getLatencySamples())
        setLatencySamples (limiter.getLookahead());
}

void ParrindelAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // At least one sample, so the feed buffer is not empty when the host gives a block size of
    // zero.
    const int block = juce::jmax (1, maximumBlockSize);
    if (monoFeedBuffer.getNumSamples() != block || monoFeedBuffer.getNumChannels() != 1)
        monoFeedBuffer.setSize (1, block);
    monoFeedBuffer.clear();
    limiter.setSettings (makeSnapshot());
    limiter.prepare (sampleRate, numChannels);
    announceLatency();
}

double ParrindelAudioProcessor::getTailLengthSeconds() const
{
    // The last input sample leaves the delay line one lookahead later: 64 samples at 48 kHz are
    // about 1.3 ms.
    return (double) limiter.getLookahead() / limiter.getSampleRate();
}

void ParrindelAudioProcessor::reset()
{
    // A transport stop: nothing of the audio before it (the lookahead's lines least of all) may
    // come out after it.
    limiter.setSettings (makeSnapshot());
    // Comes after the settings, because the limiter's reset takes drive, ceiling and crossfade
    // straight from them instead of gliding there.
    limiter.reset();
}

parrindel::dsp::LimiterSettings ParrindelAudioProcessor::makeSnapshot() const noexcept
{
    using namespace parrindel;
    dsp::LimiterSettings s;
    s.threshold = (double) raw.get (thresholdSlot);
    s.ceiling = (double) raw.get (ceilingSlot);
    s.release = (double) raw.get (releaseSlot);
    s.autoRelease = raw.get (autoReleaseSlot) > 0.5f;
    s.bypassed = bypassParameter->get();
    // Reads the bypass set just above. Power off alone fades to the delayed dry signal but still
    // quantises it; with bypassed set, the quantiser is also skipped once the fade has ended.
    s.power = raw.get (powerSlot) > 0.5f && ! s.bypassed;
    s.wordLength = roundedIndex (raw.get (quantizeSlot), 4);
    s.dither = roundedIndex (raw.get (ditherSlot), 2);
    s.noiseShaping = roundedIndex (raw.get (noiseShapingSlot), 3);
    return s;
}

void ParrindelAudioProcessor::runBlock (juce::AudioBuffer<float>& buffer, bool hostBypassed) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = juce::jmin (buffer.getNumChannels(), numChannels);
    const int samples = buffer.getNumSamples();
    // Channels beyond the build's count are silenced, such as the second one of a stereo buffer in
    // the mono build.
    for (int ch = n; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, samples);
    if (n <= 0 || samples <= 0)
        return;

    auto settings = makeSnapshot();
    if (hostBypassed)
    {
        // Both fields are needed, since makeSnapshot worked out power before the host's bypass was
        // considered.
        settings.bypassed = true;
        settings.power = false;
    }
    limiter.setSettings (settings);

    if (n == numChannels)
    {
        limiter.process (buffer.getArrayOfWritePointers(), samples);
        return;
    }

    // A one-channel buffer in the stereo build: the second channel is silence, its output dropped.
    const int piece = juce::jmax (1, monoFeedBuffer.getNumSamples());
    // Split to fit the feed buffer: 10000 samples with room for 4096 run as 4096, 4096 and 1808.
    // The limiter carries its state across the pieces.
    for (int start = 0; start < samples; start += piece)
    {
        const int count = juce::jmin (piece, samples - start);
        // Cleared for each piece, because the limiter works in place and has written its output
        // here.
        monoFeedBuffer.clear();
        float* channels[2] = { buffer.getWritePointer (0, start), monoFeedBuffer.getWritePointer (0) };
        limiter.process (channels, count);
    }
}

void ParrindelAudioProcessor::setLinkedLevel (bool isCeiling, float valueDb)
{
    using namespace parrindel;
    const auto thresholdId = parameterId (thresholdSlot);
    const auto ceilingId = parameterId (ceilingSlot);
    if (raw.get (linkSlot) < 0.5f)
    {
        setPlainValue (isCeiling ? ceilingId : thresholdId, valueDb);
        return;
    }

    const float t = raw.get (thresholdSlot);
    const float c = raw.get (ceilingSlot);
    float delta = valueDb - (isCeiling ? c : t);
    // Neither level may leave -30..0 dB; the distance between them stays.
    const float lower = -30.0f - juce::jmin (t, c);
    const float upper = 0.0f - juce::jmax (t, c);
    // With threshold -10 and ceiling -4, a request for threshold -2 asks for +8. The ceiling has
    // only 4 dB of room, so the levels become -6 and 0.
    if (delta < lower)
        delta = lower;
    else
        delta = juce::jmin (delta, upper);
    setPlainValue (thresholdId, t + delta);
    setPlainValue (ceilingId, c + delta);
}

void ParrindelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    // An unreadable block or a foreign tag leaves the parameters and the preset record as they
    // were.
    if (root == nullptr || ! qmfx::isStateTag (*root, stateTag))
        return;

    if (const auto* tree = root->getChildByName (qmfx::parameterTreeTag))
        qmfx::restoreParameterTree (parameters, *tree, { "power", "auto_release", "link" });

    const auto record = qmfx::readHostStateAttributes (*root, getNumFactoryPresets(),
                                                       [this] (int index) { return getFactoryPresetName (index); });
    const auto* loadedElement = root->getChildByName (qmfx::loadedTag);
    parrindel::PresetValues loaded;
    if (loadedElement != nullptr)
        loaded.readFrom (*loadedElement);
    // A null pointer tells a state without loaded values apart from one whose values equal the
    // defaults.
    restorePresetState (record, loadedElement != nullptr ? &loaded : nullptr);
}

namespace parrindel
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new ParrindelAudioProcessor (layout);
}
} // namespace parrindel
