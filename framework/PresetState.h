#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

namespace qmfx
{
/** The bookkeeping every PresetHost implementation keeps: current and pending factory index,
    current preset name, user-preset flag, the values taken at the last load, and the change count.

    Indexes and the count are atomics (hosts change programs and restore state from their own
    threads). The name, flag and loaded values are written as one record under a mutex, so a host
    state restore or save on a host thread never races the message thread; neither side is the
    audio thread, which never touches this. */
template <typename Values>
class PresetState
{
public:
    struct Snapshot
    {
        juce::String name;
        bool userPreset = false;
        Values loaded {};
    };

    void reset (int factoryIndex, juce::String name, const Values& loaded)
    {
        currentFactory.store (factoryIndex);
        pendingFactory.store (-1);
        {
            const std::lock_guard<std::mutex> lock (mutex);
            record = { std::move (name), false, loaded };
        }
        changeCount.store (0);
    }

    /** Replaces name, flag and loaded values at once and raises the change count. */
    void commit (juce::String name, bool userPreset, const Values& loaded)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            record = { std::move (name), userPreset, loaded };
        }
        changeCount.fetch_add (1);
    }

    Snapshot snapshot() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return record;
    }

    juce::String name() const { return snapshot().name; }
    bool isUserPreset() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return record.userPreset;
    }

    int getCurrentFactoryIndex() const noexcept { return currentFactory.load(); }
    void setCurrentFactoryIndex (int index) noexcept { currentFactory.store (index); }

    void setPendingFactoryIndex (int index) noexcept { pendingFactory.store (index); }
    /** The pending index, cleared by the read; -1 when none. */
    int takePendingFactoryIndex() noexcept { return pendingFactory.exchange (-1); }

    int getChangeCount() const noexcept { return changeCount.load(); }

private:
    std::atomic<int> currentFactory { 0 };
    std::atomic<int> pendingFactory { -1 };
    std::atomic<int> changeCount { 0 };
    mutable std::mutex mutex;
    Snapshot record;
};
} // namespace qmfx
