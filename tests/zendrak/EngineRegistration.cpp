// The bass channel strip's engine in the engine conformance suite: the defaults, every knob at
// either end, every colour Off, and the fuzz driven hard, on two inputs and on one.
#include "effects/zendrak/dsp/Engine.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using zendrak::dsp::EngineParams;

class ZendrakAdapter : public qmtest::EngineAdapter
{
public:
    ZendrakAdapter (const EngineParams& p, int inputs) : params (p), numInputs (inputs) {}

    void prepare (double sampleRate, int, int) override
    {
        rate = sampleRate;
        reset();
    }
    void reset() override
    {
        engine.setParams (params);
        engine.prepare (rate);
    }
    void process (float* const* channels, int numChannels, int n) noexcept override
    {
        engine.setParams (params);
        // A one-channel case runs the mono input; the right output goes to the second channel
        // when there is one.
        if (numChannels >= 2)
            engine.process (channels[0], channels[1], n, numInputs);
        else
            for (int s = 0; s < n; s += 256)
            {
                const int len = std::min (256, n - s);
                engine.process (channels[0] + s, scratch, len, 1);
            }
    }
    int latencySamples() const override { return engine.latencySamples; }
    // The tone filters smear the impulse over a few samples at high rates: it starts at the
    // latency, nothing comes before it.
    bool latencyIsOnset() const override { return true; }

private:
    EngineParams params;
    int numInputs;
    double rate = 48000.0;
    zendrak::dsp::Engine engine;
    float scratch[256] {};
};

std::vector<std::pair<std::string, EngineParams>> namedParams()
{
    EngineParams lowest;
    for (double* v : { &lowest.inputSens, &lowest.bass, &lowest.treble, &lowest.compress, &lowest.sub, &lowest.distortion,
                       &lowest.pitch, &lowest.output })
        *v = -10.0;
    lowest.balance = -6.0;
    EngineParams highest;
    for (double* v : { &highest.inputSens, &highest.bass, &highest.treble, &highest.compress, &highest.sub,
                       &highest.distortion, &highest.pitch, &highest.output })
        *v = 10.0;
    highest.balance = 6.0;
    for (int i = 0; i < zendrak::dsp::numColours; ++i)
        highest.colours[i] = i == zendrak::dsp::subColour ? 1 : 3;
    EngineParams off;
    for (auto& c : off.colours)
        c = 0;
    EngineParams fuzz;
    fuzz.colours[zendrak::dsp::distortionColour] = 3;
    fuzz.distortion = 10.0;
    fuzz.inputSens = 10.0;
    return { { "default", EngineParams {} }, { "lowest", lowest }, { "highest", highest }, { "colours_off", off }, { "fuzz", fuzz } };
}

const qmtest::EngineRegistration registration {
    "zendrak", namedParams(),
    [] (const EngineParams& p, int channels) { return std::make_unique<ZendrakAdapter> (p, channels); }, { 2, 1 }
};
} // namespace
