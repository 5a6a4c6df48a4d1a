// The reverb's engine host in the engine conformance suite: every type at its default settings
// and with every parameter at either end of its range, in the stereo and the mono build.
#include "tests/vessarin/dsp/EngineTestSignals.h"

#include "effects/vessarin/dsp/EngineHost.h"
#include "tests/support/EngineRegistry.h"

#include <gtest/gtest.h>

namespace
{
using vessarin::dsp::ReverbSettings;

constexpr int buildTimeoutMs = 60000;

/** Runs as the processor does when rendering offline, after the engine for the case has been
    built: blocks never wait and start from the finished engine at full level. */
class ReverbAdapter : public qmtest::EngineAdapter
{
public:
    ReverbAdapter (const ReverbSettings& s, int channels) : settings (s), host (channels == 2)
    {
        settings.decorrelation = channels == 2 ? settings.decorrelation : 0;
    }

    void prepare (double sampleRate, int, int) override
    {
        rate = sampleRate;
        reset();
    }

    // A prepare at the same rate clears the tails (the engine is reset, older ones dropped, the
    // dry path emptied) without building again, and also brings back the wet share's start.
    void reset() override
    {
        host.prepare (rate, settings, true);
        EXPECT_TRUE (host.waitForGeneration (host.getPostedGeneration(), buildTimeoutMs)) << "no engine built";
    }

    void process (float* const* channels, int numChannels, int n) noexcept override
    {
        juce::AudioBuffer<float> buffer (channels, numChannels, n);
        host.process (buffer, settings, true, true);
    }

private:
    ReverbSettings settings;
    vessarin::dsp::EngineHost host;
    double rate = 48000.0;
};

std::vector<std::pair<std::string, ReverbSettings>> namedSettings()
{
    std::vector<std::pair<std::string, ReverbSettings>> named;
    const auto& keys = vessarin::dsp::typeKeys();
    for (int type = 0; type < (int) keys.size(); ++type)
    {
        for (auto [name, settings] : { std::pair { "default", ReverbSettings {} },
                                       std::pair { "lowest", enginetest::rangeEndSettings (false) },
                                       std::pair { "highest", enginetest::rangeEndSettings (true) } })
        {
            settings.type = type;
            named.emplace_back (keys[(size_t) type] + "_" + name, settings);
        }
    }
    return named;
}

const qmtest::EngineRegistration registration {
    "vessarin", namedSettings(),
    [] (const ReverbSettings& s, int channels) { return std::make_unique<ReverbAdapter> (s, channels); },
    { 2, 1 }
};
} // namespace
