// What every factory program does to clean programme with sharp attacks (plucked notes, hi-hat
// bursts, a noise bed) where there is no click to find: how many samples it changes and how much
// error it adds, against what it removes from the same programme with clicks on it.
#include "ClickSignals.h"
#include "effects/rusbane/PresetRecord.h"
#include "effects/rusbane/dsp/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using rusbane::dsp::Engine;
using namespace rusbane::test;

std::vector<float> render (double fs, const rusbane::PresetRecord& v, const std::vector<float>& x)
{
    auto e = std::make_unique<Engine>();
    e->settings.threshold = v.threshold;
    e->settings.shape = v.shape;
    e->prepare (fs, 1);
    std::vector<float> y (x);
    y.resize (x.size() + Engine::latencySamples, 0.0f);
    for (size_t done = 0; done < y.size(); done += 512)
    {
        float* ch[1] = { y.data() + done };
        e->process (ch, 1, (int) std::min<size_t> (512, y.size() - done), false);
    }
    return { y.begin() + Engine::latencySamples, y.end() };
}

struct Effect
{
    int changed = 0;
    double errorDb = -300.0; // 10 log10 of the summed squared error
};

Effect compare (const std::vector<float>& y, const std::vector<float>& clean)
{
    Effect r;
    double sum = 0.0;
    for (size_t i = 0; i < clean.size(); ++i)
        if (y[i] != clean[i])
        {
            ++r.changed;
            sum += std::pow ((double) y[i] - clean[i], 2.0);
        }
    if (sum > 0.0)
        r.errorDb = 10.0 * std::log10 (sum);
    return r;
}
} // namespace

// Per program, on 10 s at 48 kHz of a mix (bursts at 0.5) and of a drum-heavy programme (2.0):
// samples of the clean programme changed, and the error left by the program on the same
// programme with 165 clicks of 40 us (13.8 dB of click energy) as measured; held to 25 % more
// changed samples and 1 dB more error. The heavy programs replace hi-hat onsets: the statistic
// cannot tell an abrupt burst of noise from a click.
TEST (RusbanePrograms, WhatEachDoesToCleanProgrammeWithAttacks)
{
    struct Row
    {
        const char* name;
        int changed[2];
        double clickedErrorDb[2];
    };
    const Row rows[] = {
        { "Default", { 0, 0 }, { 13.8, 13.8 } },
        { "Switching Noise", { 0, 0 }, { -10.4, 4.6 } },
        { "Edit Pops", { 0, 0 }, { -4.6, 5.1 } },
        { "Glitch Clicks - Light", { 0, 0 }, { -4.6, 5.1 } },
        { "Glitch Clicks - Strong", { 10, 32 }, { -19.2, 2.5 } },
        { "Record - Light", { 0, 0 }, { -8.1, 5.0 } },
        { "Record - Medium", { 0, 7 }, { -21.8, 2.8 } },
        { "Record - Heavy", { 75, 184 }, { -14.3, 1.3 } },
        { "Shellac 78 - Medium", { 0, 7 }, { -21.8, 2.8 } },
        { "Shellac 78 - Heavy", { 75, 184 }, { -14.3, 1.3 } },
        { "Voice - Mouth Clicks", { 0, 0 }, { -8.1, 5.0 } },
        { "Voice - Plosive Pops", { 0, 0 }, { -4.6, 5.1 } },
        { "Guitar - Pick Clicks Keep", { 0, 0 }, { 0.1, 6.0 } },
        { "Drums - Safe", { 0, 0 }, { 2.0, 6.0 } },
        { "Old Tape - Dropouts", { 0, 0 }, { -10.4, 4.6 } },
    };
    const double fs = 48000.0;
    const int n = (int) (fs * 10.0);
    const double hatGains[2] = { 0.5, 2.0 };
    for (int h = 0; h < 2; ++h)
    {
        const auto clean = attackProgramme (n, fs, 11, hatGains[h]);
        const auto clicked = withTimedClicks (clean, timedClicks (n, fs, 40e-6));
        for (const auto& row : rows)
        {
            const auto* preset = &rusbane::factoryPresets[0];
            for (const auto& p : rusbane::factoryPresets)
                if (std::strcmp (p.name, row.name) == 0)
                    preset = &p;
            ASSERT_STREQ (preset->name, row.name);
            const auto onClean = compare (render (fs, preset->values, clean), clean);
            const auto onClicks = compare (render (fs, preset->values, clicked), clean);
            std::printf ("[ measure ] bursts %.1f, %-26s %4d samples of clean programme changed; clicks 13.8 dB -> %.1f dB\n",
                         hatGains[h], row.name, onClean.changed, onClicks.errorDb);
            EXPECT_LE (onClean.changed, row.changed[h] + row.changed[h] / 4) << row.name << " " << hatGains[h];
            EXPECT_LE (onClicks.errorDb, row.clickedErrorDb[h] + 1.0) << row.name << " " << hatGains[h];
        }
    }
}

// "Record - Medium" and "Record - Heavy" on 5 s of the same clean programme at every rate: above
// 48 kHz they change no more of it, in time, than the more of 44.1 and 48 kHz (with 25 % and two
// samples to spare).
TEST (RusbanePrograms, FalseRepairsOnAttacksAtEveryRate)
{
    for (const int program : { 6, 7 })
        for (const double hats : { 0.5, 2.0 })
        {
            const auto& preset = rusbane::factoryPresets[(size_t) program];
            double baseSeconds = 0.0;
            for (const double fs : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
            {
                const int n = (int) (fs * 5.0);
                const auto clean = attackProgramme (n, fs, 11, hats);
                const auto e = compare (render (fs, preset.values, clean), clean);
                std::printf ("[ measure ] %s, bursts %.1f, %.0f Hz: %d samples changed (%.0f us), error %.1f dB\n",
                             preset.name, hats, fs, e.changed, 1e6 * e.changed / fs, e.errorDb);
                if (fs < 60000.0)
                    baseSeconds = std::max (baseSeconds, e.changed / fs);
                else
                    EXPECT_LE (e.changed, 1.25 * baseSeconds * fs + 2.0) << preset.name << " " << hats << " " << fs;
            }
        }
}
