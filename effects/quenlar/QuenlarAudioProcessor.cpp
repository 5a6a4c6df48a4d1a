/*
 * Connects the equalizer's parameters, presets and engine to the plug-in framework. The product
 * description handed to the base class carries the names, callbacks and preset access that the
 * framework works with. For audio, raw parameter values become a Settings snapshot, bypass is
 * folded into its active flag, and the engine takes that snapshot before it processes. The raw
 * value table has to be attached before the first snapshot is read, which fixes the order in the
 * constructor.
 */
#include "effects/quenlar/QuenlarAudioProcessor.h"

#include "effects/quenlar/CreateProcessor.h"
#include "effects/quenlar/Parameters.h"
#include "effects/quenlar/ui/QuenlarEditor.h"
#include "framework/FactoryTable.h"

namespace
{
using namespace quenlar;

// Switches are on above 0.5 of their raw value.
constexpr size_t switchIndexes[] { filterInIndex, lowmidDiv3Index, highmidTimes3Index, eqInIndex, phaseIndex, analogIndex, powerIndex };

// The polarity choice can sit among the switches because its two indexes, 0 and 1, fall on either
// side of the 0.5 threshold.
juce::StringArray notifiedSwitches()
{
    juce::StringArray list;
    for (const auto index : switchIndexes)
        list.add (parameterTable[index].id);
    return list;
}

void writeLoaded (juce::XmlElement& element, const PresetRecord& record) { writePresetRecord (element, record); }

PresetRecord readLoaded (const juce::XmlElement& element)
{
    // The record starts from its defaults and is then filled in full. The same reader serves the
    // host state and the preset files.
    PresetRecord record;
    readPresetRecord (element, record);
    return record;
}

QuenlarAudioProcessor::Product makeProductInfo()
{
    // The initialisers are positional and must follow the order of Product's members.
    // notifiedSwitches is called here, whereas presetStore, writeLoaded and readLoaded are passed
    // as functions.
    QuenlarAudioProcessor::Product info { "QM Quenlar Equalizer",
                                          "QuenlarState",
                                          notifiedSwitches(),
                                          presetStore,
                                          qmfx::createEditorFor<QuenlarAudioProcessor, QuenlarEditor>,
                                          QuenlarAudioProcessor::defaultEditorScale,
                                          writeLoaded,
                                          readLoaded };
    qmfx::serveFactoryTable<factoryPresets, &FactoryPreset::record> (info.presets);
    info.presets.fields = presetFields();
    qmfx::servePresetFiles<makePresetElement> (info.presets, readLoaded);
    return info;
}
} // namespace

QuenlarAudioProcessor::QuenlarAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (makeProductInfo(), layout, createParameterLayout()), build (layout)
{
    // The base class has built the parameter tree by now, and readActiveSettings below reads
    // through this table, so attaching comes first.
    rawValues.attach (parameters, qmfx::tableIds (parameterTable));
    startPresetHandling (false);
    engine.update (readActiveSettings());
    // 48 kHz is a provisional rate that holds until prepareToPlay passes the host's own.
    engine.prepare (48000.0, build.count());
    setLatencySamples (0);
}

// Runs before the members and the base class are destroyed, so preset handling stops while the
// engine and value table still exist.
QuenlarAudioProcessor::~QuenlarAudioProcessor() { stopPresetHandling(); }

quenlar::dsp::Settings QuenlarAudioProcessor::readSettings() const noexcept
{
    const auto on = [this] (size_t index) { return rawValues.get (index) > 0.5f; };
    const auto value = [this] (size_t index) { return (double) rawValues.get (index); };
    quenlar::dsp::Settings s;
    s.filterIn = on (filterInIndex);
    s.filterFreq = value (filterFreqIndex);
    s.lowGain = value (lowGainIndex);
    s.lowFreq = value (lowFreqIndex);
    s.lowmidGain = value (lowmidGainIndex);
    s.lowmidFreq = value (lowmidFreqIndex);
    s.lowmidQ = value (lowmidQIndex);
    s.lowmidDiv3 = on (lowmidDiv3Index);
    s.highmidGain = value (highmidGainIndex);
    s.highmidFreq = value (highmidFreqIndex);
    s.highmidQ = value (highmidQIndex);
    s.highmidTimes3 = on (highmidTimes3Index);
    s.highGain = value (highGainIndex);
    s.highFreq = value (highFreqIndex);
    s.eqIn = on (eqInIndex);
    s.phaseInverted = on (phaseIndex);
    s.outputDb = value (outputIndex);
    s.analog = on (analogIndex);
    s.active = on (powerIndex);
    return s;
}

quenlar::dsp::Settings QuenlarAudioProcessor::readActiveSettings() const noexcept
{
    auto s = readSettings();
    // Power and bypass share one flag: the engine is active only with power on and bypass off.
    s.active = s.active && ! getBypass().get();
    return s;
}

void QuenlarAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    build.prepare (maximumBlockSize);
    // Settings go in before prepare, as in the constructor, so the engine is prepared with the
    // current values.
    engine.update (readActiveSettings());
    engine.prepare (sampleRate, build.count());
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

void QuenlarAudioProcessor::reset()
{
    // Updating first lets snapPower act on the present power and bypass state, not on that of the
    // last block.
    engine.update (readActiveSettings());
    engine.snapPower();
}

void QuenlarAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Held for the whole block, as decaying filter tails can reach denormal numbers, which are
    // slow to compute. The previous mode returns on exit.
    const juce::ScopedNoDenormals noDenormals;
    build.process (
        buffer, [this] { engine.update (readActiveSettings()); }, [this] (float* const* channels, int n) { engine.process (channels, n); });
}

namespace quenlar
{
// The caller owns the returned processor.
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout) { return new QuenlarAudioProcessor (layout); }
} // namespace quenlar
