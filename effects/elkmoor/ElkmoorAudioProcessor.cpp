/*
 * Runs the breath remover's engine on one channel and connects it to the host, the presets and the
 * saved state. The parameters are the source of every setting: makeEngineSettings takes a fresh
 * copy before the engine is prepared, reset or given a block. Preparing the engine may change its
 * latency, so reportLatency follows each prepare.
 */
#include "effects/elkmoor/ElkmoorAudioProcessor.h"

#include "effects/elkmoor/CreateProcessor.h"
#include "effects/elkmoor/ui/ElkmoorEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/NamedRecordElement.h"

namespace
{
constexpr const char* stateTag = "ElkmoorState";

// The state is read back by the product (setStateInformation); it is written as the plain one.
ElkmoorAudioProcessor::Product makeProductInfo()
{
    ElkmoorAudioProcessor::Product info { "QM Elkmoor Breath Remover",
                                          stateTag,
                                          {},
                                          elkmoor::presetStore,
                                          qmfx::createEditorFor<ElkmoorAudioProcessor, ElkmoorEditor>,
                                          ElkmoorAudioProcessor::defaultEditorScale,
                                          elkmoor::presetToXml,
                                          nullptr };
    // The framework gets functions for the factory table, the field list and both XML directions
    // here, so the preset code itself stays free of the processor.
    qmfx::serveFactoryTable<elkmoor::factoryPresets, &elkmoor::FactoryPreset::settings> (info.presets);
    info.presets.fields = elkmoor::presetFields();
    info.presets.fromFile = elkmoor::presetFromXml;
    info.presets.fileElement = elkmoor::makePresetElement;
    // The user preset file also carries the preset's name.
    info.presets.namedFileElement = qmfx::namedRecordElement<elkmoor::PresetSettings, elkmoor::presetStore, elkmoor::presetToXml>;
    return info;
}
} // namespace

ElkmoorAudioProcessor::ElkmoorAudioProcessor()
    : qmfx::EffectProcessor<elkmoor::PresetSettings> (makeProductInfo(), qmfx::ChannelLayout::mono, elkmoor::createParameterLayout())
{
    // The table must be attached before makeEngineSettings, which reads every value through it.
    raw.attach (parameters, elkmoor::parameterIds());
    startPresetHandling (true);
    engine.settings = makeEngineSettings();
    // Prepared with provisional values so that a latency can be reported before the host first
    // calls prepareToPlay.
    engine.prepare (48000.0, 512, latencySeconds);
    reportLatency();
}

ElkmoorAudioProcessor::~ElkmoorAudioProcessor()
{
    // Stopped here and not left to the base destructor, which runs only after raw and engine are
    // gone.
    stopPresetHandling();
}

elkmoor::dsp::BreathSettings ElkmoorAudioProcessor::makeEngineSettings() const noexcept
{
    using namespace elkmoor;
    dsp::BreathSettings s;
    s.energy = raw.get (energyIndex);
    s.breath = raw.get (breathIndex);
    s.reduction = raw.get (reductionIndex);
    s.fadeOut = raw.get (fadeOutIndex);
    s.fadeIn = raw.get (fadeInIndex);
    s.monitor = raw.get (monitorIndex) > 0.5f;
    s.roomTone = raw.get (roomToneIndex) > 0.5f;
    // Either switch alone is enough to make the engine inactive: power on with bypass on gives
    // false.
    s.active = raw.get (powerIndex) > 0.5f && ! bypassParameter->get();
    return s;
}

void ElkmoorAudioProcessor::reportLatency()
{
    // Preparing twice with the same latency tells the host only once.
    if (getLatencySamples() != engine.latency())
    {
        setLatencySamples (engine.latency());
        updateHostDisplay (ChangeDetails().withLatencyChanged (true));
    }
}

void ElkmoorAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    engine.settings = makeEngineSettings();
    // A host that announces 32 samples still gets an engine prepared for 64.
    engine.prepare (sampleRate, juce::jmax (smallestEngineBlock, maximumBlockSize), latencySeconds);
    reportLatency();
}

void ElkmoorAudioProcessor::reset()
{
    // A host stop: nothing heard or analysed before it may come out after it.
    engine.settings = makeEngineSettings();
    engine.reset();
}

void ElkmoorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // Only channel 0 carries the result. Further channels are silenced so that their input doesn't
    // pass through.
    for (int ch = 1; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());
    if (buffer.getNumChannels() < 1 || buffer.getNumSamples() < 1)
        return;

    engine.settings = makeEngineSettings();
    auto* data = buffer.getWritePointer (0);
    // The engine takes at most maxBlockSize() samples per call. If that is 512, a block of 1200 is
    // processed in place as 512, 512 and 176, all with the settings read above.
    for (int pos = 0; pos < buffer.getNumSamples(); pos += engine.maxBlockSize())
        engine.process (data + pos, juce::jmin (engine.maxBlockSize(), buffer.getNumSamples() - pos));
}

void ElkmoorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    // Unreadable data or another root tag leaves the parameters and the preset state untouched.
    if (root == nullptr || ! qmfx::isStateTag (*root, stateTag))
        return;

    // A state without a parameter tree keeps the current values, and the preset record below is
    // still restored.
    if (const auto* tree = qmfx::findParameterTree (*root, stateTag))
        qmfx::restoreParameterTree (parameters, *tree, elkmoor::parameterIds());

    const auto record = qmfx::readHostStateAttributes (*root, getNumFactoryPresets(),
                                                       [this] (int index) { return getFactoryPresetName (index); });
    restorePresetState (record, qmfx::childIgnoringCase (*root, qmfx::loadedTag), elkmoor::presetFromXml);
}

namespace elkmoor
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout)
{
    // The layout argument is ignored, since this processor is always mono. The caller takes
    // ownership.
    return new ElkmoorAudioProcessor();
}
} // namespace elkmoor
