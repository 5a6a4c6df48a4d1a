// The six-band equalizer editor's costs with the analyzer on pink noise and every band working:
// one 16 ms tick that advances the display (both curves and an FFT), alone and followed by a paint
// into an image at scales 1 and 2 of what it changes (display, meters, counters), of the display
// alone, or of the whole window (an upper bound: every widget drawn); the display's advance alone;
// the faceplate's first paint with its grain. The blocks of programme through the processor and
// the tick between, which does not advance the display, are not timed.
// Runs under xvfb-run -a.
#include "bench/PinkNoise.h"
#include "effects/harvine/HarvineAudioProcessor.h"
#include "effects/harvine/Parameters.h"
#include "effects/harvine/ui/HarvineEditor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int blockSize = 768; // 16 ms at 48 kHz

void setUp (HarvineAudioProcessor& processor)
{
    auto& tree = processor.getParameters();
    const auto set = [&tree] (const juce::String& id, float v)
    {
        auto* p = tree.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    };
    const float freqs[] { 60, 250, 700, 2000, 6000, 12000 };
    for (int band = 0; band < 6; ++band)
        for (const bool right : { false, true })
        {
            set (harvine::bandParamId (band, harvine::fieldOn, right), 1.0f);
            set (harvine::bandParamId (band, harvine::fieldType, right), 0.0f);
            set (harvine::bandParamId (band, harvine::fieldFreq, right), freqs[band] * (right ? 1.1f : 1.0f));
            set (harvine::bandParamId (band, harvine::fieldGain, right), band % 2 == 0 ? 4.0f : -3.0f);
        }
    set ("link", 0.0f);
    set ("analyzer", 1.0f);
    processor.prepareToPlay (48000.0, blockSize);
}

enum class Painted
{
    nothing,
    changed, // what an advancing tick repaints on programme: display, meters, counters
    display,
    window // every widget: an upper bound
};

void tickAndPaint (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    const auto painted = (Painted) state.range (1);
    HarvineAudioProcessor processor (qmfx::ChannelLayout::stereo);
    processor.getEditorScale().scale.store (1.0f);
    setUp (processor);
    std::unique_ptr<HarvineEditor> editor (dynamic_cast<HarvineEditor*> (processor.createEditorIfNeeded()));
    // The lamp repaints only while the power changes.
    std::vector<juce::Component*> parts { &editor->getDisplay(), &editor->getMeter (0), &editor->getMeter (1), &editor->getPeakCounter (0),
                                          &editor->getPeakCounter (1), &editor->getTrimCounter() };
    if (painted == Painted::display)
        parts.resize (1);
    else if (painted == Painted::window)
        parts = { editor.get() };
    else if (painted == Painted::nothing)
        parts.clear();

    // Each part painted at its place into an image at the scale.
    juce::Image image (juce::Image::ARGB, (int) (1160 * scale), (int) (640 * scale), false);
    const auto paint = [&]
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        for (auto* c : parts)
        {
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (editor->getLocalPoint (c, juce::Point<int>()));
            c->paintEntireComponent (g, false);
        }
    };
    paint();

    qmbench::PinkProgramme programme (2, blockSize);
    for (auto _ : state)
    {
        state.PauseTiming();
        programme.play (processor);
        // The tick between, without the display's advance; the message loop is not run, so the
        // editor's own clock does not tick in between.
        editor->refresh (HarvineEditor::frameSeconds, false);
        programme.play (processor);
        state.ResumeTiming();
        editor->refresh (HarvineEditor::frameSeconds, false);
        paint();
    }
    state.counters["scale"] = (double) scale;
    processor.editorBeingDeleted (editor.get());
}

void displayAdvance (benchmark::State& state)
{
    HarvineAudioProcessor processor (qmfx::ChannelLayout::stereo);
    setUp (processor);
    harvine::ui::Display display (processor);
    display.setBounds (0, 0, 800, 268);
    qmbench::PinkProgramme programme (2, blockSize);
    for (auto _ : state)
    {
        state.PauseTiming();
        programme.play (processor);
        state.ResumeTiming();
        display.advance (2.0f / 60.0f);
    }
}

void faceplateFirstPaint (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    for (auto _ : state)
    {
        harvine::ui::Faceplate faceplate (2);
        faceplate.setBounds (0, 0, 1160, 610);
        juce::Image image (juce::Image::ARGB, (int) (1160 * scale), (int) (610 * scale), false);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        faceplate.paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (600, 300));
    }
    state.counters["scale"] = (double) scale;
}
} // namespace

// painted: 0 nothing (the tick alone), 1 what the tick changes, 2 the display alone, 3 the window.
BENCHMARK (tickAndPaint)
    ->Args ({ 1, 0 })
    ->Args ({ 1, 1 })
    ->Args ({ 2, 1 })
    ->Args ({ 1, 2 })
    ->Args ({ 2, 2 })
    ->Args ({ 1, 3 })
    ->Args ({ 2, 3 })
    ->ArgNames ({ "scale", "painted" })
    ->Unit (benchmark::kMillisecond);
BENCHMARK (displayAdvance)->Unit (benchmark::kMillisecond);
BENCHMARK (faceplateFirstPaint)->Arg (1)->Arg (2)->ArgNames ({ "scale" })->Unit (benchmark::kMillisecond);
