#pragma once

#include "effects/dremmet/dsp/Engine.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

namespace dremmet
{
/** The message thread's copy of the engine's noise profile: what the host state and user presets
    keep, and the message-thread half of the profile handover. The engine publishes its grids
    after every change; sync copies them here. A post (set or reset) goes to the engine, which
    applies it at a later block and publishes it back.

    One lock guards the copy and the publish count last seen, so the timer, state calls on host
    threads and presets never interleave; the processor also holds it across its prepare. Never
    taken on the audio thread. */
class StoredProfile
{
public:
    explicit StoredProfile (dsp::Engine& engineToFollow);

    /** The default profile, here and (at a later block) in the engine. */
    void resetProfile();
    /** Two grids of 8193 points, or the default when isDefault. */
    void setProfile (const std::vector<double>& grid0, const std::vector<double>& grid1, bool isDefault);
    /** Takes over what the engine has published since the last call. */
    void syncFromEngine();
    /** The next sync copies whatever the engine publishes (after a prepare). */
    void forgetSeenCount();

    /** "Profile": "default", and unless default "points", "gridMaxHz" and one base-64 "Channel" of
        8193 little-endian doubles per channel below `channels`. Syncs first. */
    std::unique_ptr<juce::XmlElement> createProfileXml (int channels);
    /** Applies a "Profile" element (null: the default). Damaged data (wrong points, undecodable
        or short channel data, values that are not finite or are negative, no channel 0) gives the
        default; a missing channel 1 copies channel 0. */
    void readProfileXml (const juce::XmlElement* element);

    bool isDefault() const;
    /** A copy of both grids (empty when the profile is the default). */
    std::array<std::vector<double>, 2> copyGrids() const;

    /** Loads the stored profile into the engine directly (audio stopped, before its prepare). */
    void loadIntoEngine();

    juce::CriticalSection& getLock() noexcept { return lock; }

    static constexpr const char* tag = "Profile";

private:
    dsp::Engine& engine;
    juce::CriticalSection lock;
    std::array<std::vector<double>, 2> grids;
    bool storedIsDefault = true;
    int countSeen = -1;
};
} // namespace dremmet
