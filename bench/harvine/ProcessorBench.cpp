// The processor around the engine at 48 kHz stereo in 512-sample blocks: processBlock with the
// link on and six bells (the parameter reads and the linked right side on top of the engine);
// and the message-thread costs of a factory program, a state save and a state restore.
#include "effects/harvine/HarvineAudioProcessor.h"

#include "bench/EngineBench.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setPlain (HarvineAudioProcessor& p, const juce::String& id, float value) { p.setPlainValue (id, value); }

void linkedSixBells (HarvineAudioProcessor& p)
{
    for (int b = 0; b < harvine::numBands; ++b)
    {
        setPlain (p, harvine::bandParamId (b, harvine::fieldOn, false), 1.0f);
        setPlain (p, harvine::bandParamId (b, harvine::fieldType, false), 0.0f);
        setPlain (p, harvine::bandParamId (b, harvine::fieldGain, false), b % 2 == 0 ? 6.0f : -4.0f);
    }
    setPlain (p, "r3_gain", 3.0f); // a right offset in force
    p.runTimer();
    p.prepareToPlay (sampleRate, blockSize);
}

void processBlockLinked (benchmark::State& state)
{
    HarvineAudioProcessor p (qmfx::ChannelLayout::stereo);
    linkedSixBells (p);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    qmbench::runStereoBlocks (state, sampleRate, blockSize,
                              [&] (qmbench::StereoNoiseBlocks& blocks, int)
                              {
                                  buffer.copyFrom (0, 0, blocks.channels()[0], blockSize);
                                  buffer.copyFrom (1, 0, blocks.channels()[1], blockSize);
                                  p.processBlock (buffer, midi);
                              });
}

// The same engine work without the processor around it: the difference is the processor's own.
void engineAlone (benchmark::State& state)
{
    HarvineAudioProcessor p (qmfx::ChannelLayout::stereo);
    linkedSixBells (p);
    harvine::dsp::Engine engine;
    engine.prepare (sampleRate, 2);
    const auto settings = p.makeEngineSettings();
    engine.setSettings (settings);
    qmbench::runStereoBlocks (state, sampleRate, blockSize,
                              [&] (qmbench::StereoNoiseBlocks& blocks, int)
                              {
                                  engine.setSettings (settings);
                                  engine.process (blocks.channels(), blockSize);
                              });
}

void factoryProgram (benchmark::State& state)
{
    HarvineAudioProcessor p (qmfx::ChannelLayout::stereo);
    int program = 1;
    for (auto _ : state)
    {
        p.setCurrentProgram (program);
        program = program % 15 + 1;
    }
}

void stateSave (benchmark::State& state)
{
    HarvineAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (12);
    juce::MemoryBlock block;
    for (auto _ : state)
    {
        p.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
}

void stateRestore (benchmark::State& state)
{
    HarvineAudioProcessor p (qmfx::ChannelLayout::stereo);
    p.setCurrentProgram (12);
    juce::MemoryBlock block;
    p.getStateInformation (block);
    HarvineAudioProcessor q (qmfx::ChannelLayout::stereo);
    for (auto _ : state)
        q.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace

BENCHMARK (processBlockLinked);
BENCHMARK (engineAlone);
BENCHMARK (factoryProgram)->Unit (benchmark::kMicrosecond);
BENCHMARK (stateSave)->Unit (benchmark::kMicrosecond);
BENCHMARK (stateRestore)->Unit (benchmark::kMicrosecond);
