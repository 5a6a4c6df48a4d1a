// The click remover's engine in the engine conformance suite: detection off (the default), the
// most sensitive settings at either merge gap heard through the Difference monitor, and power off
// with detection running. An impulse in silence is a click, so the detecting cases are listened
// to as Difference: the removed impulse then comes out at the reported latency.
#include "effects/rusbane/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

#include <memory>
#include <optional>

namespace
{
using rusbane::dsp::EngineSettings;

class RusbaneAdapter : public qmtest::EngineAdapter
{
public:
    RusbaneAdapter (const EngineSettings& s, int channelCount)
        : settings (s), channels (channelCount), engine (std::make_unique<rusbane::dsp::Engine>())
    {
    }

    void prepare (double sampleRate, int, int) override
    {
        rate = sampleRate;
        reset();
    }

    void reset() override
    {
        engine->settings = settings;
        engine->prepare (rate, channels);
    }

    void process (float* const* channelData, int numChannels, int n) noexcept override
    {
        engine->settings = settings;
        engine->applySettings();
        engine->process (channelData, numChannels, n, false);
    }

    int latencySamples() const override { return rusbane::dsp::Engine::latencySamples; }

    // The editor takes the peaks by exchange and copies the history rings when the slot count
    // moved (count with acquire, slots relaxed), as the display's pull does.
    std::optional<double> readAsEditor() override
    {
        double sum = engine->clickPeak.take() + engine->outputPeak[0].take() + engine->outputPeak[1].take();
        const int64_t count = engine->historyCount.load (std::memory_order_acquire);
        for (int i = 0; i < rusbane::dsp::Engine::historySlots; ++i)
            sum += engine->historyLevel[(size_t) i].load (std::memory_order_relaxed)
                   + engine->historyClicks[(size_t) i].load (std::memory_order_relaxed);
        return sum + (double) count;
    }

private:
    EngineSettings settings;
    int channels;
    double rate = 48000.0;
    std::unique_ptr<rusbane::dsp::Engine> engine;
};

std::vector<std::pair<std::string, EngineSettings>> namedSettings()
{
    EngineSettings sensitiveWide;
    sensitiveWide.threshold = 100.0;
    sensitiveWide.shape = 100.0;
    sensitiveWide.monitorDifference = true;

    EngineSettings sensitiveTight = sensitiveWide;
    sensitiveTight.shape = 0.0;

    EngineSettings off;
    off.threshold = 100.0;
    off.active = false;

    return { { "default", EngineSettings {} },
             { "sensitive_wide_difference", sensitiveWide },
             { "sensitive_tight_difference", sensitiveTight },
             { "power_off", off } };
}

const qmtest::EngineRegistration registration {
    "rusbane", namedSettings(), [] (const EngineSettings& s, int channels) { return std::make_unique<RusbaneAdapter> (s, channels); },
    { 2, 1 }
};
} // namespace
