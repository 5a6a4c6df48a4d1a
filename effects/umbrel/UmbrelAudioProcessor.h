#pragma once

#include "effects/umbrel/FactoryPresets.h"
#include "effects/umbrel/Parameters.h"
#include "effects/umbrel/PresetRecord.h"
#include "effects/umbrel/dsp/Engine.h"
#include "framework/ChannelLayout.h"
#include "framework/EffectProcessor.h"
#include "framework/MeterHandOver.h"
#include "framework/RawValueTable.h"
#include "framework/SilentPartner.h"

#include <array>
#include <atomic>
#include <mutex>

/** The Umbrel VCA compressor's processor, one class for the stereo and the mono build. It owns the
    parameters (18 or 10), the bypass parameter (outside the tree), the engine and the 16 factory
    programs; the preset, program and host-state mechanics are the framework's, the preset record,
    its files ("UmbrelPreset") and the host state ("UmbrelState", with the editor's "collapsed"
    view) this product's.

    Stereo link (stereo build, Stereo mode): the right controls follow the left ones at kept
    offsets (in taper proportion for threshold and ratio, in dB or percent for the others). The
    audio thread applies the offsets itself when it builds a block's settings, reading only the
    atomic offsets and flag; the program timer then moves the right parameters into line, and a
    move of a right control re-captures its offset. The bookkeeping the timer compares against
    (linkFlag, lastRight) is written by the timer, the editor and both state calls, which may run
    on a host thread, so it sits under one lock that the audio thread never takes.

    Audio thread: processBlock reads the raw parameter values into the engine's settings and runs
    the engine in place; a stereo build given one channel runs it with a silent partner channel.
    It neither allocates nor locks. After every engine run the block's meters are raised into
    `meters` and `overThreshold`, which the editor takes once per frame (the largest since its
    last frame, whatever the host's block size). */
class UmbrelAudioProcessor : public qmfx::EffectProcessor<umbrel::PresetRecord>
{
public:
    static constexpr float defaultEditorScale = 0.87f;
    static constexpr int numLinked = 5;

    explicit UmbrelAudioProcessor (qmfx::ChannelLayout layout);
    ~UmbrelAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    umbrel::dsp::Engine& getEngine() noexcept { return engine; }

    /** Per channel: the engine's input and output peaks (dBFS) and reduction (dB) of every block
        since the editor's last frame. */
    std::array<qmfx::DynamicsMeterHandOver, 2> meters;
    /** Per channel: 1 when the threshold was exceeded in a block since the editor's last frame. */
    std::array<qmfx::PeakHandOver, 2> overThreshold;

    /** The engine's settings from the raw values and the link; active is off while power is off
        or bypass on. Any thread; real-time safe. */
    umbrel::dsp::Settings snapshotSettings() const noexcept;

    /** The "UmbrelState" element as getStateInformation writes it: the common bookkeeping,
        "collapsed", the loaded record and the parameter tree with the linked right values. */
    std::unique_ptr<juce::XmlElement> createStateElement() override;

    /** The editor's collapsed view; saved in the state. */
    std::atomic<bool> collapsed { false };

    // Stereo link (message thread, or a host thread for the state calls)
    /** The offset of linked control `index` (0 threshold, 1 compression, 2 output, 3 input, 4 mix)
        between a left and a right value. */
    static float linkOffsetBetween (int index, float left, float right) noexcept;
    /** The right channel the link derives from left settings. */
    umbrel::dsp::ChannelSettings rightFromLeft (const umbrel::dsp::ChannelSettings& left) const noexcept;
    /** Takes the current differences as the offsets and establishes the link. */
    void captureLinkOffsets();
    /** Follows the stereo mode, takes right-control moves as new offsets, else moves the right
        controls to the left ones plus the offsets. The timer runs it on every tick. */
    void updateLink();
    /** A right control set by the user: with the link on, the left control is moved so that left
        plus offset gives `value` and the link follows; false (nothing done) while the link is off. */
    bool linkedRightEdit (int index, float value);
    /** linkedRightEdit, or the right parameter itself while the link is off. */
    void setRightControl (int index, float value);
    bool isLinkActive() const noexcept { return linkActive.load(); }
    float getLinkOffset (int index) const noexcept { return linkOffset[(size_t) index].load(); }

protected:
    // A mono build's record carries its one channel on both sides.
    umbrel::PresetRecord readPresetValues (const qmfx::PlainValueLookup& plainOf) const override;
    void presetValuesApplied() override;
    void programTimerTick() override;

private:
    umbrel::dsp::ChannelSettings channelSettings (bool right) const noexcept;
    float plain (const char* id) const { return qmfx::plainValue (parameters, id); }
    void resetLink();

    const int channelMode; // 2 stereo, 1 mono
    umbrel::dsp::Engine engine;
    qmfx::BuildChannels build;
    qmfx::RawValueTable<umbrel::numParameters> rawValues;

    std::array<std::atomic<float>, numLinked> linkOffset {};
    std::atomic<bool> linkActive { false };
    std::recursive_mutex linkLock;
    bool linkFlag = false;
    std::array<float, numLinked> lastRight {};
    float lastRightSc = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UmbrelAudioProcessor)
};
