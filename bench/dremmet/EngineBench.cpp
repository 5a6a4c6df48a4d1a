// Noise reducer cost: ns per sample at 48 kHz stereo in 512-sample blocks for each FFT size on a
// reducing program, "Voice - Strong" and "Changing Noise - Adaptive", and the Norm case at 96 and
// 192 kHz; block times (p50, p99, max) for host blocks of 64 to 512 samples, and for every FFT
// size and every factory program at 44.1 to 192 kHz in host blocks of 64 to 4096 samples (the
// block period is budget_us); the blocks that end a learn or extract run and that change the FFT
// size at 192 kHz; prepare time and memory.
// Nothing here asserts a time.
#include "effects/dremmet/FactoryPresets.h"
#include "effects/dremmet/dsp/Engine.h"

#include "bench/EngineBench.h"

#include <algorithm>
#include <malloc.h>
#include <memory>

namespace
{
using dremmet::dsp::Engine;
using dremmet::dsp::EngineSettings;

enum Case
{
    punch,
    norm,
    smooth,
    voiceStrong,
    changingNoise,
    movingBand // Norm with a band's gain automated: the threshold curve is recomputed every frame
};

EngineSettings settingsFor (Case c)
{
    const auto& presets = dremmet::factoryPresets();
    if (c == changingNoise)
        return dremmet::engineSettingsOf (presets[13].settings);
    auto s = dremmet::engineSettingsOf (presets[2].settings);
    if (c <= smooth)
        s.optimize = (int) c;
    return s;
}

void engineBlock (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto which = (Case) state.range (1);
    constexpr int blockSize = 512;
    Engine engine;
    engine.settings = settingsFor (which);
    engine.prepare (rate, 2);
    qmbench::runStereoBlocks (state, rate, blockSize, [&] (qmbench::StereoNoiseBlocks& blocks, int) { engine.process (blocks.channels(), blockSize); });
}

/** Every block of two seconds timed on its own, at 48 kHz. */
void blockTimes (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto which = (Case) state.range (1);
    constexpr double rate = 48000.0;
    Engine engine;
    engine.settings = settingsFor (which);
    engine.prepare (rate, 2);
    qmbench::StereoNoiseBlocks blocks (blockSize);
    qmbench::BlockTimes times;
    for (auto _ : state)
        for (int k = 0; k < (int) (2 * rate) / blockSize; ++k)
        {
            blocks.next();
            if (which == movingBand)
                engine.settings.bands[2] = { true, 2, 1000.0, (double) (k % 41) * 0.5 - 10.0, 1.0 };
            times.time ([&] { engine.process (blocks.channels(), blockSize); });
        }
    times.report (state, blockSize, rate);
}

/** The longest block at 192 kHz (512 or 64 samples) around an event: the end of a learn or
    extract run, or a change of FFT size (and the crossfade after it). */
void eventBlocks (benchmark::State& state)
{
    const auto event = state.range (0); // 0 learn ends, 1 extract ends, 2 Norm to Smooth, 3 Smooth to Punch
    constexpr double rate = 192000.0;
    const auto blockSize = (int) state.range (1);
    qmbench::BlockTimes times;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        auto s = settingsFor (event == 3 ? smooth : norm);
        s.learn = event == 0;
        s.extract = event == 1;
        engine->settings = s;
        engine->prepare (rate, 2);
        qmbench::StereoNoiseBlocks blocks (blockSize);
        for (int k = 0; k < (int) rate / blockSize; ++k)
        {
            blocks.next();
            engine->process (blocks.channels(), blockSize);
        }
        s.learn = s.extract = false;
        if (event >= 2)
            s.optimize = event == 2 ? 2 : 0;
        engine->settings = s;
        state.ResumeTiming();
        // The same stretch at either block size: 40960 samples of filling plus the fade after a
        // change; a frame or two after a run.
        for (int k = 0; k < (event >= 2 ? 80 : 10) * 512 / blockSize; ++k)
        {
            blocks.next();
            times.time ([&] { engine->process (blocks.channels(), blockSize); });
        }
    }
    times.report (state, blockSize, rate);
}

/** Every block of two seconds timed on its own, after a second to settle, for one FFT size (or one
    factory program) at one rate and host block size. Three passes, each on a freshly prepared
    engine with the same input, so least_p99_us and least_max_us give the blocks' own work. */
void timeTwoSeconds (benchmark::State& state, double rate, int blockSize, const EngineSettings& settings)
{
    qmbench::BlockTimes times;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        engine->settings = settings;
        engine->prepare (rate, 2);
        qmbench::StereoNoiseBlocks blocks (blockSize);
        const int settle = std::max (1, (int) rate / blockSize);
        for (int k = 0; k < settle; ++k)
        {
            blocks.next();
            engine->process (blocks.channels(), blockSize);
        }
        times.nextPass();
        state.ResumeTiming();
        for (int k = 0; k < std::max (8, (int) (2 * rate) / blockSize); ++k)
        {
            blocks.next();
            times.time ([&] { engine->process (blocks.channels(), blockSize); });
        }
    }
    times.report (state, blockSize, rate);
}

/** Per FFT size ("Voice - Strong" with the size changed), rate and host block. */
void modeBlockTimes (benchmark::State& state)
{
    auto s = settingsFor (norm);
    s.optimize = (int) state.range (2);
    timeTwoSeconds (state, (double) state.range (0), (int) state.range (1), s);
}

/** Smooth with the adaptive tracker on (no program has both): its per-bin update is the
    heaviest part of a frame's analysis. */
void adaptiveSmoothBlockTimes (benchmark::State& state)
{
    auto s = settingsFor (smooth);
    s.adaptive = true;
    timeTwoSeconds (state, (double) state.range (0), (int) state.range (1), s);
}

/** Per factory program, rate and host block. */
void programBlockTimes (benchmark::State& state)
{
    const auto& preset = dremmet::factoryPresets()[(size_t) state.range (2)];
    timeTwoSeconds (state, (double) state.range (0), (int) state.range (1), dremmet::engineSettingsOf (preset.settings));
    state.SetLabel (preset.name.toStdString());
}

/** Bytes the allocator has handed out (small blocks and mapped ones). */
double allocatedMegabytes()
{
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void prepareAt (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    double megabytes = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const double before = allocatedMegabytes();
        auto engine = std::make_unique<Engine>();
        state.ResumeTiming();
        engine->prepare (rate, 2);
        state.PauseTiming();
        megabytes = allocatedMegabytes() - before;
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["allocated_MB"] = megabytes;
}
} // namespace

BENCHMARK (engineBlock)
    ->Args ({ 48000, punch })
    ->Args ({ 48000, norm })
    ->Args ({ 48000, smooth })
    ->Args ({ 48000, voiceStrong })
    ->Args ({ 48000, changingNoise })
    ->Args ({ 96000, norm })
    ->Args ({ 192000, norm })
    ->ArgNames ({ "rate", "case" });
BENCHMARK (blockTimes)
    ->ArgsProduct ({ { 64, 128, 256, 512 }, { norm, smooth, movingBand } })
    ->ArgNames ({ "block", "case" })
    ->Iterations (3);
BENCHMARK (eventBlocks)
    ->ArgsProduct ({ { 0, 1, 2, 3 }, { 512, 64 } })
    ->ArgNames ({ "event", "block" })
    ->Iterations (3)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (modeBlockTimes)
    ->ArgsProduct ({ { 44100, 48000, 96000, 192000 }, { 64, 128, 256, 512, 1024, 4096 }, { punch, norm, smooth } })
    ->ArgNames ({ "rate", "block", "mode" })
    ->Iterations (3)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (adaptiveSmoothBlockTimes)
    ->ArgsProduct ({ { 48000, 192000 }, { 64, 512 } })
    ->ArgNames ({ "rate", "block" })
    ->Iterations (3)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (programBlockTimes)
    ->ArgsProduct ({ { 44100, 192000 }, { 64, 512 }, benchmark::CreateDenseRange (0, dremmet::numFactoryPresets - 1, 1) })
    ->ArgNames ({ "rate", "block", "program" })
    ->Iterations (3)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (prepareAt)->Arg (48000)->Arg (192000)->ArgNames ({ "rate" })->Iterations (3)->Unit (benchmark::kMillisecond);
