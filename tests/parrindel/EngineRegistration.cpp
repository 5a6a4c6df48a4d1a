// The limiter in the engine conformance suite: its defaults with dither off, the controls at either
// end of their ranges, manual release, power off and bypassed, in the stereo and the mono build.
// Dither stays off in every case: with it on, silence in is dither out for a second plus the
// lookahead, by design (the limiter's own tests check that rule).
#include "effects/parrindel/dsp/Limiter.h"
#include "tests/support/EngineRegistry.h"

#include <memory>

namespace
{
using parrindel::dsp::LimiterSettings;

class LimiterAdapter : public qmtest::EngineAdapter
{
public:
    LimiterAdapter (const LimiterSettings& s, int channelCount) : settings (s), channels (channelCount) {}

    void prepare (double sampleRate, int, int) override
    {
        rate = sampleRate;
        reset();
    }

    // A prepare clears every state, reseeds the dither and jumps the glides: runs repeat exactly.
    void reset() override
    {
        limiter->setSettings (settings);
        limiter->prepare (rate, channels == 1 ? 1 : 2);
    }

    void process (float* const* channelData, int, int n) noexcept override
    {
        limiter->setSettings (settings);
        limiter->process (channelData, n);
    }

    int latencySamples() const override { return limiter->getLookahead(); }

    // The editor's meters take their values.
    std::optional<double> readAsEditor() override
    {
        return (double) limiter->takeInputPeakDb (0) + limiter->takeInputPeakDb (1) + limiter->takeOutputPeakDb (0)
               + limiter->takeOutputPeakDb (1) + limiter->takeGainReductionDb();
    }

private:
    LimiterSettings settings;
    int channels;
    double rate = 48000.0;
    std::unique_ptr<parrindel::dsp::Limiter> limiter = std::make_unique<parrindel::dsp::Limiter>();
};

std::vector<std::pair<std::string, LimiterSettings>> namedSettings()
{
    LimiterSettings defaults;
    defaults.dither = 0;

    LimiterSettings hardest = defaults;
    hardest.threshold = -30.0;
    hardest.ceiling = -30.0;
    hardest.release = 0.01;
    hardest.wordLength = 4;
    hardest.noiseShaping = 3;

    LimiterSettings slowest = defaults;
    slowest.threshold = -12.0;
    slowest.release = 1000.0;
    slowest.autoRelease = false;
    slowest.noiseShaping = 0;

    LimiterSettings off = defaults;
    off.power = false;
    off.threshold = -20.0;

    LimiterSettings bypassed = off;
    bypassed.bypassed = true;

    return { { "default", defaults }, { "hardest", hardest }, { "slowest", slowest }, { "power_off", off }, { "bypassed", bypassed } };
}

const qmtest::EngineRegistration registration {
    "parrindel", namedSettings(),
    [] (const LimiterSettings& s, int channels) { return std::make_unique<LimiterAdapter> (s, channels); }, { 2, 1 }
};
} // namespace
