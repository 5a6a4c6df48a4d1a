// The noise reducer editor's cost, with the display fed by the engine and two equalizer bands on.
//   editorTick: the family's tick (bench/EditorTick.h: a swinging tone through the processor, not
//   timed, then the frame update and the repaints it asks for; the display repaints every tick);
//   wholeEditorTick: the same with the whole window repainted;
//   firstPaint: a fresh editor's first paint (faceplate, knob pictures, the display's grid and
//   per-pixel sheen);
//   scaleChange: one paint after the pixel scale moved, so every cache renders again.
// Needs a display large enough for scale 2:
//   xvfb-run -a -s "-screen 0 2560x1440x24" dremmet_editor_bench
#include "effects/dremmet/DremmetAudioProcessor.h"
#include "effects/dremmet/ParameterTable.h"
#include "bench/EditorTick.h"
#include "effects/dremmet/ui/DremmetEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int blockSize = 1600;

void setPlain (DremmetAudioProcessor& processor, const juce::String& id, float plain)
{
    auto* p = processor.getParameters().getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

/** Noise at -40 dBFS with a tone at -20 dBFS when `tone`, continuing from call to call. */
struct Programme
{
    void fill (juce::AudioBuffer<float>& block, bool tone)
    {
        for (int i = 0; i < block.getNumSamples(); ++i, ++n)
        {
            const float t = tone ? 0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) n / 48000.0) : 0.0f;
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.setSample (ch, i, t + 0.0173f * (2.0f * random.nextFloat() - 1.0f));
        }
    }
    juce::Random random { 17 };
    juce::int64 n = 0;
};

/** A processor that has learned the noise and reduces it, with two bands on. */
struct Rig
{
    explicit Rig (float scale)
    {
        processor.getEditorScale().scale.store (scale);
        processor.prepareToPlay (48000.0, blockSize);
        setPlain (processor, "learn", 1.0f);
        for (int i = 0; i < 60; ++i)
            run (false);
        setPlain (processor, "learn", 0.0f);
        setPlain (processor, "reduction", 24.0f);
        setPlain (processor, dremmet::bandParamId (2, "on"), 1.0f);
        setPlain (processor, dremmet::bandParamId (2, "gain"), -6.0f);
        setPlain (processor, dremmet::bandParamId (4, "on"), 1.0f);
        setPlain (processor, dremmet::bandParamId (4, "gain"), 3.0f);
        for (int i = 0; i < 20; ++i)
            run (true);
    }

    void run (bool tone)
    {
        programme.fill (block, tone);
        processor.processBlock (block, midi);
    }

    DremmetAudioProcessor processor { qmfx::ChannelLayout::stereo };
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::MidiBuffer midi;
    Programme programme;
};

/** The family's editor tick on a processor reducing with two bands on: a swinging tone through
    the engine keeps the display's curves moving. */
void ticks (benchmark::State& state, bool wholeWindow)
{
    DremmetAudioProcessor processor { qmfx::ChannelLayout::stereo };
    setPlain (processor, "reduction", 24.0f);
    setPlain (processor, dremmet::bandParamId (2, "on"), 1.0f);
    setPlain (processor, dremmet::bandParamId (2, "gain"), -6.0f);
    setPlain (processor, dremmet::bandParamId (4, "on"), 1.0f);
    setPlain (processor, dremmet::bandParamId (4, "gain"), 3.0f);
    qmbench::TickProgramme programme;
    programme.floor = 0.01f;
    programme.swing = 0.2f;
    programme.wholeWindow = wholeWindow;
    qmbench::editorTick<DremmetAudioProcessor, DremmetEditor> (state, processor, programme);
}

void editorTick (benchmark::State& state) { ticks (state, false); }
void wholeEditorTick (benchmark::State& state) { ticks (state, true); }

void firstPaint (benchmark::State& state)
{
    Rig rig ((float) state.range (0));
    for (auto _ : state)
    {
        std::unique_ptr<DremmetEditor> editor (dynamic_cast<DremmetEditor*> (rig.processor.createEditorIfNeeded()));
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getWidth());
        rig.processor.editorBeingDeleted (editor.get());
    }
}

/** The editor at scale 1 painted at the argument's pixel scale after a paint at another one (not
    timed): every cache renders again at the new scale. */
void scaleChange (benchmark::State& state)
{
    Rig rig (1.0f);
    std::unique_ptr<DremmetEditor> editor (dynamic_cast<DremmetEditor*> (rig.processor.createEditorIfNeeded()));
    editor->update (1.0f / 30.0f, false);
    const float target = (float) state.range (0);
    const float other = target == 1.0f ? 1.5f : 1.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds(), true, other).getWidth());
        state.ResumeTiming();
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, target);
        benchmark::DoNotOptimize (image.getWidth());
    }
    state.counters["scale"] = (double) state.range (0);
    rig.processor.editorBeingDeleted (editor.get());
}
} // namespace

BENCHMARK (editorTick)->Arg (1)->Arg (2)->ArgNames ({ "scale" })->Unit (benchmark::kMillisecond);
BENCHMARK (wholeEditorTick)->Arg (1)->Arg (2)->ArgNames ({ "scale" })->Unit (benchmark::kMillisecond);
BENCHMARK (firstPaint)->Arg (1)->Arg (2)->ArgNames ({ "scale" })->Unit (benchmark::kMillisecond);
BENCHMARK (scaleChange)->Arg (1)->Arg (2)->ArgNames ({ "scale" })->Unit (benchmark::kMillisecond);
