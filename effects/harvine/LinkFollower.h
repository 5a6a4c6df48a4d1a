#pragma once

#include "effects/harvine/ParameterTable.h"
#include "effects/harvine/dsp/EngineSettings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>

namespace harvine
{
/** The right band the link derives from a left band and its offsets (dB, octaves, ln of a ratio):
    each offset that is not 0 moves its field and the result is brought to a legal value; every
    type but Bell keeps q within the shelf limits. */
dsp::BandSettings linkedBand (const dsp::BandSettings& band, float gainOffset, float freqOffset, float qOffset) noexcept;
/** The right output from the left and its offset, to 0.1 dB within -24..12. */
double linkedOutput (double output, float offset) noexcept;

/** Every band of a side whose type is not Bell gets its q within the shelf limits (message thread). */
void enforceShelfQ (juce::AudioProcessorValueTreeState& parameters, bool right);

/** The stereo build's link: the right bands follow the left ones with per-band offsets that an
    edit of the right side changes.

    The audio thread reads only the atomic offsets and the validity flag (rightFromLeft). The
    follower's bookkeeping (engaged flag, last-seen right values) is written by the processor's
    timer on the message thread and by the host's state calls, which may run on another thread:
    it sits under one mutex that the audio thread never takes. */
class LinkFollower
{
public:
    struct Offsets
    {
        std::atomic<float> gain { 0.0f }, freq { 0.0f }, q { 0.0f };
    };

    explicit LinkFollower (juce::AudioProcessorValueTreeState& parameters);

    /** The right bands and output while the link is engaged and its offsets valid (audio thread). */
    bool isValid() const noexcept { return offsetsValid.load (std::memory_order_acquire); }
    void rightFromLeft (dsp::EngineSettings& s) const noexcept;

    // Message thread or a host's state thread
    /** Takes the current differences as the offsets and the right values as last seen. */
    void engage();
    /** Forgets the offsets until the next engage (a restored state, a preset with the link off). */
    void release();
    /** One follower pass (see the processor's timer). */
    void follow();
    /** The band's offset of a field (gain, freq or q) becomes 0: the right takes the left's value. */
    void clearOffset (int band, int field);
    void clearOutputOffset();
    bool isEngaged() const;

    float getOffset (int band, int field) const noexcept;
    float getOutputOffset() const noexcept { return outputOffset.load(); }

    /** The follower's lock, for a caller that runs several steps as one (state restore). */
    std::recursive_mutex& getLock() noexcept { return lock; }

private:
    float plain (const juce::String& id) const;
    void setPlain (const juce::String& id, float value);
    dsp::BandSettings leftBand (int band) const;
    void engageLocked();

    juce::AudioProcessorValueTreeState& parameters;
    std::array<Offsets, numBands> offsets;
    std::atomic<float> outputOffset { 0.0f };
    std::atomic<bool> offsetsValid { false };

    mutable std::recursive_mutex lock;
    bool engaged = false;
    std::array<std::array<float, numBandFields>, numBands> lastRight {};
    float lastRightOut = 0.0f;
};
} // namespace harvine
