// The breath remover editor's paint cost at scales 1 and 2: one 33 ms tick (the update, both
// strip charts repainted as every tick does, the flame meter whenever its level moved) with the
// engine running on the synthetic voice between ticks, and the whole editor painted into an image
// (a window exposure). Needs a display: xvfb-run -a elkmoor_editor_bench
#include "VoiceCorpus.h"
#include "effects/elkmoor/ElkmoorAudioProcessor.h"
#include "effects/elkmoor/ui/ElkmoorEditor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
/** A processor running on the voice and its editor at a scale. */
struct Fixture
{
    explicit Fixture (float scale)
    {
        processor.getEditorScale().scale.store (scale);
        processor.prepareToPlay (elkmoor::corpus::Corpus::sampleRate, 512);
        editor.reset (dynamic_cast<ElkmoorEditor*> (processor.createEditorIfNeeded()));
        for (int i = 0; i < 200; ++i)
            feed (512); // five seconds of columns
    }

    ~Fixture()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    void feed (int n)
    {
        juce::MidiBuffer midi;
        std::vector<float> block ((size_t) n);
        for (auto& v : block)
        {
            v = voice.samples[position];
            position = (position + 1) % voice.samples.size();
        }
        float* channels[] = { block.data() };
        juce::AudioBuffer<float> buffer (channels, 1, n);
        processor.processBlock (buffer, midi);
    }

    /** Paints one component of the panel as the window would, at the editor's scale. */
    void paintPart (juce::Component& part, float scale)
    {
        const auto area = part.getBounds();
        if (image.getWidth() < (int) (area.getWidth() * scale) + 1 || image.getHeight() < (int) (area.getHeight() * scale) + 1)
            image = juce::Image (juce::Image::ARGB, (int) (area.getWidth() * scale) + 1, (int) (area.getHeight() * scale) + 1, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        part.paintEntireComponent (g, true);
    }

    elkmoor::corpus::Corpus voice = elkmoor::corpus::makeCorpus (2, { 20.0 });
    size_t position = 0;
    ElkmoorAudioProcessor processor;
    std::unique_ptr<ElkmoorEditor> editor;
    juce::Image image;
};

void BM_EditorTick (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    Fixture f (scale);
    auto& panel = f.editor->getPanel();
    auto* breath = panel.getChildComponent (1);
    auto* energy = panel.getChildComponent (2);
    auto& meter = const_cast<elkmoor::ui::FlameMeter&> (f.editor->getFlameMeter());
    for (auto _ : state)
    {
        state.PauseTiming();
        f.feed (1455); // 33 ms of audio at 44.1 kHz
        const float before = meter.getLevel();
        state.ResumeTiming();
        f.editor->update (0.033f, false);
        f.paintPart (*breath, scale);
        f.paintPart (*energy, scale);
        if (meter.getLevel() != before)
            f.paintPart (meter, scale);
    }
    state.counters["scale"] = (double) scale;
}

void BM_EditorFullPaint (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    Fixture f (scale);
    for (auto _ : state)
    {
        juce::Image whole (juce::Image::ARGB, f.editor->getWidth(), f.editor->getHeight(), true);
        juce::Graphics g (whole);
        f.editor->paintEntireComponent (g, true);
    }
    state.counters["scale"] = (double) scale;
}
} // namespace

BENCHMARK (BM_EditorTick)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorFullPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
