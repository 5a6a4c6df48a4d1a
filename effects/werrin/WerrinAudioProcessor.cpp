/*
 * Binds the compressor engine to the host: parameter values go in as settings, audio runs through
 * the engine in place, and meters, presets and session state come out. One constant product
 * record, built at load time, tells the framework base class about presets, preset files and the
 * editor. Raw parameter values are the single source of settings, read afresh by readSettings
 * whenever the engine is prepared, reset or run. Saved state holds the loaded preset's values
 * beside the live parameters, so a restored session can still compare the two.
 */
#include "effects/werrin/WerrinAudioProcessor.h"

#include "effects/werrin/CreateProcessor.h"
#include "effects/werrin/Parameters.h"
#include "effects/werrin/ui/WerrinEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"
#include "framework/ValueText.h"

#include <cmath>

namespace
{
using namespace werrin;

// Written as the root element's name and checked on restore: state saved under a different tag is
// ignored.
constexpr const char* stateTag = "WerrinState";

// Ties each preset member to its parameter id. A new member also needs the XML functions,
// isSamePreset and an "lv" attribute in the state.
constexpr qmfx::PresetField<PresetValues> presetFields[] {
    qmfx::presetField<&PresetValues::peak> (ids::peak),
    qmfx::presetField<&PresetValues::gain> (ids::gain),
    qmfx::presetField<&PresetValues::mode> (ids::mode),
    qmfx::presetField<&PresetValues::emphasis> (ids::emphasis),
};

WerrinAudioProcessor::Product makeProductInfo()
{
    WerrinAudioProcessor::Product info { "QM Werrin Compressor",
                                         stateTag,
                                         { ids::mode, ids::hum, ids::meter, ids::power },
                                         presetStore,
                                         qmfx::createEditorFor<WerrinAudioProcessor, WerrinEditor>,
                                         WerrinAudioProcessor::defaultEditorScale,
                                         nullptr,
                                         nullptr };
    qmfx::serveFactoryTable<factoryPresets, &FactoryPreset::values> (info.presets);
    info.presets.fields = qmfx::fieldList (presetFields);
    qmfx::servePresetFiles<makePresetElement> (info.presets, presetFromXml);
    return info;
}

const WerrinAudioProcessor::Product productInfo = makeProductInfo();

// Level in dB of a mean square, scaled so that a full-scale sine (0.5) reads 0 dB. The small term
// keeps the logarithm finite: silence gives -120 dB, the meters' starting value.
float levelDb (double meanSquare) { return (float) (10.0 * std::log10 (2.0 * meanSquare + 1e-12)); }

// The loaded record in the state's attributes; a missing one takes the restored program's value.
PresetValues loadedFromAttributes (const juce::XmlElement& root, const PresetValues& program)
{
    PresetValues v;
    v.peak = qmfx::floatAttribute (root, "lvPeak", program.peak);
    v.gain = qmfx::floatAttribute (root, "lvGain", program.gain);
    // A mode that is no number ("nan") counts as absent, as the numbers do.
    v.mode = qmfx::startsWithNumber (root.getStringAttribute ("lvMode")) ? qmfx::integerAttribute (root, "lvMode", program.mode, 0, 1) : program.mode;
    v.emphasis = qmfx::floatAttribute (root, "lvEmphasis", program.emphasis);
    return v;
}
} // namespace

juce::AudioProcessor* werrin::createProcessor (qmfx::ChannelLayout layout) { return new WerrinAudioProcessor (layout); }

WerrinAudioProcessor::WerrinAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (productInfo, layout, createParameterLayout()), build (layout)
{
    // Must come before readSettings below, which reads through these attached values.
    rawValues.attach (parameters, qmfx::tableIds (parameterTable));
    startPresetHandling (true, programTimerPeriodMs);
    // Prepared before any host call: an unprepared engine has no level tables to run on.
    engine.prepare (48000.0, build.count());
    engine.setSettings (readSettings());
}

// Stopped here, while the engine, the meters and this class's overrides still exist; in the base
// destructor they would be gone.
WerrinAudioProcessor::~WerrinAudioProcessor() { stopPresetHandling(); }

dsp::Settings WerrinAudioProcessor::readSettings() const noexcept
{
    dsp::Settings s;
    s.peak = rawValues.get (peakIndex);
    s.gainDb = rawValues.get (gainIndex);
    s.limit = rawValues.get (modeIndex) > 0.5f;
    s.emphasis = rawValues.get (emphasisIndex);
    // Held to 0..2, which the engine takes as off, 50 Hz and 60 Hz.
    s.hum = juce::jlimit (0, 2, qmfx::roundChoiceValue (rawValues.get (humIndex)));
    // Bypass acts as power off: the engine fades to the dry input over 10 ms and keeps its
    // detector running, so switching back does not start from cleared state.
    s.power = rawValues.get (powerIndex) > 0.5f && ! getBypass().get();
    return s;
}

void WerrinAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    build.prepare (maximumBlockSize);
    engine.prepare (sampleRate, build.count());
    // Preparing resets the engine, so these settings apply at once; later changes ramp, peak and
    // gain over 20 ms, hum over 50 ms.
    engine.setSettings (readSettings());
    if (getLatencySamples() != 0)
        setLatencySamples (0);
}

void WerrinAudioProcessor::reset()
{
    // A transport stop: nothing of the audio before it may ring on after it.
    engine.reset();
    engine.setSettings (readSettings());
}

void WerrinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    // The engine reads a second channel whenever it was prepared for two, so the host's buffer
    // reaches it through build, not directly.
    build.process (
        buffer, [this] { engine.setSettings (readSettings()); }, [this] (float* const* channels, int n) { engine.process (channels, n); });

    // The reduction at the block's last frame, in positive dB; 0 once power is off and faded out.
    const auto reduction = (float) engine.gainReduction;
    const auto input = levelDb (engine.inputMeter), output = levelDb (engine.outputMeter);
    gainReductionDb.store (reduction);
    inputLevelDb.store (input);
    outputLevelDb.store (output);
    // The editor's meters take each block's largest values, so that a long block reads as a run
    // of short ones would.
    const auto peaks = engine.takeMeterPeaks();
    meters.raise (levelDb (peaks.input), levelDb (peaks.output), (float) peaks.reduction);
}

// Presets -------------------------------------------------------------------------------------

bool WerrinAudioProcessor::presetValuesEqual (const PresetValues& current, const PresetValues& loaded) const
{
    return isSamePreset (current, loaded);
}

bool WerrinAudioProcessor::saveUserPreset (const juce::String& name) { return saveUserPresetWith (name, writeUserPreset); }

// Host state ----------------------------------------------------------------------------------

std::unique_ptr<juce::XmlElement> WerrinAudioProcessor::createStateElement()
{
    const auto saved = stateForSave(); // applies a pending program first
    const auto loaded = saved.loaded;
    // The loaded preset is stored apart from the parameters, which may have been edited since.
    return makeStateElement (
        stateTag, saved.record,
        [loaded] (juce::XmlElement& e)
        {
            qmfx::setFloatAttribute (e, "lvPeak", loaded.peak);
            qmfx::setFloatAttribute (e, "lvGain", loaded.gain);
            e.setAttribute ("lvMode", loaded.mode);
            qmfx::setFloatAttribute (e, "lvEmphasis", loaded.emphasis);
        },
        nullptr, saved.parameterState);
}

void WerrinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    if (root == nullptr || ! qmfx::isStateTag (*root, stateTag))
        return;
    if (const auto* tree = root->getChildByName (qmfx::parameterTreeTag))
        qmfx::restoreParameterTree (parameters, *tree, productInfo.notifiedIds);
    // The count is passed because the program number indexes factoryPresets next, so it must lie
    // in 0..16. That program then fills in absent "lv" attributes: without "lvGain", program 3
    // supplies its own gain.
    const auto record = qmfx::readHostStateAttributes (*root, numFactoryPresets, [] (int index) { return juce::String (factoryPresets[(size_t) index].name); });
    const auto loaded = loadedFromAttributes (*root, factoryPresets[(size_t) record.program].values);
    restorePresetState (record, &loaded);
}
