// The crackle engine in the engine conformance suite: the defaults (a pure delay) and two repair
// settings of the factory list, mono and stereo. The difference monitor plays only what is removed,
// so an impulse (never repaired) gives silence; its own tests cover it.
#include "effects/ostrel/dsp/CrackleEngine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
struct CrackleSettings
{
    double threshold = 0.0, reduction = 0.0;
};

class CrackleAdapter : public qmtest::EngineAdapter
{
public:
    CrackleAdapter (const CrackleSettings& s, int channels) : settings (s), channelCount (channels) {}

    void prepare (double sampleRate, int channels, int maxBlock) override
    {
        rate = sampleRate;
        channelCount = channels;
        block = maxBlock;
        reset();
    }

    // The engine has no reset of its own: a prepare rebuilds every ring and stage.
    void reset() override
    {
        engine.threshold = settings.threshold;
        engine.reduction = settings.reduction;
        engine.prepare (rate, channelCount, block);
    }

    void process (float* const* channels, int numChannels, int n) noexcept override
    {
        engine.process (channels, numChannels, n);
    }

    int latencySamples() const override { return engine.latencySamples(); }

private:
    CrackleSettings settings;
    int channelCount;
    double rate = 48000.0;
    int block = 512;
    ostrel::dsp::CrackleEngine engine;
};

const qmtest::EngineRegistration registration {
    "ostrel_crackle",
    std::vector<std::pair<std::string, CrackleSettings>> { { "default", {} },
                                                           { "record_medium", { 65.0, 60.0 } },
                                                           { "maximum", { 100.0, 100.0 } } },
    [] (const CrackleSettings& s, int channels) { return std::make_unique<CrackleAdapter> (s, channels); },
    { 1, 2 }
};
} // namespace
