// The six-band equalizer editor's costs with the analyzer on pink noise and every band working:
// one 16 ms tick that advances the display (both curves and an FFT) and the paint of what it
// changes (display, meters, counters, lamp) at scales 1 and 2; that tick alone; a paint of the whole window into
// an image at scales 1 and 2 after an advancing tick (an upper bound: every widget drawn); the
// display's advance alone; the faceplate's first paint with its grain. The blocks of programme
// through the processor and the tick between, which does not advance the display, are not timed.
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

void fullPaint (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    HarvineAudioProcessor processor (qmfx::ChannelLayout::stereo);
    processor.getEditorScale().scale.store (1.0f);
    setUp (processor);
    std::unique_ptr<HarvineEditor> editor (dynamic_cast<HarvineEditor*> (processor.createEditorIfNeeded()));
    // The whole window painted into an image at the scale: every layer, the cached ones from their
    // caches (an upper bound for the repaint of what a tick changed).
    juce::Image image (juce::Image::ARGB, (int) (1160 * scale), (int) (640 * scale), false);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    qmbench::Pink pink;
    const auto paint = [&]
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor->paintEntireComponent (g, false);
    };
    paint();
    for (auto _ : state)
    {
        state.PauseTiming();
        pink.fill (block);
        processor.processBlock (block, midi);
        // The tick between, without the display's advance; the message loop is not run, so the
        // editor's own clock does not tick in between.
        editor->refresh (HarvineEditor::frameSeconds, false);
        pink.fill (block);
        processor.processBlock (block, midi);
        state.ResumeTiming();
        editor->refresh (HarvineEditor::frameSeconds, false);
        paint();
    }
    state.counters["scale"] = (double) scale;
    processor.editorBeingDeleted (editor.get());
}

void tickAndPaint (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    HarvineAudioProcessor processor (qmfx::ChannelLayout::stereo);
    processor.getEditorScale().scale.store (1.0f);
    setUp (processor);
    std::unique_ptr<HarvineEditor> editor (dynamic_cast<HarvineEditor*> (processor.createEditorIfNeeded()));
    // What an advancing tick repaints on programme: the display, the meters and the counters (the
    // lamp repaints only while the power changes), each painted at its place in the panel into an
    // image at the scale.
    std::vector<juce::Component*> changed { &editor->getDisplay(), &editor->getMeter (0), &editor->getMeter (1), &editor->getPeakCounter (0),
                                            &editor->getPeakCounter (1), &editor->getTrimCounter() };
    if (state.range (1) == 1)
        changed.resize (1);
    juce::Image image (juce::Image::ARGB, (int) (1160 * scale), (int) (610 * scale), false);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    qmbench::Pink pink;
    const auto paint = [&]
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        for (auto* c : changed)
        {
            juce::Graphics::ScopedSaveState save (g);
            g.setOrigin (c->getPosition());
            c->paintEntireComponent (g, false);
        }
    };
    paint();
    for (auto _ : state)
    {
        state.PauseTiming();
        pink.fill (block);
        processor.processBlock (block, midi);
        // The tick between, without the display's advance; the message loop is not run, so the
        // editor's own clock does not tick in between.
        editor->refresh (HarvineEditor::frameSeconds, false);
        pink.fill (block);
        processor.processBlock (block, midi);
        state.ResumeTiming();
        editor->refresh (HarvineEditor::frameSeconds, false);
        paint();
    }
    state.counters["scale"] = (double) scale;
    processor.editorBeingDeleted (editor.get());
}

void tickOnly (benchmark::State& state)
{
    HarvineAudioProcessor processor (qmfx::ChannelLayout::stereo);
    processor.getEditorScale().scale.store (1.0f);
    setUp (processor);
    std::unique_ptr<HarvineEditor> editor (dynamic_cast<HarvineEditor*> (processor.createEditorIfNeeded()));
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    qmbench::Pink pink;
    for (auto _ : state)
    {
        state.PauseTiming();
        pink.fill (block);
        processor.processBlock (block, midi);
        editor->refresh (HarvineEditor::frameSeconds, false);
        processor.processBlock (block, midi);
        state.ResumeTiming();
        editor->refresh (HarvineEditor::frameSeconds, false);
    }
    processor.editorBeingDeleted (editor.get());
}

void displayAdvance (benchmark::State& state)
{
    HarvineAudioProcessor processor (qmfx::ChannelLayout::stereo);
    setUp (processor);
    harvine::ui::Display display (processor);
    display.setBounds (0, 0, 800, 268);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    qmbench::Pink pink;
    for (auto _ : state)
    {
        state.PauseTiming();
        pink.fill (block);
        processor.processBlock (block, midi);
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

BENCHMARK (tickAndPaint)->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 1, 1 })->Args ({ 2, 1 })->ArgNames ({ "scale", "displayOnly" })->Unit (benchmark::kMillisecond);
BENCHMARK (fullPaint)->Arg (1)->Arg (2)->ArgNames ({ "scale" })->Unit (benchmark::kMillisecond);
BENCHMARK (tickOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (displayAdvance)->Unit (benchmark::kMillisecond);
BENCHMARK (faceplateFirstPaint)->Arg (1)->Arg (2)->ArgNames ({ "scale" })->Unit (benchmark::kMillisecond);
