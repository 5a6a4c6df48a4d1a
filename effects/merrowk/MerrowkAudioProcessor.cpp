/*
 * Ties the product's parts to the shared processor framework. A constant product record supplies
 * the names, preset store, editor factory, XML converters and factory programs, and the
 * constructor passes it to the base class with the parameter layout and ids. From then on
 * makeSettings turns the raw parameter values into the plain record the engine runs on.
 */
#include "effects/merrowk/MerrowkAudioProcessor.h"

#include "effects/merrowk/CreateProcessor.h"
#include "effects/merrowk/PresetFiles.h"
#include "effects/merrowk/ui/MerrowkEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
const MerrowkAudioProcessor::Product productInfo {
    "QM Merrowk FET Compressor",
    "MerrowkState",
    { merrowk::ids::power, merrowk::ids::compression },
    merrowk::presetStore,
    qmfx::createEditorFor<MerrowkAudioProcessor, MerrowkEditor>,
    MerrowkAudioProcessor::defaultEditorScale,
    merrowk::presetToXml,
    merrowk::presetFromXml,
    qmfx::factoryTablePresets<merrowk::factoryPresets, &merrowk::FactoryPreset::values, merrowk::makePresetElement> (
        merrowk::presetFields(), merrowk::presetFromXml)
};
} // namespace

MerrowkAudioProcessor::MerrowkAudioProcessor (qmfx::ChannelLayout layout)
    : SnapshotEngineProcessor (productInfo, layout, merrowk::createParameterLayout(), qmfx::tableIds (merrowk::parameterTable), true)
{
    // Runs in the body, when the base class and its members are already constructed.
    startEngine();
}

merrowk::dsp::Settings MerrowkAudioProcessor::makeSettings() const noexcept
{
    using namespace merrowk;
    // Of the twelve parameters only the meter choice is not copied into the snapshot.
    dsp::Settings s;
    s.input = rawValues.get (inputIndex);
    s.output = rawValues.get (outputIndex);
    s.attack = rawValues.get (attackIndex);
    s.release = rawValues.get (releaseIndex);
    // The raw value is a float, so it is rounded to an index first and then held to 0..4; 3.0
    // becomes 3, which is 20:1.
    s.ratio = juce::jlimit (0, 4, qmfx::roundChoiceValue (rawValues.get (ratioIndex)));
    // Exactly 0.5 counts as Early, because the test is strictly greater.
    s.revision = rawValues.get (revisionIndex) > 0.5f ? 1 : 0;
    s.compression = rawValues.get (compressionIndex) > 0.5f;
    s.hum = juce::jlimit (0, 2, qmfx::roundChoiceValue (rawValues.get (humIndex)));
    s.mix = rawValues.get (mixIndex);
    s.trim = rawValues.get (trimIndex);
    // A bypassed processor runs with power off: the engine fades to the dry input.
    s.power = rawValues.get (powerIndex) > 0.5f && ! bypassParameter->get();
    return s;
}

namespace merrowk
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    // Nothing here keeps the pointer, so the caller owns the new processor.
    return new MerrowkAudioProcessor (layout);
}
} // namespace merrowk
