// The breath engine against the copy of its analysis front end from before its transforms, sums
// and rate conversion were made cheaper (tests/elkmoor/reference): every frame's measurements agree
// to the bit on noise, a sine sweep, drum bursts and voice scenes with breaths, at three rates and
// two block lengths, and each frame is measured after the same input sample as before; the score's
// series means are summed as before. The event stage and the gain path read nothing else, so the
// decisions and the output are those of before; the output also does not depend on the block
// length, for every factory program.
#include "BreathFixtures.h"
#include "effects/elkmoor/Presets.h"
#include "tests/elkmoor/reference/ReferenceFrontEnd.h"
#include "tests/support/SameSound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

using elkmoor::dsp::BreathEngine;
using namespace elkmoortest;

namespace
{
struct NamedSignal
{
    std::string name;
    std::vector<float> samples;
};

std::vector<NamedSignal> signalsAt (double rate)
{
    std::vector<NamedSignal> signals;
    for (auto& s : qmtest::sameSoundSignals (rate))
        signals.push_back ({ s.name, std::move (s.left) });
    // Speech with breaths, quiet and loud.
    signals.push_back ({ "voice scene, breath -40 dB", toRate (makeScene (11, 0.4, -40.0).samples, rate) });
    signals.push_back ({ "voice scene, breath -30 dB", toRate (makeScene (23, 0.6, -30.0, -6.0, -65.0).samples, rate) });
    return signals;
}

bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

/** The first field of frame k that differs from the reference's, or nullptr. */
const char* differingMeasure (const BreathEngine& e, int64_t k, const reference::FrameMeasures& m)
{
    const auto f = (size_t) BreathEngine::ring (k);
    const std::pair<const char*, std::pair<double, double>> fields[] = {
        { "aperiodicity", { e.aperiodicity[f], m.aperiodicity } }, { "energy", { e.energyDb[f], m.energyDb } },
        { "level 20 ms", { e.level20Db[f], m.level20Db } },        { "level 10 ms", { e.level10Db[f], m.level10Db } },
        { "flatness", { e.flatnessDb[f], m.flatnessDb } },         { "voiced", { e.voiced[f], m.voiced } },
    };
    for (const auto& [name, values] : fields)
        if (! sameBits (values.first, values.second))
            return name;
    for (size_t b = 0; b < m.bandDb.size(); ++b)
        if (! sameBits (e.bandDb[f][b], m.bandDb[b]))
            return "band level";
    return nullptr;
}
} // namespace

TEST (SameSound, EveryFrameMeasuredAsBeforeAtTheSameSample)
{
    for (double rate : { 48000.0, 44100.0, 96000.0 })
        for (const auto& signal : signalsAt (rate))
        {
            reference::FrontEnd before (rate);
            before.run (signal.samples);
            ASSERT_GT (before.frames.size(), 500u) << signal.name;

            for (int block : { 512, 97 })
            {
                const auto label = signal.name + " at " + std::to_string ((int) rate) + " Hz, blocks of " + std::to_string (block);
                auto engine = preparedEngine (rate, block);
                std::vector<float> buffer ((size_t) block);
                int64_t checked = 0, differing = 0, lateOrEarly = 0, scored = 0, differentMeans = 0;
                std::string firstDifference;
                for (size_t pos = 0; pos < signal.samples.size(); pos += (size_t) block)
                {
                    const auto n = std::min ((size_t) block, signal.samples.size() - pos);
                    std::copy_n (signal.samples.begin() + (std::ptrdiff_t) pos, n, buffer.begin());
                    engine->process (buffer.data(), (int) n);
                    if (engine->framesAnalysed != before.framesAfter[pos + n - 1])
                        ++lateOrEarly;
                    for (; checked < std::min<int64_t> (engine->framesAnalysed, (int64_t) before.frames.size()); ++checked)
                        if (const char* what = differingMeasure (*engine, checked, before.frames[(size_t) checked]))
                            if (differing++ == 0)
                                firstDifference = std::string (what) + " of frame " + std::to_string (checked);
                    for (; scored < engine->scoredCount; ++scored)
                    {
                        const auto means = reference::seriesMeans (*engine, scored);
                        const auto& features = engine->features[(size_t) BreathEngine::ring (scored)];
                        if (std::memcmp (means.data(), features.data() + 16, sizeof means) != 0)
                            ++differentMeans;
                    }
                }
                EXPECT_EQ (checked, (int64_t) before.frames.size()) << label;
                EXPECT_EQ (lateOrEarly, 0) << label << ": blocks after which a different number of frames was measured";
                EXPECT_EQ (differing, 0) << label << ", first: " << firstDifference;
                EXPECT_GT (scored, 400) << label;
                EXPECT_EQ (differentMeans, 0) << label << ": frames whose series means differ";
            }
        }
}

TEST (SameSound, OutputDoesNotDependOnTheBlockLength)
{
    // The conversion runs a block at a time; its samples must still reach the analysis, and the
    // decisions the gain path reads, sample by sample as before.
    const double rate = 48000.0;
    const auto scene = toRate (makeScene (11, 0.4, -40.0).samples, rate);
    for (const auto& preset : elkmoor::factoryPresets())
    {
        const auto render = [&] (int block) {
            auto engine = preparedEngine (rate, block);
            const auto& p = preset.settings;
            engine->settings.energy = p.energy;
            engine->settings.breath = p.breath;
            engine->settings.reduction = p.reduction;
            engine->settings.fadeOut = p.fadeOut;
            engine->settings.fadeIn = p.fadeIn;
            engine->settings.monitor = p.monitor == 1;
            engine->settings.roomTone = p.roomTone;
            engine->reset();
            return run (*engine, scene, block);
        };
        const auto bySample = render (1);
        for (int block : { 512, 97 })
        {
            const auto blocked = render (block);
            EXPECT_EQ (std::memcmp (blocked.data(), bySample.data(), blocked.size() * sizeof (float)), 0)
                << preset.name << ", blocks of " << block << " against one sample at a time";
        }
    }
}
