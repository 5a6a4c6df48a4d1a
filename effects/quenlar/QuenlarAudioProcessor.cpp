#include "effects/quenlar/QuenlarAudioProcessor.h"

#include "effects/quenlar/CreateProcessor.h"
#include "effects/quenlar/Parameters.h"
#include "effects/quenlar/ui/QuenlarEditor.h"
#include "framework/NamedPresetFile.h"

namespace
{
using namespace quenlar;

// Switches are on above 0.5 of their raw value.
constexpr size_t switchIndexes[] { filterInIndex, lowmidDiv3Index, highmidTimes3Index, eqInIndex, phaseIndex, analogIndex, powerIndex };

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
    PresetRecord record;
    readPresetRecord (element, record);
    return record;
}

const QuenlarAudioProcessor::Product productInfo { "QM Quenlar Equalizer",
                                                  "QuenlarState",
                                                  notifiedSwitches(),
                                                  presetStore,
                                                  qmfx::createEditorFor<QuenlarAudioProcessor, QuenlarEditor>,
                                                  QuenlarAudioProcessor::defaultEditorScale,
                                                  writeLoaded,
                                                  readLoaded };
} // namespace

QuenlarAudioProcessor::QuenlarAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo, layout, createParameterLayout()), build (layout)
{
    rawValues.attach (parameters, qmfx::tableIds (parameterTable));
    startPresetHandling (false);
    engine.update (readActiveSettings());
    engine.prepare (48000.0, build.count());
    setLatencySamples (0);
}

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
    s.active = s.active && ! getBypass().get();
    return s;
}

void QuenlarAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    build.prepare (maximumBlockSize);
    engine.update (readActiveSettings());
    engine.prepare (sampleRate, build.count());
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

void QuenlarAudioProcessor::reset()
{
    engine.update (readActiveSettings());
    engine.snapPower();
}

void QuenlarAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    build.process (
        buffer, [this] { engine.update (readActiveSettings()); }, [this] (float* const* channels, int n) { engine.process (channels, n); });
}

juce::String QuenlarAudioProcessor::factoryPresetName (int index) const { return factoryPresets()[(size_t) index].name; }

quenlar::PresetRecord QuenlarAudioProcessor::factoryPresetValues (int index) const { return factoryPresets()[(size_t) index].record; }

void QuenlarAudioProcessor::forEachPresetValue (const PresetRecord& r, const qmfx::PlainValueVisitor& visit) const
{
    const auto flag = [] (bool on) { return on ? 1.0f : 0.0f; };
    visit (ids::filterIn, flag (r.filterIn));
    visit (ids::filterFreq, r.filterFreq);
    visit (ids::lowGain, r.lowGain);
    visit (ids::lowFreq, r.lowFreq);
    visit (ids::lowmidGain, r.lowmidGain);
    visit (ids::lowmidFreq, r.lowmidFreq);
    visit (ids::lowmidQ, r.lowmidQ);
    visit (ids::lowmidDiv3, flag (r.lowmidDiv3));
    visit (ids::highmidGain, r.highmidGain);
    visit (ids::highmidFreq, r.highmidFreq);
    visit (ids::highmidQ, r.highmidQ);
    visit (ids::highmidTimes3, flag (r.highmidTimes3));
    visit (ids::highGain, r.highGain);
    visit (ids::highFreq, r.highFreq);
    visit (ids::eqIn, flag (r.eqIn));
    visit (ids::output, r.output);
}

quenlar::PresetRecord QuenlarAudioProcessor::readPresetValues (const qmfx::PlainValueLookup& plainOf) const
{
    const auto& d = defaultPresetRecord;
    const auto on = [&plainOf] (const char* id, bool fallback) { return plainOf (id, fallback ? 1.0f : 0.0f) > 0.5f; };
    PresetRecord r;
    r.filterIn = on (ids::filterIn, d.filterIn);
    r.filterFreq = plainOf (ids::filterFreq, d.filterFreq);
    r.lowGain = plainOf (ids::lowGain, d.lowGain);
    r.lowFreq = plainOf (ids::lowFreq, d.lowFreq);
    r.lowmidGain = plainOf (ids::lowmidGain, d.lowmidGain);
    r.lowmidFreq = plainOf (ids::lowmidFreq, d.lowmidFreq);
    r.lowmidQ = plainOf (ids::lowmidQ, d.lowmidQ);
    r.lowmidDiv3 = on (ids::lowmidDiv3, d.lowmidDiv3);
    r.highmidGain = plainOf (ids::highmidGain, d.highmidGain);
    r.highmidFreq = plainOf (ids::highmidFreq, d.highmidFreq);
    r.highmidQ = plainOf (ids::highmidQ, d.highmidQ);
    r.highmidTimes3 = on (ids::highmidTimes3, d.highmidTimes3);
    r.highGain = plainOf (ids::highGain, d.highGain);
    r.highFreq = plainOf (ids::highFreq, d.highFreq);
    r.eqIn = on (ids::eqIn, d.eqIn);
    r.output = plainOf (ids::output, d.output);
    return r;
}

bool QuenlarAudioProcessor::presetValuesEqual (const PresetRecord& current, const PresetRecord& loaded) const
{
    return presetRecordsEqual (current, loaded);
}

quenlar::PresetRecord QuenlarAudioProcessor::presetFromFile (const juce::XmlElement& element) const { return readLoaded (element); }

std::unique_ptr<juce::XmlElement> QuenlarAudioProcessor::presetFileElement (const PresetRecord& values) const
{
    return namedPresetFileElement (values, {});
}

std::unique_ptr<juce::XmlElement> QuenlarAudioProcessor::namedPresetFileElement (const PresetRecord& values, const juce::String& savedName) const
{
    return qmfx::namedPresetElement (presetStore(), savedName, [&values] (juce::XmlElement& e) { writePresetRecord (e, values); });
}

namespace quenlar
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout) { return new QuenlarAudioProcessor (layout); }
} // namespace quenlar
