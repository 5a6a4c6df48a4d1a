/*
 * Runs a gain with a wet/dry mix over each block and keeps the output peaks for the editor. The
 * product info built here tells the framework base about the presets, state and editor. On the
 * audio path, prepareToPlay sets the gain ramp's length and start, processBlock reads the raw
 * parameter values and moves the ramp, and takeOutputPeaks empties the peak slots that
 * processBlock fills.
 */
#include "tests/skeleton/SkeletonAudioProcessor.h"

#include "framework/FactoryTable.h"
#include "tests/skeleton/CreateProcessor.h"
#include "tests/skeleton/SkeletonEditor.h"

#include <cmath>

namespace
{
constexpr double gainRampSeconds = 0.02;

SkeletonAudioProcessor::Product makeProductInfo()
{
    SkeletonAudioProcessor::Product info { "QM Skeleton Test",
                                           "SkeletonState",
                                           { skeleton::parameterTable[skeleton::powerIndex].id },
                                           skeleton::presetStore,
                                           qmfx::createEditorFor<SkeletonAudioProcessor, SkeletonEditor>,
                                           SkeletonAudioProcessor::defaultEditorScale,
                                           skeleton::presetToXml,
                                           skeleton::presetFromXml };
    qmfx::serveFactoryTable<skeleton::factoryPresets, &skeleton::FactoryPreset::values> (info.presets);
    info.presets.fields = skeleton::presetFields();
    info.presets.fromFile = skeleton::presetFromXml;
    info.presets.fileElement = skeleton::makePresetElement;
    return info;
}
} // namespace

SkeletonAudioProcessor::SkeletonAudioProcessor (qmfx::ChannelLayout layout)
    : EffectProcessor (makeProductInfo(), layout, skeleton::createParameterLayout())
{
    raw.attach (parameters, skeleton::parameterIds());
    startPresetHandling (false);
}

SkeletonAudioProcessor::~SkeletonAudioProcessor()
{
    // Stops in this body, while the members and the presetValuesEqual override still exist; both
    // are gone by the time the base destructor runs.
    stopPresetHandling();
}

void SkeletonAudioProcessor::prepareToPlay (double sampleRate, int)
{
    smoothedGain.reset (sampleRate, gainRampSeconds);
    // Starts at the set gain, so the first block has no fade from an older value.
    smoothedGain.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (raw.get (skeleton::gainIndex)));
}

void SkeletonAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int inputs = getTotalNumInputChannels();
    const int outputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    // Outputs without an input get channel 0, before the power test, so a bypassed mono-in
    // instance still fills both sides.
    for (int ch = inputs; ch < outputs; ++ch)
        buffer.copyFrom (ch, 0, buffer, 0, 0, buffer.getNumSamples());

    if (raw.isOn (skeleton::powerIndex) && ! bypassParameter->get())
    {
        const float mix = raw.get (skeleton::mixIndex);
        smoothedGain.setTargetValue (juce::Decibels::decibelsToGain (raw.get (skeleton::gainIndex)));

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // One ramp step per sample frame, shared by the channels. With mix 0.5 and gain 0.25
            // the factor is 0.125 + 0.5 = 0.625.
            const float gain = mix * smoothedGain.getNextValue() + (1.0f - mix);
            for (int ch = 0; ch < outputs; ++ch)
            {
                auto* data = buffer.getWritePointer (ch);
                const float y = data[i] * gain;
                data[i] = std::isfinite (y) ? y : 0.0f;
            }
        }
    }

    // Measured after the gain, and also while bypassed.
    for (int ch = 0; ch < juce::jmin (outputs, 2); ++ch)
        outputPeak[(size_t) ch].raise (buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
}

std::array<float, 2> SkeletonAudioProcessor::takeOutputPeaks() noexcept
{
    return { outputPeak[0].take(), outputPeak[1].take() };
}

namespace skeleton
{
juce::AudioProcessor* createProcessor (qmfx::ChannelLayout layout)
{
    return new SkeletonAudioProcessor (layout);
}
} // namespace skeleton
