// The imager's processor cost per block at 48 kHz stereo, 512-sample blocks of -12 dBFS noise,
// with its output meters: the identity (defaults), "Wider - Mix Bus" settled, the width moving
// every block (the glide never settles) and the bypass flipping every block (the fade always
// running). Reports ns per stereo frame and the share of one core; nothing here asserts a time.
#include "bench/EngineBench.h"
#include "effects/cobrevin/CobrevinAudioProcessor.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

enum Case
{
    identity,
    widerMixBus,
    widthMoving,
    bypassFading
};

void processorBlock (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto which = (Case) state.range (0);
    CobrevinAudioProcessor processor;
    if (which != identity)
        processor.setCurrentProgram (2);
    processor.prepareToPlay (sampleRate, blockSize);
    auto* width = processor.getParameters().getRawParameterValue (cobrevin::ids::width);
    auto& bypass = processor.getBypass();
    juce::MidiBuffer midi;
    qmbench::runStereoBlocks (state, sampleRate, blockSize, [&] (qmbench::StereoNoiseBlocks& blocks, int block) {
        if (which == widthMoving)
            width->store (block % 2 == 0 ? 1.35f : 1.6f);
        if (which == bypassFading)
            bypass.setValueNotifyingHost (block % 2 == 0 ? 1.0f : 0.0f);
        juce::AudioBuffer<float> buffer (blocks.channels(), 2, blockSize);
        processor.processBlock (buffer, midi);
    });
}
} // namespace

BENCHMARK (processorBlock)->Arg (identity)->Arg (widerMixBus)->Arg (widthMoving)->Arg (bypassFading)->ArgNames ({ "case" });
