#pragma once

#include "framework/BuildEngine.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/MeterHandOver.h"
#include "framework/RawValueTable.h"

#include <atomic>

/** A compressor's processor whose engine takes a settings snapshot of the raw parameter values
    (qmfx::BuildEngine) and whose editor shows the engine's input, output and gain-reduction
    meters. `Derived` gives `makeSettings() const noexcept`, the snapshot of `rawValues`, and calls
    `startEngine()` at the end of its constructor, once it can answer it; the engine's meters are
    its atomics `inputPeak`, `outputPeak` and the one `gainReduction` names.

    Audio thread: processBlock takes the snapshot, runs the engine on the build's channels and
    raises the meters; it neither allocates nor locks. */
namespace qmfx
{
template <typename Derived, typename Values, typename Engine, size_t numParameters, std::atomic<float> Engine::*gainReduction>
class SnapshotEngineProcessor : public EffectProcessor<Values>
{
public:
    SnapshotEngineProcessor (const ProductInfo<Values>& productInfo, ChannelLayout layout,
                             juce::AudioProcessorValueTreeState::ParameterLayout parameterLayout,
                             const juce::StringArray& parameterIds, bool applyFirstProgram)
        : EffectProcessor<Values> (productInfo, layout, std::move (parameterLayout)),
          run (layout)
    {
        rawValues.attach (this->parameters, parameterIds);
        this->startPresetHandling (applyFirstProgram);
    }

    ~SnapshotEngineProcessor() override { this->stopPresetHandling(); }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        run.prepare (sampleRate, maximumBlockSize, settings());
        noLatency();
    }

    void reset() override { run.reset (settings()); }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        run.process (
            buffer, [this] { return settings(); },
            [this] (const Engine& engine)
            { meters.raise (engine.inputPeak.load(), engine.outputPeak.load(), (engine.*gainReduction).load()); });
    }

    const Engine& getEngine() const noexcept { return run.engine; }
    int getScratchLength() const noexcept { return run.getScratchLength(); }

    /** The engine's block meters, the largest of every block since the editor's last frame. */
    DynamicsMeterHandOver meters;

protected:
    /** From the end of Derived's constructor: the engine at 48 kHz until the host says otherwise. */
    void startEngine()
    {
        run.start (settings());
        noLatency();
    }

    RawValueTable<numParameters> rawValues;

private:
    auto settings() const noexcept { return static_cast<const Derived&> (*this).makeSettings(); }

    void noLatency()
    {
        if (this->getLatencySamples() != 0)
            this->setLatencySamples (0);
    }

    BuildEngine<Engine> run;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapshotEngineProcessor)
};
} // namespace qmfx
