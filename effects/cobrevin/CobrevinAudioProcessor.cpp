/*
 * Carries parameter values to the matrix engine once per block, carries output levels back to the
 * editor, and saves and restores the state around that. effectiveSettings builds a full settings
 * record from the raw values plus bypass; prepareToPlay and processBlock hand it to the engine
 * before going on. Requests and results cross between threads through atomics: reset and
 * setStateInformation raise snapRequest, which the next non-empty block consumes, while peaks and
 * clip flags wait for the editor.
 */
#include "effects/cobrevin/CobrevinAudioProcessor.h"

#include "effects/cobrevin/CreateProcessor.h"
#include "effects/cobrevin/ui/CobrevinEditor.h"
#include "framework/HostStateXml.h"
#include "framework/PlainValues.h"

#include <algorithm>
#include <cmath>

namespace
{
// The factory lambdas index the preset table without a range check, so callers must pass 0 to
// numFactoryPresets - 1.
const CobrevinAudioProcessor::Product productInfo {
    "QM Cobrevin Stereo Imager",
    "CobrevinState",
    { cobrevin::ids::swap, cobrevin::ids::invertLeft, cobrevin::ids::invertRight, cobrevin::ids::inputMode, cobrevin::ids::power },
    cobrevin::presetStore,
    qmfx::createEditorFor<CobrevinAudioProcessor, CobrevinEditor>,
    CobrevinAudioProcessor::defaultEditorScale,
    [] (juce::XmlElement& loaded, const cobrevin::PresetRecord& record) { cobrevin::presetToXml (loaded, record); },
    [] (const juce::XmlElement& loaded) { return cobrevin::presetFromXml (loaded); },
    { cobrevin::numFactoryPresets, [] (int index) { return juce::String (cobrevin::factoryPresets()[(size_t) index].name); },
      [] (int index) { return cobrevin::factoryPresets()[(size_t) index].record; }, cobrevin::presetFields(),
      [] (const juce::XmlElement& element) { return cobrevin::presetFromXml (element); },
      [] (const cobrevin::PresetRecord& record) { return cobrevin::makePresetElement (record, {}); },
      // The file carries the name it is saved under.
      [] (const cobrevin::PresetRecord& record, const juce::String& savedName) { return cobrevin::makePresetElement (record, savedName); } }
};
} // namespace

CobrevinAudioProcessor::CobrevinAudioProcessor()
    : EffectProcessor (productInfo, qmfx::ChannelLayout::stereo, cobrevin::createParameterLayout())
{
    // The table must be attached first, since effectiveSettings reads through it. The engine is
    // set up for 48 kHz until prepareToPlay brings the host's rate.
    rawValues.attach (parameters, qmfx::tableIds (cobrevin::parameterTable));
    startPresetHandling (true);
    engine.setSettings (effectiveSettings());
    engine.prepare (48000.0);
}

CobrevinAudioProcessor::~CobrevinAudioProcessor()
{
    // Stops here, while this class's members still exist; the base destructor runs after they are
    // gone.
    stopPresetHandling();
}

cobrevin::dsp::Settings CobrevinAudioProcessor::currentSettings() const noexcept
{
    using namespace cobrevin;
    dsp::Settings s;
    s.gain = std::clamp ((double) rawValues.get (gainIndex), -24.0, 0.0);
    s.width = std::clamp ((double) rawValues.get (widthIndex), 0.0, 3.0);
    s.rotation = std::clamp ((double) rawValues.get (rotationIndex), -45.0, 45.0);
    s.asymmetry = std::clamp ((double) rawValues.get (asymmetryIndex), -90.0, 90.0);
    s.swap = rawValues.get (swapIndex) > 0.5f;
    s.invertLeft = rawValues.get (invertLeftIndex) > 0.5f;
    s.invertRight = rawValues.get (invertRightIndex) > 0.5f;
    // A choice parameter's raw value is its index, so 1, M-S, passes the test and 0, L-R, does
    // not.
    s.midSideInput = rawValues.get (inputModeIndex) > 0.5f;
    s.active = rawValues.get (powerIndex) > 0.5f;
    s.bypassed = false;
    return s;
}

cobrevin::dsp::Settings CobrevinAudioProcessor::effectiveSettings() const noexcept
{
    auto s = currentSettings();
    s.bypassed = bypassParameter->get();
    return s;
}

void CobrevinAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.setSettings (effectiveSettings());
    engine.prepare (sampleRate);
    snapRequest.store (false);
}

void CobrevinAudioProcessor::reset()
{
    // Only flags the request, leaving the engine to processBlock; several requests before a block
    // become one snap.
    snapRequest.store (true);
}

void CobrevinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = std::min (2, buffer.getNumChannels());
    const int numSamples = buffer.getNumSamples();
    for (int ch = n; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);
    // An empty block returns before the exchange below, so a pending snap waits for the next block
    // with samples.
    if (n == 0 || numSamples == 0)
        return;

    engine.setSettings (effectiveSettings());
    // Must follow setSettings, so that the snap lands on this block's settings and not on the last
    // block's.
    if (snapRequest.exchange (false))
        engine.snap();
    engine.process (buffer.getArrayOfWritePointers(), n, numSamples);

    // Block peaks of left, right, mid and side, in chunks through the vector unit.
    const float* l = buffer.getReadPointer (0);
    const float* r = n > 1 ? buffer.getReadPointer (1) : nullptr;
    const auto magnitude = [] (const float* x, int count)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (x, count);
        return std::max (-range.getStart(), range.getEnd());
    };
    float pL = 0.0f, pR = 0.0f, pM = 0.0f, pS = 0.0f;
    // Fixed stack buffers serve any block size without allocating: 600 samples run as 256, 256 and
    // 88.
    constexpr int chunk = 256;
    float sum[chunk], difference[chunk];
    for (int from = 0; from < numSamples; from += chunk)
    {
        const int count = std::min (chunk, numSamples - from);
        pL = std::max (pL, magnitude (l + from, count));
        if (r == nullptr)
            continue;
        pR = std::max (pR, magnitude (r + from, count));
        juce::FloatVectorOperations::add (sum, l + from, r + from, count);
        juce::FloatVectorOperations::subtract (difference, l + from, r + from, count);
        // Halved to match mid = (L + R) / 2: identical channels peaking at 0.8 give mid 0.8 and
        // side 0.
        pM = std::max (pM, 0.5f * magnitude (sum, count));
        pS = std::max (pS, 0.5f * magnitude (difference, count));
    }
    // With one channel mid and side are both half the left.
    if (r == nullptr)
        pM = pS = 0.5f * pL;
    outputPeaks[Peak::left].raise (pL);
    outputPeaks[Peak::right].raise (pR);
    outputPeaks[Peak::mid].raise (pM);
    outputPeaks[Peak::side].raise (pS);
    // Strictly above full scale, so a peak of exactly 1.0 does not set the flag.
    if (pL > 1.0f)
        clipLeft.store (true);
    if (pR > 1.0f)
        clipRight.store (true);
}

std::unique_ptr<juce::XmlElement> CobrevinAudioProcessor::createStateElement()
{
    auto saved = stateForSave();
    const bool midSide = metersMidSide.load();
    return makeStateElement (
        product.stateTag, saved.record, [midSide] (juce::XmlElement& e) { e.setAttribute ("meters", midSide ? "M-S" : "L-R"); },
        [&saved] (juce::XmlElement& loaded) { cobrevin::presetToXml (loaded, saved.loaded); }, saved.parameterState);
}

// Unreadable data or another product's tag returns before anything changes. The snap is requested
// last, so a block that runs during the restore cannot use it up on half-restored values.
void CobrevinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto root = qmfx::readStateBlock (data, sizeInBytes);
    if (root == nullptr || ! qmfx::isStateTag (*root, product.stateTag))
        return;
    if (const auto* tree = root->getChildByName (qmfx::parameterTreeTag))
        qmfx::restoreParameterTree (parameters, *tree, product.notifiedIds);
    const auto record = qmfx::readHostStateAttributes (*root, factoryPresetCount(), [this] (int index) { return factoryPresetName (index); });
    // A state without this attribute reads as empty text and so selects L-R.
    metersMidSide.store (root->getStringAttribute ("meters") == "M-S");
    restorePresetState (record, root->getChildByName (qmfx::loadedTag),
                        [] (const juce::XmlElement& loaded) { return cobrevin::presetFromXml (loaded); });
    // The restored matrix applies from the next block on, without a glide.
    snapRequest.store (true);
}

namespace cobrevin
{
// Ignores the layout and returns a plain new object that the caller must own.
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout)
{
    return new CobrevinAudioProcessor();
}
} // namespace cobrevin
