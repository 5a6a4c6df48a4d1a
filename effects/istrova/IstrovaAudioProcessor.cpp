/*
 * Binds this product's names, editor, parameters and preset functions to the shared processor
 * base, and turns the raw parameter values into the engine's settings. The base constructor
 * receives the product record and the id list, and the engine is started after it. Settings are
 * read by ParameterIndex, so the ids must stay in the table's order.
 */
#include "effects/istrova/IstrovaAudioProcessor.h"

#include "effects/istrova/CreateProcessor.h"
#include "effects/istrova/PresetFiles.h"
#include "effects/istrova/ui/IstrovaEditor.h"
#include "framework/FactoryTable.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

namespace
{
const IstrovaAudioProcessor::Product productInfo {
    "QM Istrova Console Compressor",
    "IstrovaState",
    { istrova::ids::power, istrova::ids::compress, istrova::ids::limiter, istrova::ids::deEsser },
    istrova::presetStore,
    qmfx::createEditorFor<IstrovaAudioProcessor, IstrovaEditor>,
    IstrovaAudioProcessor::defaultEditorScale,
    istrova::presetToXml,
    istrova::presetFromXml,
    qmfx::factoryTablePresets<istrova::factoryPresets, &istrova::FactoryPreset::values, istrova::makePresetElement> (
        istrova::presetFields(), istrova::presetFromXml)
};
} // namespace

IstrovaAudioProcessor::IstrovaAudioProcessor (qmfx::ChannelLayout layout)
    : SnapshotEngineProcessor (productInfo, layout, istrova::createParameterLayout(), qmfx::tableIds (istrova::parameterTable), false)
{
    // Runs in the body because the base class, which supplies the raw values and the bypass
    // parameter, is fully constructed only then.
    startEngine();
}

istrova::dsp::EngineSettings IstrovaAudioProcessor::makeSettings() const noexcept
{
    using namespace istrova;
    dsp::EngineSettings s;
    s.inputDb = rawValues.get (inputIndex);
    s.outputDb = rawValues.get (outputIndex);
    s.compress = rawValues.get (compressIndex) > 0.5f;
    // Choice values arrive as floats and are rounded to an index: 3.0 gives entry 3, which is 4:1.
    s.ratio = qmfx::roundChoiceValue (rawValues.get (ratioIndex));
    s.compRelease = qmfx::roundChoiceValue (rawValues.get (compReleaseIndex));
    s.deEsser = rawValues.get (deEsserIndex) > 0.5f;
    s.limiter = rawValues.get (limiterIndex) > 0.5f;
    s.limitLevel = rawValues.get (limitLevelIndex);
    s.slowAttack = qmfx::roundChoiceValue (rawValues.get (limitAttackIndex)) == 1;
    s.limitRelease = qmfx::roundChoiceValue (rawValues.get (limitReleaseIndex));
    s.analog = qmfx::roundChoiceValue (rawValues.get (analogIndex));
    // The bypass has no ParameterIndex, so it is read from its own parameter object.
    s.active = rawValues.get (powerIndex) > 0.5f && ! bypassParameter->get();
    return s;
}

namespace istrova
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new IstrovaAudioProcessor (layout);
}
} // namespace istrova
