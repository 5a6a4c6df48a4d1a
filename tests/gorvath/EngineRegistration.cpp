// The hum filter bank in the engine conformance suite: the defaults, a heavy 50 Hz preset, the
// inverse monitor, and the parameter extremes at both ends.

#include "effects/gorvath/dsp/HumFilterBank.h"
#include "tests/support/EngineRegistry.h"

namespace
{
using gorvath::dsp::HumSettings;

class HumAdapter : public qmtest::EngineAdapter
{
public:
    HumAdapter (const HumSettings& s, int channelCount) : settings (s), channels (channelCount) {}

    void prepare (double sampleRate, int numChannels, int) override
    {
        rate = sampleRate;
        channels = numChannels;
        bank.settings = settings;
        bank.prepare (rate, channels);
    }

    // Preparing again clears every filter state and settles every glide.
    void reset() override { bank.prepare (rate, channels); }

    void process (float* const* data, int numChannels, int n) noexcept override
    {
        bank.update (false);
        bank.process (data, numChannels, n);
    }

    // The editor's meters and clip lamp take their values; the display reads the rate.
    std::optional<double> readAsEditor() override
    {
        return bank.getSampleRate() + bank.takePeak (0) + bank.takePeak (1) + (bank.takeClip (0) ? 1.0 : 0.0);
    }

private:
    HumSettings settings;
    int channels;
    double rate = 48000.0;
    gorvath::dsp::HumFilterBank bank;
};

HumSettings heavy50()
{
    HumSettings s;
    s.humFreq = 50.0;
    s.q = 20.0;
    for (int i = 0; i < 8; ++i)
        s.cutDb[i] = 60.0 - 4.0 * i;
    return s;
}

HumSettings inverse()
{
    auto s = heavy50();
    s.inverse = true;
    return s;
}

HumSettings highest()
{
    HumSettings s;
    s.humFreq = 400.0;
    s.q = 60.0;
    s.highPassOn = s.highPassSteep = true;
    s.highPassFreq = 100.0;
    for (auto& c : s.cutDb)
        c = 60.0;
    return s;
}

HumSettings lowest()
{
    HumSettings s;
    s.humFreq = 20.0;
    s.q = 3.0;
    s.highPassOn = true;
    s.highPassFreq = 4.0;
    s.inputGainDb = -50.0;
    for (auto& c : s.cutDb)
        c = 60.0;
    return s;
}

HumSettings off()
{
    auto s = heavy50();
    s.active = false;
    return s;
}

const qmtest::EngineRegistration registration {
    "gorvath_hum_filter_bank",
    std::vector<std::pair<std::string, HumSettings>> {
        { "default", {} }, { "heavy 50 Hz", heavy50() }, { "inverse", inverse() },
        { "highest", highest() }, { "lowest", lowest() }, { "power off", off() } },
    [] (const HumSettings& s, int channels) { return std::make_unique<HumAdapter> (s, channels); },
    { 1, 2 }
};
} // namespace
