/*
 * Binds the compressor to the framework's snapshot processor. A constant product record supplies
 * the names, preset store, editor factory and XML converters, and the constructor hands it to the
 * base class with the parameter layout. From then on makeSettings turns the raw parameter values
 * into the plain struct the engine reads.
 */
#include "effects/hollimar/HollimarAudioProcessor.h"

#include "effects/hollimar/CreateProcessor.h"
#include "effects/hollimar/PresetFiles.h"
#include "effects/hollimar/ui/HollimarEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
// Built during static initialisation, when presetFields() is called; the field table behind it is
// constexpr, so it is ready whatever the order between source files.
const HollimarAudioProcessor::Product productInfo {
    "QM Hollimar Compressor",
    "HollimarState",
    { hollimar::ids::power },
    hollimar::presetStore,
    qmfx::createEditorFor<HollimarAudioProcessor, HollimarEditor>,
    HollimarAudioProcessor::defaultEditorScale,
    hollimar::presetToXml,
    hollimar::presetFromXml,
    qmfx::factoryTablePresets<hollimar::factoryPresets, &hollimar::FactoryPreset::values, hollimar::makePresetElement> (
        hollimar::presetFields(), hollimar::presetFromXml)
};
} // namespace

HollimarAudioProcessor::HollimarAudioProcessor (qmfx::ChannelLayout layout)
    : SnapshotEngineProcessor (productInfo, layout, hollimar::createParameterLayout(), qmfx::tableIds (hollimar::parameterTable), true)
{
    startEngine();
}

hollimar::EngineSettings HollimarAudioProcessor::makeSettings() const noexcept
{
    using namespace hollimar;
    EngineSettings s;
    s.peak = rawValues.get (peakIndex);
    s.gain = rawValues.get (gainIndex);
    s.limit = rawValues.get (modeIndex) > 0.5f;
    s.emphasis = rawValues.get (emphasisIndex);
    // The engine takes 0 as off, 1 as 50 Hz and 2 as 60 Hz; the clamp keeps any other index out.
    s.hum = juce::jlimit (0, 2, qmfx::roundChoiceValue (rawValues.get (humIndex)));
    s.mix = rawValues.get (mixIndex);
    s.trim = rawValues.get (trimIndex);
    // Inactive does not stop the engine: it fades its output over to the input.
    s.active = rawValues.get (powerIndex) > 0.5f && ! bypassParameter->get();
    return s;
}

namespace hollimar
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new HollimarAudioProcessor (layout);
}
} // namespace hollimar
