#pragma once

#include <atomic>
#include <thread>

namespace qmfx::realtime
{
/** A lock for a small record that threads write in turn (an engine host's settings, a display's
    request). Held only for the copy of that record. The audio thread calls tryLock
    once and tries again in its next block; other threads call lock, which retries at once a few
    times and then yields its time slice before each try. */
class SpinLock
{
public:
    bool tryLock() noexcept
    {
        int expected = 0;
        return flag.compare_exchange_strong (expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
    }

    void lock() noexcept
    {
        if (tryLock())
            return;
        for (int i = 0; i < immediateRetries; ++i)
            if (tryLock())
                return;
        for (;;)
        {
            std::this_thread::yield();
            if (tryLock())
                return;
        }
    }

    void unlock() noexcept { flag.store (0, std::memory_order_release); }

private:
    static constexpr int immediateRetries = 20;
    std::atomic<int> flag { 0 };
};

/** Holds a SpinLock for a scope (never on the audio thread: it may spin). */
class SpinLockGuard
{
public:
    explicit SpinLockGuard (SpinLock& l) noexcept : lock (l) { lock.lock(); }
    ~SpinLockGuard() { lock.unlock(); }
    SpinLockGuard (const SpinLockGuard&) = delete;
    SpinLockGuard& operator= (const SpinLockGuard&) = delete;

private:
    SpinLock& lock;
};
} // namespace qmfx::realtime
