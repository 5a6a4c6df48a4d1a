#pragma once

#include "effects/cobrevin/Parameters.h"
#include "effects/cobrevin/Presets.h"
#include "effects/cobrevin/dsp/Engine.h"
#include "framework/EffectProcessor.h"
#include "framework/MeterHandOver.h"
#include "framework/RawValueTable.h"

#include <array>
#include <atomic>

/** The stereo imager's processor (stereo build only). It owns the nine parameters, the bypass
    parameter (outside the tree), the matrix engine and the twelve factory programs; the preset,
    program and host-state mechanics are the framework's. Its state adds the meter view ("meters")
    and makes the next block take the restored matrix at once.

    Audio thread: processBlock reads the raw values into a settings record (bypass folded in),
    runs the engine in place and raises the four output peaks and the clip flags; it only loads
    and raises atomics. The editor takes the peaks and clip flags by exchange and writes
    metersMidSide. */
class CobrevinAudioProcessor : public qmfx::EffectProcessor<cobrevin::PresetRecord>
{
public:
    static constexpr float defaultEditorScale = 0.81f;

    enum Peak : size_t
    {
        left,
        right,
        mid,
        side
    };

    CobrevinAudioProcessor();
    ~CobrevinAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;

    std::unique_ptr<juce::XmlElement> createStateElement() override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The engine record of the parameters (bypassed false). */
    cobrevin::dsp::Settings currentSettings() const noexcept;
    /** currentSettings with the bypass parameter folded in. */
    cobrevin::dsp::Settings effectiveSettings() const noexcept;

    const cobrevin::dsp::Engine& getEngine() const noexcept { return engine; }

    /** Output peaks (left, right, mid, side) since the editor last took them. */
    std::array<qmfx::PeakHandOver, 4> outputPeaks;
    std::atomic<bool> clipLeft { false }, clipRight { false };
    /** The editor's rows show mid/side instead of left/right; kept in the state. */
    std::atomic<bool> metersMidSide { false };

private:
    cobrevin::dsp::Engine engine;
    qmfx::RawValueTable<cobrevin::numParameters> rawValues;
    std::atomic<bool> snapRequest { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CobrevinAudioProcessor)
};
