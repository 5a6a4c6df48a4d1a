#pragma once

#include "effects/ostrel/ParameterTable.h"
#include "effects/ostrel/PresetSettings.h"
#include "effects/ostrel/dsp/CrackleEngine.h"
#include "framework/EffectProcessor.h"
#include "framework/MeterHandOver.h"
#include "framework/RawValueTable.h"

#include <array>
#include <atomic>
#include <vector>

namespace ostrel
{
/** The controls written into the engine before each block. */
struct EngineControls
{
    double threshold = 0.0;
    double reduction = 0.0;
    bool monitorDifference = false;
    bool enabled = true;
};
} // namespace ostrel

/** The crackle remover's plug-in instance, built once per channel mode (stereo 2, mono 1).

    Presets, programs, host state and the editor scale are the framework's (qmfx::EffectProcessor);
    this class adds the engine and what the editor shows. The audio thread reads the four raw
    parameter values once per block into the engine's controls, runs the engine in pieces of its
    prepared block size and hands over the removed part's peak and the output peaks (raised by
    compare-and-swap, taken by the editor's exchange) and the display samples through a
    single-reader, single-writer FIFO of 65536 (one slot always free; a full queue drops). */
class OstrelAudioProcessor : public qmfx::EffectProcessor<ostrel::PresetSettings>
{
public:
    explicit OstrelAudioProcessor (qmfx::ChannelLayout layout);
    ~OstrelAudioProcessor() override;

    // juce::AudioProcessor
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    void reset() override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Threshold and reduction clamped to 0..100, monitor and power above 0.5. Any thread. */
    ostrel::EngineControls makeEngineControls() const noexcept;
    /** The same with enabled also requiring bypass off: what every engine write uses. */
    ostrel::EngineControls makeBlockControls() const noexcept;

    // For the editor (message thread).
    float takeRemovedPeak() noexcept { return removedPeak.take(); }
    float takeOutputPeak (int channel) noexcept { return outputPeak[(size_t) (channel & 1)].take(); }
    double getSampleRateForDisplay() const noexcept { return sampleRate.load(); }
    /** Moves up to maxCount waiting display samples (oldest first) into the two arrays; the
        editor is the only reader. */
    int readDisplay (float* audio, float* removed, int maxCount) noexcept;
    int displayReady() const noexcept { return displayFifo.getNumReady(); }
    /** Current plain values for the editor's status key and lamps. */
    float rawValue (size_t index) const noexcept { return raw.get (index); }

    static constexpr int displayCapacity = 65536;
    static constexpr float defaultEditorScale = 0.79f;
    /** Raw values in table order. */
    enum RawIndex : size_t
    {
        rawThreshold = ostrel::thresholdIndex,
        rawReduction = ostrel::reductionIndex,
        rawMonitor = ostrel::monitorIndex,
        rawPower = ostrel::powerIndex
    };

private:
    void writeControls (const ostrel::EngineControls& c) noexcept;
    void pushDisplay (const float* audio, const float* removed, int count) noexcept;

    const int channelMode;
    qmfx::RawValueTable<ostrel::numParameters> raw;
    qmfx::PeakHandOver removedPeak;
    std::array<qmfx::PeakHandOver, 2> outputPeak;
    juce::AbstractFifo displayFifo { displayCapacity };
    std::vector<float> displayAudio, displayRemoved;
    std::atomic<double> sampleRate { 48000.0 };
    ostrel::dsp::CrackleEngine engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelAudioProcessor)
};
